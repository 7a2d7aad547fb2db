#pragma once
// The photo attribute "imgAdj": the colour adjustment that gives the photo
// the look of the reference photo of its project (VxMatchImages.h). The
// image library applies it to the photo's image when it decodes it; the
// orthophoto and texture computations when they sample the photo.

#include "compute/matching/VxImgColorAdjust.h"
#include "core/base/VxAttribute.h"

class VxPhoto;
class VxPhotoList;

class VxAttributeImageAdjust : public VxAttribute {
 public:
  static constexpr const char* kName = "imgAdj";

  VxAttributeImageAdjust();
  ~VxAttributeImageAdjust() override;
  VxAttributeImageAdjust& operator=(const VxAttributeImageAdjust&) = delete;

  // The photo's first attribute of this name (ASCII case ignored) if it is
  // of this kind, else null (also for null).
  static VxAttributeImageAdjust* Find(const VxPhoto* photo);
  // Find, else a new one with the identity adjustment added to the photo.
  // Null for a null photo.
  static VxAttributeImageAdjust* FindOrAdd(VxPhoto* photo);
  // Removes and deletes the photo's attribute of this kind found by Find;
  // nothing for null.
  static void Delete(VxPhoto* photo);
  // The same for every photo of the list.
  static void Delete(VxPhotoList* photos);

  VxImgColorAdjust& GetAdjust() { return m_Adjust; }
  const VxImgColorAdjust& GetAdjust() const { return m_Adjust; }

 private:
  VxImgColorAdjust m_Adjust;
};
