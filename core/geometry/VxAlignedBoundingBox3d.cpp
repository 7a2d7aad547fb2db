/*
 * Keeps a box in the frame of an affine map and takes its corners back to world coordinates
 * through the stored inverse. SetMap must come before the points, since it discards the extent
 * collected so far.
 */
#include "core/geometry/VxAlignedBoundingBox3d.h"

#include <cstdarg>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"

void VxAlignedBoundingBox3d::SetMap(const VxAffinMap3d& m) noexcept {
  map = m;
  inverse = VxAffinMap3d::Inv(m);  // left uninverted when singular
  // The old bounds were measured under the previous map and mean nothing under the new one.
  box.Reset();
}

VxPoint3d VxAlignedBoundingBox3d::GetPoint(int i) const noexcept {
  VxPoint3d p(0, 0, 0);
  if (i >= 0 && i <= 7) {
    // Corner 6 has k = 2, so xmax and ymax, and takes zmax because 6 is not below 4.
    const int k = i % 4;
    p.x = (k == 1 || k == 2) ? box.Xmax() : box.Xmin();
    p.y = (k == 2 || k == 3) ? box.Ymax() : box.Ymin();
    p.z = i < 4 ? box.Zmin() : box.Zmax();
  }
  return inverse.Transform(p);
}

void VxAlignedBoundingBox3d::Dbgprintf(const char* format, ...) const {
  if (!VxIsDebugOutputActive()) return;
  if (format) {
    va_list args;
    va_start(args, format);
    const std::string text = VxVFormatTextLimited(1500, format, args);
    va_end(args);
    if (!text.empty()) VxOutputDebugString(text.c_str());
  }
  const VxPoint3d lo = inverse.Transform(VxPoint3d(box.Xmin(), box.Ymin(), box.Zmin()));
  const VxPoint3d hi = inverse.Transform(VxPoint3d(box.Xmax(), box.Ymax(), box.Zmax()));
  dbgprintf("VxAlignedBoundingBox3d min: %f %f %f", lo.x, lo.y, lo.z);
  dbgprintf("VxAlignedBoundingBox3d max: %f %f %f", hi.x, hi.y, hi.z);
  // Differences of two world points, so a rotation in the map can make them negative.
  dbgprintf("  dx: %f, dy: %f, dz: %f", hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
}
