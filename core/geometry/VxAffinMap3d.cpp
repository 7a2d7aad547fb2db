/*
 * Builds, combines, inverts and applies affine maps stored row by row in the inherited array m,
 * where indices 3, 7 and 11 hold the translation. The factories start from the identity and
 * overwrite the entries that differ, and RotXYZ chains them through operator*, which applies its
 * right operand first. Inv and NormalTransformMap run Invert on a copy, so the caller's map is
 * untouched. Frames and lines are mapped piecewise through the point and vector overloads of
 * Transform.
 */
#include "core/geometry/VxAffinMap3d.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/VxLine3d.h"
#include "core/geometry/VxMatrix.h"

namespace {

void SetIdentity(double* m) noexcept {
  // The diagonal of a row-major 4 x 4 array lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

}  // namespace

VxAffinMap3d::VxAffinMap3d() noexcept { SetIdentity(m); }

VxAffinMap3d::VxAffinMap3d(const VxFrame3d& frame) noexcept {
  const VxPoint3d o = frame.Origin();
  const VxVector3d a = frame.v1(), b = frame.v2(), c = frame.v3();
  const double values[16] = {a.x, b.x, c.x, o.x,  //
                             a.y, b.y, c.y, o.y,  //
                             a.z, b.z, c.z, o.z,  //
                             0.0, 0.0, 0.0, 1.0};
  std::copy(values, values + 16, m);
}

// Read from right to left: the inverse of M(f1) takes a world point to its f1 coordinates, and
// M(f2) then places those coordinates in f2.
VxAffinMap3d::VxAffinMap3d(const VxFrame3d& f1, const VxFrame3d& f2) noexcept {
  *this = VxAffinMap3d(f2) * Inv(VxAffinMap3d(f1));
}

VxAffinMap3d VxAffinMap3d::Translate(double dx, double dy, double dz) noexcept {
  VxAffinMap3d r;
  r.m[3] = dx;
  r.m[7] = dy;
  r.m[11] = dz;
  return r;
}

VxAffinMap3d VxAffinMap3d::Scale(double sx, double sy, double sz) noexcept {
  VxAffinMap3d r;
  r.m[0] = sx;
  r.m[5] = sy;
  r.m[10] = sz;
  return r;
}

VxAffinMap3d VxAffinMap3d::RotX(double a) noexcept {
  VxAffinMap3d r;
  const double c = std::cos(a), s = std::sin(a);
  r.m[5] = c;
  r.m[6] = -s;
  r.m[9] = s;
  r.m[10] = c;
  return r;
}

VxAffinMap3d VxAffinMap3d::RotY(double a) noexcept {
  VxAffinMap3d r;
  const double c = std::cos(a), s = std::sin(a);
  // The minus sign sits below the diagonal here, unlike in RotX and RotZ, because a positive turn
  // about y carries z towards x: at pi / 2, (0, 0, 1) becomes (1, 0, 0).
  r.m[0] = c;
  r.m[2] = s;
  r.m[8] = -s;
  r.m[10] = c;
  return r;
}

VxAffinMap3d VxAffinMap3d::RotZ(double a) noexcept {
  VxAffinMap3d r;
  const double c = std::cos(a), s = std::sin(a);
  r.m[0] = c;
  r.m[1] = -s;
  r.m[4] = s;
  r.m[5] = c;
  return r;
}

VxAffinMap3d VxAffinMap3d::RotXYZ(double a, double b, double c) noexcept { return RotZ(c) * RotY(b) * RotX(a); }

VxAffinMap3d VxAffinMap3d::Inv(const VxAffinMap3d& map) noexcept {
  VxAffinMap3d r = map;
  r.Invert();  // a singular map stays as it is
  return r;
}

VxAffinMap3d VxAffinMap3d::NormalTransformMap(const VxAffinMap3d& map) noexcept {
  VxAffinMap3d r = map;
  // Normals do not move with a translation, so it is cleared before the inversion; Invert then
  // derives a zero translation from it.
  r.m[3] = r.m[7] = r.m[11] = 0.0;
  r.Invert();  // a singular map stays as it is
  // The three swaps transpose the 3 x 3 block, and they also run when Invert has failed.
  std::swap(r.m[1], r.m[4]);
  std::swap(r.m[2], r.m[8]);
  std::swap(r.m[6], r.m[9]);
  return r;
}

VxAffinMap3d VxAffinMap3d::GetScaleMap(const VxAffinMap3d& map) noexcept {
  const double* m = map.m;
  // Column lengths are never negative, so a mirroring such as Scale(-2, 1, 1) comes out as
  // Scale(2, 1, 1).
  return Scale(std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]), std::sqrt(m[1] * m[1] + m[5] * m[5] + m[9] * m[9]),
               std::sqrt(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]));
}

void VxAffinMap3d::GetRotAngles(const VxAffinMap3d& map, double& a, double& b, double& c) noexcept {
  // RotXYZ(a, b, c) = Rz(c) Ry(b) Rx(a) is
  //   [ cb cc   sa sb cc - ca sc   ca sb cc + sa sc ]
  //   [ cb sc   sa sb sc + ca cc   ca sb sc - sa cc ]
  //   [ -sb     sa cb              ca cb            ]
  const double sign = map.Det() < 0.0 ? -1.0 : 1.0;
  // Negating all three rows flips the sign of a 3 x 3 determinant, which turns a mirrored block
  // into a proper rotation before the angles are read.
  double r[3][3];
  for (int i = 0; i < 3; ++i) {
    const double* row = map.m + 4 * i;
    const double len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    for (int k = 0; k < 3; ++k) r[i][k] = sign * row[k] / len;
  }
  // Rounding can push the element slightly past 1 in magnitude, where asin would return NaN.
  const double sb = std::clamp(-r[2][0], -1.0, 1.0);
  const double bb = std::asin(sb);
  double aa, cc;
  if (std::fabs(std::cos(bb)) >= 1e-6) {
    // Both arguments of each atan2 carry the factor cos b. It is positive here because asin stays
    // within -pi / 2 to pi / 2, so it cancels without changing the quadrant.
    cc = std::atan2(r[1][0], r[0][0]);
    aa = std::atan2(r[2][1], r[2][2]);
  } else {
    // Gimbal lock: with c = 0 the map is Ry(b) Rx(a), whose row 1 is
    // (0, ca, -sa).
    cc = 0.0;
    // At b = pi / 2 row 1 is (0, cos(a - c), -sin(a - c)), so a = 0.5 and c = 0.2 come back as a =
    // 0.3 and c = 0.
    aa = std::atan2(-r[1][2], r[1][1]);
  }
  a = NormAngle(aa);
  b = NormAngle(bb);
  c = NormAngle(cc);
}

VxAffinMap3d VxAffinMap3d::operator*(const VxAffinMap3d& b) const noexcept {
  // The product is built in a separate map, so either operand may be the same object as the other.
  VxAffinMap3d r;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      double s = 0.0;
      for (int j = 0; j < 4; ++j) s += m[4 * i + j] * b.m[4 * j + k];
      r.m[4 * i + k] = s;
    }
  return r;
}

VxFrame3d VxAffinMap3d::Transform(const VxFrame3d& f) const noexcept {
  return VxFrame3d(Transform(f.Origin()), Transform(f.v1()), Transform(f.v2()), Transform(f.v3()));
}

VxLine3d VxAffinMap3d::Transform(const VxLine3d& line) const noexcept {
  return VxLine3d(Transform(line.getStart()), Transform(line.getEnd()));
}

int VxAffinMap3d::Invert() noexcept {
  const double det = Det();
  if (det == 0.0) return 1;
  const double a00 = m[0], a01 = m[1], a02 = m[2];
  const double a10 = m[4], a11 = m[5], a12 = m[6];
  const double a20 = m[8], a21 = m[9], a22 = m[10];
  const double t0 = m[3], t1 = m[7], t2 = m[11];
  double inv[3][3];
  // Each element is a cofactor of the transposed block divided by det, computed into a separate
  // array so that m is still intact until all nine are known.
  inv[0][0] = (a11 * a22 - a12 * a21) / det;
  inv[0][1] = (a02 * a21 - a01 * a22) / det;
  inv[0][2] = (a01 * a12 - a02 * a11) / det;
  inv[1][0] = (a12 * a20 - a10 * a22) / det;
  inv[1][1] = (a00 * a22 - a02 * a20) / det;
  inv[1][2] = (a02 * a10 - a00 * a12) / det;
  inv[2][0] = (a10 * a21 - a11 * a20) / det;
  inv[2][1] = (a01 * a20 - a00 * a21) / det;
  inv[2][2] = (a00 * a11 - a01 * a10) / det;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) m[4 * i + k] = inv[i][k];
    // Solving x' = A x + t for x gives the translation -A^-1 t: a scale of 2 with translation 6
    // inverts to a scale of 0.5 with translation -3. The saved t0 to t2 are needed because this
    // loop overwrites m[3], m[7] and m[11].
    m[4 * i + 3] = -(inv[i][0] * t0 + inv[i][1] * t1 + inv[i][2] * t2);
  }
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  return 0;
}

void VxAffinMap3d::GetCoordSystem(VxPoint3d& origin, VxVector3d& v1, VxVector3d& v2, VxVector3d& v3) const noexcept {
  origin.x = m[3];
  origin.y = m[7];
  origin.z = m[11];
  VxVector3d* axes[3] = {&v1, &v2, &v3};
  for (int k = 0; k < 3; ++k) {
    axes[k]->x = m[k];
    axes[k]->y = m[4 + k];
    axes[k]->z = m[8 + k];
  }
}

double VxAffinMap3d::Det() const noexcept {
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[1] * (m[4] * m[10] - m[8] * m[6]) + m[2] * (m[4] * m[9] - m[8] * m[5]);
}

void VxAffinMap3d::Transformer(const _MVector& in, _MVector& out) const noexcept {
  // The input is read completely before any output is written, so in and out may be the same
  // vector.
  const double x = in.x, y = in.y, z = in.z, w = in.w;
  out.x = m[0] * x + m[1] * y + m[2] * z + m[3] * w;
  out.y = m[4] * x + m[5] * y + m[6] * z + m[7] * w;
  out.z = m[8] * x + m[9] * y + m[10] * z + m[11] * w;
  out.w = w;
}

double Det(const VxAffinMap3d& map) noexcept { return map.Det(); }

VxAffinMap3d MapEcsToWcs(const VxVector3d& n) noexcept {
  VxVector3d ax, ay;
  ArbAxisAlg(n, ax, ay);
  // As n keeps its length, it also scales the third axis: for n = (0, 0, 2), an entity z of 3
  // becomes a world z of 6.
  return VxAffinMap3d(VxFrame3d(VxPoint3d::origin, ax, ay, n));
}

VxPoint3d& VxPoint3d::Transform(const VxAffinMap3d& map) noexcept {
  *this = map.Transform(*this);
  return *this;
}

VxVector3d& VxVector3d::Transform(const VxAffinMap3d& map) noexcept {
  *this = map.Transform(*this);
  return *this;
}
