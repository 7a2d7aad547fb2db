/*
 * Centres a square-pixel frame on the image, deriving the image-coordinate region last; at width
 * 101 and 0.01 mm the x offset is -0.5, so column 50 maps to 0.
 */
#include "compute/project/VxPhotoPixelFrame.h"

#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"

void VxSetPixelFrame(VxPhoto& photo, int width, int height, double pixelMm) {
  photo.SetDigiRegion(VxRegion(0, 0, width - 1, height - 1));
  const double h[9] = {pixelMm, 0, -pixelMm * (width - 1) / 2, 0, pixelMm, -pixelMm * (height - 1) / 2, 0, 0, 1};
  VxTrafo2d pre;
  pre.SetFromMatrix(VxMatrix(h, 3, 3), VxTrafo2DHelmert);
  photo.SetReseauPreTrafo(pre);
  photo.CalcBikoRegionFromDigiRegion();
}
