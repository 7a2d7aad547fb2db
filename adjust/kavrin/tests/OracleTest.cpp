// The dense oracle adjuster on synthetic blocks: it must find the truth
// before it can judge the engine.

#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/BundleOracle.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kavrin_test {
namespace {

// Control on the points nearest to a few spread positions.
std::vector<int> SpreadPoints(const Scene& s, int count) {
  // Spreads a 3 by 3 grid of targets over the extent of the points seen at least twice and takes
  // the nearest such point for each target. The results are indexes into s.points, so count must
  // not exceed the number of points with two observations.
  std::vector<int> counts = ObservationCounts(s), chosen;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (size_t i = 0; i < s.points.size(); ++i)
    if (counts[i] > 1)
      for (int a = 0; a < 2; ++a)
        lo[a] = std::min(lo[a], s.points[i].xyz[a]), hi[a] = std::max(hi[a], s.points[i].xyz[a]);
  for (int k = 0; k < count; ++k) {
    // The grid is walked row by row: k = 5 gives fx = 1 and fy = 0.5. From k = 9 on the targets
    // repeat.
    const double fx = (k % 3) / 2.0, fy = ((k / 3) % 3) / 2.0;
    const double tx = lo[0] + fx * (hi[0] - lo[0]), ty = lo[1] + fy * (hi[1] - lo[1]);
    int best = -1;
    double bd = 1e300;
    for (size_t i = 0; i < s.points.size(); ++i) {
      // Skipping the chosen points keeps the result free of duplicates, also when two targets
      // share their nearest point.
      if (counts[i] < 2 || std::find(chosen.begin(), chosen.end(), static_cast<int>(i)) != chosen.end()) continue;
      const double d = std::hypot(s.points[i].xyz[0] - tx, s.points[i].xyz[1] - ty);
      if (d < bd) bd = d, best = static_cast<int>(i);
    }
    chosen.push_back(best);
  }
  return chosen;
}

struct Outcome {
  OracleReport last;
  int iterations = 0;
  double maxPointError = 0.0, rmsPointError = 0.0;
};

// Writes the start scene to files, lets the oracle iterate on them and measures the adjusted
// points against the truth. The checks are EXPECT because a gtest ASSERT cannot stand in a
// function that returns a value.
Outcome Adjust(const Scene& start, const Scene& truth, int maxIter) {
  EngineTestDir dir;
  InputLayout layout;
  EXPECT_TRUE(WriteInputFiles(start, dir.Path(), layout));
  BundleOracle oracle;
  std::string error;
  EXPECT_TRUE(oracle.Load(dir.Path(), &error)) << error;
  Outcome out;
  for (int it = 0; it < maxIter; ++it) {
    out.last = oracle.Iterate();
    // Counts the iterations done, so a run that uses them all returns maxIter. A result below
    // maxIter proves that the break was reached.
    out.iterations = it + 1;
    EXPECT_TRUE(out.last.solved);
    // Control coordinates keep a correction at the solution (they are never
    // moved), so convergence is judged on the photos.
    double mx = 0.0;
    // The photo unknowns lead the correction vector, six for each photo; the entries after them
    // are left out of the test.
    for (int u = 0; u < 6 * oracle.nbld_; ++u) mx = std::max(mx, std::fabs(out.last.corrections[u]));
    if (mx < 1e-9) break;
  }
  double sum = 0.0;
  int n = 0;
  for (size_t k = 0; k < layout.pointOrder.size(); ++k) {
    const Point& t = truth.points[layout.pointOrder[k]];
    for (int a = 0; a < 3; ++a) {
      // The oracle keeps its points in file order and shifted by mss_. pointOrder leads back to
      // the scene's index, and adding mss_ returns to the scene's coordinates.
      const double e = oracle.points_[k].xyz[a] + oracle.mss_[a] - t.xyz[a];
      out.maxPointError = std::max(out.maxPointError, std::fabs(e));
      sum += e * e;
      ++n;
    }
  }
  out.rmsPointError = std::sqrt(sum / std::max(n, 1));
  return out;
}

TEST(BundleOracle, NoisyStripBlockConvergesWithinNoise) {
  Noise noise(42);
  Scene s = StripBlock(3, 7, 50.0, 12.0, noise);
  const double sigma = 0.003;  // mm; one mm in the image is about one metre
  ObserveAll(s, 18.0, 12.0, sigma, noise);
  SetControl(s, SpreadPoints(s, 9), 123);
  // Copied after the control is set but before Perturb, so the truth has the same points and
  // control as the start and differs only by the perturbation.
  const Scene truth = s;
  Perturb(s, 1.0, 0.01, 0.5, noise);
  const Outcome out = Adjust(s, truth, 20);
  EXPECT_LT(out.iterations, 20);
  EXPECT_GT(out.last.f, 400);
  // The estimate must recover the noise put into the images: between 0.0027 and 0.0033.
  EXPECT_NEAR(out.last.sigma0, sigma, 0.1 * sigma);
  EXPECT_LT(out.rmsPointError, 0.02);
  EXPECT_LT(out.maxPointError, 0.1);
}

TEST(BundleOracle, NoiseFreeStripBlockReturnsToTheTruth) {
  Noise noise(7);
  Scene s = StripBlock(2, 4, 50.0, 12.0, noise);
  SetControl(s, SpreadPoints(s, 6), 123);
  const Scene truth = s;
  Perturb(s, 1.0, 0.01, 0.5, noise);
  const Outcome out = Adjust(s, truth, 20);
  EXPECT_LT(out.maxPointError, 1e-5 * 60.0);  // block extent about 60 m
}

TEST(BundleOracle, NoiseFreeCalibratedRingRecoversTheCamera) {
  Noise noise(3);
  Scene s = ConvergentRing(12, 10.0, noise);
  s.job.calk = 0.0;  // all three groups estimated without constraint
  s.job.calh = 0.0;
  s.job.calr = 0.0;
  SetControl(s, {0, 5, 30, 35, 72, 77, 102, 107}, 123);
  const Scene truth = s;
  Perturb(s, 0.1, 0.005, 0.05, noise);
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  BundleOracle oracle;
  ASSERT_TRUE(oracle.Load(dir.Path()));
  ASSERT_EQ(oracle.ncal_, 5);
  int iterations = 0;
  // The loop is written out here because the camera values are read from the oracle itself, which
  // Adjust does not return. A break leaves iterations below 30; running out leaves it at 30.
  for (; iterations < 30; ++iterations) {
    const OracleReport rep = oracle.Iterate();
    ASSERT_TRUE(rep.solved);
    double mx = 0.0;
    for (int u = 0; u < 6 * oracle.nbld_; ++u) mx = std::max(mx, std::fabs(rep.corrections[u]));
    if (mx < 1e-10) break;
  }
  EXPECT_LT(iterations, 30);
  EXPECT_NEAR(oracle.c_, truth.camera.c, 1e-3);
  EXPECT_NEAR(oracle.xh_, truth.camera.xh, 1e-3);
  EXPECT_NEAR(oracle.yh_, truth.camera.yh, 1e-3);
  EXPECT_NEAR(oracle.k1_, truth.camera.k1, 1e-6);
  EXPECT_NEAR(oracle.k2_, truth.camera.k2, 1e-8);
}

TEST(BundleOracle, RowsOfPlainPhotosAreTheDerivativesOfTheModel) {
  Noise noise(5);
  Scene s = SmallPair(noise);
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  BundleOracle oracle;
  ASSERT_TRUE(oracle.Load(dir.Path()));
  // Misclosure as a function of one unknown, by central differences.
  auto misclosure = [&](BundleOracle& o, int point, int k, int axis) {
    // Column 6 of a row holds the misclosure, between the six photo columns and the three point
    // columns.
    OracleRow rx, ry;
    o.ImageRows(point, k, rx, ry);
    return axis == 0 ? rx.col[6] : ry.col[6];
  };
  const double h = 1e-6;
  for (int point = 0; point < 3; ++point) {
    OracleRow rx, ry;
    // The analytic rows are taken once, before any unknown is shifted.
    ASSERT_TRUE(oracle.ImageRows(point, 0, rx, ry));
    const int rec = oracle.points_[point].obs[0].record;
    for (int u = 0; u < 9; ++u) {
      // Unknowns 0 to 2 are the angles, 3 to 5 the photo position and 6 to 8 the point. Record
      // numbers start at 1, hence rec - 1.
      double* target = u < 3   ? &oracle.photos_[rec - 1].angles[u]
                       : u < 6 ? &oracle.photos_[rec - 1].x0[u - 3]
                               : &oracle.points_[point].xyz[u - 6];
      // Restoring the saved value is exact, whereas adding and subtracting h would leave rounding
      // errors for the next unknown.
      const double keep = *target;
      double fd[2];
      for (int axis = 0; axis < 2; ++axis) {
        *target = keep + h;
        // The photo stores its matrix beside the angles, so a changed angle takes effect only once
        // the matrix is rebuilt.
        if (u < 3) RotationFromAngles(oracle.photos_[rec - 1].angles, oracle.photos_[rec - 1].m);
        const double plus = misclosure(oracle, point, 0, axis);
        *target = keep - h;
        if (u < 3) RotationFromAngles(oracle.photos_[rec - 1].angles, oracle.photos_[rec - 1].m);
        const double minus = misclosure(oracle, point, 0, axis);
        *target = keep;
        // The matrix must go back together with the angle, or the next axis and the next unknown
        // would start from a rotated photo.
        if (u < 3) RotationFromAngles(oracle.photos_[rec - 1].angles, oracle.photos_[rec - 1].m);
        fd[axis] = -(plus - minus) / (2 * h);  // the rows hold d(computed)
      }
      // Steps over the misclosure: u = 5 stays in column 5, u = 6 goes to column 7.
      const int col = u < 6 ? u : u + 1;
      // The tolerance is relative for derivatives above 1 and absolute below, so entries near zero
      // do not demand impossible precision.
      EXPECT_NEAR(rx.col[col], fd[0], 1e-6 * std::max(1.0, std::fabs(fd[0]))) << point << " " << u;
      EXPECT_NEAR(ry.col[col], fd[1], 1e-6 * std::max(1.0, std::fabs(fd[1]))) << point << " " << u;
    }
  }
}

}  // namespace
}  // namespace kavrin_test
