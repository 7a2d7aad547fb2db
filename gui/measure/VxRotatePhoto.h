#pragma once
// Turns a digital photo by quarter turns to a given rotation and brings
// along what depends on the image: the loaded image and the thumbnail, the
// image view, the réseau or rectification transformations and the overlay
// symbols of its measurements and, for an orthophoto, its georeference.
// GUI thread only.

#include "core/model/VxRotatePhotoBase.h"

class VexaGmImage;

class VxRotatePhoto : public VxRotatePhotoBase {
 public:
  explicit VxRotatePhoto(VxPhoto* photo = nullptr) : VxRotatePhotoBase(photo) {}
  ~VxRotatePhoto() override;

  // To rotation (0 ... 3 quarter turns, taken modulo 4); the same rotation
  // turns nothing but refreshes the view and the symbols.
  void Rotate(int rotation);
  // Back to the rotation the photo had when it was given.
  void CancelRotation() { Rotate(StartRotation); }

  // Turns the GeoTIFF tie points of an orthophoto's image from one rotation
  // to another: read from the first tag set with a key directory, else the
  // second; written to the second; the first set's key directory tag is
  // renumbered to 34736.
  static void RotateGeoreference(VexaGmImage& image, int from, int to);

 protected:
  void AdjustAttributeDrawItem() override;
};
