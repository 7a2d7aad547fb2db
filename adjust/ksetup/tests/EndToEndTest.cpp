// Writer → engine, in-process, on synthetic blocks handed over the way the
// bundle driver hands over a project: photos in the project's angle
// convention (gon), a photo without measurements, points with one ray.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/ksetup/tests/KsetupTestKit.h"

namespace ksetup_test {
namespace {

using kavrin_test::Noise;
using kavrin_test::Scene;

// A close-range project: 12 photos on a ring above a box-shaped object of
// about 500 points, looking down at its centre; 8 full control points at the
// corners, one distance between free points, image noise 2 µm; two more
// points seen by one photo only.
Scene ProjectBlock(Noise& noise, Scene& truth) {
  Scene s;
  s.camera = kavrin_test::Camera{50.0, 14.0, 0.0, 0.0, 0.0, 0.0};
  s.cStart = 50.0;
  const double centre[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < 12; ++k) {
    kavrin_test::Photo p;
    p.number = 101 + k;
    const double a = 2.0 * M_PI * k / 12 + noise.Normal(0.05);
    p.x0[0] = 8.0 * std::cos(a);
    p.x0[1] = 8.0 * std::sin(a);
    p.x0[2] = 10.0 + (k % 3 - 1) * 1.5;
    kavrin_test::LookAt(p.x0, centre, (k % 2) ? M_PI / 2 : 0.0, p.angles);
    s.photos.push_back(p);
  }
  int pn = 1;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      for (int l = 0; l < 8; ++l) {
        kavrin_test::Point p;
        p.number = pn++;
        p.xyz[0] = -2.0 + 4.0 * i / 7 + noise.Uniform(-0.1, 0.1);
        p.xyz[1] = -2.0 + 4.0 * j / 7 + noise.Uniform(-0.1, 0.1);
        p.xyz[2] = -2.0 + 4.0 * l / 7 + noise.Uniform(-0.1, 0.1);
        s.points.push_back(p);
      }
  kavrin_test::ObserveAll(s, 18.0, 12.0, 0.002, noise);
  // Control at the corners of the box.
  std::vector<int> corners;
  for (int i : {0, 7})
    for (int j : {0, 7})
      for (int l : {0, 7}) corners.push_back(64 * i + 8 * j + l);
  kavrin_test::SetControl(s, corners, 123);
  kavrin_test::AddDistance(s, 64 * 2 + 8 * 3 + 4, 64 * 5 + 8 * 4 + 3, 123, 0.0005, noise);
  // Two points seen by photos 101 and 112 alone (one ray each).
  for (int k : {0, 11}) {
    kavrin_test::Point p;
    p.number = 9001 + k;
    p.xyz[0] = 0.5 * s.photos[k].x0[0];
    p.xyz[1] = 0.5 * s.photos[k].x0[1];
    p.xyz[2] = 0.5 * s.photos[k].x0[2];
    kavrin_test::Observation o;
    o.point = static_cast<int>(s.points.size());
    o.photo = k;
    kavrin_test::Project(s.camera, s.photos[k], p.xyz, o.x, o.y);
    s.points.push_back(p);
    s.observations.push_back(o);
  }
  s.job.maxi = 12;
  s.job.sebi = 0.002;
  s.job.seo[0] = s.job.seo[1] = s.job.seo[2] = 0.001;
  truth = s;
  kavrin_test::Perturb(s, 0.05, 0.003, 0.03, noise);
  return s;
}

// The mass centre as the engine reads it (three decimals).
void EngineMassCentre(const VexaKavrinSetup& w, double mss[3]) {
  const double m[3] = {w.GetMassCenter().x, w.GetMassCenter().y, w.GetMassCenter().z};
  for (int a = 0; a < 3; ++a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", m[a]);
    mss[a] = std::strtod(buf, nullptr);
  }
}

// Largest extent of the block (points and projection centres) along an axis.
double Extent(const Scene& s) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const kavrin_test::Point& p : s.points)
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p.xyz[a]), hi[a] = std::max(hi[a], p.xyz[a]);
  for (const kavrin_test::Photo& p : s.photos)
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p.x0[a]), hi[a] = std::max(hi[a], p.x0[a]);
  return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

TEST(KsetupEndToEnd, ProjectFromTheWriterThroughTheEngine) {
  Noise noise(2025);
  Scene truth;
  const Scene s = ProjectBlock(noise, truth);
  EngineTestDir dir;
  VexaKavrinSetup w;
  FeedOptions options;
  options.xh = 0.012;  // the observations are reduced already; the writer passes no principal point on
  options.yh = -0.008;
  options.extraPhotos = {150};
  FeedScene(s, w, options);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  ASSERT_EQ(w.GetStatus(), 0);
  ASSERT_EQ(w.GetNbld(), 12);
  double mss[3];
  EngineMassCentre(w, mss);

  const kavrin_test::EngineResult run = kavrin_test::RunEngine(dir.Path());
  ASSERT_EQ(run.code, 0);
  ASSERT_GE(run.passes.size(), 2u);
  const kavrin_test::EnginePass& last = run.passes.back();
  EXPECT_TRUE(last.final);
  EXPECT_NEAR(last.sigma0, 0.002, 0.1 * 0.002);

  // Photos after the last update: centres and the project's angles.
  const kavrin_test::EnginePass& updated = run.passes[run.passes.size() - 2];
  ASSERT_EQ(updated.photos.size(), 12u);
  const double extent = Extent(truth);
  std::map<std::string, const kavrin_test::Photo*> truthPhoto;
  for (const kavrin_test::Photo& p : truth.photos) truthPhoto[kavrin_test::Name12(p.number)] = &p;
  for (const KavrinOrRecord& r : updated.photos) {
    const kavrin_test::Photo* t = truthPhoto.at(std::string(r.name, 12));
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(r.x0[a] + mss[a], t->x0[a], 1e-4 * extent) << r.name;
    double got[3], want[3], m[9];
    ProjectAnglesFromMatrix(r.m, got);
    kavrin_test::RotationFromAngles(t->angles, m);
    ProjectAnglesFromMatrix(m, want);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(std::remainder(got[a] - want[a], 2.0 * M_PI), 0.0, 1e-4) << r.name;
  }

  // New points after the last update against the truth.
  std::map<std::string, const kavrin_test::Point*> truthPoint;
  for (const kavrin_test::Point& p : truth.points) truthPoint[kavrin_test::Name12(p.number)] = &p;
  double sum = 0.0;
  int n = 0, newPoints = 0;
  for (const kavrin::PointRecord& p : updated.points) {
    const kavrin_test::Point* t = truthPoint.at(p.name);
    EXPECT_LT(t->number, 9001) << "a point with one ray was written";
    if (t->code != 0) continue;
    ++newPoints;
    for (int a = 0; a < 3; ++a) {
      const double e = p.xyz[a] + mss[a] - t->xyz[a];
      sum += e * e;
      ++n;
    }
  }
  EXPECT_GT(newPoints, 400);
  EXPECT_LT(std::sqrt(sum / n), 0.001);
}

// A convergent ring of 12 photos of the calibrated camera whose c is handed
// over 0.5 % off: the engine recovers it.
TEST(KsetupEndToEnd, CalibratedRingRecoversThePrincipalDistance) {
  Noise noise(31);
  Scene s = kavrin_test::ConvergentRing(12, 10.0, noise);
  s.camera.r0 = 10.0;
  kavrin_test::ObserveAll(s, 18.0, 12.0, 0.001, noise);
  s.cStart = 0.995 * s.camera.c;
  s.job.calk = s.job.calh = s.job.calr = 0.5;
  s.job.maxi = 20;
  s.job.sebi = 0.001;
  kavrin_test::SetControl(s, {0, 5, 30, 35, 72, 77, 102, 107}, 123);
  const Scene truth = s;
  kavrin_test::Perturb(s, 0.05, 0.003, 0.03, noise);
  EngineTestDir dir;
  VexaKavrinSetup w;
  FeedOptions options;
  options.calibCamera = options.cameraNumber;
  FeedScene(s, w, options);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  ASSERT_EQ(w.GetNsap(), 1);
  const kavrin_test::EngineResult run = kavrin_test::RunEngine(dir.Path());
  ASSERT_EQ(run.code, 0);
  const kavrin_test::EnginePass& last = run.passes.back();
  EXPECT_NEAR(last.sigma0, 0.001, 0.1 * 0.001);
  EXPECT_NEAR(last.c, truth.camera.c, 1e-3 * truth.camera.c);
}

}  // namespace
}  // namespace ksetup_test
