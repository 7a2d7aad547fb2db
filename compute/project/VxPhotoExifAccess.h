#pragma once
// What the computation library needs of a photo's EXIF data, which the
// imaging library keeps as a photo attribute: the values camera assignment
// reads, and copying the data to a copy of the photo (photo copies do not
// carry attributes). The imaging library registers its implementation at
// start-up; without one a photo has no EXIF data and nothing is copied.

#include <string>

class VxPhoto;

// What camera assignment reads of a photo's EXIF data.
struct VxPhotoExifForCamera {
  double focalLength = 0.0;  // mm; 0 when the EXIF data have none
  std::string assignText;    // the EXIF text the settings choose (may be empty)
};

class VxPhotoExifAccess {
 public:
  virtual ~VxPhotoExifAccess();
  virtual VxPhotoExifForCamera ReadForCamera(const VxPhoto* photo) = 0;
  // Attaches a copy of from's EXIF data to to (nothing when from has none).
  virtual void CopyExif(const VxPhoto& from, VxPhoto& to) = 0;

  // Registers the process's implementation (null: none); returns the
  // previous one. The caller keeps it alive while it is registered.
  static VxPhotoExifAccess* Register(VxPhotoExifAccess* access);
  static VxPhotoExifAccess* GetRegistered();
  // Through the registered implementation; empty data without one.
  static VxPhotoExifForCamera Read(const VxPhoto* photo);
  static void Copy(const VxPhoto& from, VxPhoto& to);
};
