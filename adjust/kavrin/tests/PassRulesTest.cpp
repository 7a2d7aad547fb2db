// Rules of the passes: convergence thresholds, angle wrap, calibration
// thresholds by position, block size, pass sequences, the files of the
// first pass, the run's errors and the progress channel in a run.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "adjust/kavrin/BandAssembly.h"
#include "adjust/kavrin/BorderSolution.h"
#include "adjust/kavrin/MessageChannel.h"
#include "adjust/kavrin/RunDriver.h"
#include "adjust/kavrin/Update.h"
#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"

namespace kavrin_test {
namespace {

using kavrin::RunContext;
using kavrin::RunPhase;

constexpr double kPi = std::numbers::pi;

// A run context on its own temporary directory, for calling single engine functions without a run.
// Members are destroyed in reverse order, so dir must stay declared before ctx: the context then
// goes while its directory still exists.
struct Context {
  EngineTestDir dir;
  std::unique_ptr<RunContext> ctx;
  Context() {
    kavrin::RunOptions options;
    options.engineDirectory = dir.Path();
    ctx = std::make_unique<RunContext>(options);
  }
};

KavrinOrRecord PhotoAt(int record, double omega, double phi, double kappa) {
  KavrinOrRecord rec;
  // Copies exactly the 12 characters of the name field; the literal's terminating zero is left
  // out.
  std::memcpy(rec.name, "         101", 12);
  rec.kind = kKavrinOrPhoto;
  rec.record = record;
  rec.angles[0] = omega;
  rec.angles[1] = phi;
  rec.angles[2] = kappa;
  return rec;
}

// Tries each of the six unknowns alone, with both signs, just below, exactly at and just above its
// threshold. A correction equal to the threshold still counts as converged.
TEST(PassRules, PhotoCorrectionsAgainstTheirThresholds) {
  const double thresholds[6] = {1e-4, 1e-4, 1e-4, 5e-4, 5e-4, 5e-4};
  for (int i = 0; i < 6; ++i) {
    for (double sign : {1.0, -1.0}) {
      for (double factor : {1.0 - 1e-6, 1.0, 1.0 + 1e-6}) {
        SCOPED_TRACE(testing::Message() << "unknown " << i << " sign " << sign << " factor " << factor);
        Context c;
        RunContext& ctx = *c.ctx;
        ctx.iter.pass = 1;
        // The flag starts at 1 and the update may only clear it, so a remaining 1 means that no
        // correction was too large.
        ctx.iter.photosConverged = 1;
        ctx.iter.photoSolution.assign(6, 0.0);
        // Record 1 takes the first six entries of the solution: three angles, then three
        // coordinates.
        ctx.iter.photoSolution[static_cast<size_t>(i)] = sign * factor * thresholds[i];
        KavrinOrRecord rec = PhotoAt(1, 0.1, 0.2, 0.3);
        kavrin::KavrinPhotoUpdate(ctx, rec, true);
        EXPECT_EQ(ctx.iter.photosConverged, factor <= 1.0 ? 1 : 0);
        EXPECT_EQ(rec.updateMark, -1);
        if (i >= 3) {
          // The position starts at zero, so after the update it must equal the correction exactly.
          EXPECT_EQ(rec.x0[i - 3], sign * factor * thresholds[i]);
        }
        // Updated once per pass: a second call changes nothing.
        const KavrinOrRecord before = rec;
        // The first call left updateMark at -1 for pass 1. Without this guard a photo met twice in
        // one pass would receive its correction twice.
        kavrin::KavrinPhotoUpdate(ctx, rec, true);
        EXPECT_EQ(std::memcmp(&before.angles, &rec.angles, sizeof rec.angles), 0);
      }
    }
  }
}

// The update rebuilds the angles from the rotation matrix, which yields values around zero, and
// adds 2π to those below −π/4. So −0.8 becomes 5.483 because −π/4 is −0.785, while −0.78 stays.
TEST(PassRules, AnglesAreWrappedThroughTheMatrix) {
  const struct {
    double in[3];
    double out[3];
  } cases[] = {
      {{-0.8, 0.1, 0.2}, {2 * kPi - 0.8, 0.1, 0.2}},
      {{0.1, -0.8, 0.2}, {0.1, 2 * kPi - 0.8, 0.2}},
      {{0.1, 0.2, -0.8}, {0.1, 0.2, 2 * kPi - 0.8}},
      {{5.6, 0.1, 0.2}, {5.6 - 2 * kPi, 0.1, 0.2}},        // past 1.75π: reduced
      {{5.4, 0.1, 0.2}, {5.4, 0.1, 0.2}},                  // −0.883 from the matrix, wrapped back
      {{-0.7, 0.1, -0.78}, {-0.7, 0.1, -0.78}},            // within [−π/4, 1.75π]
      {{3 * kPi / 2, 0.1, 0.2}, {3 * kPi / 2, 0.1, 0.2}},  // −π/2 from the matrix, wrapped back
  };
  for (const auto& c : cases) {
    Context ctx;
    ctx.ctx->iter.pass = 1;
    // Zero corrections, so whatever changes in the angles comes from the wrap alone.
    ctx.ctx->iter.photoSolution.assign(6, 0.0);
    KavrinOrRecord rec = PhotoAt(1, c.in[0], c.in[1], c.in[2]);
    kavrin::KavrinPhotoUpdate(*ctx.ctx, rec, true);
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(rec.angles[a], c.out[a], 1e-12) << c.in[0] << " " << c.in[1] << " " << c.in[2];
  }
}

// Runs the point update on free, partly controlled and fully controlled groups. Free coordinates
// move and are tested against the threshold; control coordinates stay put and only enter the sums.
TEST(PassRules, PointCorrectionsMoveFreeCoordinatesOnly) {
  Context c;
  RunContext& ctx = *c.ctx;
  // Groups count from 1 and 0 means no group, so group 1 uses groupFactor[0]. Its code 1 holds X;
  // code 123 of group 3 holds all three coordinates.
  ctx.par.groupCode = {1, 3, 123, 0};
  ctx.par.groupFactor[0] = {1.0, 0.0, 0.0};
  ctx.par.groupFactor[1] = {0.0, 0.0, 0.0004};  // at most 0.0005: still free
  ctx.par.groupFactor[2] = {1.0, 2.0, 0.5};
  // The limit itself is still allowed: the first case moves Z by exactly t and must not be
  // reported as too large.
  const double t = 5e-4;
  const struct {
    std::int32_t group;
    double d[3];
    bool tooLarge;
    // The coordinates counted as free and as control; together they make three in each case.
    int free, control;
  } cases[] = {
      {0, {t * (1 - 1e-6), -t * (1 - 1e-6), t}, false, 3, 0},
      {0, {t * (1 + 1e-6), 0, 0}, true, 3, 0},
      {0, {0, -t * (1 + 1e-6), 0}, true, 3, 0},
      {1, {1.0, 0, 0}, false, 2, 1},  // X is control: never moves
      {1, {0, 0, -0.001}, true, 2, 1},
      {2, {0, 0, 0.001}, true, 3, 0},
      {3, {1.0, 1.0, 1.0}, false, 0, 3},
  };
  for (const auto& cs : cases) {
    // Fresh sums for each case, so the counts and the freeTooLarge flag come from one point only.
    kavrin::KavrinUpdateSums sums;
    double xyz[3] = {10.0, 20.0, 30.0};
    kavrin::KavrinApplyPointCorrection(ctx, cs.group, xyz, cs.d, sums);
    EXPECT_EQ(sums.freeTooLarge, cs.tooLarge) << cs.group;
    // Entries 0 to 2 of the counts are free X, Y and Z; entries 3 to 5 are the same axes as
    // control.
    EXPECT_EQ(sums.count[0] + sums.count[1] + sums.count[2], cs.free);
    EXPECT_EQ(sums.count[3] + sums.count[4] + sums.count[5], cs.control);
    for (int a = 0; a < 3; ++a) {
      // Group 2 is missing here on purpose of its factor: 0.0004 leaves its Z free, so that Z must
      // move like the others.
      const bool control = cs.group == 1 ? a == 0 : cs.group == 3;
      EXPECT_EQ(xyz[a], (a + 1) * 10.0 + (control ? 0.0 : cs.d[a]));
    }
    if (cs.group == 3) {
      // Entry 4 is Y as control: a correction of 1.0 with the factor 2.0 gives 2.0.
      EXPECT_EQ(sums.sum[4], 2.0);  // weighted by the factor
    }
  }
}

// The limits belong to places in the border vector, not to the parameters: places 1 to 3 accept
// 0.0009 and refuse 0.0011, places 4 and 5 accept 1.9e-5 and refuse 2.1e-5. A group that is
// switched off moves the later parameters forward and so changes their limits.
TEST(PassRules, CalibrationThresholdsGoByPosition) {
  const struct {
    double calk;
    double x[6];  // x(1) unused, then the corrections in border order
    bool converged;
  } cases[] = {
      // c, xh, yh, K1, K2
      {0.5, {0, 0.0009, -0.0009, 0.0009, 1.9e-5, -1.9e-5}, true},
      {0.5, {0, -0.0011, 0, 0, 0, 0}, false},
      {0.5, {0, 0, 0, -0.0011, 0, 0}, false},
      {0.5, {0, 0, 0, 0, 2.1e-5, 0}, false},
      {0.5, {0, 0, 0, 0, 0, -2.1e-5}, false},
      // CALK off: xh, yh, K1, K2; K1 is compared with 0.001
      {-1.0, {0, 0, 0, 0.0009, 1.9e-5, 0}, true},
      {-1.0, {0, 0, 0, 0.0011, 0, 0}, false},
      {-1.0, {0, 0, 0, 0, 2.1e-5, 0}, false},
  };
  for (const auto& cs : cases) {
    Context c;
    RunContext& ctx = *c.ctx;
    ctx.par.NSAP = 1;
    // A negative CALK takes c out of the vector, so xh moves to x[1], K1 to x[3] and K2 to x[4].
    ctx.par.CALK = cs.calk;
    ctx.par.CALH = 0.5;
    ctx.par.CALR = 0.5;
    ctx.input.calib = {50.0, 0.0, 0.0, 0.0, 0.0};
    // Set beforehand, because the function is expected to clear the flag on a large correction.
    ctx.iter.calibConverged = 1;
    kavrin::KavrinApplyCalibration(ctx, cs.x);
    EXPECT_EQ(ctx.iter.calibConverged == 1, cs.converged)
        << cs.calk << " " << cs.x[1] << " " << cs.x[3] << " " << cs.x[4];
    if (cs.calk > 0) {
      // The comparison is exact: the correction is added once to the starting value, without
      // rounding or scaling.
      EXPECT_EQ(ctx.input.calib.c, 50.0 + cs.x[1]);
      EXPECT_EQ(ctx.input.calib.k2, cs.x[5]);
    } else {
      // c is not estimated here and must keep its value, although x[1] holds a number, which
      // belongs to xh.
      EXPECT_EQ(ctx.input.calib.c, 50.0);
      EXPECT_EQ(ctx.input.calib.xh, cs.x[1]);
      EXPECT_EQ(ctx.input.calib.k1, cs.x[3]);
    }
  }
}

// The expected nb0 is the largest n for which n * (n + 2h) fits the budget, with h = (band + nr) /
// 2 in whole numbers. For band 30 and nr 10, 607 * 647 = 392729 fits 393216, but 608 * 648 =
// 393984 does not.
TEST(PassRules, BlockLayout) {
  const struct {
    std::int32_t nbld, band, nr, budget;
    // The unknowns, 6 * nbld, are shared among the blocks and nb is rounded up to whole photos:
    // 6000 unknowns at 597 per block need 11 blocks, and 6000 / 11 = 545.5 becomes 546. An nb0 of
    // 4 cannot hold one photo's six unknowns, so that case ends with 11 and no blocks.
    std::int32_t code, nb0, blocks, nb;
  } cases[] = {
      {10, 30, 10, kavrin::kKavrinMemoryBudget, 0, 607, 2, 30},
      {1, 6, 1, kavrin::kKavrinMemoryBudget, 0, 624, 2, 6},
      {1000, 60, 1, kavrin::kKavrinMemoryBudget, 0, 597, 11, 546},
      {10, 79999, 1, kavrin::kKavrinMemoryBudget, 11, 4, 0, 0},  // h = 40000
      {5, 30, 1, 300, 0, 7, 5, 6},                               // a test budget: one photo per block
  };
  for (const auto& cs : cases) {
    Context c;
    kavrin::BlockLayout layout;
    kavrin::KavrinChooseBlockLayout(*c.ctx, cs.nbld, cs.band, cs.nr, cs.budget, layout);
    EXPECT_EQ(c.ctx->resultCode, cs.code) << cs.nbld << " " << cs.band;
    EXPECT_EQ(layout.nb0, cs.nb0);
    EXPECT_EQ(layout.blocks, cs.blocks);
    EXPECT_EQ(layout.nb, cs.nb);
  }
  // Pins the constant, since the nb0 values of the table were worked out for this budget.
  EXPECT_EQ(kavrin::kKavrinMemoryBudget, 393216);
}

// A scene written into a directory.
InputLayout Write(const EngineTestDir& dir, const Scene& s) {
  InputLayout layout;
  EXPECT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  return layout;
}

// The noise source is seeded anew in each call, so two calls give the same scene apart from maxi.
// Tests that compare whole runs depend on this.
Scene PerturbedWall(int maxi) {
  Noise noise(5);
  Scene s = WallBlockD(noise);
  s.job.maxi = maxi;
  return s;
}

// Compares the complete list of phases with the expected one, so a phase that is added, missing or
// out of order fails. The number beside a phase is the pass counter, which goes up between
// PassStart and Solved.
TEST(PassRules, PassSequences) {
  using P = std::vector<std::pair<RunPhase, std::int32_t>>;
  const struct {
    const char* what;
    int maxi;
    // Selects the input that EngineTestDir writes itself; maxi is then not applied to it.
    bool noiseFree;
    // The place of AdjOpen shows why a pass is the final one. After convergence it comes before
    // PassStart; when MAXI is reached it comes after PassStart. The final pass has no Update.
    P phases;
  } cases[] = {
      {"MAXI 1: one pass, no update",
       1,
       false,
       {{RunPhase::Init, 0},
        {RunPhase::Iterate, 0},
        {RunPhase::PassStart, 0},
        {RunPhase::AdjOpen, 0},
        {RunPhase::Solved, 1},
        {RunPhase::Results, 1}}},
      {"MAXI 2: the second pass is final without convergence",
       2,
       false,
       {{RunPhase::Init, 0},
        {RunPhase::Iterate, 0},
        {RunPhase::PassStart, 0},
        {RunPhase::Solved, 1},
        {RunPhase::Update, 1},
        {RunPhase::Updated, 1},
        {RunPhase::PassStart, 1},
        {RunPhase::AdjOpen, 1},
        {RunPhase::Solved, 2},
        {RunPhase::Results, 2}}},
      {"convergence after the first update",
       9,
       true,
       {{RunPhase::Init, 0},
        {RunPhase::Iterate, 0},
        {RunPhase::PassStart, 0},
        {RunPhase::Solved, 1},
        {RunPhase::Update, 1},
        {RunPhase::Updated, 1},
        {RunPhase::AdjOpen, 1},
        {RunPhase::PassStart, 1},
        {RunPhase::Solved, 2},
        {RunPhase::Results, 2}}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    EngineTestDir dir;
    if (cs.noiseFree) {
      dir.WriteInput();
    } else {
      Write(dir, PerturbedWall(cs.maxi));
    }
    const EngineResult r = RunEngine(dir.Path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.phases, cs.phases);
    // The result file is opened in the final pass only, whichever way that pass was reached.
    EXPECT_EQ(r.adjOpenPasses.size(), 1u);
    // A perfect fit leaves no negative sum of squares behind.
    for (const EnginePass& p : r.passes) EXPECT_GE(p.vv, 0.0);
    // Confirms that the second pass was final because of the limit and not because the photos had
    // converged.
    if (!cs.noiseFree && cs.maxi == 2) {
      EXPECT_EQ(r.passes[0].photosConverged, 0);
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
  }
}

// Calls Kavrin22 several times on one context, because the rule concerns what a later pass does
// with the figure of an earlier one.
TEST(PassRules, MlFollowsThePassThatHasNoMisclosures) {
  Context c;
  RunContext& ctx = *c.ctx;
  // Two photos bring the 12 unknowns of the redundancy below.
  ctx.par.NBLD = 2;
  kavrin::ObservationState& in = ctx.input;
  in.imageCount = 40;
  in.controlCount = 6;
  in.pointUnknownCount = 30;
  in.ll = 1.8e-4;  // redundancy 40 + 6 − 12 − 30 = 4
  kavrin::Kavrin22(ctx);
  ASSERT_FALSE(kavrin::Failed(ctx));
  EXPECT_DOUBLE_EQ(ctx.iter.ml, std::sqrt(1.8e-4 / 4));
  // sqrt(1.8e-4 / 4) is 0.0067082, shown with five decimals in a field ten characters wide.
  EXPECT_STREQ(ctx.message.Field(4), "   0.00671");
  // A later pass that fits exactly: m_l is 0 beside its σ0 of 0.
  in.ll = 0.0;
  kavrin::Kavrin22(ctx);
  EXPECT_EQ(ctx.iter.ml, 0.0);
  EXPECT_STREQ(ctx.message.Field(4), "   0.00000");
  // A pass without image observations keeps the figures before it.
  in.ll = 1.8e-4;
  // Brings back a figure other than zero first; otherwise a kept value could not be told from a
  // newly computed 0.
  kavrin::Kavrin22(ctx);
  // With no images the redundancy would be 0 + 6 − 12 − 30 = −36, from which no figure can be
  // formed.
  in.imageCount = 0;
  in.ll = 0.0;
  kavrin::Kavrin22(ctx);
  EXPECT_DOUBLE_EQ(ctx.iter.ml, std::sqrt(1.8e-4 / 4));
}

// With all points as control, no point coordinate is free to move, so the point flag must stay at
// 1 in each updating pass while the photos still change.
TEST(PassRules, OnlyControlPointsNeverClearThePointFlag) {
  Noise noise(11);
  Scene s = SmallPair(noise);
  std::vector<int> all;
  for (int i = 0; i < static_cast<int>(s.points.size()); ++i) all.push_back(i);
  SetControl(s, all, 123);
  s.job.maxi = 6;
  Perturb(s, 0.05, 0.01, 0.0, noise);
  EngineTestDir dir;
  Write(dir, s);
  const EngineResult r = RunEngine(dir.Path());
  ASSERT_EQ(r.code, 0);
  int updates = 0, photosMoving = 0;
  for (const EnginePass& p : r.passes) {
    // The final pass makes no update, so its flags say nothing about corrections.
    if (!p.updated) continue;
    ++updates;
    EXPECT_EQ(p.pointsConverged, 1);
    photosMoving += p.photosConverged == 0;
  }
  EXPECT_GE(updates, 2);
  // Shows that the start was really disturbed; with photos already at rest the test would prove
  // little.
  EXPECT_GE(photosMoving, 1);
}

// Records the directory listing at each PassStart and Solved, to see when the files of the first
// pass give way to their successors.
TEST(PassRules, InputFilesOfTheFirstPassAreGoneAfterIt) {
  EngineTestDir dir;
  Write(dir, PerturbedWall(4));
  std::vector<std::set<std::string>> seen;
  kavrin::TestOverrides overrides;
  overrides.onPhase = [&](RunContext&, RunPhase phase, std::int32_t) {
    if (phase == RunPhase::Solved || phase == RunPhase::PassStart) seen.push_back(dir.Names());
  };
  const EngineResult r = RunEngine(dir.Path(), overrides);
  ASSERT_EQ(r.code, 0);
  // The first two listings come from the first pass; the third makes sure that a later pass is
  // looked at too.
  ASSERT_GE(seen.size(), 3u);
  // The first listing is taken at the first PassStart, before anything is consumed.
  EXPECT_TRUE(seen[0].count("KAVRIN.OR") && seen[0].count("KAVRIN.GPS") && seen[0].count("KAVRIN.IMS"));
  // From the first Solved on, "KAVRIN.ORU" and "KAVRIN.GPU" stand in place of "KAVRIN.OR" and
  // "KAVRIN.GPS", while "KAVRIN.IMS" stays through all listings.
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_FALSE(seen[i].count("KAVRIN.OR"));
    EXPECT_FALSE(seen[i].count("KAVRIN.GPS"));
    EXPECT_TRUE(seen[i].count("KAVRIN.IMS"));
    EXPECT_TRUE(seen[i].count("KAVRIN.ORU"));
    EXPECT_TRUE(seen[i].count("KAVRIN.GPU"));
  }
}

// ---- Errors: the run ends with its code and leaves only "KAVRIN.JCP".

// Two vertical photos above each other over 25 control points; the point
// below both on their common axis is free.
Scene VerticalPair(bool axisPointInBorder) {
  // The rays from both photos to the axis point coincide, so its height cannot be determined.
  // Depending on axisPointInBorder the singularity shows up in the elimination of the point or in
  // the border system.
  Noise noise(3);
  Scene s;
  s.camera.c = 50.0;
  s.cStart = 50.0;
  for (int k = 0; k < 2; ++k) {
    Photo p;
    p.number = 1 + k;
    p.x0[2] = 10.0 * (k + 1);
    s.photos.push_back(p);
  }
  int pn = 1;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      Point p;
      p.number = pn++;
      p.xyz[0] = -3.0 + 1.5 * i;
      p.xyz[1] = -3.0 + 1.5 * j;
      // The middle of the grid: −3.0 + 1.5 * 2 = 0 in X and in Y, right below both photos.
      const bool axis = i == 2 && j == 2;
      p.xyz[2] = axis ? 0.0 : noise.Uniform(-0.5, 0.5);
      p.code = axis ? 0 : 123;
      p.border = axis && axisPointInBorder;
      s.points.push_back(p);
    }
  ObserveAll(s, 18.0, 12.0, 0.0, noise);
  return s;
}

// Replaces the text from the first occurrence of key up to the carriage return and keeps the line
// ending. The key must occur in the text: otherwise the position is npos and std::string::replace
// throws.
std::string ReplaceLine(std::string text, const std::string& key, const std::string& line) {
  const size_t at = text.find(key);
  text.replace(at, text.find('\r', at) - at, line);
  return text;
}

// Reads all Schreiber records, lets change edit the list and writes it back in the same order. The
// unit is left rewound, so that reading starts at the first record.
void RewriteSchreiber(RunContext& ctx, const std::function<void(std::vector<std::vector<unsigned char>>&)>& change) {
  std::vector<std::vector<unsigned char>> records;
  ctx.units.Rewind(kavrin::kUnitSchreiber);
  std::vector<unsigned char> r;
  while (ctx.units.ReadRecord(kavrin::kUnitSchreiber, r) == kavrin::IoResult::Ok) records.push_back(r);
  change(records);
  // Reading has left the unit at its end; without this the changed records would follow the old
  // ones.
  ctx.units.Rewind(kavrin::kUnitSchreiber);
  for (const auto& rec : records) ctx.units.WriteRecord(kavrin::kUnitSchreiber, rec.data(), rec.size());
  // Ends the file after the last written record, which matters when change has shortened the list.
  ctx.units.EndFile(kavrin::kUnitSchreiber);
  ctx.units.Rewind(kavrin::kUnitSchreiber);
}

// Index of the first record of a size (the name record: 12 bytes and 12 doubles).
size_t FirstOfSize(const std::vector<std::vector<unsigned char>>& records, size_t size) {
  // Without a match the result is records.size(), which is no valid index; callers that index with
  // it need such a record to be present.
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].size() == size) return i;
  return records.size();
}

TEST(PassErrors, EveryErrorEndsTheRunCleanly) {
  // 12 + 12 * 8 = 108 bytes, the size by which FirstOfSize finds a name record.
  const size_t nameRecord = 12 + 12 * sizeof(double);
  const struct {
    const char* what;
    // Writes the input and, where the error has to arise during the run, installs a phase hook in
    // the overrides.
    std::function<void(EngineTestDir&, kavrin::TestOverrides&)> setUp;
    int code;
  } cases[] = {
      {"twin measurement",
       [](EngineTestDir& d, kavrin::TestOverrides&) {
         Write(d, PerturbedWall(5));
         std::string ims = d.Read("KAVRIN.IMS");
         // Puts a copy of the first image line in front of the file, so the same measurement
         // appears twice in succession.
         const std::string first = ims.substr(0, ims.find('\n') + 1);
         d.Write("KAVRIN.IMS", first + ims);
         std::string par = d.Read("KAVRIN.PAR");
         const int nbpp = std::atoi(par.substr(par.find("NBPP") + 4, 10).c_str());
         const int nopp = std::atoi(par.substr(par.find("NOPP") + 4, 10).c_str());
         // Both counts go up by one to agree with the added line, so that the run gets as far as
         // the twin itself.
         par = ReplaceLine(par, "NBPP", "NBPP " + std::to_string(nbpp + 1));
         par = ReplaceLine(par, "NOPP", "NOPP " + std::to_string(nopp + 1));
         d.Write("KAVRIN.PAR", par);
       },
       106},
      {"singular point", [](EngineTestDir& d, kavrin::TestOverrides&) { Write(d, VerticalPair(false)); }, 28},
      {"coupling beyond the band width",
       [](EngineTestDir& d, kavrin::TestOverrides&) {
         Write(d, PerturbedWall(5));
         // A band of 6 has room for the unknowns of a single photo, so a point that links two
         // photos cannot be stored.
         d.Write("KAVRIN.PAR", ReplaceLine(d.Read("KAVRIN.PAR"), "BAND", "BAND         6"));
       },
       113},
      {"no control and no distance",
       [](EngineTestDir& d, kavrin::TestOverrides&) {
         Noise noise(1);
         Write(d, SmallPair(noise));
       },
       4},
      {"singular border system",
       [](EngineTestDir& d, kavrin::TestOverrides&) {
         // The same geometry as in the singular point case, but the point now sits in the border,
         // so the failure is reported as 30 instead of 28.
         Write(d, VerticalPair(true));
         d.Write("KAVRIN.PAR", ReplaceLine(d.Read("KAVRIN.PAR"), "NPTP", "NPTP         3"));
       },
       30},
      {"Schreiber record of another photo",
       [nameRecord](EngineTestDir& d, kavrin::TestOverrides& o) {
         Write(d, PerturbedWall(5));
         o.onPhase = [](RunContext& ctx, RunPhase phase, std::int32_t) {
           // At Update the solution has written its records and the update has not yet read them,
           // so a change made here is what the update finds.
           if (phase != RunPhase::Update) return;
           // Flips one bit in the first byte of the first record, enough to make it disagree with
           // the photo being updated.
           RewriteSchreiber(ctx, [](auto& records) { records[0][0] ^= 1; });
         };
       },
       44},
      {"Schreiber record of another point",
       [nameRecord](EngineTestDir& d, kavrin::TestOverrides& o) {
         Write(d, PerturbedWall(5));
         o.onPhase = [nameRecord](RunContext& ctx, RunPhase phase, std::int32_t) {
           if (phase != RunPhase::Update) return;
           // Byte 11 is the last character of the 12-character name, so the record appears to
           // belong to a different point.
           RewriteSchreiber(ctx, [nameRecord](auto& records) { records[FirstOfSize(records, nameRecord)][11] ^= 1; });
         };
       },
       45},
      {"Schreiber border record",
       [nameRecord](EngineTestDir& d, kavrin::TestOverrides& o) {
         Noise noise(77);
         Scene s = RingBlockB(noise);
         s.job.maxi = 3;
         Write(d, s);
         o.onPhase = [nameRecord](RunContext& ctx, RunPhase phase, std::int32_t) {
           if (phase != RunPhase::Update) return;
           // The record changed is the one that follows the first name record.
           RewriteSchreiber(ctx, [nameRecord](auto& records) { records[FirstOfSize(records, nameRecord) + 1][0] = 7; });
         };
       },
       46},
      {"Schreiber file cut short",
       [](EngineTestDir& d, kavrin::TestOverrides& o) {
         Write(d, PerturbedWall(5));
         o.onPhase = [](RunContext& ctx, RunPhase phase, std::int32_t) {
           if (phase != RunPhase::Update) return;
           // Drops the second half of the records, so the update runs into the end of the file.
           RewriteSchreiber(ctx, [](auto& records) { records.resize(records.size() / 2); });
         };
       },
       46},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    EngineTestDir dir;
    kavrin::TestOverrides overrides;
    cs.setUp(dir, overrides);
    const EngineResult r = RunEngine(dir.Path(), overrides);
    EXPECT_EQ(r.code, cs.code);
    // The same file is left whether the error came from the input, the solution or the update.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
  }
}

// Sizes that the input files cannot hold are refused before anything is
// sized by them (117, with the value in the input-error text); without
// photos or band the run ends with 11 as before.
TEST(PassErrors, AbsurdSizesEndWithACode) {
  const struct {
    const char* key;
    const char* line;
    int code;
    const char* text;
  } cases[] = {
      {"NBPP", "NBPP 2147483647", 117, "NBPP 2147483646: KAVRIN.IMS"},
      {"NOPP", "NOPP 2000000000", 117, "NOPP 2000000000: KAVRIN.IMS"},
      {"NOPP", "NOPP  400000000", 117, "NOPP 400000000: KAVRIN.IMS"},
      {"BAND", "BAND 2000000000", 117, "BAND 2000000000: the band holds at most the 6 * NBLD = 30 photo unknowns"},
      {"BAND", "BAND        31", 117, "BAND 31"},
      {"NBLD", "NBLD         6", 117, "NBLD 6: KAVRIN.OR holds 5 records"},
      {"BAND", "BAND         0", 11, ""},
      {"NBLD", "NBLD         0", 11, ""},
      {"NBLD", "NBLD        -5", 11, ""},
  };
  // ru_maxrss is the peak of the process, so memory that was used and released again still shows
  // in the difference.
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.line);
    EngineTestDir dir;
    Write(dir, PerturbedWall(3));
    dir.Write("KAVRIN.PAR", ReplaceLine(dir.Read("KAVRIN.PAR"), cs.key, cs.line));
    // Calls Run directly, because the text of the input error is read from the report.
    kavrin::RunOptions options;
    options.engineDirectory = dir.Path();
    kavrin::RunReport report;
    EXPECT_EQ(kavrin::Run(options, &report), cs.code);
    // rfind with start 0 matches only at the beginning, so the expected text is a prefix and the
    // rest of the message may vary.
    EXPECT_EQ(report.inputErrorText.rfind(cs.text, 0), 0u) << report.inputErrorText;
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
  }
  // Nothing was sized by the absurd values.
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  // Linux gives ru_maxrss in KiB, so the limit is 200 MiB for all cases together.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "KiB";
}

// The per-point work is sized by what the points have: a NOPP (and NBPP)
// far above the largest point, up to what the file could hold, allocates
// and clears what the true one does, and gives the same result file.
TEST(PassSizes, PointWorkFollowsThePointsNotNopp) {
  // The sizes of the four work areas; the defaulted comparison covers all of them.
  struct Sizes {
    std::size_t slots = 0, errorEquations = 0, schreiber = 0, cache = 0;
    bool operator==(const Sizes&) const = default;
  };
  // Runs the same scene with the given count lines, where a null pointer leaves the original line.
  // Returns the sizes and hands the result file back through adj.
  auto run = [](const std::string* noppLine, const std::string* nbppLine, std::string& adj) {
    EngineTestDir dir;
    Write(dir, PerturbedWall(3));
    std::string par = dir.Read("KAVRIN.PAR");
    if (noppLine) par = ReplaceLine(par, "NOPP", *noppLine);
    if (nbppLine) par = ReplaceLine(par, "NBPP", *nbppLine);
    dir.Write("KAVRIN.PAR", par);
    Sizes sizes;
    kavrin::TestOverrides overrides;
    overrides.onPhase = [&](RunContext& ctx, RunPhase phase, std::int32_t) {
      // Iterate comes once, before the first pass, so the sizes are those with which the passes
      // begin.
      if (phase != RunPhase::Iterate) return;
      sizes = {ctx.input.slots.size(), ctx.input.errorEquations.size(), ctx.iter.schreiber.size(),
               ctx.input.cache.records.size()};
    };
    EXPECT_EQ(RunEngine(dir.Path(), overrides).code, 0);
    adj = dir.Read("KAVRIN.ADJ");
    return sizes;
  };
  std::string trueAdj, falseAdj;
  const Sizes truth = run(nullptr, nullptr, trueAdj);
  // What "KAVRIN.IMS" could hold: its bytes over the shortest line.
  EngineTestDir probe;
  Write(probe, PerturbedWall(3));
  // Whole division by the shortest line gives the largest count the file could hold: 2900 bytes
  // would allow 100. A larger value might be refused as input error and never reach the
  // allocation.
  const long bound = probe.Size("KAVRIN.IMS") / 29;
  // Pads the number to ten columns behind the key: 1234 gets six spaces.
  const std::string nopp = "NOPP" + std::string(10 - std::to_string(bound).size(), ' ') + std::to_string(bound);
  const std::string nbpp = "NBPP" + std::string(10 - std::to_string(bound).size(), ' ') + std::to_string(bound);
  const Sizes inflated = run(&nopp, &nbpp, falseAdj);
  EXPECT_TRUE(inflated == truth) << inflated.slots << " " << inflated.schreiber << " against " << truth.slots << " "
                                 << truth.schreiber;
  // Two empty files would also compare equal, so the result must have content.
  EXPECT_FALSE(trueAdj.empty());
  EXPECT_TRUE(falseAdj == trueAdj);
}

// ---- The progress channel in a run.

struct Sink : kavrin::ProgressSink {
  std::string dir;
  std::vector<std::string> files;
  std::vector<std::string> expected;
  std::function<void(int)> onCall;
  // Reads the message file during the call, since a later update replaces it and the end of the
  // run removes it. The text expected for the same block is stored at the same index.
  void MessageFileWritten(const kavrin::MessageBlock& block) override {
    std::ifstream in(dir + "/KAVRIN.MSG", std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    expected.push_back(kavrin::KavrinMessageFileText(block));
    // Called after the file is recorded, so the number passed on starts at 1.
    if (onCall) onCall(static_cast<int>(files.size()));
  }
};

TEST(ProgressChannel, OneCompleteMessagePerUpdate) {
  EngineTestDir dir;
  Write(dir, PerturbedWall(10));
  Sink sink;
  sink.dir = dir.Path();
  const EngineResult r = RunEngine(dir.Path(), {}, &sink);
  ASSERT_EQ(r.code, 0);
  int updates = 0;
  for (const EnginePass& p : r.passes) updates += p.updated;
  ASSERT_GE(updates, 2);
  // Also rules out a message from the final pass, which has no update to report.
  ASSERT_EQ(sink.files.size(), static_cast<size_t>(updates));  // none in the final pass
  for (size_t i = 0; i < sink.files.size(); ++i) {
    EXPECT_EQ(sink.files[i], sink.expected[i]);
    size_t lines = 0;
    for (char ch : sink.files[i]) lines += ch == '\n';
    EXPECT_EQ(lines, 14u);
    // Line 7: the iteration counter after the pass.
    EXPECT_NE(sink.files[i].find(std::string("        ") + std::to_string(i + 1) + '\0' + "\n"), std::string::npos);
  }
  // The messages start after the first update: counter 1 in the first.
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
}

TEST(ProgressChannel, RemovedFileStopsTheRunAtTheSecondUpdate) {
  EngineTestDir dir;
  Write(dir, PerturbedWall(10));
  Sink sink;
  sink.dir = dir.Path();
  // The file is removed after the first message has been read. The second update finds it gone and
  // stops with 104, before the sink is called again.
  sink.onCall = [&](int call) {
    if (call == 1) ::unlink(dir.File("KAVRIN.MSG").c_str());
  };
  const EngineResult r = RunEngine(dir.Path(), {}, &sink);
  EXPECT_EQ(r.code, 104);
  EXPECT_EQ(sink.files.size(), 1u);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(ProgressChannel, RemovedBeforeTheFirstMessageChangesNothing) {
  EngineTestDir dir;
  Write(dir, PerturbedWall(10));
  Sink sink;
  sink.dir = dir.Path();
  kavrin::TestOverrides overrides;
  overrides.onPhase = [&](RunContext&, RunPhase phase, std::int32_t pass) {
    // The first Update comes before the first message, so a file missing at this point is not
    // taken as a request to stop.
    if (phase == RunPhase::Update && pass == 1) ::unlink(dir.File("KAVRIN.MSG").c_str());
  };
  const EngineResult r = RunEngine(dir.Path(), overrides, &sink);
  EXPECT_EQ(r.code, 0);
  EXPECT_GE(sink.files.size(), 2u);
}

TEST(ProgressChannel, CancelEndsTheRunWith85) {
  EngineTestDir dir;
  Write(dir, PerturbedWall(10));
  std::atomic<bool> cancel{false};
  Sink sink;
  sink.dir = dir.Path();
  // Sets the flag from within the first message. The run must notice it before the next message,
  // which is why only one file is recorded.
  sink.onCall = [&](int) { cancel = true; };
  const EngineResult r = RunEngine(dir.Path(), {}, &sink, &cancel);
  EXPECT_EQ(r.code, 85);
  EXPECT_EQ(sink.files.size(), 1u);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

}  // namespace
}  // namespace kavrin_test
