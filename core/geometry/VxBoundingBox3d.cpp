/*
 * Grows, shifts and compares axis-aligned boxes in space. Union relies on the empty-box sentinels
 * giving way in min and max, while Move and Center ask IsValid first. The bound-moving methods
 * share two clamping helpers, and the planar overlap tests share one interval test, which the full
 * overlap in turn builds on.
 */
#include "core/geometry/VxBoundingBox3d.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"

namespace {

// Whether [lo, hi] and [blo, bhi] (each sorted here) overlap; with touching,
// intervals that share only an end count as overlapping.
bool IntervalsOverlap(double a1, double a2, double b1, double b2, bool touching) noexcept {
  // Sorting turns the sentinels of an empty box into nearly the whole double range, so an empty
  // box overlaps ordinary boxes here. Test IsValid first where that matters.
  const double lo = std::min(a1, a2), hi = std::max(a1, a2);
  const double blo = std::min(b1, b2), bhi = std::max(b1, b2);
  // Only the later start has to be compared with the other interval's end: [0, 4] and [4, 6]
  // compare 4 with 4 and overlap only with touching.
  if (lo <= blo) return touching ? blo <= hi : blo < hi;
  return touching ? bhi >= lo : bhi > lo;
}

}  // namespace

VxBoundingBox3d::VxBoundingBox3d(double x1, double y1, double z1, double x2, double y2, double z2) noexcept
    : xmin(std::min(x1, x2)),
      ymin(std::min(y1, y2)),
      zmin(std::min(z1, z2)),
      xmax(std::max(x1, x2)),
      ymax(std::max(y1, y2)),
      zmax(std::max(z1, z2)),
      count(0) {}

VxBoundingBox3d& VxBoundingBox3d::Union(const VxBoundingBox3d& b) noexcept {
  // An empty b leaves the bounds as they are, since its sentinels lose to ordinary values; no
  // validity test is needed.
  xmin = std::min(xmin, b.xmin);
  ymin = std::min(ymin, b.ymin);
  zmin = std::min(zmin, b.zmin);
  xmax = std::max(xmax, b.xmax);
  ymax = std::max(ymax, b.ymax);
  zmax = std::max(zmax, b.zmax);
  ++count;
  return *this;
}

void VxBoundingBox3d::AddFrame(double dx, double dy, double dz) noexcept {
  // Both sides move, so a size grows by twice the amount: [0, 10] with dx = 2 becomes [-2, 12].
  xmin -= dx;
  xmax += dx;
  ymin -= dy;
  ymax += dy;
  zmin -= dz;
  zmax += dz;
}

void VxBoundingBox3d::Move(double dx, double dy, double dz) noexcept {
  if (!IsValid()) return;
  xmin += dx;
  xmax += dx;
  ymin += dy;
  ymax += dy;
  zmin += dz;
  zmax += dz;
}

namespace {

void MoveMin(double& min, double max, double d) noexcept {
  // With min 2, max 5 and d = 4 the sum 6 is pulled back to 5, leaving size 0. Use this on filled
  // boxes: an empty axis already has min above max, so the clamp would overwrite the sentinel that
  // Update depends on.
  min += d;
  if (min >= max) min = max;
}

void MoveMax(double min, double& max, double d) noexcept {
  // Mirror of MoveMin: min 2, max 5 and d = -4 give 1, which is raised to 2.
  max += d;
  if (max <= min) max = min;
}

}  // namespace

void VxBoundingBox3d::MoveXmin(double d) noexcept { MoveMin(xmin, xmax, d); }
void VxBoundingBox3d::MoveXmax(double d) noexcept { MoveMax(xmin, xmax, d); }
void VxBoundingBox3d::MoveYmin(double d) noexcept { MoveMin(ymin, ymax, d); }
void VxBoundingBox3d::MoveYmax(double d) noexcept { MoveMax(ymin, ymax, d); }
void VxBoundingBox3d::MoveZmin(double d) noexcept { MoveMin(zmin, zmax, d); }
void VxBoundingBox3d::MoveZmax(double d) noexcept { MoveMax(zmin, zmax, d); }

void VxBoundingBox3d::GetMinMaxPoints(VxPoint3d& min, VxPoint3d& max) const noexcept {
  min.x = xmin;
  min.y = ymin;
  min.z = zmin;
  max.x = xmax;
  max.y = ymax;
  max.z = zmax;
}

VxPoint3d VxBoundingBox3d::Center() const noexcept {
  if (!IsValid()) return VxPoint3d(0, 0, 0);
  return VxPoint3d(xmin, ymin, zmin).MiddlePoint(VxPoint3d(xmax, ymax, zmax));
}

double VxBoundingBox3d::GetMax() const noexcept { return std::max({GetXSize(), GetYSize(), GetZSize()}); }

double VxBoundingBox3d::GetMin() const noexcept { return std::min({GetXSize(), GetYSize(), GetZSize()}); }

bool VxBoundingBox3d::OverlapXY(const VxBoundingBox3d& b, bool touching) const noexcept {
  // z plays no part, so boxes at different heights overlap when their footprints do.
  return IntervalsOverlap(xmin, xmax, b.xmin, b.xmax, touching) &&
         IntervalsOverlap(ymin, ymax, b.ymin, b.ymax, touching);
}

bool VxBoundingBox3d::OverlapXZ(const VxBoundingBox3d& b, bool touching) const noexcept {
  return IntervalsOverlap(xmin, xmax, b.xmin, b.xmax, touching) &&
         IntervalsOverlap(zmin, zmax, b.zmin, b.zmax, touching);
}

bool VxBoundingBox3d::OverlapYZ(const VxBoundingBox3d& b, bool touching) const noexcept {
  return IntervalsOverlap(ymin, ymax, b.ymin, b.ymax, touching) &&
         IntervalsOverlap(zmin, zmax, b.zmin, b.zmax, touching);
}

bool VxBoundingBox3d::CheckMax(const VxBoundingBox3d& b) const noexcept {
  // Against 0 to 10 on each axis, a b of 1 to 9 gives false, but moving one of its sides to 0
  // gives true. An empty b passes the six comparisons with an ordinary box and so counts as
  // strictly inside.
  const bool strictlyInside =
      xmin < b.xmin && b.xmax < xmax && ymin < b.ymin && b.ymax < ymax && zmin < b.zmin && b.zmax < zmax;
  return !strictlyInside;
}

void VxBoundingBox3d::DbgPrintf(const char* format, ...) const {
  // Leaving before va_start spares the formatting when no one listens.
  if (!format || !VxIsDebugOutputActive()) return;
  va_list args;
  va_start(args, format);
  const std::string text = VxVFormatTextLimited(1500, format, args);
  va_end(args);
  if (!text.empty()) VxOutputDebugString(text.c_str());
}
