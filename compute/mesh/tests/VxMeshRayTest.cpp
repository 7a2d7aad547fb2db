// The mesh ray-triangle test: the same results as VxTrinagle3d at metre
// scale, still working at millimetre scale, and in agreement with an
// independent Möller-Trumbore test.

#include <gtest/gtest.h>

#include <cmath>

#include "compute/mesh/VxMeshRay.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxLine3d.h"

namespace {

double Uniform(double low, double high) { return low + (high - low) * (VxRand() / 32767.0); }

VxVector3d RandomUnit() {
  for (;;) {
    const VxVector3d v(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
    const double n = v.Norm();
    if (n > 0.1 && n <= 1) return v / n;
  }
}

double Dot(const VxVector3d& a, const VxVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Möller-Trumbore: hit (with t >= 0) and the hit point.
bool MollerTrumbore(const VxTrinagle3d& tri, const VxLine3d& ray, VxPoint3d& point) {
  const VxVector3d e1 = tri.p1 - tri.p0, e2 = tri.p2 - tri.p0;
  const VxVector3d& d = ray.getDirection();
  const VxVector3d p = d % e2;
  const double det = Dot(e1, p);
  const VxVector3d s = ray.getStart() - tri.p0;
  const double u = Dot(s, p) / det;
  if (u < 0 || u > 1) return false;
  const VxVector3d q = s % e1;
  const double v = Dot(d, q) / det;
  if (v < 0 || u + v > 1) return false;
  const double t = Dot(e2, q) / det;
  if (t < 0) return false;
  point = ray.getStart() + t * d;
  return true;
}

struct Scene {
  VxTrinagle3d triangle;
  VxLine3d ray;
};

// A triangle with edges of 0.1 to 100 (scaled) and a corner angle of at
// least 20 degrees, and a ray at least 1e-3 rad from its plane aimed at a
// point clearly inside or clearly outside it, from the front or from behind.
Scene RandomScene(double scale) {
  Scene scene;
  VxTrinagle3d& t = scene.triangle;
  const VxPoint3d origin(Uniform(-1000, 1000), Uniform(-1000, 1000), Uniform(-100, 100));
  VxVector3d a = RandomUnit(), b = RandomUnit();
  while (std::acos(std::fabs(Dot(a, b))) < 20 * M_PI / 180) b = RandomUnit();
  const double la = std::pow(10.0, Uniform(-1, 2)), lb = std::pow(10.0, Uniform(-1, 2));
  t.p0 = VxPoint3d(origin.x * scale, origin.y * scale, origin.z * scale);
  t.p1 = t.p0 + a * (la * scale);
  t.p2 = t.p0 + b * (lb * scale);

  // The aim: barycentric (s, r) inside with a margin, or outside.
  double s = Uniform(0.05, 0.9), r = Uniform(0.05, 0.9);
  if (s + r > 0.95) {
    s *= 0.45;
    r *= 0.45;
  }
  if (VxRand() % 3 == 0) s = -Uniform(0.05, 1);  // outside
  const VxPoint3d aim = t.p0 + (t.p1 - t.p0) * s + (t.p2 - t.p0) * r;
  VxVector3d normal = (t.p1 - t.p0) % (t.p2 - t.p0);
  normal /= normal.Norm();
  VxVector3d d = RandomUnit();
  while (std::fabs(Dot(d, normal)) < std::sin(1e-3) * 10) d = RandomUnit();
  const double back = Uniform(0.5, 50) * scale;
  // Every fourth ray starts beyond the plane and points away from it.
  const VxPoint3d start = VxRand() % 4 == 0 ? aim + d * back : aim - d * back;
  scene.ray = VxLine3d(start, d);
  return scene;
}

}  // namespace

TEST(VxMeshRay, AgreesWithTheTriangleTestAtMetreScale) {
  VxSrand(11);
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    const Scene scene = RandomScene(1.0);
    VxPoint3d ours(1, 2, 3), theirs(1, 2, 3), independent;
    double tOurs = -1, tTheirs = -1;
    const int result = VxMeshIntersectRay(VxTrinagle3d_uvn(scene.triangle), scene.ray, ours, &tOurs);
    ASSERT_EQ(result, scene.triangle.Intersect(scene.ray, theirs, &tTheirs)) << i;
    ASSERT_EQ(result == 1, MollerTrumbore(scene.triangle, scene.ray, independent)) << i;
    const double size = 1 + scene.ray.getStart().Distance(VxPoint3d());
    EXPECT_LE(ours.Distance(theirs), 1e-9 * size) << i;
    if (result == 1) {
      ++hits;
      EXPECT_NEAR(tOurs, tTheirs, 1e-9 * size) << i;
      EXPECT_LE(ours.Distance(independent), 1e-9 * size) << i;
    }
  }
  EXPECT_GT(hits, 1000);
}

TEST(VxMeshRay, StillHitsAtMillimetreScale) {
  VxSrand(11);
  int hits = 0, missedByTheTriangleTest = 0;
  for (int i = 0; i < 4000; ++i) {
    const Scene scene = RandomScene(1e-4);
    VxPoint3d ours, theirs, independent;
    const int result = VxMeshIntersectRay(VxTrinagle3d_uvn(scene.triangle), scene.ray, ours);
    ASSERT_EQ(result == 1, MollerTrumbore(scene.triangle, scene.ray, independent)) << i;
    if (result == 1) {
      ++hits;
      EXPECT_LE(ours.Distance(independent), 1e-9 * (1 + scene.ray.getStart().Distance(VxPoint3d()))) << i;
      missedByTheTriangleTest += scene.triangle.Intersect(scene.ray, theirs) != 1 ? 1 : 0;
    }
  }
  EXPECT_GT(hits, 1000);
  EXPECT_GT(missedByTheTriangleTest, hits / 2);  // edges below about 1 mm
}

TEST(VxMeshRay, SpecialCases) {
  VxTrinagle3d t;
  t.p0 = VxPoint3d(0, 0, 0);
  t.p1 = VxPoint3d(2, 0, 0);
  t.p2 = VxPoint3d(0, 2, 0);
  struct Case {
    const char* what;
    VxPoint3d start;
    VxVector3d direction;
    int result;
  };
  const Case cases[] = {
      {"straight down", {0.5, 0.5, 3}, {0, 0, -1}, 1},     {"onto a corner", {2, 0, 3}, {0, 0, -1}, 1},
      {"onto an edge", {1, 1, 3}, {0, 0, -1}, 1},          {"beside it", {2, 2, 3}, {0, 0, -1}, 0},
      {"pointing away", {0.5, 0.5, 3}, {0, 0, 1}, 0},      {"from below", {0.5, 0.5, -3}, {0, 0, 1}, 1},
      {"start in the plane", {0.5, 0.5, 0}, {0, 1, 0}, 2}, {"parallel above", {0.5, 0.5, 1}, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    VxPoint3d hit;
    EXPECT_EQ(VxMeshIntersectRay(VxTrinagle3d_uvn(t), VxLine3d(c.start, c.direction), hit), c.result) << c.what;
  }
  VxTrinagle3d line = t;
  line.p2 = VxPoint3d(1, 0, 0);
  VxPoint3d hit;
  EXPECT_EQ(VxMeshIntersectRay(VxTrinagle3d_uvn(line), VxLine3d(VxPoint3d(0.5, 0, 1), VxVector3d(0, 0, -1)), hit), -1);
  EXPECT_TRUE(VxMeshIsDegenerate(VxTrinagle3d_uvn(line)));
  // Tiny but well shaped: not degenerate.
  VxTrinagle3d tiny;
  tiny.p1 = VxPoint3d(1e-5, 0, 0);
  tiny.p2 = VxPoint3d(0, 1e-5, 0);
  EXPECT_FALSE(VxMeshIsDegenerate(VxTrinagle3d_uvn(tiny)));
  EXPECT_TRUE(VxTrinagle3d_uvn(tiny).IsDegenerate());
}
