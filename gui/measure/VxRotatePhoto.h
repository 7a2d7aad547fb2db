#pragma once
// Turns a digital photo by quarter turns to a given rotation and brings
// along what depends on the image: the loaded image and the thumbnail, the
// image view, the réseau or rectification transformations and the overlay
// symbols of its measurements. GUI thread only.

#include "core/model/VxRotatePhotoBase.h"

class VxRotatePhoto : public VxRotatePhotoBase {
 public:
  explicit VxRotatePhoto(VxPhoto* photo = nullptr) : VxRotatePhotoBase(photo) {}
  ~VxRotatePhoto() override;

  // To rotation (0 ... 3 quarter turns, taken modulo 4); the same rotation
  // turns nothing but refreshes the view and the symbols.
  void Rotate(int rotation);
  // Back to the rotation the photo had when it was given.
  void CancelRotation() { Rotate(StartRotation); }

 protected:
  void AdjustAttributeDrawItem() override;
};
