#pragma once
// Putting files into a project: photos with a number suggested by their
// file name, coordinate, image-measurement, observation, point-cloud and
// mesh files, and whole projects. The helper classes work on the project of
// a handle they refer to (CVxProjectRefDoc); without a project they say so
// ("Es exisitert kein gültiges Projekt.") and do nothing.
//
// Questions that a batch run cannot answer take what an untouched dialog
// would: the suggested photo number, the existing coordinates.

#include "core/base/VxDetectVexaFiles.h"
#include "gui/framework/documents/CVxProjectDocs.h"

#include <QString>

#include <functional>

class VxPhoto;
class VxProject;

// ---- photo helpers
// 1 when the file exists and the image library can read its image
// information, else 0.
int IsValidPhotoFile(const QString& path);
// Adds the image file as a new photo: an invalid file is reported (0); the
// number is suggested by the file name (the photo list's largest + 1 when
// taken) and confirmed by the user unless the settings number photos
// automatically (0 when cancelled). 1 when added.
int AddPhotoToProject(VxProject* project, const QString& path);
// The photo-number dialog; the confirmed number, 0 when cancelled. Without
// the dialog, or unattended: the proposal.
unsigned int DlgAskPhotoId(VxProject* project, unsigned int proposed, const QString& file);
// "%u - %s" of the photo's number and file (its name's file part for
// digital photos and orthophotos); marked: "::" before an oriented photo,
// two blanks before one that is not. Empty for null.
QString GetPhotoIdAndFileName(const VxPhoto* photo, bool marked);

class CVexaDocDialoges : public virtual CVxProjectRefDoc {
 public:
  static void DlgDTNoValidFile(const QString& path);
  static void DlgDTFileNotAccepted(const QString& path);
  static void DlgNoValidProject();
  unsigned int DlgAskPhotoId(unsigned int proposed, const QString& file) const;
};

class CPhotoDocHelper : public virtual CVxProjectRefDoc {
 public:
  static unsigned int SuggestPhotoIdFromFilename(const QString& path);
  static int IsValidPhotoFile(const QString& path);
  // On the referenced project (DlgNoValidProject without one). 0.
  int AddPhotoToProject(const QString& path);
};

class CVxProjectDocHelper : public CPhotoDocHelper, public CVexaDocDialoges {
 public:
  CVxProjectDocHelper() = default;
  explicit CVxProjectDocHelper(VxVirtualProject* handle) { SetVxProjectRef(handle); }

  // Opens the file as a document. 1.
  int InsertProject(const QString& path);
  // A coordinate or GSI file merged into the object points. 0.
  int InsertCoo(const QString& path);
  // The same; whether the file was read.
  bool InsertCooFile(const QString& path);
  // Image measurements into the photos and the project's list; 1, 0 when
  // the file is no image-measurement file or holds none.
  int InsertImo(const QString& path);
  // Additional observations; 1 (0 for another kind of file).
  int InsertAob(const QString& path);
  // A PLY mesh, a PTS point cloud, the system's point-cloud file; 1 (0 for
  // another kind of file).
  int InsertPlyCloud(const QString& path);
  int InsertPtsCloud(const QString& path);
  int InsertPointCloud(const QString& path);
  // Nothing is inserted from orientation and single-photo plane files. 0.
  int InsertAor(const QString&) { return 0; }
  int InsertSip(const QString&) { return 0; }
  // Asks for a file of the kind and inserts it by its detected kind; 0
  // when cancelled, else 1.
  int LoadVexaFile(eVexaFiletype kind);
  // The insertion by the file's detected kind (without the dialog).
  void InsertByKind(const QString& path);

 private:
  // The project, or DlgNoValidProject and null.
  VxProject* ProjectOrSay() const;
  // A mesh or point-cloud file of the kind read into the project with a
  // wait cursor; 1, 0 for another kind of file.
  int InsertCloudFile(const QString& path, eVexaFiletype kind,
                      const std::function<void(VxProject&, const char*)>& read);
};
