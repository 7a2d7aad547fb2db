#pragma once
// The plane rectifier of target detection: the pixel hooks of
// VxDigitalVxsp without a GUI. Each plane is drawn from the last to the
// first with the scan-line fill over its border; every output pixel is the
// bilinear mix of the photo pixels around its position in the photo (with
// anti-aliasing; the nearest pixel without). The position comes from the
// plane's resampling matrix, and for a camera whose distortion the plane
// removes or a polynomial réseau transformation from the exact mapping of
// VxPlaneSourceMapping.
// Output pixel (x, y) (y up) is row rows - 1 - y of the image; photo
// positions follow the photo's digitised region (y up).
//
// CalcVxspPhoto returns an orthophoto (id 1, in no project) owned by the
// caller, with the image as the attribute "image" (VxBgraImageAttribute),
// its digitised and image regions the output's pixel rectangle and one plane
// info per plane.

#include "compute/rectify/VxDigitalVxsp.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

class VxTargetRectifier : public VxDigitalVxsp {
 public:
  // The image of the photo whose planes are rectified (not owned; rows from
  // the top).
  explicit VxTargetRectifier(const ImageMap<VxBgra>* photoImage);

  bool LoadBitmaps() override;
  bool UnloadBitmaps() override { return true; }
  VxOrthoPhoto* CalcVxspPhoto(bool openWindow) override;

  // Fills the image from the mosaic's planes (matrices already made).
  void FillPlanes(ImageMap<VxBgra>& target);

 private:
  friend class VxTargetPlaneFiller;
  const ImageMap<VxBgra>* m_pPhotoImage;
};
