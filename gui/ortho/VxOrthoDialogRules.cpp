/*
 * Computes the sizes and texts of an orthophoto dialog: extents by plane, the resulting pixel
 * count and memory, and pixel size steps.
 */
#include "gui/ortho/VxOrthoDialogRules.h"

#include "gui/images/VxPhotoListColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void VxOrthoExtent(const VxBoundingBox3d& world, const VxBoundingBox3d& plane, int planeMode, double& w, double& h) {
  switch (planeMode) {
    case 1: w = world.GetXSize(), h = world.GetZSize(); break;
    case 2: w = world.GetYSize(), h = world.GetZSize(); break;
    case 3: w = plane.GetXSize(), h = plane.GetYSize(); break;
    default: w = world.GetXSize(), h = world.GetYSize(); break;
  }
}

namespace {

// Columns or rows as the integer the text shows; sizes beyond int stop at
// its largest value instead of overflowing.
long long Cells(double extent, double pixelSize) {
  const double n = std::trunc(extent / pixelSize);
  // Infinite or undefined quotients count as no cells.
  if (!std::isfinite(n)) return 0;
  return static_cast<long long>(std::clamp(n, -2147483647.0, 2147483647.0));
}

}  // namespace

std::string VxOrthoResultText(double w, double h, double pixelSize) {
  // Zero would divide by zero, so it counts as 1.
  const double ps = pixelSize == 0.0 ? 1.0 : pixelSize;
  const long long nx = Cells(w, ps);
  const long long ny = Cells(h, ps);
  char text[128];
  // Three bytes per pixel: 1000 by 500 at 0.5 gives 2000 * 1000 Pixel and 5.86 MB. Multiplying as
  // doubles avoids integer overflow at the largest sizes.
  std::snprintf(text, sizeof text, "%lld * %lld Pixel; %.2f MB", nx, ny, double(nx) * double(ny) * 3.0 / 1024000.0);
  return text;
}

std::string VxOrthoEmptyResultText() { return "0 * 0 Pixel; 0 MB"; }

std::string VxOrthoAreaText(const VxBoundingBox3d& world, eVxUnit unit) {
  if (!world.IsValid()) return "0 * 0 *0";
  char text[160];
  std::snprintf(text, sizeof text, "%.3f * %.3f * %.3f ", world.GetXSize(), world.GetYSize(), world.GetZSize());
  return text + VxUnitHeaderSuffix(unit);
}

double VxOrthoStepPixelSize(double pixelSize, int delta) {
  // A negative delta enlarges the pixel, 0.05 to 0.06; others shrink it, but never below 0.01.
  const double stepped = delta < 0 ? pixelSize + 0.01 : pixelSize - 0.01;
  return stepped >= 0.01 ? stepped : 0.01;
}
