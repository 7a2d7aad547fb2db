/*
 * Turns mouse drags into rotations held as quaternions. GlTrackballQuat lifts both drag points
 * onto the trackball surface, takes the axis from their cross product and the angle from their
 * distance, and leaves the rest to GlAxisAngleToQuat. GlQuatCompose joins rotations and
 * GlQuatToMatrix makes the result usable by OpenGL. The sign of the axis and the layout of the
 * matrix belong together.
 */
#include "opengl/COpenGlTrackball.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTrackballRadius = 0.8;

void Cross(const double a[3], const double b[3], double out[3]) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

}  // namespace

// Sphere and sheet meet at d = r / sqrt(2), where both give that same height. For r = 0.8 the
// height is 0.8 at the centre, about 0.57 at the seam and 0.4 at d = 0.8.
double GlTrackballProject(double r, double x, double y) {
  const double d = std::sqrt(x * x + y * y);
  if (d < r * 0.70710678118654752440) return std::sqrt(r * r - d * d);
  const double t = r / 1.41421356237309504880;
  return t * t / d;
}

void GlTrackballQuat(double q[4], double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) {
    q[0] = q[1] = q[2] = 0.0;
    q[3] = 1.0;
    return;
  }
  const double p1[3] = {x1, y1, GlTrackballProject(kTrackballRadius, x1, y1)};
  const double p2[3] = {x2, y2, GlTrackballProject(kTrackballRadius, x2, y2)};
  double axis[3];
  // The order is p2 x p1, opposite to the drag, because GlQuatToMatrix writes the transposed
  // matrix; changing just one of the two reverses the rotation.
  Cross(p2, p1, axis);
  const double d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  // Half the chord over the radius is the sine of half the angle: a chord of 0.8 gives 0.5, hence
  // 60 degrees. Points on the sheet can be farther apart than the diameter, and without the clamp
  // asin would return NaN.
  double t = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (2.0 * kTrackballRadius);
  t = std::clamp(t, -1.0, 1.0);
  GlAxisAngleToQuat(axis, 2.0 * std::asin(t), q);
}

void GlAxisAngleToQuat(const double a[3], double phi, double q[4]) {
  const double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double s = std::sin(phi / 2.0);
  // An axis of length 0 gives a zero vector part instead of a division by zero.
  for (int i = 0; i < 3; ++i) q[i] = len > 0.0 ? a[i] / len * s : 0.0;
  q[3] = std::cos(phi / 2.0);
}

void GlQuatCompose(const double q1[4], const double q2[4], double dest[4]) {
  double cross[3];
  Cross(q2, q1, cross);
  // Collected apart from dest, since dest may be one of the inputs still being read.
  double result[4];
  for (int i = 0; i < 3; ++i) result[i] = q2[3] * q1[i] + q1[3] * q2[i] + cross[i];
  result[3] = q1[3] * q2[3] - (q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2]);
  std::copy(result, result + 4, dest);
  GlQuatRenormalize(dest);
}

void GlQuatRenormalize(double q[4]) {
  const double s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  if (s == 0.0) return;
  for (int i = 0; i < 4; ++i) q[i] /= s;
}

void GlQuatToMatrix(double m[16], const double q[4]) {
  const double x = q[0];
  const double y = q[1];
  const double z = q[2];
  const double w = q[3];
  const double values[16] = {1.0 - 2.0 * (y * y + z * z),
                             2.0 * (x * y - z * w),
                             2.0 * (z * x + y * w),
                             0.0,
                             2.0 * (x * y + z * w),
                             1.0 - 2.0 * (z * z + x * x),
                             2.0 * (y * z - x * w),
                             0.0,
                             2.0 * (z * x - y * w),
                             2.0 * (y * z + x * w),
                             1.0 - 2.0 * (y * y + x * x),
                             0.0,
                             0.0,
                             0.0,
                             0.0,
                             1.0};
  std::copy(values, values + 16, m);
}
