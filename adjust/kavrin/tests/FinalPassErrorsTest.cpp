// Failures of the final pass leave no result file; a perfect fit and a
// negative redundancy.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>

#include "adjust/common/ResultText.h"
#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/FinalPass.h"
#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/ResultScenes.h"

namespace kavrin_test {
namespace {

const std::set<std::string> kOnlyTheJob = {"KAVRIN.JCP"};

TEST(FinalPassErrors, BorderPointWithASingularOwnBlock) {
  // A point without rays, fixed only by ΔX, ΔY and ΔZ: the border system is
  // regular, but its own normal block is zero.
  EngineTestDir dir;
  InputLayout layout;
  WriteRaylessBlock(dir, 0, layout);
  const EngineResult r = RunEngine(dir.Path());
  EXPECT_EQ(r.code, 102);
  EXPECT_EQ(r.results, 1);  // it failed in the final pass
  EXPECT_STREQ(kavrin::ResultText(102), "KVOPTS  Normal Equation Part for Point is Singular");
  EXPECT_EQ(dir.Names(), kOnlyTheJob);
}

TEST(FinalPassErrors, CancelDuringTheFinalPass) {
  EngineTestDir dir;
  Noise noise(45);
  Scene s = SmallStrip(noise);
  Perturb(s, 0.2, 0.002, 0.05, noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  std::atomic<bool> cancel{false};
  kavrin::TestOverrides overrides;
  overrides.onPhase = [&](kavrin::RunContext&, kavrin::RunPhase phase, std::int32_t) {
    if (phase == kavrin::RunPhase::Results) cancel = true;
  };
  const EngineResult r = RunEngine(dir.Path(), overrides, nullptr, &cancel);
  EXPECT_EQ(r.code, 85);
  EXPECT_EQ(dir.Names(), kOnlyTheJob);
}

TEST(FinalPassErrors, ResultFileThatCannotBeWritten) {
  // The result file is a link to a device that is always full: the records
  // fit the buffer, the final close finds the write error.
  EngineTestDir dir;
  Noise noise(46);
  Scene s = SmallStrip(noise);
  Perturb(s, 0.2, 0.002, 0.05, noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  if (::symlink("/dev/full", dir.File("KAVRIN.ADJ").c_str()) != 0 || ::access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  const EngineResult r = RunEngine(dir.Path());
  EXPECT_EQ(r.code, 114);
  EXPECT_EQ(r.results, 1);
  EXPECT_EQ(dir.Names(), kOnlyTheJob);
}

TEST(FinalPassErrors, ResultFileThatCannotBeCreated) {
  EngineTestDir dir;
  Noise noise(47);
  Scene s = SmallStrip(noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  ASSERT_EQ(::mkdir(dir.File("KAVRIN.ADJ").c_str(), 0700), 0);
  const EngineResult r = RunEngine(dir.Path());
  ::rmdir(dir.File("KAVRIN.ADJ").c_str());
  EXPECT_EQ(r.code, 114);
  EXPECT_EQ(r.results, 0);
  EXPECT_EQ(dir.Names(), kOnlyTheJob);
}

TEST(FinalPassErrors, PerfectFitIsASuccessWithSigmaZero) {
  for (bool calibrated : {false, true}) {
    SCOPED_TRACE(calibrated ? "calibrated" : "plain");
    EngineTestDir dir;
    InputLayout layout;
    ASSERT_TRUE(WriteInputFiles(PerfectFit(calibrated), dir.Path(), layout));
    double ll = -1.0, vv = -1.0;
    kavrin::TestOverrides overrides;
    overrides.onPhase = [&](kavrin::RunContext& ctx, kavrin::RunPhase phase, std::int32_t) {
      if (phase == kavrin::RunPhase::Solved) ll = ctx.input.ll, vv = ctx.iter.vv;
    };
    const EngineResult r = RunEngine(dir.Path(), overrides);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(ll, 0.0);
    EXPECT_EQ(vv, 0.0);
    kavrin::AdjResult adj;
    std::string error;
    ASSERT_TRUE(kavrin::ReadAdjFile(dir.File("KAVRIN.ADJ"), adj, &error)) << error;
    EXPECT_EQ(adj.summary.passes, 2);
    EXPECT_GT(adj.summary.redundancy, 0);
    EXPECT_EQ(adj.summary.sigma0, 0.0);
    for (const kavrin::AdjPoint& p : adj.points) {
      for (double sigma : p.sigma) EXPECT_EQ(sigma, 0.0);
      for (const kavrin::AdjImageObs& o : p.observations) {
        EXPECT_EQ(o.residuals[0], 0.0);
        EXPECT_EQ(o.residuals[1], 0.0);
      }
    }
    EXPECT_EQ(adj.hasCamera, calibrated);
    if (calibrated) {
      EXPECT_EQ(adj.camera.c, 50.0);
      for (double sigma : adj.camera.sigma) EXPECT_EQ(sigma, 0.0);
      EXPECT_NEAR(adj.camera.correlation[0], 1.0, 1e-12);  // the correlations come from the cofactors
    }
  }
}

TEST(FinalPassErrors, NegativeRedundancyGives51) {
  // Weight factors below 0.0005 give the points weight without counting them
  // as observations: 6 points seen on 2 photos are 24 image coordinates for
  // 12 + 18 unknowns.
  const Scene grid = PerfectFit(false);
  Scene s = grid;
  s.points.clear();
  s.observations.clear();
  const int picks[6][2] = {{-4, -3}, {4, -3}, {-4, 3}, {4, 3}, {0, 0}, {2, -1}};
  for (const auto& ij : picks) {
    Point p;
    p.number = static_cast<int>(s.points.size()) + 1;
    p.xyz[0] = 0.5 * ij[0];
    p.xyz[1] = 0.5 * ij[1];
    p.code = 123;
    s.points.push_back(p);
  }
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 2; ++k) {
      Observation o;
      o.point = i;
      o.photo = k;
      o.x = s.points[static_cast<std::size_t>(i)].xyz[0] - s.photos[static_cast<std::size_t>(k)].x0[0] + 0.001 * k;
      o.y = s.points[static_cast<std::size_t>(i)].xyz[1];
      s.observations.push_back(o);
    }
  // Strong point weights all the same: (SEBI / SEO)² · 0.0004 = 1.
  for (double& seo : s.job.seo) seo = 0.0001;
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  std::string par = dir.Read("KAVRIN.PAR");
  const std::string full = "WGRP       123     1.0     1.0     1.0";
  par.replace(par.find(full), full.size(), "WGRP       123  0.0004  0.0004  0.0004");
  dir.Write("KAVRIN.PAR", par);
  std::int32_t f = 1;
  kavrin::TestOverrides overrides;
  overrides.onPhase = [&](kavrin::RunContext& ctx, kavrin::RunPhase phase, std::int32_t) {
    if (phase == kavrin::RunPhase::Solved) f = ctx.iter.redundancy;
  };
  const EngineResult r = RunEngine(dir.Path(), overrides);
  EXPECT_EQ(f, 24 - 12 - 18);
  EXPECT_EQ(r.code, 51);
  EXPECT_EQ(r.results, 1);
  EXPECT_EQ(dir.Names(), kOnlyTheJob);
}

}  // namespace
}  // namespace kavrin_test
