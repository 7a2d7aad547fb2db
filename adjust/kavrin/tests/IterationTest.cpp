// The passes of the engine against the oracle run, pass by pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/BundleOracle.h"
#include "adjust/kavrin/tests/support/OracleRun.h"

namespace kavrin_test {
namespace {

// Largest extent of the points along one axis.
double Extent(const BundleOracle& o) {
  // The limits start beyond all real coordinates, so the first point sets both ends on each axis.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const BundleOracle::Point& p : o.points_)
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p.xyz[a]), hi[a] = std::max(hi[a], p.xyz[a]);
  return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// The bound scales with the oracle's value. The floor of 1e-300 keeps it above zero, but with an
// oracle value of 0 the engine must still be practically 0.
void ExpectRelative(double engine, double oracle, double tol, const char* what) {
  EXPECT_LE(std::fabs(engine - oracle), tol * std::max(std::fabs(oracle), 1e-300))
      << what << ": " << engine << " vs " << oracle;
}

// Engine and oracle agree after every pass.
void ExpectAgreement(const EngineResult& e, const std::vector<OraclePass>& o, const BundleOracle& start, double r0) {
  ASSERT_EQ(e.code, 0);
  // Not fatal on purpose of the loop below, which runs to the shorter list and still shows where
  // the common passes differ.
  EXPECT_EQ(e.passes.size(), o.size()) << "number of passes";
  // Taken from the oracle as loaded, so the length scale stays the same for all passes.
  const double extent = Extent(start);
  // A principal distance of 0 would make the tolerances below zero; 50 then serves as the scale.
  const double c = start.c_ != 0.0 ? start.c_ : 50.0;
  for (size_t i = 0; i < std::min(o.size(), e.passes.size()); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i + 1);
    const EnginePass& ep = e.passes[i];
    const OraclePass& op = o[i];
    ASSERT_TRUE(op.report.solved);
    // The fixture keeps every correction clear of its threshold.
    EXPECT_GE(op.closestToThreshold, 1e-6);
    EXPECT_EQ(ep.pass, static_cast<int>(i) + 1);
    EXPECT_EQ(ep.final, op.final);
    EXPECT_EQ(ep.f, op.report.f);
    EXPECT_EQ(ep.imageCount, op.report.imageCount);
    EXPECT_EQ(ep.controlCount, op.report.controlCount);
    EXPECT_EQ(ep.calibCount, op.report.calibCount);
    EXPECT_EQ(ep.pointUnknowns, op.report.pointUnknowns);
    // σ0 is stationary in the unknowns, so it agrees closely once [ll] is
    // near [vv]; m_l comes from the misclosures at the start values of the
    // pass, which carry the rounding of the previous solution (a relative
    // 1e-12 in the unknowns is some 1e-9 in [ll]).
    ExpectRelative(ep.sigma0, op.report.sigma0, i == 0 ? 1e-8 : 1e-10, "sigma0");
    ExpectRelative(ep.ml, op.report.ml, 1e-8, "m_l");
    EXPECT_NEAR(ep.c, op.c, 1e-8 * c);
    EXPECT_NEAR(ep.xh, op.xh, 1e-8 * c);
    EXPECT_NEAR(ep.yh, op.yh, 1e-8 * c);
    // Scaling by r0² and r0⁴ holds the products k1 · r0² and k2 · r0⁴ to 1e-8. With r0 = 14 the
    // bounds are about 5.1e-11 and 2.6e-13.
    EXPECT_NEAR(ep.k1, op.k1, 1e-8 / (r0 * r0));
    EXPECT_NEAR(ep.k2, op.k2, 1e-8 / (r0 * r0 * r0 * r0));
    // The engine's flag is a number and counts as converged only when it is exactly 1.
    EXPECT_EQ(ep.calibConverged == 1, op.calibConverged);
    EXPECT_EQ(ep.updated, !op.final);
    // The final pass does not update the unknowns, as the check above demands, so photos and
    // points are compared in the other passes only.
    if (op.final) continue;
    EXPECT_EQ(ep.photosConverged == 1, op.photosConverged);
    EXPECT_EQ(ep.pointsConverged == 1, op.pointsConverged);
    // Fatal, since the loop indexes the engine's list by the oracle's size.
    ASSERT_EQ(ep.photos.size(), op.photos.size());
    for (size_t j = 0; j < op.photos.size(); ++j) {
      for (int a = 0; a < 3; ++a) {
        // Positions are held to a part of the block's extent, angles to an absolute 1e-8.
        EXPECT_NEAR(ep.photos[j].x0[a], op.photos[j].x0[a], 1e-8 * extent) << "photo " << j + 1 << " X0 " << a;
        EXPECT_NEAR(ep.photos[j].angles[a], op.photos[j].angles[a], 1e-8) << "photo " << j + 1 << " angle " << a;
      }
    }
    ASSERT_EQ(ep.points.size(), op.points.size());
    for (size_t j = 0; j < op.points.size(); ++j) {
      EXPECT_EQ(ep.points[j].name, op.points[j].name);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(ep.points[j].xyz[a], op.points[j].xyz[a], 1e-8 * extent) << "point " << j;
    }
  }
}

// One test case with its files on disk and the oracle loaded from them. The directory member makes
// it non-copyable, so Prepare fills it by reference.
struct Block {
  EngineTestDir dir;
  InputLayout layout;
  BundleOracle oracle;
  Scene scene;
};

// The oracle loads the written files instead of the scene, so it starts from the same rounded
// numbers as the engine.
void Prepare(Block& b, const Scene& s) {
  b.scene = s;
  ASSERT_TRUE(WriteInputFiles(s, b.dir.Path(), b.layout));
  std::string error;
  ASSERT_TRUE(b.oracle.Load(b.dir.Path(), &error)) << error;
}

// Copies the input files to a second directory (the engine deletes them).
void CopyInput(const EngineTestDir& from, const EngineTestDir& to) {
  // Has to be called before the engine runs in the source directory.
  for (const char* n : {"KAVRIN.JCP", "KAVRIN.PAR", "KAVRIN.GPS", "KAVRIN.IMS", "KAVRIN.OR"}) to.Write(n, from.Read(n));
}

// Runs the same input twice, with the default cache and with a small one: the first run is held to
// the oracle within tolerances, the second to the first bit for bit.
TEST(EnginePasses, StripBlockAgreesWithTheOracleAndWithASmallCache) {
  Noise noise(2024);
  Block b;
  Prepare(b, StripBlockA(noise));
  EXPECT_GT(b.layout.pointOrder.size(), 1300u);
  // Copied before RunOracle, which is given the working oracle; ExpectAgreement takes its
  // tolerance scales from this start state.
  const BundleOracle start = b.oracle;
  EngineTestDir small;
  CopyInput(b.dir, small);
  const std::vector<OraclePass> o = RunOracle(b.oracle, b.scene.job.maxi);
  const EngineResult e = RunEngine(b.dir.Path());
  EXPECT_GE(o.size(), 3u);
  ExpectAgreement(e, o, start, 14.0);
  EXPECT_EQ(e.adjOpenPasses.size(), 1u);
  EXPECT_EQ(e.results, 1);
  // A cache of NOPP + 1 records: evictions write back, photos are updated
  // when they are loaded again; the values stay the same.
  kavrin::TestOverrides overrides;
  overrides.cacheCapacity = b.layout.nopp + 1;
  // With room for every photo there would be no evictions, and the second run would prove nothing.
  ASSERT_LT(overrides.cacheCapacity, b.layout.nbld);
  const EngineResult s = RunEngine(small.Path(), overrides);
  ASSERT_EQ(s.code, 0);
  ASSERT_EQ(s.passes.size(), e.passes.size());
  for (size_t i = 0; i < e.passes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i + 1);
    // Exact equality is meant: the cache may change when a record is read or written, but not the
    // result of the arithmetic.
    EXPECT_EQ(s.passes[i].sigma0, e.passes[i].sigma0);
    ASSERT_EQ(s.passes[i].photos.size(), e.passes[i].photos.size());
    for (size_t j = 0; j < e.passes[i].photos.size(); ++j) {
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(s.passes[i].photos[j].x0[a], e.passes[i].photos[j].x0[a]);
        EXPECT_EQ(s.passes[i].photos[j].angles[a], e.passes[i].photos[j].angles[a]);
      }
    }
    ASSERT_EQ(s.passes[i].points.size(), e.passes[i].points.size());
    for (size_t j = 0; j < e.passes[i].points.size(); ++j)
      for (int a = 0; a < 3; ++a) EXPECT_EQ(s.passes[i].points[j].xyz[a], e.passes[i].points[j].xyz[a]);
  }
}

TEST(EnginePasses, CalibratedRingAgreesWithTheOracle) {
  Noise noise(77);
  Block b;
  Prepare(b, RingBlockB(noise));
  // Makes sure that the block calibrates; otherwise the calibration comparisons could pass on
  // values that never change.
  ASSERT_EQ(b.oracle.ncal_, 5);
  const BundleOracle start = b.oracle;
  const std::vector<OraclePass> o = RunOracle(b.oracle, b.scene.job.maxi);
  const EngineResult e = RunEngine(b.dir.Path());
  EXPECT_GE(o.size(), 3u);
  // The r0 of 10 sets the bounds for k1 and k2 to 1e-10 and 1e-12.
  ExpectAgreement(e, o, start, 10.0);
}

TEST(EnginePasses, StripBlockWithDistancesAgreesWithTheOracle) {
  Noise noise(99);
  Block b;
  Prepare(b, StripBlockC(noise));
  // 12 border columns are three coordinates for each of four distance ends.
  ASSERT_EQ(b.layout.nptp, 12);
  const BundleOracle start = b.oracle;
  const std::vector<OraclePass> o = RunOracle(b.oracle, b.scene.job.maxi);
  const EngineResult e = RunEngine(b.dir.Path());
  ExpectAgreement(e, o, start, 14.0);
}

TEST(EnginePasses, SmallBlocksWithAWideBandAgreeWithTheOracle) {
  Noise noise(5);
  Block b;
  Prepare(b, WallBlockD(noise));
  const BundleOracle start = b.oracle;
  // A budget that leaves one photo per block: five blocks, BW ≥ 2 · NB.
  const double h = (b.layout.band + 1) / 2;
  kavrin::TestOverrides overrides;
  // With a band of 59, for example, h is 30 and the budget 38² - 30² = 544.
  overrides.memoryBudget = static_cast<std::int32_t>((h + 8) * (h + 8) - h * h);
  std::int32_t blocks = 0, nb = 0;
  overrides.onPhase = [&](kavrin::RunContext& ctx, kavrin::RunPhase phase, std::int32_t) {
    // The block layout belongs to the run context, so it is copied out while the engine is
    // iterating.
    if (phase == kavrin::RunPhase::Iterate) blocks = ctx.iter.layout.blocks, nb = ctx.iter.layout.nb;
  };
  const std::vector<OraclePass> o = RunOracle(b.oracle, b.scene.job.maxi);
  const EngineResult e = RunEngine(b.dir.Path(), overrides);
  // These two checks show that the budget took effect. With one large block the comparison would
  // pass without a band that crosses block limits.
  EXPECT_GE(blocks, 3);
  EXPECT_GE(b.layout.band, 2 * nb);
  ExpectAgreement(e, o, start, 14.0);
}

}  // namespace
}  // namespace kavrin_test
