/*
 * Samples a camera's distortion on a regular grid and stores the result as the photo's image
 * points. The grid is laid out first, then computed in parallel, and the points are created one
 * after another, so their ids follow the grid order. The step passes through VxClampRasterStep on
 * generating, reading and spinning down, so these paths share one lower bound.
 */
#include "gui/measure/camera/VxDistortionRaster.h"

#include "core/base/VxParallelFor.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "gui/common/VxSettingsKey.h"

#include <charconv>
#include <cmath>
#include <vector>

VxCamera VxDistortionCamera(const VxCamera& camera, const VxDistortionGroups& groups) {
  // Groups are switched off in a copy; the constant, r0 and rmax stay as they are whatever the
  // flags say.
  VxCamera copy(camera);
  if (!groups.principalPoint) copy.xh = copy.yh = copy.xhZori = copy.yhZori = 0.0;
  if (!groups.radial) copy.a1 = copy.a2 = copy.a3 = 0.0;
  if (!groups.affine) copy.b1 = copy.b2 = 0.0;
  if (!groups.tangential) copy.c1 = copy.c2 = 0.0;
  return copy;
}

namespace {

struct RasterPoint {
  double x, y, dx = 0, dy = 0, rx = 0, ry = 0;
};

// The raster positions inside the limit, x in the outer loop.
std::vector<RasterPoint> RasterPositions(const VxCamera& camera, const VxRegion& region, double step) {
  // Rounds the start up to a multiple of 0.01, so it stays inside the region: a left edge of
  // -11.503 starts at -11.50.
  const double x0 = std::ceil(region.Left() * 100.0) / 100.0;
  const double y0 = std::ceil(region.Bottom() * 100.0) / 100.0;
  // Both ends belong to the raster; a rounding error must not drop the last.
  const double tolerance = step * 1e-9;
  // Counts intervals, not points: from -11.5 to 11.5 with step 0.1 there are 230 intervals and 231
  // positions. The small addend saves the last one when the quotient comes out as 229.9999999999.
  const int nx = static_cast<int>(std::floor((region.Right() - x0) / step + 1e-9));
  const int ny = static_cast<int>(std::floor((region.Top() - y0) / step + 1e-9));
  const bool limited = camera.rmax != 0.0;
  // Kept squared to spare a root per point. A radius of 3 and an rmax of 4 give 25, so (3, 3) with
  // 18 is kept and (3, 4) with exactly 25 is left out. An rmax of 0 means no limit.
  const double limit = limited ? std::pow(camera.GetXhYhRadius(), 2) + camera.rmax * camera.rmax : 0.0;
  std::vector<RasterPoint> points;
  // Must come before reserve, where a negative count would turn into a huge size_t.
  if (nx < 0 || ny < 0) return points;
  points.reserve(static_cast<size_t>(nx + 1) * static_cast<size_t>(ny + 1));
  for (int i = 0; i <= nx; ++i) {
    const double x = x0 + i * step;
    if (x > region.Right() + tolerance) break;
    for (int j = 0; j <= ny; ++j) {
      const double y = y0 + j * step;
      if (y > region.Top() + tolerance) break;
      if (limited && x * x + y * y >= limit) continue;
      points.push_back({x, y});
    }
  }
  return points;
}

}  // namespace

int VxGenerateDistortionRaster(VxPhoto& photo, double step) {
  step = VxClampRasterStep(step);
  const VxCamera& camera = photo.GetCamera();
  std::vector<RasterPoint> raster = RasterPositions(camera, photo.GetBikoRegion(), step);
  // The camera's inverse table is filled once, here, by its own parallel
  // loop; then each point on its own: a fine raster takes a while.
  if (!raster.empty()) {
    double x = raster.front().x, y = raster.front().y;
    camera.InvAdjust(&x, &y);
  }
  VxParallelFor(VxGetParallelCount(), static_cast<std::ptrdiff_t>(raster.size()),
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  for (std::ptrdiff_t k = begin; k < end; ++k) {
                    // Each index belongs to one range and the vector is not resized meanwhile, so
                    // the threads write without a lock.
                    RasterPoint& p = raster[static_cast<size_t>(k)];
                    double ax = p.x, ay = p.y;
                    camera.Adjust(&ax, &ay);
                    double ix = ax, iy = ay;
                    camera.InvAdjust(&ix, &iy);
                    // dx and dy are the shift by Adjust, rx and ry what is left after going back.
                    // From 10 to 10.02 and back to 10.001 gives dx 0.02 and rx 0.001.
                    p.dx = ax - p.x;
                    p.dy = ay - p.y;
                    p.rx = ix - p.x;
                    p.ry = iy - p.y;
                  }
                });
  VxPointList& points = *photo.GetImoList();
  // Observers stay silent while the old points go and the new ones arrive; the single change with
  // a null element at the end tells them to take the list as a whole.
  points.SetNotify(false);
  photo.DestroyImo();
  unsigned id = 0;
  for (const RasterPoint& p : raster) {
    auto* point = new VxPoint(++id, p.x, p.y, 0.0);
    point->Dx = p.dx;
    point->Dy = p.dy;
    point->Redu1 = p.rx;
    point->Redu2 = p.ry;
    photo.AddImoFast(point, NoBikoConversion);
  }
  points.SetNotify(true);
  points.NotifyChanged(nullptr, nullptr);
  return static_cast<int>(id);
}

// NaN fails every comparison, so it needs its own test to end at the minimum.
double VxClampRasterStep(double step) { return step < kMinRasterStep || std::isnan(step) ? kMinRasterStep : step; }

double VxSpinRasterStep(double step, int delta) {
  // A negative delta enlarges the step; the clamp is applied on the way down.
  if (delta < 0) return step + kRasterStepIncrement;
  if (delta > 0) return VxClampRasterStep(step - kRasterStepIncrement);
  return step;
}

std::string VxRasterStepText(double step) {
  char buffer[32];
  // Uses a decimal point in any locale and six significant digits without trailing zeros: 2.0
  // gives "2", 0.1 + 0.2 gives "0.3". No terminating null is written, so the string is built up to
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, step, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

double VxReadRasterStep() {
  double step = kDefaultRasterStep;
  VxSettingsKey().Read(kRasterStepValue, step);
  // The stored value may have been changed outside the program, so it is clamped like any other
  // input.
  return VxClampRasterStep(step);
}

void VxWriteRasterStep(double step) { VxSettingsKey().Write(kRasterStepValue, String(VxRasterStepText(step).c_str())); }
