#pragma once
// Importing image files as digital photos of a project, without a user
// interface: the files of a folder (*.jpg, *.jpeg, *.tif, *.tiff in any
// case, not recursive, in byte order of their names) or a list of files.
//
// Each file that the image library can ping becomes a digital photo with the
// id its name suggests (the photo list's free id when that is taken), its
// EXIF data (GPS position included) and the pixel frame of its stored size
// (the orientation tag is ignored: nothing turns). The pixel size comes from
// the first of: the digital camera list's entry for the EXIF model, the
// sensor width from the EXIF focal-plane resolution, 36 mm x f / f35, the
// given pixel size. Cameras: the project's camera list by EXIF data
// (VxAssignCamera), then one camera per EXIF focal length, then one for the
// given focal length. A photo without a pixel size or a focal length stays
// in the project, inactive and unoriented, with its reason; a file that
// cannot be pinged is skipped with its reason.
//
//   VxImportOptions options;
//   options.pixelUm = 4.0;
//   VxImportResult result = VxImportPhotoFolder(project, "/data/shots", options);

#include <string>
#include <vector>

class VxProject;
class VxReseaufileList;

struct VxImportOptions {
  double focalMm = 0.0;                           // focal length of photos whose EXIF data have none; 0 = none
  double pixelUm = 0.0;                           // pixel size when no other source gives one; 0 = none
  const VxReseaufileList* cameraSizes = nullptr;  // the digital camera list (sensor sizes by EXIF model)
};

struct VxImportedFile {
  std::string file;
  unsigned int id = 0;  // 0 for a skipped file
  std::string reason;   // empty: usable
  double pixelMm = 0.0;
};

struct VxImportResult {
  std::vector<VxImportedFile> files;  // in import order
  int Usable() const;
};

// The photo files of the folder, full paths in byte order of the names;
// false when the folder cannot be read.
bool VxListPhotoFiles(const std::string& folder, std::vector<std::string>& files);
// Whether the name ends with one of the photo extensions.
bool VxIsPhotoFileName(const std::string& name);

VxImportResult VxImportPhotoFiles(VxProject& project, const std::vector<std::string>& files,
                                  const VxImportOptions& options);
// The folder's photo files; a folder that cannot be read imports nothing.
VxImportResult VxImportPhotoFolder(VxProject& project, const std::string& folder, const VxImportOptions& options);
