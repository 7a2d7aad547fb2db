#pragma once
// A photo attribute that holds an image as image matching sees it (rows from
// the top): the rectified images that target detection makes carry their
// pixels in one under the name "image".

#include "core/base/VxAttribute.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

class VxPhoto;

class VxBgraImageAttribute : public VxAttribute {
 public:
  explicit VxBgraImageAttribute(const char* name = "image") : VxAttribute(name) {}
  VxBgraImageAttribute(const VxBgraImageAttribute& other) : VxAttribute(other), image(other.image, false) {}
  ~VxBgraImageAttribute() override;

  // The attribute of that name of the photo when it is of this kind, else null.
  static VxBgraImageAttribute* Find(const VxPhoto* photo, const char* name);

  ImageMap<VxBgra> image;
};
