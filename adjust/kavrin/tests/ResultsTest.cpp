// The result file of the final pass against the oracle's final quantities,
// on the strip block, the calibrated ring and the strip block with distances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/BundleOracle.h"
#include "adjust/kavrin/tests/support/OracleResults.h"
#include "adjust/kavrin/tests/support/OracleRun.h"

namespace kavrin_test {
namespace {

double Extent(const BundleOracle& o) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const BundleOracle::Point& p : o.points_)
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p.xyz[a]), hi[a] = std::max(hi[a], p.xyz[a]);
  return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// Largest differences seen, as fractions of their tolerance.
struct Worst {
  double value = 0.0;
  std::string where;
  void Note(double d, const std::string& what) {
    if (d > value) value = d, where = what;
  }
};

void ExpectRel(double engine, double oracle, double tol, const std::string& what, Worst& worst) {
  const double d = std::fabs(engine - oracle) / std::max(std::fabs(oracle), 1e-300);
  worst.Note(d / tol, what);
  EXPECT_LE(d, tol) << what << ": " << engine << " vs " << oracle;
}

// Notes the difference as a fraction of the tolerance.
void ExpectAbs(double engine, double oracle, double tol, const std::string& what, Worst& worst) {
  const double d = std::fabs(engine - oracle);
  worst.Note(d / tol, what);
  EXPECT_LE(d, tol) << what << ": " << engine << " vs " << oracle;
}

// M = Ry(φ′)·Rx(ω′)·Rz(κ′), column by column.
void MatrixOfResultAngles(const double a[3], double m[9]) {
  const double so = std::sin(a[0]), co = std::cos(a[0]);
  const double sp = std::sin(a[1]), cp = std::cos(a[1]);
  const double sk = std::sin(a[2]), ck = std::cos(a[2]);
  // Rx·Rz first, then Ry on the left.
  const double rxrz[9] = {ck, co * sk, so * sk, -sk, co * ck, so * ck, 0.0, -so, co};  // column by column
  const double ry[9] = {cp, 0.0, -sp, 0.0, 1.0, 0.0, sp, 0.0, cp};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += ry[3 * k + i] * rxrz[3 * j + k];
      m[3 * j + i] = s;
    }
}

struct Block {
  EngineTestDir dir;
  InputLayout layout;
  BundleOracle oracle;
};

// m_l comes from the misclosures at the start values of the final pass,
// which carry the rounding of the earlier solutions; on the calibrated ring
// (condition of the normal matrix near 5e16) that is some 2e-10.
void CompareWithOracle(const Scene& scene, double mlTolerance = 1e-10) {
  Block b;
  ASSERT_TRUE(WriteInputFiles(scene, b.dir.Path(), b.layout));
  std::string error;
  ASSERT_TRUE(b.oracle.Load(b.dir.Path(), &error)) << error;
  const double extent = Extent(b.oracle);
  const std::vector<OraclePass> passes = RunOracle(b.oracle, scene.job.maxi);
  const OracleFinal o = FinalResults(b.oracle, passes);
  ASSERT_TRUE(o.ok) << o.error;
  const EngineResult e = RunEngine(b.dir.Path());

  ASSERT_EQ(e.code, 0);
  kavrin::AdjResult adj;
  ASSERT_TRUE(kavrin::ReadAdjFile(b.dir.File("KAVRIN.ADJ"), adj, &error)) << error;

  Worst sig, red, res, cal, corr, other;
  // Summary.
  EXPECT_EQ(adj.summary.passes, o.passes);
  EXPECT_EQ(adj.summary.unknowns, o.unknowns);
  EXPECT_EQ(adj.summary.redundancy, o.f);
  ExpectRel(adj.summary.sigma0, o.sigma0, 1e-10, "sigma0", other);
  ExpectRel(adj.summary.ml, o.ml, mlTolerance, "m_l", other);
  // The root mean squares of a converged update are tiny: their agreement
  // is bounded by the rounding of the unknowns, some 1e-12 of the extent.
  for (int i = 0; i < 6; ++i) {
    ExpectAbs(adj.summary.rms[i], o.rms[i], std::max(1e-8 * o.rms[i], 1e-12 * extent), "rms " + std::to_string(i),
              other);
  }
  // Distances.
  ASSERT_EQ(adj.distances.size(), o.distances.size());
  for (size_t i = 0; i < o.distances.size(); ++i) {
    EXPECT_EQ(adj.distances[i].kind, o.distances[i].kind);
    EXPECT_EQ(adj.distances[i].first, o.distances[i].first);
    EXPECT_EQ(adj.distances[i].second, o.distances[i].second);
    EXPECT_EQ(adj.distances[i].observed, o.distances[i].observed);
    ExpectAbs(adj.distances[i].residual, o.distances[i].residual, 1e-8 * extent, "distance residual", res);
  }
  // Photos.
  ASSERT_EQ(adj.photos.size(), o.photos.size());
  for (size_t j = 0; j < o.photos.size(); ++j) {
    const kavrin::AdjPhoto& ep = adj.photos[j];
    const OracleFinalPhoto& op = o.photos[j];
    const std::string what = "photo " + std::to_string(j + 1);
    EXPECT_EQ(ep.name, op.name);
    EXPECT_EQ(ep.number, op.number);
    ExpectRel(ep.c, op.c, 1e-8, what + " c", other);
    for (int a = 0; a < 3; ++a) {
      ExpectAbs(ep.x0[a], op.x0[a], 1e-8 * extent, what + " centre", other);
      ExpectAbs(ep.angles[a], op.angles[a], 1e-8, what + " angle", other);
    }
    for (int k = 0; k < 9; ++k) ExpectAbs(ep.m[k], op.m[k], 1e-8, what + " matrix", other);
    // The result angles rebuild the matrix.
    double rebuilt[9];
    MatrixOfResultAngles(ep.angles, rebuilt);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(rebuilt[k], ep.m[k], 1e-12) << what;
    for (double p : ep.placeholders) EXPECT_EQ(p, 1.0);
  }
  // Points and their observations.
  ASSERT_EQ(adj.points.size(), o.points.size());
  for (size_t i = 0; i < o.points.size(); ++i) {
    const kavrin::AdjPoint& ep = adj.points[i];
    const OracleFinalPoint& op = o.points[i];
    const std::string what = "point " + op.name;
    ASSERT_EQ(ep.name, op.name);
    EXPECT_EQ(ep.pointClass, op.pointClass) << what;
    EXPECT_EQ(ep.photoCount, op.photoCount) << what;
    for (int a = 0; a < 3; ++a) {
      ExpectAbs(ep.xyz[a], op.xyz[a], 1e-8 * extent, what + " xyz", other);
      ExpectAbs(ep.corrections[a], op.corrections[a], 1e-10 * extent, what + " correction", other);
      ExpectRel(ep.sigma[a], op.sigma[a], 1e-8, what + " sigma", sig);
    }
    ASSERT_EQ(ep.observations.size(), op.observations.size()) << what;
    for (size_t k = 0; k < op.observations.size(); ++k) {
      const kavrin::AdjImageObs& eo = ep.observations[k];
      const OracleFinalObs& oo = op.observations[k];
      EXPECT_EQ(eo.photo, oo.photo);
      for (int xy = 0; xy < 2; ++xy) {
        EXPECT_EQ(eo.measured[xy], oo.measured[xy]);
        // Relative to the residuals' own scale σ0, and to 1 for the
        // redundancy numbers (values near 0 carry only rounding).
        ExpectAbs(eo.residuals[xy], oo.residuals[xy], 1e-8 * std::max(std::fabs(oo.residuals[xy]), o.sigma0),
                  what + " residual", res);
        ExpectAbs(eo.redundancy[xy], oo.redundancy[xy], 1e-8, what + " redundancy", red);
      }
    }
  }
  // Camera.
  EXPECT_EQ(adj.hasCamera, o.hasCamera);
  if (adj.hasCamera && o.hasCamera) {
    const kavrin::AdjCamera& ec = adj.camera;
    const OracleFinalCamera& oc = o.camera;
    EXPECT_EQ(ec.r0, oc.r0);
    EXPECT_EQ(ec.calk, oc.calk);
    EXPECT_EQ(ec.calh, oc.calh);
    EXPECT_EQ(ec.calr, oc.calr);
    ExpectRel(ec.c, oc.c, 1e-8, "camera c", cal);
    for (int k = 0; k < 5; ++k) {
      if (oc.values[k] == 0.0) {
        EXPECT_EQ(ec.values[k], 0.0);
      } else {
        ExpectRel(ec.values[k], oc.values[k], 1e-8, "camera value", cal);
      }
      if (oc.sigma[k] == 0.0) {
        EXPECT_EQ(ec.sigma[k], 0.0);
      } else {
        ExpectRel(ec.sigma[k], oc.sigma[k], 1e-8, "camera sigma", cal);
      }
    }
    for (int k = 0; k < 25; ++k) ExpectAbs(ec.correlation[k], oc.correlation[k], 1e-8, "correlation", corr);
  }
  if (testing::Test::HasFailure())
    std::printf(
        "worst: sigma %.2e (%s), redundancy %.2e (%s), residual %.2e (%s), calibration %.2e, correlation %.2e, other "
        "%.2e (%s)\n",
        sig.value, sig.where.c_str(), red.value, red.where.c_str(), res.value, res.where.c_str(), cal.value, corr.value,
        other.value, other.where.c_str());
}

TEST(FinalPass, StripBlockAgreesWithTheOracle) {
  Noise noise(2024);
  CompareWithOracle(StripBlockA(noise));
}

TEST(FinalPass, CalibratedRingAgreesWithTheOracle) {
  Noise noise(77);
  CompareWithOracle(RingBlockB(noise), 1e-9);
}

TEST(FinalPass, StripBlockWithDistancesAgreesWithTheOracle) {
  Noise noise(99);
  CompareWithOracle(StripBlockC(noise));
}

TEST(FinalPass, StripBlockStoppedByTheIterationLimitAgreesWithTheOracle) {
  // MAXI 2: the final pass comes before convergence, so the corrections and
  // their root mean squares are large.
  Noise noise(2024);
  Scene s = StripBlockA(noise);
  s.job.maxi = 2;
  CompareWithOracle(s);
}

}  // namespace
}  // namespace kavrin_test
