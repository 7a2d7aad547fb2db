/*
 * Builds the rotation column by column: z points from the target back to the station, y is the
 * part of the up vector perpendicular to z, x completes the right-handed frame, and kappa turns x
 * and y last. The two points must differ, since the difference is divided by its length.
 */
#include "compute/scenekit/VxSceneLookAt.h"

#include <cmath>

namespace {

void Normalise(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) v[i] /= l;
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void VxSceneLookAt(const double from[3], const double to[3], double kappa, const double up[3], double R[3][3]) {
  double z[3] = {from[0] - to[0], from[1] - to[1], from[2] - to[2]};
  Normalise(z);
  const double defaultUp[3] = {0.0, 0.0, 1.0};
  const double* u = up ? up : defaultUp;
  const double uz = u[0] * z[0] + u[1] * z[1] + u[2] * z[2];
  double y[3] = {u[0] - uz * z[0], u[1] - uz * z[1], u[2] - uz * z[2]};
  // Nothing is left of an up vector parallel to z: looking straight down, z = (0, 0, 1) cancels
  // the default up, and y becomes (0, 1, 0).
  if (y[0] * y[0] + y[1] * y[1] + y[2] * y[2] < 1e-12) {
    const double other[3] = {0.0, 1.0, 0.0};  // looking straight up or down
    const double oz = other[0] * z[0] + other[1] * z[1] + other[2] * z[2];
    for (int i = 0; i < 3; ++i) y[i] = other[i] - oz * z[i];
  }
  Normalise(y);
  double x[3];
  Cross(y, z, x);
  // Turn the image axes by kappa about z: columns x' = cos x + sin y, ...
  const double c = std::cos(kappa), s = std::sin(kappa);
  for (int i = 0; i < 3; ++i) {
    R[i][0] = c * x[i] + s * y[i];
    R[i][1] = -s * x[i] + c * y[i];
    R[i][2] = z[i];
  }
}
