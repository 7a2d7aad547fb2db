/*
 * Copies points, vectors and 4x4 matrices value by value between the two geometry libraries, in
 * both directions; nothing is scaled, normalised or checked, and the results keep no reference to
 * their source.
 */
#include "cadhost/db/GeConvert.h"

namespace cadhost {

VxPoint3d ToVx(const AcGePoint3d& p) noexcept { return VxPoint3d(p.x, p.y, p.z); }

VxVector3d ToVx(const AcGeVector3d& v) noexcept { return VxVector3d(v.x, v.y, v.z); }

VxAffinMap3d ToVx(const AcGeMatrix3d& m) noexcept {
  VxAffinMap3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = m.entry[i][j];
  return r;
}

AcGePoint3d ToAcGe(const VxPoint3d& p) noexcept { return {p.x, p.y, p.z}; }

AcGeVector3d ToAcGe(const VxVector3d& v) noexcept { return {v.x, v.y, v.z}; }

AcGeMatrix3d ToAcGe(const VxAffinMap3d& m) noexcept {
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.entry[i][j] = m[i][j];
  return r;
}

}  // namespace cadhost
