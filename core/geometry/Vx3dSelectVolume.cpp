/*
 * Tests a point, taken relative to eye, against the pyramid's planes and stops at the first that
 * rejects it.
 */
#include "core/geometry/Vx3dSelectVolume.h"

bool Vx3dSelectVolume::IsInSelectRange(double x, double y, double z) const {
  if (mode != 1) return false;
  const double dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
  for (const VxPlane& plane : planes) {
    // Written so that NaN fails too.
    if (!(plane.FastDist(dx, dy, dz) >= 0.0)) return false;
  }
  return true;
}
