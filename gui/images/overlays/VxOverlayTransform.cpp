/*
 * Builds the overlay matrix and applies it to single positions.
 */
#include "gui/images/overlays/VxOverlayTransform.h"

#include <cmath>

double VxOverlayScale(const VxMatrix& m) { return m.GetElemZeroIndex(0, 0); }

VxDevicePoint VxOverlayDevice(const VxMatrix& m, double x, double y) {
  m.PTrans2D(&x, &y);
  // The cast cuts towards zero, so -0.5 becomes 0, whereas the floor in VxOverlayCentre gives -1.
  return {static_cast<int>(x), static_cast<int>(y)};
}

VxDevicePoint VxOverlayCentre(const VxMatrix& m, double x, double y) {
  m.PTrans2D(&x, &y);
  const double half = VxOverlayScale(m) / 2.0;
  return {static_cast<int>(std::floor(x + half)), static_cast<int>(std::floor(y + half))};
}

VxMatrix VxOverlayMatrix(int zoomLevel, int imageHeight, int originX, int originY) {
  // Level 1 gives z = 2; with height 100 and origin 0, pixel (10, 30) lands on (20, 140).
  const double z = std::ldexp(1.0, zoomLevel);
  // device x = z·x − originX, device y = z·(H − y) − originY
  const double values[9] = {z, 0.0, -double(originX), 0.0, -z, z * imageHeight - originY, 0.0, 0.0, 1.0};
  return VxMatrix(values, 3, 3);
}
