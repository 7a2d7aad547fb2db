#pragma once
// Synthetic bundle blocks for the engine's tests, in the engine's own
// conventions: object units metres, image units millimetres, angles in
// radians with M = (Rx(omega) Ry(phi) Rz(kappa))^T mapping an object
// difference into the camera frame, x = dx - c u1/u3, y = dy - c u2/u3.
// Test data only: noise comes from a seeded std::mt19937_64 through the
// kit's own Box-Muller transform, so every platform sees the same numbers.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kavrin_test {

struct Camera {
  double c = 50.0;   // principal distance, mm
  double r0 = 14.0;  // radius of zero radial distortion, mm
  double xh = 0.0, yh = 0.0, k1 = 0.0, k2 = 0.0;
};

struct Photo {
  int number = 0;         // the photo's name (number)
  double x0[3] = {};      // projection centre
  double angles[3] = {};  // omega, phi, kappa
  bool cal = false;       // a photo of the camera being calibrated
};

struct Point {
  int number = 0;
  double xyz[3] = {};
  int code = 0;         // control code 0, 1, 2, 12, 3, 13, 23, 123
  bool border = false;  // carries the border flag 512 in the point file
};

struct Observation {
  int point = 0;  // index into Scene::points
  int photo = 0;  // index into Scene::photos (the photo order of the files)
  double x = 0.0, y = 0.0;
};

struct Distance {
  int type = 123;    // 123 spatial distance, 1/2/3 coordinate difference
  int a = 0, b = 0;  // indices into Scene::points
  double observed = 0.0, sigma = 0.001;
};

struct Job {
  int maxi = 9;
  double sebi = 0.005;
  double seo[3] = {0.05, 0.05, 0.05};
  double calk = -1.0, calh = -1.0, calr = -1.0;  // calibration switches
};

struct Scene {
  Camera camera;              // the truth
  double cStart = 50.0;       // principal distance written to the photo records
  std::vector<Photo> photos;  // in file order
  std::vector<Point> points;
  std::vector<Observation> observations;
  std::vector<Distance> distances;
  Job job;
};

// Seeded normal numbers by Box-Muller on a std::mt19937_64.
class Noise {
 public:
  explicit Noise(uint64_t seed) : rng_(seed) {}
  double Normal(double sigma);
  double Uniform(double lo, double hi);

 private:
  std::mt19937_64 rng_;
  bool hasSpare_ = false;
  double spare_ = 0.0;
};

// The engine rotation matrix, stored column by column (r11, r21, r31, ...).
// T is double, or the number type of automatic derivatives (the benchmark's
// Ceres cost functions).
template <typename T>
void RotationFromAngles(const T* a, T m[9]) {
  using std::cos;
  using std::sin;
  const T so = sin(a[0]), co = cos(a[0]);
  const T sp = sin(a[1]), cp = cos(a[1]);
  const T sk = sin(a[2]), ck = cos(a[2]);
  m[0] = cp * ck;
  m[1] = -cp * sk;
  m[2] = sp;
  m[3] = co * sk + so * sp * ck;
  m[4] = co * ck - so * sp * sk;
  m[5] = -so * cp;
  m[6] = so * sk - co * sp * ck;
  m[7] = so * ck + co * sp * sk;
  m[8] = co * cp;
}
// Derivative of M by phi, same layout.
void RotationDerivative(const double angles[3], double d[9]);
// Angles of the camera at `from` looking at `to`, rolled by `roll` about the
// viewing axis.
void LookAt(const double from[3], const double to[3], double roll, double angles[3]);

// Image coordinates of an object point without noise; for a calibrated photo
// the observed value solves x - dx(x) = -c u1/u3 by fixed-point iteration.
// False when the point lies behind the camera.
bool Project(const Camera& cam, const Photo& photo, const double p[3], double& x, double& y);

// Observes every point on every photo where it lies in front of the camera
// within the half format (mm), and adds noise of sigma mm.
void ObserveAll(Scene& s, double halfWidth, double halfHeight, double sigma, Noise& noise);

// A strip block: rows x cols photos at height h over a field of points on
// the ground with gentle relief; photos numbered from 101, points from 1.
Scene StripBlock(int rows, int cols, double h, double base, Noise& noise);
// A ring of photos around a box of points, looking at its centre, with
// rolls of 0 and 90 degrees alternating; all photos calibrated ("Cal").
Scene ConvergentRing(int photos, double radius, Noise& noise);
// Two photos of a small wall of points.
Scene SmallPair(Noise& noise);

// Makes the points of the given indices control points with the code.
void SetControl(Scene& s, const std::vector<int>& points, int code);
// Adds a distance observation between two points from their true positions,
// with noise of `sigma` added to the observed value.
void AddDistance(Scene& s, int a, int b, int type, double sigma, Noise& noise);

// Perturbs photos (centre by sigmaX0, angles by sigmaAngle) and the free
// coordinates of points (by sigmaPoint); control coordinates stay.
void Perturb(Scene& s, double sigmaX0, double sigmaAngle, double sigmaPoint, Noise& noise);

// Number of observations per point index.
std::vector<int> ObservationCounts(const Scene& s);

// The point nearest to a position given relative to the extent of the
// points observed at least three times, other than those already chosen.
int PointNear(const Scene& s, double fx, double fy, const std::vector<int>& chosen);

}  // namespace kavrin_test
