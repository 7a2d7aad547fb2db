#pragma once
// The photo's "Exif" attribute: a copy of the metadata record of the photo's
// image file. Adding it to a photo copies the GPS position into the photo.

#include "core/base/VxAttribute.h"
#include "imaging/exif/ExifInfo.h"

class Cexif;
class VxPhoto;
class VxProject;

class VxAttributeExif : public VxAttribute {
 public:
  static constexpr const char* kName = "Exif";

  VxAttributeExif();
  ~VxAttributeExif() override;

  static VxAttributeExif* Find(const VxPhoto* photo);
  static void Delete(VxPhoto* photo);

  // Copies the reader's record when it holds data.
  void Set(const Cexif& exif);
  void SetInfo(const ExifInfo& info) { m_Info = info; }
  const ExifInfo& GetInfo() const { return m_Info; }

  double GetFocalLenght() const { return m_Info.FocalLength; }
  // The focal length of the photo's "Exif" attribute; 0 without one.
  static double GetFocalLenght(const VxPhoto* photo);
  // The text field that the setting ExifAssInfo selects; null without an
  // "Exif" attribute.
  static const char* GetExifAssignDataFromCurrentSettings(const VxPhoto* photo);

  // Writes the GPS position into the parent photo when the record has one.
  int OnAdd() override;

  // One camera "Exif" per distinct focal length (to the micrometre) of the
  // project's photos, numbered in ascending order of focal length, given to
  // those photos. Photos with a valid camera keep it unless all is set.
  static int CreateCameraFromExifData(VxProject* project, bool all);

 private:
  ExifInfo m_Info;
};

// Registers the EXIF access of the computation library (VxPhotoExifAccess):
// camera assignment reads focal length and assignment text through it, the
// automatic orientation copies the attribute to its photo copies.
void VxRegisterPhotoExifAccess();
