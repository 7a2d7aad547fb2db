#pragma once
// Raster images in the drawing: an image definition in the drawing's image
// dictionary refers to the file, an image entity in model space places it.
//
// The dictionary holds one definition per file: inserting a file again
// reuses its definition, while another file of the same name (another
// folder, another extension, or the same name written anew elsewhere) gets
// a key of its own, "name_2", "name_3", ... Files count as the same when
// their absolute paths are equal after '\' is turned into '/' and "." and
// ".." are resolved. Keys already in a drawing are kept.

#include "cad/common/AcDbConnector.h"
#include "cadhost/arx/dbimage.h"
#include "core/base/String.h"
#include "core/base/TVxArray.h"

class AcDbDictionary;
class VxOrthoPhoto;

namespace vexaacad {

// A connector on model space that also makes sure the host's raster image
// support is loaded.
class AcDbImageConnector : public AcDbConnector {
 public:
  AcDbImageConnector();
  ~AcDbImageConnector() override;

  // The image file as a new image entity: its definition (new, or the one
  // the dictionary holds for this file), the entity appended to model space
  // and still open for write (the caller orients it and closes it). Null on
  // failure, with the reason on the command line ("Can´t load %s" for a
  // file that cannot be read).
  AcDbRasterImage* InsertImage(const char* path);
  // Appends the active file name of every image in the drawing, in the
  // drawing's order; the list stays as it is when there is none.
  void ListImageFiles(TVxArray<String>& list);
};

// The image dictionary of a drawing (the working drawing when none is
// given).
class AcDbImageDirectory {
 public:
  explicit AcDbImageDirectory(AcDbDatabase* database = nullptr);
  virtual ~AcDbImageDirectory();
  AcDbImageDirectory(const AcDbImageDirectory&) = delete;
  AcDbImageDirectory& operator=(const AcDbImageDirectory&) = delete;

  // The dictionary opened for write (made when the drawing has none); the
  // caller closes it. Null, with the reason printed, on failure.
  AcDbDictionary* GetImageDictionary();
  // The id of the entry that holds the definition's file: an entry of the
  // name or of a numbered form of it ("name_2", ...) with the same file,
  // else the definition added under the first free one of those keys (it
  // then belongs to the dictionary and is still open). The null id when the
  // dictionary cannot be reached or the definition cannot be added; the
  // definition is then still the caller's. added tells whether the
  // definition was taken.
  AcDbObjectId AddToImageDictionary(const char* name, AcDbRasterImageDef* definition, bool* added = nullptr);

 private:
  AcDbDatabase* m_pDatabase;
};

// The orthophoto's image file as an image at the orthophoto's four world
// corners (lower-left as origin, the bottom and the left edge as u and v),
// clipped to its plane's outline, shown and transparent. False when there
// is no orthophoto or file, or the image cannot be inserted or oriented.
bool LoadOrthoPhotoAsRasterImage(VxOrthoPhoto* ortho);

}  // namespace vexaacad
