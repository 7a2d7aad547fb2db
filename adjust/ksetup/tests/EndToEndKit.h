#pragma once
// The end-to-end job of the input writer's tests and its checks: a
// close-range block handed to the engine (through the writer directly, or
// through a project and its feeder), run in-process, and "KAVRIN.ADJ"
// compared with the truth. Used by the writer's tests and by the computation
// library's feeder tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "adjust/common/KavrinRotation.h"
#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/Kavrin.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"
#include "adjust/ksetup/tests/KsetupTestKit.h"

namespace ksetup_test {

// A close-range project: 12 photos on a ring above a box-shaped object of
// about 500 points, looking down at its centre; 8 full control points at the
// corners (0.05 mm), one distance between free points, image noise 2 µm; two
// more points seen by one photo only (numbers 9001 and 9012). The scene
// returned is perturbed (photos, free points; the control coordinates carry
// their own error of 0.05 mm); truth receives the unperturbed scene.
inline kavrin_test::Scene ProjectBlock(kavrin_test::Noise& noise, kavrin_test::Scene& truth) {
  kavrin_test::Scene s;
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
  s.job.seo[0] = s.job.seo[1] = s.job.seo[2] = 0.00005;
  truth = s;
  kavrin_test::Perturb(s, 0.05, 0.003, 0.03, noise);
  // The control coordinates handed over carry their own error.
  for (kavrin_test::Point& p : s.points)
    if (p.code == 123)
      for (double& v : p.xyz) v += noise.Normal(s.job.seo[0]);
  return s;
}

// Largest extent of the block (points and projection centres) along an axis.
inline double Extent(const kavrin_test::Scene& s) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const kavrin_test::Point& p : s.points)
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p.xyz[a]), hi[a] = std::max(hi[a], p.xyz[a]);
  for (const kavrin_test::Photo& p : s.photos)
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p.x0[a]), hi[a] = std::max(hi[a], p.x0[a]);
  return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// Runs the engine on the directory and reads "KAVRIN.ADJ" back.
inline int RunAndRead(const EngineTestDir& dir, kavrin::AdjResult& adj) {
  kavrin::RunOptions options;
  options.engineDirectory = dir.Path();
  const int code = kavrin::Run(options);
  std::string error;
  if (code == 0 && !kavrin::ReadAdjFile(dir.File("KAVRIN.ADJ"), adj, &error)) ADD_FAILURE() << error;
  return code;
}

// The project's angles of a result photo: the project matrix built from the
// result angles is the engine matrix M; transposed it is the project's R.
inline void ProjectAnglesOfResult(const kavrin::AdjPhoto& p, double rad[3]) {
  double m[9], r[9];
  KavrinProjectMatrix(p.angles[0], p.angles[1], p.angles[2], m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = m[3 * j + i];
  ProjectAnglesFromMatrix(r, rad);
}

// The result of a ProjectBlock job against its truth: σ0 within 10 % of the
// image noise; photo centres within 1e-4 of the block extent and the
// project's angles within 1e-4 rad; for at least 98 % of the new points
// every coordinate (value + correction) within 3 reported σ of the truth,
// and the RMS of the normalised errors between 0.7 and 1.3. The points with
// one ray are not in the result.
inline void ExpectBlockMatchesTruth(const kavrin::AdjResult& adj, const kavrin_test::Scene& truth, double noise) {
  EXPECT_NEAR(adj.summary.sigma0, noise, 0.1 * noise);

  // Photos: centres and the project's angles.
  EXPECT_EQ(adj.photos.size(), truth.photos.size());
  const double extent = Extent(truth);
  std::map<std::string, const kavrin_test::Photo*> truthPhoto;
  for (const kavrin_test::Photo& p : truth.photos) truthPhoto[kavrin_test::Name12(p.number)] = &p;
  for (const kavrin::AdjPhoto& r : adj.photos) {
    const auto it = truthPhoto.find(r.name);
    if (it == truthPhoto.end()) {
      ADD_FAILURE() << "unknown photo \"" << r.name << "\"";
      continue;
    }
    const kavrin_test::Photo* t = it->second;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(r.x0[a], t->x0[a], 1e-4 * extent) << r.name;
    double got[3], want[3];
    ProjectAnglesOfResult(r, got);
    ProjectAnglesGon(*t, want);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(std::remainder(got[a] - want[a] / kRho, 2.0 * M_PI), 0.0, 1e-4) << r.name;
  }

  // New points: value + correction within 3 reported σ of the truth.
  std::map<std::string, const kavrin_test::Point*> truthPoint;
  for (const kavrin_test::Point& p : truth.points) truthPoint[kavrin_test::Name12(p.number)] = &p;
  int newPoints = 0, inside = 0, n = 0;
  double sum = 0.0;
  for (const kavrin::AdjPoint& p : adj.points) {
    const auto it = truthPoint.find(p.name);
    if (it == truthPoint.end()) {
      ADD_FAILURE() << "unknown point \"" << p.name << "\"";
      continue;
    }
    const kavrin_test::Point* t = it->second;
    EXPECT_LT(t->number, 9001) << "a point with one ray was written";
    if (t->code != 0) continue;
    EXPECT_EQ(p.pointClass, 0);
    ++newPoints;
    bool all = true;
    for (int a = 0; a < 3; ++a) {
      ASSERT_GT(p.sigma[a], 0.0) << p.name;
      const double z = (p.xyz[a] + p.corrections[a] - t->xyz[a]) / p.sigma[a];
      all = all && std::fabs(z) <= 3.0;
      sum += z * z;
      ++n;
    }
    inside += all ? 1 : 0;
  }
  EXPECT_GT(newPoints, 400);
  EXPECT_GE(inside, 0.98 * newPoints);
  ASSERT_GT(n, 0);
  const double rms = std::sqrt(sum / n);
  EXPECT_GT(rms, 0.7);
  EXPECT_LT(rms, 1.3);
}

// The calibration job: a convergent ring of 12 "Cal" photos (the scene kit's
// ring, noise 1 µm, 8 control points), the principal distance handed over
// 0.5 % low, CALK, CALH and CALR 0.5, 20 iterations. truth receives the
// unperturbed scene.
inline kavrin_test::Scene CalibrationRing(kavrin_test::Noise& noise, kavrin_test::Scene& truth) {
  kavrin_test::Scene s = kavrin_test::ConvergentRing(12, 10.0, noise);
  s.camera.r0 = 10.0;
  kavrin_test::ObserveAll(s, 18.0, 12.0, 0.001, noise);
  s.cStart = 0.995 * s.camera.c;
  s.job.calk = s.job.calh = s.job.calr = 0.5;
  s.job.maxi = 20;
  s.job.sebi = 0.001;
  kavrin_test::SetControl(s, {0, 5, 30, 35, 72, 77, 102, 107}, 123);
  truth = s;
  kavrin_test::Perturb(s, 0.05, 0.003, 0.03, noise);
  return s;
}

// The result of a CalibrationRing job: σ0 within 10 % of the noise, the
// calibrated c within 3 σ of the truth although the start was more than
// 10 σ off, and every photo a "Cal" photo.
inline void ExpectCalibrationMatchesTruth(const kavrin::AdjResult& adj, const kavrin_test::Scene& start,
                                          const kavrin_test::Scene& truth) {
  EXPECT_NEAR(adj.summary.sigma0, 0.001, 0.1 * 0.001);
  ASSERT_TRUE(adj.hasCamera);
  ASSERT_GT(adj.camera.sigma[0], 0.0);
  EXPECT_NEAR(adj.camera.c, truth.camera.c, 3.0 * adj.camera.sigma[0]);
  EXPECT_GT(std::fabs(start.cStart - truth.camera.c), 10.0 * adj.camera.sigma[0]);  // the start was far off
  EXPECT_EQ(adj.photos.size(), truth.photos.size());
  for (const kavrin::AdjPhoto& p : adj.photos) EXPECT_EQ(p.name.compare(0, 3, "Cal"), 0) << p.name;
}

}  // namespace ksetup_test
