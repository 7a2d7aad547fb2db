// Photo images of a checkered façade (CheckerFacade.h).

#include "compute/rectify/tests/support/CheckerFacade.h"

#include <cmath>

#include "core/model/VxPhoto.h"

namespace rectify_test {

namespace {

// The % operator keeps the sign of the dividend, so negative cells are shifted up: -1 gives 4, and
// the pattern runs on unbroken across zero. Expects a whole number, as the cast truncates.
int Mod5(double cell) {
  const long m = long(cell) % 5;
  return int(m < 0 ? m + 5 : m);
}

}  // namespace

// The values run from 20 to 180 and fit a byte. With side 1, a = -0.5 lies in cell -1, which gives
// red 20 + 40 * 4 = 180. The side must not be zero.
VxPixel CheckerColour(double a, double b, double side, std::uint8_t tint) {
  VxPixel p;
  p.red = std::uint8_t(20 + 40 * Mod5(std::floor(a / side)));
  p.blue = std::uint8_t(20 + 40 * Mod5(std::floor(b / side)));
  p.green = tint;
  p.opacity = 0;
  return p;
}

// Takes the fractions within the square and scales the smallest gap back: side 2, a = 2.5, b = 1
// give 0.25 and 0.5, so the distance is 0.5.
double CheckerEdgeDistance(double a, double b, double side) {
  const double da = a / side - std::floor(a / side), db = b / side - std::floor(b / side);
  return side * std::min(std::min(da, 1.0 - da), std::min(db, 1.0 - db));
}

// Projects onto u and v, which gives true plane coordinates only if both are perpendicular unit
// vectors.
void FacadeCoordinates(const PlaneScene& scene, const VxPoint& object, double& a, double& b) {
  const PlaneSceneOptions& o = scene.Options();
  const double d[3] = {object.X - o.origin[0], object.Y - o.origin[1], object.Z - o.origin[2]};
  a = d[0] * o.u[0] + d[1] * o.u[1] + d[2] * o.u[2];
  b = d[0] * o.v[0] + d[1] * o.v[1] + d[2] * o.v[2];
}

VxPixelBuffer RenderCheckerPhoto(PlaneScene& scene, unsigned int photoId, double side, std::uint8_t tint) {
  const VxPhoto* photo = scene.Photo(photoId);
  const VxRegion& frame = photo->GetDigiRegion();
  const int width = int(frame.Width()) + 1, height = int(frame.Height()) + 1;
  VxPixelBuffer image(width, height);
  const VxPlane plane = scene.Plane();
  const VxBikoTransform toImage(photo, PixelToCorrBiko, false);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      VxPoint p(0, x, height - 1 - row);
      toImage.Transform(&p);
      VxPoint hit;
      // Pixels whose ray misses the plane keep the buffer's initial value.
      if (!photo->CalcSip(&hit, plane, &p)) continue;
      double a, b;
      FacadeCoordinates(scene, hit, a, b);
      image.SetPixelLKS(x, row, CheckerColour(a, b, side, tint));
    }
  return image;
}

}  // namespace rectify_test
