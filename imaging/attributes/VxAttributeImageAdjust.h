#pragma once
// The photo's "imgAdj" attribute: the display colour adjustment applied to
// the photo's image when it is decoded.

#include "core/base/VxAttribute.h"
#include "imaging/VxImgColorAdjust.h"

class VxPhoto;
class VxPhotoList;

class VxAttributeImageAdjust : public VxAttribute {
 public:
  static constexpr const char* kName = "imgAdj";

  VxAttributeImageAdjust();
  ~VxAttributeImageAdjust() override;

  static VxAttributeImageAdjust* Find(const VxPhoto* photo);
  static VxAttributeImageAdjust* FindOrAdd(VxPhoto* photo);
  static void Delete(VxPhoto* photo);
  static void Delete(VxPhotoList* photos);

  VxImgColorAdjust& GetAdjust() { return m_Adjust; }
  const VxImgColorAdjust& GetAdjust() const { return m_Adjust; }

 private:
  VxImgColorAdjust m_Adjust;
};
