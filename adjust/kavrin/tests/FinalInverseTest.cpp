// The inverse of the band-border system after the final pass against the
// dense inverse of the oracle's normal matrix, built at the values the
// engine's final pass used.

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <vector>

#include "adjust/kavrin/BandBlocks.h"
#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/BundleOracle.h"

namespace kavrin_test {
namespace {

using kavrin::RunContext;
using kavrin::RunPhase;

// Copy of the engine's state taken by the phase hook at Results and compared after RunEngine has
// returned.
struct FinalState {
  int nb = 0, bw = 0, nr = 0, n = 0, lastCal = 0;
  // Records are stored column by column: nb rows by bw + nb columns for the band, nb rows by nr
  // columns for the border.
  std::vector<std::vector<double>> band, border;  // records by block
  std::vector<double> qbb;                        // NR × NR
  std::vector<KavrinOrRecord> photos;
  std::vector<kavrin::PointRecord> points;
  kavrin::CalibrationState calib;  // at the start of the final pass
};

// Captures the engine's records, gives the oracle the same linearization values, inverts its full
// normal matrix and compares the elements that the band profile and the border hold. Elements
// outside the profile are not compared.
TEST(FinalInverse, BandAndBorderRecordsAreTheInverseInsideTheProfile) {
  Noise noise(5);
  Scene s = StripBlock(2, 4, 50.0, 12.0, noise);
  ObserveAll(s, 18.0, 12.0, 0.002, noise);
  std::vector<int> control;
  for (double fx : {0.0, 0.5, 1.0})
    for (double fy : {0.0, 0.5, 1.0}) control.push_back(PointNear(s, fx, fy, control));
  SetControl(s, control, 123);
  const int a = PointNear(s, 0.25, 0.3, control), b = PointNear(s, 0.75, 0.7, control);
  AddDistance(s, a, b, 123, 0.002, noise);
  s.job.maxi = 3;
  Perturb(s, 0.2, 0.002, 0.05, noise);
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  BundleOracle oracle;
  // The oracle has to read the input before the run, because the engine deletes these files.
  ASSERT_TRUE(oracle.Load(dir.Path()));
  // Blocks of one photo: eight blocks, and the band reaches over several.
  const double h = (layout.band + 1 + layout.nptp) / 2;
  kavrin::TestOverrides overrides;
  // The difference equals 16h + 64, so it grows only linearly with h and keeps the blocks small.
  // The assertions after the run check that this gave at least three blocks and a band wider than
  // two of them.
  overrides.memoryBudget = static_cast<std::int32_t>((h + 8) * (h + 8) - h * h);
  FinalState st;
  kavrin::CalibrationState atStart;
  // A failed ASSERT in here leaves just the lambda. The photos then stay empty, and the size check
  // after the run stops the test.
  overrides.onPhase = [&](RunContext& ctx, RunPhase phase, std::int32_t) {
    // Overwritten at each pass start, so at Results it holds the values with which the last pass
    // began.
    if (phase == RunPhase::PassStart) atStart = ctx.input.calib;
    if (phase != RunPhase::Results) return;
    const kavrin::IterationState& it = ctx.iter;
    st.nb = it.layout.nb;
    st.bw = it.band;
    st.nr = it.nr;
    st.n = it.n;
    st.lastCal = ctx.par.lastCalibrationColumn;
    const int w = st.bw + st.nb;
    // Direct records are numbered from 1, while the vectors filled here count from 0.
    for (int b = 1; b <= kavrin::KavrinBlockCount(st.n, st.nb); ++b) {
      std::vector<double> band(static_cast<size_t>(st.nb) * w), border(static_cast<size_t>(st.nb) * st.nr);
      ASSERT_EQ(ctx.units.ReadDirect(kavrin::kUnitBand, b, band.data(), band.size() * sizeof(double)),
                kavrin::IoResult::Ok);
      ASSERT_EQ(ctx.units.ReadDirect(kavrin::kUnitBorder, b, border.data(), border.size() * sizeof(double)),
                kavrin::IoResult::Ok);
      st.band.push_back(band);
      st.border.push_back(border);
    }
    st.qbb = it.border;
    st.photos = EffectivePhotos(ctx, false);
    st.points = WorkingPoints(ctx);
    st.calib = atStart;
  };
  const EngineResult r = RunEngine(dir.Path(), overrides);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.results, 1);
  ASSERT_GE(st.band.size(), 3u);
  ASSERT_GT(st.bw, 2 * st.nb);
  // 7 = 1 + 2 · 3: a leading column, then three coordinates for each end of the distance.
  ASSERT_EQ(st.nr, 7);

  // The oracle's normal matrix at the engine's values of the final pass.
  ASSERT_EQ(st.photos.size(), oracle.photos_.size());
  for (size_t j = 0; j < st.photos.size(); ++j) {
    // Without this transfer the oracle would build its matrix at the start values of the input
    // files, and the inverses would differ by more than the tolerance.
    BundleOracle::Photo& p = oracle.photos_[j];
    for (int a = 0; a < 3; ++a) p.x0[a] = st.photos[j].x0[a], p.angles[a] = st.photos[j].angles[a];
    for (int k = 0; k < 9; ++k) p.m[k] = st.photos[j].m[k], p.d[k] = st.photos[j].d[k];
  }
  ASSERT_EQ(st.points.size(), oracle.points_.size());
  for (size_t i = 0; i < st.points.size(); ++i)
    for (int a = 0; a < 3; ++a) oracle.points_[i].xyz[a] = st.points[i].xyz[a];
  oracle.c_ = st.calib.c, oracle.xh_ = st.calib.xh, oracle.yh_ = st.calib.yh;
  oracle.k1_ = st.calib.k1, oracle.k2_ = st.calib.k2;
  const OracleReport rep = oracle.Iterate(false, true);
  ASSERT_TRUE(rep.solved);
  const int nu = oracle.UnknownCount();
  // Eigen reads the array by columns; as a normal matrix is symmetric, a storage by rows gives the
  // same matrix.
  const Eigen::Map<const Eigen::MatrixXd> normal(rep.normal.data(), nu, nu);
  const Eigen::MatrixXd q = normal.llt().solve(Eigen::MatrixXd::Identity(nu, nu));

  // Border index c (2 … NR) in the oracle's order: the coordinates of the
  // two ends of the distance, in the order of the list of border points.
  std::vector<int> ends;
  for (size_t i = 0; i < oracle.points_.size(); ++i)
    if (oracle.points_[i].border) ends.push_back(static_cast<int>(i));
  ASSERT_EQ(ends.size(), 2u);
  // For example c = 6 gives (6 - 2) / 3 = 1, the second end, and (6 - 2) % 3 = 1, its second
  // coordinate.
  auto borderUnknown = [&](int c) { return oracle.PointUnknown(ends[static_cast<size_t>((c - 2) / 3)]) + (c - 2) % 3; };
  double worst = 0.0;
  auto expectNear = [&](double engine, int i, int j, const char* what) {
    // In a positive definite inverse no element exceeds this root in size, so the tolerance works
    // like one on a correlation and suits unknowns of different units.
    const double scale = std::sqrt(q(i, i) * q(j, j));
    worst = std::max(worst, std::fabs(engine - q(i, j)) / scale);
    EXPECT_NEAR(engine, q(i, j), 1e-10 * scale) << what << " (" << i << ", " << j << ")";
  };
  const int w = st.bw + st.nb;
  int compared = 0;
  for (size_t b = 0; b < st.band.size(); ++b) {
    for (int rr = 1; rr <= st.nb; ++rr) {
      const int i = static_cast<int>(b) * st.nb + rr;  // global row, from 1
      // The last block may be partly filled; its rows beyond n belong to no unknown.
      if (i > st.n) break;
      for (int c = 1; c <= w; ++c) {
        const int j = static_cast<int>(b) * st.nb + c;
        // Keeps the upper triangle within the band. With nb = 6 and bw = 18, row 1 of the second
        // block is i = 7, and j runs from 7 to 24 although the record reaches to 30.
        if (j < i || j > st.n || j - i >= st.bw) continue;
        expectNear(st.band[b][static_cast<size_t>(c - 1) * st.nb + (rr - 1)], i - 1, j - 1, "band");
        ++compared;
      }
      // Starts at 2 because column 1 has no unknown in the oracle's matrix.
      for (int c = 2; c <= st.nr; ++c) {
        expectNear(st.border[b][static_cast<size_t>(c - 1) * st.nb + (rr - 1)], i - 1, borderUnknown(c), "border");
      }
    }
  }
  for (int c = 2; c <= st.nr; ++c)
    for (int c2 = 2; c2 <= st.nr; ++c2)
      expectNear(st.qbb[static_cast<size_t>(c2 - 1) * st.nr + (c - 1)], borderUnknown(c), borderUnknown(c2),
                 "border part");
  // Guards against a profile so small that the loops above would pass with hardly a comparison.
  EXPECT_GT(compared, 1000);
  EXPECT_LT(worst, 1e-10);
}

}  // namespace
}  // namespace kavrin_test
