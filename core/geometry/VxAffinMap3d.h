#pragma once
// VxAffinMap3d: the 3D affine transformation, a 4 x 4 homogeneous matrix
// stored row by row (m00 m01 m02 m03 / m10 ... / m30 ... m33).
//
// The matrix multiplies column vectors: x' = m00 x + m01 y + m02 z + m03 w,
// and likewise y' and z' with rows 1 and 2. The upper left 3 x 3 block is the
// linear part A, the column (m03, m13, m23) the translation t. Points (w 1)
// are translated, vectors (w 0) are not. Row 3 is (0, 0, 0, 1) in every map
// that the constructors and factories produce; applying a map never reads it
// (no perspective division), and Invert assumes it.
//
// Rotation convention of this class: right-handed active rotations of column
// vectors, RotXYZ(a, b, c) = RotZ(c) * RotY(b) * RotX(a), so a point turns
// about x first, then about y, then about z. This differs on purpose from
// VxMatrix::MakeRotMatrix (Ry * Rx * Rz); the two are not interchangeable.

#include "core/geometry/MVector.h"
#include "core/geometry/VxPoint3d.h"

class VxLine3d;

class VxAffinMap3d : public _MMatrix {
 public:
  // The identity.
  VxAffinMap3d() noexcept;
  // Frame coordinates to world coordinates: the columns of A are the axes
  // v1, v2, v3 (x, y, z), t is the origin. (a, b, c) goes to
  // origin + a v1 + b v2 + c v3.
  explicit VxAffinMap3d(const VxFrame3d& frame) noexcept;
  // M(f2) * M(f1)^-1: coordinates relative to f1 become the same
  // coordinates relative to f2. A singular M(f1) is used uninverted.
  VxAffinMap3d(const VxFrame3d& f1, const VxFrame3d& f2) noexcept;

  static VxAffinMap3d Translate(double dx, double dy, double dz) noexcept;
  static VxAffinMap3d Translate(const VxVector3d& v) noexcept { return Translate(v.x, v.y, v.z); }
  static VxAffinMap3d Scale(double sx, double sy, double sz) noexcept;
  // Rotations by a radians about one axis.
  static VxAffinMap3d RotX(double a) noexcept;
  static VxAffinMap3d RotY(double a) noexcept;
  static VxAffinMap3d RotZ(double a) noexcept;
  // RotZ(c) * RotY(b) * RotX(a).
  static VxAffinMap3d RotXYZ(double a, double b, double c) noexcept;
  // A copy inverted by Invert; unchanged when Invert fails.
  static VxAffinMap3d Inv(const VxAffinMap3d& map) noexcept;
  // The map of normal vectors: (A^-1)^T without translation (A itself
  // transposed when A is singular).
  static VxAffinMap3d NormalTransformMap(const VxAffinMap3d& map) noexcept;
  // Scale(|column 0 of A|, |column 1 of A|, |column 2 of A|).
  static VxAffinMap3d GetScaleMap(const VxAffinMap3d& map) noexcept;
  // The angles (a, b, c) of RotXYZ(a, b, c) for the rotation in A, each
  // brought into 0 ... 2 pi by NormAngle: GetRotAngles(RotXYZ(a, b, c))
  // gives a, b and c back (modulo 2 pi) for |b| < pi / 2. The rows of A are
  // normalised and multiplied by the sign of det A first (so a uniform
  // scale or a mirroring does not change the result). At |cos b| < 1e-6
  // (gimbal lock) c is 0 and a takes the whole turn about the remaining
  // axis.
  static void GetRotAngles(const VxAffinMap3d& map, double& a, double& b, double& c) noexcept;

  // this * b: apply b first, then this.
  VxAffinMap3d operator*(const VxAffinMap3d& b) const noexcept;

  // The mapped point, computed with the point's own w; the result has w 1.
  VxPoint3d Transform(const VxPoint3d& p) const noexcept {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w, m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w,
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w};
  }
  VxPoint3d operator*(const VxPoint3d& p) const noexcept { return Transform(p); }
  // The mapped vector, computed with the vector's own w (a vector with w 0
  // is not translated); the result has w 0.
  VxVector3d Transform(const VxVector3d& v) const noexcept {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
            m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w};
  }
  VxVector3d operator*(const VxVector3d& v) const noexcept { return Transform(v); }
  // The origin mapped as a point (w 1), each axis with its own w (result
  // w 0); the axes are not normalised.
  VxFrame3d Transform(const VxFrame3d& f) const noexcept;
  // The line through the mapped start and the mapped end; its direction is
  // (end' - start') normalised.
  VxLine3d Transform(const VxLine3d& line) const noexcept;

  // Inverts in place, taking row 3 as (0, 0, 0, 1). 0 on success; 1 when
  // det A is exactly 0, with the map left unchanged. There is no tolerance:
  // a nearly singular map is inverted. Row 3 becomes (0, 0, 0, 1).
  int Invert() noexcept;

  // origin := t, v1, v2, v3 := the columns of A. Only x, y and z of the
  // outputs are written; their w keep what they held.
  void GetCoordSystem(VxPoint3d& origin, VxVector3d& v1, VxVector3d& v2, VxVector3d& v3) const noexcept;

  // Determinant of A, expanded along the first row.
  double Det() const noexcept;

 protected:
  // out[0..2] := rows 0 to 2 times in; out[3] := in[3].
  void Transformer(const _MVector& in, _MVector& out) const noexcept;
};

// Determinant of the linear part of the map.
double Det(const VxAffinMap3d& map) noexcept;

// Entity coordinate system to world coordinates: the axes Ax, Ay of the
// arbitrary-axis rule for n, and n itself (not normalised) as the third
// column; no translation.
VxAffinMap3d MapEcsToWcs(const VxVector3d& n) noexcept;
