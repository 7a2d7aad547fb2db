#pragma once
// The photo attribute "imgAdj": the colour adjustment that gives the photo
// the look of the reference photo of its project (VxMatchImages.h). The
// orthophoto and texture computations apply it when they sample the photo.

#include "compute/matching/VxImgColorAdjust.h"
#include "core/base/VxAttribute.h"

class VxPhoto;
class VxPhotoList;

class VxAttributeImageAdjust : public VxAttribute {
 public:
  static constexpr const char* kName = "imgAdj";

  VxAttributeImageAdjust() : VxAttribute(kName) {}
  explicit VxAttributeImageAdjust(const VxImgColorAdjust& adjust) : VxAttribute(kName), m_Adjust(adjust) {}
  VxAttributeImageAdjust(const VxAttributeImageAdjust& other) = default;
  VxAttributeImageAdjust& operator=(const VxAttributeImageAdjust&) = delete;

  // The photo's attribute of this name and kind, or null (also for null).
  static VxAttributeImageAdjust* Find(const VxPhoto* photo);
  // Find, else a new one with the identity adjustment added to the photo.
  // Null for a null photo.
  static VxAttributeImageAdjust* FindOrAdd(const VxPhoto* photo);
  // Removes and deletes the photo's attribute (any of the name); nothing
  // for null.
  static void Delete(const VxPhoto* photo);
  // The same for every photo of the list.
  static void Delete(VxPhotoList* photos);

  VxImgColorAdjust m_Adjust;
};
