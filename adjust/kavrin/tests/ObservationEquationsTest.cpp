// The observation equations against the dense oracle, finite differences
// and hand-made cases.

#include "adjust/kavrin/ObservationEquations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "adjust/common/KavrinRotation.h"
#include "adjust/kavrin/KeyList.h"
#include "adjust/kavrin/ObservationInput.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/BundleOracle.h"
#include "adjust/kavrin/tests/support/EngineHarness.h"
#include "adjust/kavrin/tests/support/HandMadeSet.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {
namespace {

using namespace kavrin;

// Rows and columns count from 1, as in the engine. The array is stored by columns with two rows
// per observation slot: with three slots the leading dimension is 6, and row 5, column 7 is
// element 6 * 6 + 4 = 40.
double Eq(const RunContext& ctx, int row, int col) {
  const std::size_t ld = 2 * ctx.input.slots.size();
  return ctx.input.errorEquations[(col - 1) * ld + (row - 1)];
}

// Runs the first pass over the files and compares every row with the
// oracle's; returns the number of rows compared.
int CompareRowsWithOracle(EngineHarness& h, BundleOracle& oracle) {
  int rows = 0;
  double worst = 0.0, ll = 0.0;
  int image = 0;
  h.StartPass();
  h.PointLoop([&] {
    const ObservationState& st = h.ctx.input;
    const int pi = oracle.FindPoint(st.currentName);
    // A failed ASSERT returns from the lambda and not from CompareRowsWithOracle, so the totals
    // after the loop are still compared.
    ASSERT_GE(pi, 0);
    ASSERT_EQ(static_cast<int>(oracle.points_[pi].obs.size()), st.observationCount);
    for (int k = 1; k <= st.observationCount; ++k) {
      OracleRow o[2];
      ASSERT_TRUE(oracle.ImageRows(pi, k - 1, o[0], o[1]));
      for (int r = 0; r < 2; ++r) {
        // Differences are measured against the largest coefficient of the oracle's row, because
        // the columns have very different sizes. A row that is zero throughout has no such scale
        // and must match exactly.
        double scale = 0.0;
        for (double v : o[r].col) scale = std::max(scale, std::fabs(v));
        for (int c = 1; c <= 25; ++c) {
          // Observation k owns rows 2k - 1 (x) and 2k (y), while the oracle counts its
          // observations from 0.
          const double e = Eq(h.ctx, 2 * k - 1 + r, c);
          if (scale > 0)
            worst = std::max(worst, std::fabs(e - o[r].col[c - 1]) / scale);
          else
            EXPECT_EQ(e, 0.0);
        }
        // Column 7 is the misclosure; the sum of its squares must agree with the ll that the
        // engine gathers during the pass.
        ll += o[r].col[6] * o[r].col[6];
        ++rows;
      }
      // imageCount counts equations, so a photo observation adds two; a line that refers to a
      // distance record adds none.
      if (oracle.FindPhoto(oracle.points_[pi].obs[k - 1].record)) image += 2;
    }
  });
  EXPECT_TRUE(h.Ok()) << h.ctx.resultCode;
  EXPECT_LT(worst, 1e-12);
  EXPECT_NEAR(h.ctx.input.ll, ll, 1e-12 * ll);
  EXPECT_EQ(h.ctx.input.imageCount, image);
  return rows;
}

TEST(ObservationEquations, CalibratedRingRowsEqualTheOracle) {
  Noise noise(21);
  Scene s = ConvergentRing(8, 10.0, noise);
  s.job.calk = 0.02;
  s.job.calh = 0.01;
  s.job.calr = 0.0;
  ObserveAll(s, 18.0, 12.0, 0.002, noise);
  SetControl(s, {0, 5, 30}, 123);
  Perturb(s, 0.05, 0.002, 0.02, noise);
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  BundleOracle oracle;
  ASSERT_TRUE(oracle.Load(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  // A calr of 0 does not switch K1 and K2 off, it leaves them without constraint, so all five
  // calibration unknowns are present.
  ASSERT_EQ(h.ctx.par.ncal, 5);
  // A calibration state away from zero, the same on both sides.
  CalibrationState& cal = h.ctx.input.calib;
  // With zeros here the distortion terms would vanish and an error in them would go unseen.
  cal.xh = oracle.xh_ = 0.02;
  cal.yh = oracle.yh_ = -0.015;
  cal.k1 = oracle.k1_ = 1.5e-5;
  cal.k2 = oracle.k2_ = -2e-8;
  // The lower limit on the row count guards against a comparison that passes because hardly any
  // points were read.
  EXPECT_GT(CompareRowsWithOracle(h, oracle), 500);
  EXPECT_EQ(cal.c, s.cStart);  // taken from the "Cal" photo records
}

TEST(ObservationEquations, StripBlockWithADistanceEqualsTheOracle) {
  Noise noise(8);
  Scene s = StripBlock(2, 3, 50.0, 12.0, noise);
  ObserveAll(s, 18.0, 12.0, 0.003, noise);
  // The distance is laid between the first two points seen in more than two photos. SetUp of the
  // block decides which these are, so they are searched for and not fixed by index.
  const std::vector<int> counts = ObservationCounts(s);
  std::vector<int> seen;
  for (size_t i = 0; i < counts.size() && seen.size() < 2; ++i)
    if (counts[i] > 2) seen.push_back(static_cast<int>(i));
  ASSERT_EQ(seen.size(), 2u);
  AddDistance(s, seen[0], seen[1], 123, 0.002, noise);
  Perturb(s, 0.5, 0.005, 0.2, noise);
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  BundleOracle oracle;
  ASSERT_TRUE(oracle.Load(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  EXPECT_GT(CompareRowsWithOracle(h, oracle), 100);

  // The geodetic observation on the border system.
  const int nr = h.borderSize;
  ASSERT_EQ(h.ctx.input.borderCount, 2);
  std::vector<double> border(static_cast<size_t>(nr) * nr, 0.0);
  // KVGETR comes after the point loop, which has entered both ends in the border list and given
  // them their positions. The matrix starts at zero, so what it holds afterwards comes from the
  // distance alone.
  KVGETR(h.ctx, border.data(), nr);
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  double g[3], wl;
  ASSERT_TRUE(oracle.GeodeticRow(0, g, wl));
  const int a = oracle.dists_[0].a, b = oracle.dists_[0].b;
  auto pos = [&](int point) {
    // The index found counts from 1, hence the i - 1 for the vector.
    const int i = KavrinFindBorderPoint(h.ctx, oracle.points_[point].name);
    return h.ctx.input.border[i - 1].position;
  };
  const int pa = pos(a), pb = pos(b);
  // Row and column 1 belong to the right-hand side, so a point at position p occupies rows p + 1
  // to p + 3.
  auto at = [&](int i, int j) { return border[(j - 1) * nr + (i - 1)]; };
  EXPECT_NEAR(at(1, 1), wl * wl, 1e-12 * wl * wl + 1e-300);
  for (int i = 0; i < 3; ++i) {
    // The weighted row has -g in the columns of point a and +g in those of point b. Its products
    // with the misclosure wl therefore differ in sign, the two diagonal blocks are both g g', and
    // the block between the points is -g g'.
    EXPECT_NEAR(at(pa + 1 + i, 1), -g[i] * wl, 1e-12 * std::fabs(wl) * 10);
    EXPECT_NEAR(at(pb + 1 + i, 1), g[i] * wl, 1e-12 * std::fabs(wl) * 10);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(at(pa + 1 + i, pa + 1 + j), g[i] * g[j], 1e-9);
      EXPECT_NEAR(at(pb + 1 + i, pb + 1 + j), g[i] * g[j], 1e-9);
      // Which end comes first in the border list depends on the input order. The smaller position
      // is taken as the row to stay above the diagonal; g[i] * g[j] is symmetric, so the expected
      // value is the same either way.
      EXPECT_NEAR(at(std::min(pa, pb) + 1 + i, std::max(pa, pb) + 1 + j), -g[i] * g[j], 1e-9);
    }
  }
}

TEST(ObservationEquations, PlainPhotoRowsAreCentralDifferencesOfTheModel) {
  Noise noise(4);
  Scene s = SmallPair(noise);
  ObserveAll(s, 18.0, 12.0, 0.0, noise);
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok());
  h.StartPass();
  ASSERT_EQ(1, HarnessReadPoint(h.ctx));
  ObservationState& st = h.ctx.input;
  for (int k = 1; k <= st.observationCount; ++k) {
    // A copy of the cached record, so that the steps applied to the angles and the centre below do
    // not reach the engine's cache.
    KavrinOrRecord photo = st.cache.records[KavrinCacheFind(h.ctx, st.slots[k - 1].record) - 1];
    double p[3] = {st.point.xyz[0], st.point.xyz[1], st.point.xyz[2]};
    double eq[2 * 25];
    // Gives the model's image coordinate for the current values. The rotation matrix and its
    // derivatives are rebuilt first, since a changed angle would otherwise have no effect. The
    // misclosure is observed minus computed, so observed minus misclosure is the computed
    // coordinate.
    auto computed = [&](int axis) {
      KavrinRotationMatrix(photo.angles[0], photo.angles[1], photo.angles[2], photo.m);
      KavrinDerivatives(photo.m, 3, photo.angles[0], photo.angles[1], photo.angles[2], photo.d, 3);
      KavrinImageEquation(h.ctx, photo.name, 1, p, photo.c, st.slots[k - 1], photo.x0, photo.m, photo.d, eq, 2);
      return (axis == 0 ? st.slots[k - 1].x : st.slots[k - 1].y) - eq[6 * 2 + axis];
    };
    computed(0);
    double rows[2][25];
    // The analytic rows are saved before any step is taken, because each later call of computed
    // overwrites eq.
    for (int c = 0; c < 25; ++c) rows[0][c] = eq[c * 2], rows[1][c] = eq[c * 2 + 1];
    const double h6 = 1e-6;
    for (int u = 0; u < 9; ++u) {
      // Unknowns 0 to 2 are the angles, 3 to 5 the projection centre and 6 to 8 the point.
      double* v = u < 3 ? &photo.angles[u] : u < 6 ? &photo.x0[u - 3] : &p[u - 6];
      const double keep = *v;
      for (int axis = 0; axis < 2; ++axis) {
        *v = keep + h6;
        const double plus = computed(axis);
        *v = keep - h6;
        const double minus = computed(axis);
        *v = keep;
        const double fd = (plus - minus) / (2 * h6);
        // The misclosure sits at index 6, between the photo and the point columns, so the point
        // unknowns are shifted by one: u = 6 is found at index 7.
        const double row = rows[axis][u < 6 ? u : u + 1];
        // The tolerance is relative for derivatives above 1 and absolute below, where a relative
        // one would ask more than the difference quotient can give.
        EXPECT_NEAR(row, fd, 1e-6 * std::max(std::fabs(fd), 1.0)) << "k " << k << " unknown " << u;
      }
    }
  }
}

// A context without files for the direct cases.
struct Bare {
  RunContext ctx{RunOptions{}};
  Bare() {
    ctx.par.NSAP = 0;
    ctx.par.ncal = 0;
    ctx.par.groupCode[0] = 1;
    ctx.par.groupFactor[0] = {1.0, 0.0, 0.0};
    ctx.par.groupCode[6] = 123;
    ctx.par.groupFactor[6] = {1.0, 1.0, 1.0};
    // The remaining groups get the codes 101 to 105, distinct from 1 and 123, so that each code
    // used here stands for one group.
    for (int g = 1; g < 6; ++g) ctx.par.groupCode[g] = 100 + g;
    ctx.input.slots.resize(2);
  }
};

TEST(ObservationEquations, CalPhotoWithoutCalibrationIsAPlainPhoto) {
  Bare b;
  b.ctx.input.calib = {50.0, 0.1, 0.2, 1e-4, 1e-6};  // ignored when nothing is estimated
  double m[9], d[9];
  KavrinRotationMatrix(0.1, -0.2, 0.3, m);
  KavrinDerivatives(m, 3, 0.1, -0.2, 0.3, d, 3);
  const double x0[3] = {1, 2, 30}, p[3] = {2, 3, 0};
  ObservationSlot obs;
  obs.x = 5.0;
  obs.y = -4.0;
  double cal[50], plain[50];
  // The marker value 7 shows any element the call leaves unwritten. Columns 1 to 10, the first 20
  // elements with two rows each, must equal the plain photo's; the 15 calibration and further
  // columns must have been set to zero.
  std::fill(cal, cal + 50, 7.0);
  KavrinImageEquation(b.ctx, "Cal      101", 1, p, 50.0, obs, x0, m, d, cal, 2);
  KavrinImageEquation(b.ctx, "         101", 1, p, 50.0, obs, x0, m, d, plain, 2);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(cal[i], i < 20 ? plain[i] : 0.0) << i;
}

// pointCode is not the code of the point file but the number of its weight group counted from 1:
// group 7 has code 123 and group 1 has code 1. A group's factors select the coordinates that get a
// weight, and the count grows by one for each of them.
TEST(ObservationEquations, ControlWeightsByWeightGroup) {
  struct Case {
    std::int32_t pointCode;
    double added[3];
    int counted;
  } cases[] = {
      {7, {0.01, 0.01, 0.01}, 3},        // 123, factors 1 1 1: (0.005 / 0.05)^2
      {1, {0.01, 0.0, 0.0}, 1},          // 1, factors 1 0 0: Y and Z stay free
      {512 + 7, {0.01, 0.01, 0.01}, 3},  // the border flag does not matter
      {0, {0.0, 0.0, 0.0}, 0},           // no control point
  };
  for (const Case& c : cases) {
    Bare b;
    b.ctx.input.pointCode = c.pointCode;
    double block[9] = {};
    KavrinControlWeights(b.ctx, block, 3);
    // Elements 0, 4 and 8 are the diagonal of the 3 by 3 block.
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(block[4 * a], c.added[a], 1e-17) << c.pointCode;
    EXPECT_EQ(block[1] + block[3], 0.0);
    EXPECT_EQ(b.ctx.input.controlCount, c.counted);
  }
}

TEST(ObservationEquations, CalibrationPseudoObservations) {
  Bare b;
  RunContext& ctx = b.ctx;
  ctx.par.NSAP = 1;
  ctx.par.CALK = 0.01;
  ctx.par.CALH = 0.0;  // estimated without constraint
  ctx.par.CALR = 0.002;
  ctx.par.ncal = 5;
  ctx.job.r0 = 14.0;
  const int nr = 7;
  std::vector<double> border(nr * nr, 0.0);
  auto at = [&](int i, int j) { return border[(j - 1) * nr + (i - 1)]; };
  KavrinCalibWeights(ctx, border.data(), nr);
  // CALK adds one pseudo-observation and CALR two, one each for K1 and K2; CALH is 0 and adds
  // none.
  EXPECT_EQ(ctx.input.calibCount, 3);
  // Row 2 belongs to the principal distance: (0.005 / 0.01)^2 = 0.25.
  EXPECT_DOUBLE_EQ(at(2, 2), 0.25);
  EXPECT_EQ(at(3, 3), 0.0);
  EXPECT_EQ(at(4, 4), 0.0);
  // K1 is weighted by its effect at radius r0, which grows with r0^3, and K2 by r0^5. For r0 = 14
  // a1 is about 0.265 * 2744 * 2.5 = 1818. The factors are widened from float because the exact
  // comparison would fail with the double constants.
  const double a1 = static_cast<double>(0.265f) * 14 * 14 * 14 * 0.005 / 0.002;
  const double a2 = static_cast<double>(0.331f) * 14 * 14 * 14 * 14 * 14 * 0.005 / 0.002;
  EXPECT_DOUBLE_EQ(at(5, 5), a1 * a1);
  EXPECT_DOUBLE_EQ(at(6, 6), a2 * a2);

  // CALR 0: K1 and K2 are free and add nothing to the count; a second call
  // starts the count again.
  ctx.par.CALR = 0.0;
  std::fill(border.begin(), border.end(), 0.0);
  KavrinCalibWeights(ctx, border.data(), nr);
  EXPECT_EQ(ctx.input.calibCount, 1);
  EXPECT_EQ(at(5, 5), 0.0);
  // The threshold is single precision: 0.0005 itself is not above it.
  ctx.par.CALK = 0.0005;
  // As a float 0.0005 is about 0.00050000002, slightly more than the double given here, so the
  // constraint on the principal distance drops out as well.
  KavrinCalibWeights(ctx, border.data(), nr);
  EXPECT_EQ(ctx.input.calibCount, 0);
}

// The basic hand-made set with points 2 and 3 and one distance between them.
HandMadeSet DistanceSet(int type, bool samePlace) {
  // Points 2 and 3 each have two photo lines and one line that refers to distance record 4, which
  // makes them border points. After the marker the two lines for record 4 form the geodetic group.
  // The distance is given as 2.0 with a standard deviation of 0.01, while the points lie 0 or 1
  // apart in X.
  HandMadeSet s;
  s.records = {PhotoRecord(1, Name12(101)), PhotoRecord(2, Name12(102)), PhotoRecord(3, Name12(103)),
               DistanceRecord(4, 2, 3, type, 2.0, 0.01)};
  s.ims = {ImsLine(2, 2, 0.5, 0.5),  ImsLine(2, 3, -0.5, 0.25), ImsLine(2, 4, 0, 0), ImsLine(3, 1, 2.0, 2.0),
           ImsLine(3, 3, 1.0, -1.0), ImsLine(3, 4, 0, 0),       ImsMarker(),         ImsLine(2, 4, 0, 0),
           ImsLine(3, 4, 0, 0)};
  s.gps = {GpsLine(2, 0, 1010.5, 2000.25, -10.125),
           samePlace ? GpsLine(3, 0, 1010.5, 2000.25, -10.125) : GpsLine(3, 0, 1011.5, 2000.25, -10.125)};
  s.nopp = 3;
  s.nptp = 6;
  return s;
}

std::vector<double> BorderAfterKvgetr(EngineHarness& h) {
  h.StartPass();
  // Nothing is done per point; the loop runs because KVGETR needs the border list complete and the
  // reader at the end of the point section.
  h.PointLoop([] {});
  std::vector<double> border(static_cast<size_t>(h.borderSize) * h.borderSize, 0.0);
  KVGETR(h.ctx, border.data(), h.borderSize);
  return border;
}

TEST(ObservationEquations, DistancesBetweenPointsAtOnePlace) {
  {
    EngineTestDir dir;
    ASSERT_TRUE(DistanceSet(123, true).Write(dir.Path()));
    EngineHarness h(dir.Path());
    ASSERT_TRUE(h.Ok());
    const std::vector<double> border = BorderAfterKvgetr(h);
    ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
    for (double v : border) EXPECT_EQ(v, 0.0);  // no direction: skipped
  }
  {
    EngineTestDir dir;
    // A distance of type 1 is measured along X, so its direction is known even when both ends
    // coincide.
    ASSERT_TRUE(DistanceSet(1, true).Write(dir.Path()));
    EngineHarness h(dir.Path());
    ASSERT_TRUE(h.Ok());
    const std::vector<double> border = BorderAfterKvgetr(h);
    ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
    const int nr = h.borderSize;  // 7: right-hand side and two points
    auto at = [&](int i, int j) { return border[(j - 1) * nr + (i - 1)]; };
    // The weight is 0.5, and with a computed distance of 0 the whole 2.0 is misclosure, so wl is
    // 1. Y and Z take no part and stay zero.
    const double w = 0.005 / 0.01, wl = w * 2.0;
    EXPECT_DOUBLE_EQ(at(1, 1), wl * wl);
    EXPECT_DOUBLE_EQ(at(2, 1), -w * wl);  // X of point 2
    EXPECT_DOUBLE_EQ(at(5, 1), w * wl);   // X of point 3
    EXPECT_DOUBLE_EQ(at(2, 2), w * w);
    EXPECT_DOUBLE_EQ(at(2, 5), -w * w);
    EXPECT_EQ(at(3, 3), 0.0);
    EXPECT_EQ(at(3, 1), 0.0);
  }
}

TEST(ObservationEquations, DistanceLineGivesZeroRowsAndNoMisclosure) {
  EngineTestDir dir;
  ASSERT_TRUE(DistanceSet(123, false).Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok());
  h.StartPass();
  // Filled with 9 so that the zero rows of the distance line must have been written in this pass
  // and are not just left from the allocation.
  std::fill(h.ctx.input.errorEquations.begin(), h.ctx.input.errorEquations.end(), 9.0);
  ASSERT_EQ(1, HarnessReadPoint(h.ctx));
  ASSERT_EQ(h.ctx.input.observationCount, 3);
  for (int c = 1; c <= 25; ++c) {
    EXPECT_EQ(Eq(h.ctx, 5, c), 0.0);
    EXPECT_EQ(Eq(h.ctx, 6, c), 0.0);
  }
  // An index of -1 marks a slot that is no photo.
  EXPECT_EQ(h.ctx.input.cameraIndex[2], -1);
  EXPECT_EQ(h.ctx.input.cameraIndex[0], 0);  // no calibration estimated
  EXPECT_EQ(h.ctx.input.imageCount, 4);
  const double l = Eq(h.ctx, 1, 7), l2 = Eq(h.ctx, 2, 7), l3 = Eq(h.ctx, 3, 7), l4 = Eq(h.ctx, 4, 7);
  // The distance's own misclosure is left to KVGETR, so ll holds the squares of the four image
  // equations and nothing from rows 5 and 6.
  EXPECT_DOUBLE_EQ(h.ctx.input.ll, l * l + l2 * l2 + l3 * l3 + l4 * l4);
}

TEST(ObservationEquations, GeodeticFailuresGiveTheirCodes) {
  struct Case {
    const char* what;
    int capacity;
    void (*change)(HandMadeSet&);
    std::int32_t code;
  } cases[] = {
      {"a geodetic group on a photo record", 0,
       [](HandMadeSet& s) {
         // Elements 7 and 8 are the group lines behind the marker; they now refer to photo record
         // 1.
         s.ims[7] = ImsLine(2, 1, 0, 0);
         s.ims[8] = ImsLine(3, 1, 0, 0);
       },
       36},
      {"a distance of an unknown type", 0, [](HandMadeSet& s) { s.records[3].camera = 7; }, 36},
      {"a distance with a zero standard deviation", 0, [](HandMadeSet& s) { s.records[3].sigma = 0.0; }, 36},
      {"a group longer than the observation slots", 0,
       [](HandMadeSet& s) {
         // The group grows from two lines to five, while the set allows three observations per
         // point.
         for (int i = 0; i < 3; ++i) s.ims.push_back(ImsLine(3, 4, 0, 0));
       },
       38},
      {"a distance end that is no border point", 0, [](HandMadeSet& s) { s.ims[8] = ImsLine(9, 4, 0, 0); }, 21},
      {"a distance record evicted from a small cache", 3,
       [](HandMadeSet& s) {
         // Inserted before the marker, these lines use photos 1, 2 and 3 after the last use of
         // record 4. With room for three records that pushes the distance out before its group is
         // read. The two new points also need their lines in the point file, or the pass would
         // stop earlier with another code.
         s.ims.insert(s.ims.begin() + 6,
                      {ImsLine(5, 1, 0, 0), ImsLine(5, 2, 0, 0), ImsLine(6, 1, 0, 0), ImsLine(6, 3, 0, 0)});
         s.gps.push_back(GpsLine(5, 0, 1000, 2000, 0));
         s.gps.push_back(GpsLine(6, 0, 1001, 2000, 0));
       },
       37},
  };
  for (const Case& c : cases) {
    EngineTestDir dir;
    HandMadeSet s = DistanceSet(123, false);
    c.change(s);
    ASSERT_TRUE(s.Write(dir.Path()));
    EngineHarness h(dir.Path(), c.capacity);
    ASSERT_TRUE(h.Ok()) << c.what;
    BorderAfterKvgetr(h);
    EXPECT_EQ(h.ctx.resultCode, c.code) << c.what;
  }
}

TEST(ObservationEquations, ObservationOutsideTheCacheGives26) {
  EngineTestDir dir;
  ASSERT_TRUE(DistanceSet(123, false).Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok());
  h.StartPass();
  // The equations rely on KVROBS having loaded each record the point refers to. Record 3 is the
  // second photo of point 2, and taking it out between reading and KVBEQS breaks that rule.
  ASSERT_EQ(1, KVROBS(h.ctx));
  KVRPTN(h.ctx);
  kavrin::KavrinCacheRemove(h.ctx, 3);
  KVBEQS(h.ctx);
  EXPECT_EQ(h.ctx.resultCode, 26);
}

}  // namespace
}  // namespace kavrin_test
