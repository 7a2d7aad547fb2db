// Writer → engine, in-process → "KAVRIN.ADJ" read back, on synthetic jobs
// handed over the way the bundle driver hands over a project: photos in the
// project's angle convention (gon), a photo without measurements, points
// with one ray.

#include <gtest/gtest.h>

#include "adjust/ksetup/tests/EndToEndKit.h"

namespace ksetup_test {
namespace {

using kavrin_test::Noise;
using kavrin_test::Scene;

TEST(KsetupEndToEnd, ProjectFromTheWriterThroughTheEngine) {
  Noise noise(2025);
  Scene truth;
  const Scene s = ProjectBlock(noise, truth);
  EngineTestDir dir;
  VexaKavrinSetup w;
  FeedOptions options;
  options.xh = 0.012;  // the observations are reduced already; no engine file carries the principal point
  options.yh = -0.008;
  options.extraPhotos = {150};
  FeedScene(s, w, options);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  ASSERT_EQ(w.GetStatus(), 0);
  ASSERT_EQ(w.GetNbld(), 12);
  ASSERT_EQ(w.GetNptp(), 6);

  kavrin::AdjResult adj;
  ASSERT_EQ(RunAndRead(dir, adj), 0);
  EXPECT_FALSE(adj.hasCamera);
  EXPECT_EQ(adj.distances.size(), 1u);
  ExpectBlockMatchesTruth(adj, truth, 0.002);
}

// A convergent ring of 12 photos of the calibrated camera whose c is handed
// over 0.5 % off: the engine recovers it within 3 σ.
TEST(KsetupEndToEnd, CalibratedRingRecoversThePrincipalDistance) {
  Noise noise(31);
  Scene truth;
  const Scene s = CalibrationRing(noise, truth);
  EngineTestDir dir;
  VexaKavrinSetup w;
  FeedOptions options;
  options.calibCamera = options.cameraNumber;
  FeedScene(s, w, options);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  ASSERT_EQ(w.GetNsap(), 1);
  kavrin::AdjResult adj;
  ASSERT_EQ(RunAndRead(dir, adj), 0);
  ExpectCalibrationMatchesTruth(adj, s, truth);
}

}  // namespace
}  // namespace ksetup_test
