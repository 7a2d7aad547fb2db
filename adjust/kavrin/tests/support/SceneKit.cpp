/*
 * Builds synthetic photo blocks with exact observations and offers the steps that turn them into
 * test problems. The builders place photos and points, and ObserveAll projects each point into
 * each photo through Project. Control codes and distances belong before Perturb: it spares
 * controlled coordinates, and AddDistance measures between the coordinates as they stand. All
 * randomness is drawn from the caller's Noise, so adding, dropping or reordering a draw changes
 * everything drawn after it.
 */
#include "adjust/kavrin/tests/support/SceneKit.h"

#include <algorithm>
#include <cmath>

namespace kavrin_test {

// Each round yields two values. The second is kept unscaled, so the next call can apply a
// different sigma to it.
double Noise::Normal(double sigma) {
  if (hasSpare_) {
    hasSpare_ = false;
    return sigma * spare_;
  }
  // Polar Box-Muller on uniform numbers built from the raw 64-bit output.
  double u, v, s;
  // Points outside the unit circle are rejected, and so is s = 0, for which the logarithm and the
  // division have no value.
  do {
    u = Uniform(-1.0, 1.0);
    v = Uniform(-1.0, 1.0);
    s = u * u + v * v;
  } while (s >= 1.0 || s == 0.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  spare_ = v * f;
  hasSpare_ = true;
  return sigma * u * f;
}

double Noise::Uniform(double lo, double hi) {
  // The upper 53 bits times 2^-53 give a fraction from 0 up to but not including 1, which a double
  // holds exactly.
  const double unit = static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
  return lo + (hi - lo) * unit;
}

// Derivative of the rotation matrix with respect to the second angle, column by column like the
// matrix. For example r31 = sin(a[1]), so d[2] = cos(a[1]).
void RotationDerivative(const double a[3], double d[9]) {
  double m[9];
  RotationFromAngles(a, m);
  const double sk = std::sin(a[2]), ck = std::cos(a[2]);
  for (int j = 0; j < 3; ++j) {
    d[3 * j + 0] = -ck * m[3 * j + 2];
    d[3 * j + 1] = sk * m[3 * j + 2];
  }
  d[2] = std::cos(a[1]);
  d[5] = std::sin(a[0]) * m[2];
  d[8] = -std::cos(a[0]) * m[2];
}

// Finds the angles of a camera at `from` that looks at `to`. The two points must differ, since the
// viewing vector is divided by its length.
void LookAt(const double from[3], const double to[3], double roll, double angles[3]) {
  double v[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const double vn = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (double& e : v) e /= vn;
  double up[3] = {0, 0, 1};
  // Within about 26 degrees of the vertical the Z axis is nearly parallel to the view and the
  // cross product would degenerate, so Y serves as the up direction.
  if (std::fabs(v[2]) > 0.9) up[1] = 1, up[2] = 0;
  double x[3] = {v[1] * up[2] - v[2] * up[1], v[2] * up[0] - v[0] * up[2], v[0] * up[1] - v[1] * up[0]};
  const double xn = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& e : x) e /= xn;
  // The camera's z axis points away from the target, which gives visible points a negative depth
  // in Project.
  const double z[3] = {-v[0], -v[1], -v[2]};
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  const double cr = std::cos(roll), sr = std::sin(roll);
  double row1[3], row2[3];
  for (int i = 0; i < 3; ++i) {
    row1[i] = cr * x[i] + sr * y[i];
    row2[i] = -sr * x[i] + cr * y[i];
  }
  // M(i, j) = row i, column j; r31 = z[0], r32 = z[1], r33 = z[2].
  angles[1] = std::asin(std::clamp(z[0], -1.0, 1.0));
  angles[0] = std::atan2(-z[1], z[2]);
  angles[2] = std::atan2(-row2[0], row1[0]);
}

bool Project(const Camera& cam, const Photo& photo, const double p[3], double& x, double& y) {
  double m[9];
  RotationFromAngles(photo.angles, m);
  const double d[3] = {p[0] - photo.x0[0], p[1] - photo.x0[1], p[2] - photo.x0[2]};
  double u[3];
  for (int i = 0; i < 3; ++i) u[i] = m[i] * d[0] + m[3 + i] * d[1] + m[6 + i] * d[2];
  // A point level with or behind the projection centre has no image; x and y are then left
  // untouched.
  if (u[2] >= 0.0) return false;
  const double xi = -cam.c * u[0] / u[2], yi = -cam.c * u[1] / u[2];
  x = xi;
  y = yi;
  if (!photo.cal) return true;
  const double r02 = cam.r0 * cam.r0, r04 = r02 * r02;
  // The distortion depends on the distorted position itself, so it is found by repeated
  // substitution from the undistorted one. If 100 rounds do not settle it, the last value stands.
  for (int it = 0; it < 100; ++it) {
    const double xb = x - cam.xh, yb = y - cam.yh;
    const double r2 = xb * xb + yb * yb, r4 = r2 * r2;
    // The polynomial is zero at radius r0, so distortion vanishes there.
    const double f = cam.k1 * (r2 - r02) + cam.k2 * (r4 - r04);
    const double nx = xi + cam.xh + xb * f, ny = yi + cam.yh + yb * f;
    const bool done = std::fabs(nx - x) < 1e-15 && std::fabs(ny - y) < 1e-15;
    x = nx;
    y = ny;
    if (done) break;
  }
  return true;
}

void ObserveAll(Scene& s, double halfWidth, double halfHeight, double sigma, Noise& noise) {
  s.observations.clear();
  for (size_t j = 0; j < s.photos.size(); ++j) {
    for (size_t i = 0; i < s.points.size(); ++i) {
      double x, y;
      if (!Project(s.camera, s.photos[j], s.points[i].xyz, x, y)) continue;
      // The format limit is tested before noise is added, so a noisy coordinate may lie slightly
      // outside it.
      if (std::fabs(x) > halfWidth || std::fabs(y) > halfHeight) continue;
      Observation o;
      o.point = static_cast<int>(i);
      o.photo = static_cast<int>(j);
      // Even with sigma = 0 numbers are drawn, so the count of visible points affects later random
      // values.
      o.x = x + noise.Normal(sigma);
      o.y = y + noise.Normal(sigma);
      s.observations.push_back(o);
    }
  }
}

// A block of near-vertical photos over gently rolling ground, numbered row by row from 101.
Scene StripBlock(int rows, int cols, double h, double base, Noise& noise) {
  Scene s;
  s.camera.c = 50.0;
  s.cStart = s.camera.c;
  int number = 101;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Photo p;
      p.number = number++;
      p.x0[0] = c * base + noise.Normal(0.5);
      p.x0[1] = r * base * 1.4 + noise.Normal(0.5);
      p.x0[2] = h + noise.Normal(0.5);
      p.angles[0] = noise.Normal(0.02);
      p.angles[1] = noise.Normal(0.02);
      p.angles[2] = noise.Normal(0.02);
      s.photos.push_back(p);
    }
  }
  // With base 100 and 3 columns the spacing is 40, and x runs from -30 to 210 in 7 steps before
  // the random shifts.
  const double spacing = base / 2.5;
  const double x1 = (cols - 1) * base, y1 = (rows - 1) * base * 1.4;
  int pn = 1;
  for (double y = -0.3 * base; y <= y1 + 0.3 * base; y += spacing) {
    for (double x = -0.3 * base; x <= x1 + 0.3 * base; x += spacing) {
      Point p;
      p.number = pn++;
      p.xyz[0] = x + noise.Uniform(-0.3, 0.3) * spacing;
      p.xyz[1] = y + noise.Uniform(-0.3, 0.3) * spacing;
      p.xyz[2] = 0.04 * h * std::sin(x / (3 * base)) * std::cos(y / (2 * base)) + noise.Normal(0.2);
      s.points.push_back(p);
    }
  }
  ObserveAll(s, 18.0, 12.0, 0.0, noise);
  return s;
}

// Calibrated photos on a circle, all aimed at the centre. The starting principal distance
// deliberately differs from the camera's, and the heights cycle through -0.3, 0 and 0.3 of the
// radius.
Scene ConvergentRing(int photos, double radius, Noise& noise) {
  Scene s;
  s.camera = Camera{50.3, 14.0, 0.05, -0.03, 2e-5, -1e-8};
  s.cStart = 50.0;
  const double centre[3] = {0, 0, 0};
  for (int k = 0; k < photos; ++k) {
    Photo p;
    p.number = 201 + k;
    const double a = 2.0 * M_PI * k / photos;
    p.x0[0] = radius * std::cos(a);
    p.x0[1] = radius * std::sin(a);
    p.x0[2] = (k % 3 - 1) * 0.3 * radius;
    // Every second photo is rolled by 90 degrees, so the image axes do not all lie alike in space.
    LookAt(p.x0, centre, (k % 2) ? M_PI / 2 : 0.0, p.angles);
    p.cal = true;
    s.photos.push_back(p);
  }
  int pn = 1;
  // 6 * 6 * 3 = 108 points, numbered from 1.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int l = 0; l < 3; ++l) {
        Point p;
        p.number = pn++;
        p.xyz[0] = -2.0 + 0.8 * i + noise.Uniform(-0.1, 0.1);
        p.xyz[1] = -2.0 + 0.8 * j + noise.Uniform(-0.1, 0.1);
        p.xyz[2] = -1.0 + 1.0 * l + noise.Uniform(-0.1, 0.1);
        s.points.push_back(p);
      }
  ObserveAll(s, 18.0, 12.0, 0.0, noise);
  return s;
}

// Two level views from about 5 units away onto 5 * 4 = 20 points near a vertical plane, numbered
// from 11.
Scene SmallPair(Noise& noise) {
  Scene s;
  s.camera.c = 50.0;
  s.cStart = s.camera.c;
  const double target[3] = {0.5, 5.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    Photo p;
    p.number = 1 + k;
    p.x0[0] = k * 1.0;
    p.x0[1] = 0.0;
    p.x0[2] = 0.2 * k;
    LookAt(p.x0, target, 0.0, p.angles);
    s.photos.push_back(p);
  }
  int pn = 11;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      Point p;
      p.number = pn++;
      p.xyz[0] = -0.5 + 0.5 * i;
      p.xyz[1] = 5.0 + noise.Uniform(-0.3, 0.3);
      p.xyz[2] = -0.6 + 0.4 * j;
      s.points.push_back(p);
    }
  ObserveAll(s, 18.0, 12.0, 0.0, noise);
  return s;
}

// Takes indices into the scene's points, not their numbers.
void SetControl(Scene& s, const std::vector<int>& points, int code) {
  for (int i : points) s.points[i].code = code;
}

void AddDistance(Scene& s, int a, int b, int type, double sigma, Noise& noise) {
  Distance d;
  d.type = type;
  d.a = a;
  d.b = b;
  d.sigma = sigma;
  const double* pa = s.points[a].xyz;
  const double* pb = s.points[b].xyz;
  if (type == 123) {
    const double dx = pb[0] - pa[0], dy = pb[1] - pa[1], dz = pb[2] - pa[2];
    d.observed = std::sqrt(dx * dx + dy * dy + dz * dz);
  } else {
    d.observed = pb[type - 1] - pa[type - 1];
  }
  d.observed += noise.Normal(sigma);
  s.distances.push_back(d);
}

namespace {
// The code is read as a set of digits: 13 controls X and Z but not Y, and 0 controls nothing.
bool Controlled(int code, int axis) {
  const char digit = static_cast<char>('1' + axis);
  const std::string digits = std::to_string(code);
  return code != 0 && digits.find(digit) != std::string::npos;
}
}  // namespace

// Moves only the starting values; observations and distances keep what was measured before.
// Controlled coordinates draw no random number.
void Perturb(Scene& s, double sigmaX0, double sigmaAngle, double sigmaPoint, Noise& noise) {
  for (Photo& p : s.photos) {
    for (double& v : p.x0) v += noise.Normal(sigmaX0);
    for (double& v : p.angles) v += noise.Normal(sigmaAngle);
  }
  for (Point& p : s.points)
    for (int a = 0; a < 3; ++a)
      if (!Controlled(p.code, a)) p.xyz[a] += noise.Normal(sigmaPoint);
}

std::vector<int> ObservationCounts(const Scene& s) {
  std::vector<int> n(s.points.size(), 0);
  for (const Observation& o : s.observations) ++n[o.point];
  return n;
}

// fx and fy are fractions of the box around the points with at least three observations, so 0.5,
// 0.5 asks for its middle. The nearest such point not yet chosen wins, the lower index on a tie,
// and -1 means none is left.
int PointNear(const Scene& s, double fx, double fy, const std::vector<int>& chosen) {
  const std::vector<int> counts = ObservationCounts(s);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (size_t i = 0; i < s.points.size(); ++i)
    if (counts[i] > 2)
      for (int a = 0; a < 2; ++a)
        lo[a] = std::min(lo[a], s.points[i].xyz[a]), hi[a] = std::max(hi[a], s.points[i].xyz[a]);
  const double tx = lo[0] + fx * (hi[0] - lo[0]), ty = lo[1] + fy * (hi[1] - lo[1]);
  int best = -1;
  double bd = 1e300;
  for (size_t i = 0; i < s.points.size(); ++i) {
    const int ii = static_cast<int>(i);
    if (counts[i] < 3 || std::find(chosen.begin(), chosen.end(), ii) != chosen.end()) continue;
    const double d = std::hypot(s.points[i].xyz[0] - tx, s.points[i].xyz[1] - ty);
    if (d < bd) bd = d, best = ii;
  }
  return best;
}

}  // namespace kavrin_test
