#pragma once
// VxAssignCamera: gives digital photos a camera of a camera list from their
// EXIF data. The cameras whose principal distance lies within 2.6 mm of the
// EXIF focal length are candidates; of several, the one whose name (without
// its focal-length token such as " 24mm") is nearest to the photo's EXIF
// assignment text and réseau file name wins.
//
//   VxAssignCamera assign;
//   std::uint64_t n = assign.Assign(project, false);   // photos without camera
//
// The EXIF data come through VxPhotoExifAccess; without a registered access
// every photo counts as having no EXIF focal length and keeps its camera.

#include <cstdint>
#include <string>

class VxCameraList;
class VxPhoto;
class VxProject;

class VxAssignCamera {
 public:
  VxAssignCamera() = default;
  virtual ~VxAssignCamera();

  // Gives the photo a camera of the list; true when it did. False for a
  // null photo or list, without an EXIF focal length, or without a
  // candidate.
  bool Assign(VxPhoto* photo, VxCameraList* cameras);
  // The same for every photo of the project (only those whose camera id
  // is 0 unless all is set) with the project's camera list; the number of
  // photos that got a camera.
  std::uint64_t Assign(VxProject* project, bool all);

  // Edit distance with adjacent transpositions (a swap of the first two
  // characters costs 2, any later swap 1).
  static int EditDistance(const std::string& a, const std::string& b);
  // The camera name as compared: the focal-length token before "mm" taken
  // out (when "mm" starts after position 4), lower case, blanks removed.
  static std::string ComparableCameraName(const std::string& name);
};
