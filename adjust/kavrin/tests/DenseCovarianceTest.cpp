// The accuracies of a run against the full dense covariance σ0²·N⁻¹ of the
// same linearised equations, built here from the model's own definition:
// collinearity with M = (Rx(ω)·Ry(φ)·Rz(κ))ᵀ differentiated automatically,
// the radial and principal-point corrections with x̄ = x − xh held at its
// value, control and calibration pseudo-observations and the distance, all
// relative to the image standard deviation. Nothing of the engine or of the
// test oracle computes these equations; the engine only supplies the values
// its final pass linearised at (photos, points, calibration), the input
// files and the result file.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <unsupported/Eigen/AutoDiff>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/BandBlocks.h"
#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {
namespace {

// Unknowns of one image observation: ω, φ, κ, X0, Y0, Z0, X, Y, Z, c, xh,
// yh, K1, K2.
constexpr int kLocal = 14;
using Ad = Eigen::AutoDiffScalar<Eigen::Matrix<double, kLocal, 1>>;

Ad Var(double value, int index) { return Ad(value, kLocal, index); }

// x and y computed for one observation; x̄, ȳ are observed minus the
// principal point's current value. The model carries the calibration
// correction with the image: it scales with the depth u3 and turns with κ
// about the principal axis (both factors are 1 at the current values), so
// the equations of the orientation hold the corrected image coordinates.
void Collinearity(const Ad angles[3], const Ad x0[3], const Ad p[3], const Ad cal[5], double xbar, double ybar,
                  double r0, Ad out[2]) {
  using Mat = Eigen::Matrix<Ad, 3, 3>;
  using Vec = Eigen::Matrix<Ad, 3, 1>;
  const Mat r = (Eigen::AngleAxis<Ad>(angles[0], Vec::UnitX()) * Eigen::AngleAxis<Ad>(angles[1], Vec::UnitY()) *
                 Eigen::AngleAxis<Ad>(angles[2], Vec::UnitZ()))
                    .toRotationMatrix();
  const Vec u = r.transpose() * Vec(p[0] - x0[0], p[1] - x0[1], p[2] - x0[2]);
  const double r2 = xbar * xbar + ybar * ybar, r4 = r2 * r2;
  const Ad radial = cal[3] * (r2 - r0 * r0) + cal[4] * (r4 - r0 * r0 * r0 * r0);
  const Ad dx = cal[1] + xbar * radial, dy = cal[2] + ybar * radial;
  const Ad scale = u(2).value() / u(2);
  const Ad turn = angles[2] - angles[2].value();
  out[0] = scale * (dx * cos(turn) + dy * sin(turn)) - cal[0] * u(0) / u(2);
  out[1] = scale * (dy * cos(turn) - dx * sin(turn)) - cal[0] * u(1) / u(2);
}

// The rotation of the engine's convention, plain numbers, column by column.
void EngineMatrix(const double a[3], double m[9]) {
  const Eigen::Matrix3d r =
      (Eigen::AngleAxisd(a[0], Eigen::Vector3d::UnitX()) * Eigen::AngleAxisd(a[1], Eigen::Vector3d::UnitY()) *
       Eigen::AngleAxisd(a[2], Eigen::Vector3d::UnitZ()))
          .toRotationMatrix()
          .transpose();
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) m[3 * j + i] = r(i, j);
}

struct ImageLine {
  std::string point;
  int record = 0;
  double x = 0.0, y = 0.0;
};

// The point section of "KAVRIN.IMS", read by its fixed columns.
std::vector<ImageLine> ReadImageLines(const std::string& text) {
  std::vector<ImageLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 12, "[GeodeticObs") == 0) break;
    ImageLine l;
    l.point = line.substr(0, 12);
    l.record = std::atoi(line.substr(12, 5).c_str());
    l.x = std::strtod(line.substr(17, 10).c_str(), nullptr);
    l.y = std::strtod(line.substr(27, 10).c_str(), nullptr);
    lines.push_back(l);
  }
  return lines;
}

// What the engine's final pass linearised at, and its photo cofactors.
struct FinalPassState {
  std::vector<KavrinOrRecord> photos;
  std::vector<kavrin::PointRecord> points;
  kavrin::CalibrationState calib;
  std::vector<double> photoCofactors;  // diagonal of the band part of the inverse
};

FinalPassState RunAndCapture(const std::string& dir, kavrin::AdjResult& adj) {
  FinalPassState st;
  kavrin::CalibrationState atStart;
  kavrin::TestOverrides overrides;
  overrides.onPhase = [&](kavrin::RunContext& ctx, kavrin::RunPhase phase, std::int32_t) {
    if (phase == kavrin::RunPhase::PassStart) atStart = ctx.input.calib;
    if (phase != kavrin::RunPhase::Results) return;
    const kavrin::IterationState& it = ctx.iter;
    const int nb = it.layout.nb, w = it.band + it.layout.nb;
    std::vector<double> band(static_cast<size_t>(nb) * w);
    for (int b = 1; b <= kavrin::KavrinBlockCount(it.n, nb); ++b) {
      ASSERT_EQ(ctx.units.ReadDirect(kavrin::kUnitBand, b, band.data(), band.size() * sizeof(double)),
                kavrin::IoResult::Ok);
      for (int r = 1; r <= nb && (b - 1) * nb + r <= it.n; ++r)
        st.photoCofactors.push_back(band[static_cast<size_t>(r - 1) * nb + static_cast<size_t>(r - 1)]);
    }
    st.photos = EffectivePhotos(ctx, false);
    st.points = WorkingPoints(ctx);
    st.calib = atStart;
  };
  const EngineResult r = RunEngine(dir, overrides);
  EXPECT_EQ(r.code, 0);
  std::string error;
  EXPECT_TRUE(kavrin::ReadAdjFile(dir + "/KAVRIN.ADJ", adj, &error)) << error;
  return st;
}

// A ring of 8 photos of the calibrated camera around a box of 108 points,
// 8 of them control points; c, xh, yh, K1 and K2 estimated, loosely
// constrained; one spatial distance between two new points.
Scene CalibratedRingWithDistance() {
  Noise noise(4711);
  Scene s = ConvergentRing(8, 10.0, noise);
  s.camera.r0 = 10.0;
  ObserveAll(s, 18.0, 12.0, 0.001, noise);
  s.job.calk = s.job.calh = 0.5;
  s.job.calr = 0.05;
  SetControl(s, {0, 5, 30, 35, 72, 77, 102, 107}, 123);
  AddDistance(s, 14, 93, 123, 0.0005, noise);
  s.job.maxi = 15;
  Perturb(s, 0.05, 0.003, 0.03, noise);
  return s;
}

TEST(DenseCovariance, EveryAccuracyOfARunEqualsTheDenseInverse) {
  const Scene scene = CalibratedRingWithDistance();
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(scene, dir.Path(), layout));
  const std::vector<ImageLine> lines = ReadImageLines(dir.Read("KAVRIN.IMS"));
  kavrin::AdjResult adj;
  const FinalPassState st = RunAndCapture(dir.Path(), adj);
  ASSERT_FALSE(testing::Test::HasFailure());
  ASSERT_TRUE(adj.hasCamera);

  const int nphotos = static_cast<int>(st.photos.size());
  const int npoints = static_cast<int>(st.points.size());
  const int ncal = 5;
  const int n = 6 * nphotos + 3 * npoints + ncal;
  auto photoUnknown = [](int record) { return 6 * (record - 1); };
  std::map<std::string, int> pointIndex;
  for (int i = 0; i < npoints; ++i) pointIndex[st.points[static_cast<size_t>(i)].name] = i;
  auto pointUnknown = [&](int i) { return 6 * nphotos + 3 * i; };
  const int calUnknown = 6 * nphotos + 3 * npoints;
  const double sebi = scene.job.sebi;
  const double r0 = scene.camera.r0;

  Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(n, n);
  // Image coordinates, unit weight.
  const double cal[5] = {st.calib.c, st.calib.xh, st.calib.yh, st.calib.k1, st.calib.k2};
  int observations = 0;
  for (const ImageLine& l : lines) {
    if (l.record > nphotos) continue;  // a line of a distance
    const KavrinOrRecord& photo = st.photos[static_cast<size_t>(l.record - 1)];
    const auto found = pointIndex.find(l.point);
    ASSERT_NE(found, pointIndex.end()) << l.point;
    const kavrin::PointRecord& point = st.points[static_cast<size_t>(found->second)];
    // The engine's matrix is the one these angles give.
    double m[9];
    EngineMatrix(photo.angles, m);
    for (int k = 0; k < 9; ++k) ASSERT_NEAR(m[k], photo.m[k], 1e-12);
    Ad angles[3], x0[3], p[3], c[5];
    for (int a = 0; a < 3; ++a) {
      angles[a] = Var(photo.angles[a], a);
      x0[a] = Var(photo.x0[a], 3 + a);
      p[a] = Var(point.xyz[a], 6 + a);
    }
    for (int k = 0; k < 5; ++k) c[k] = Var(cal[k], 9 + k);
    Ad xy[2];
    Collinearity(angles, x0, p, c, l.x - st.calib.xh, l.y - st.calib.yh, r0, xy);
    int index[kLocal];
    for (int a = 0; a < 6; ++a) index[a] = photoUnknown(l.record) + a;
    for (int a = 0; a < 3; ++a) index[6 + a] = pointUnknown(found->second) + a;
    for (int k = 0; k < 5; ++k) index[9 + k] = calUnknown + k;
    for (const Ad& row : xy) {
      for (int a = 0; a < kLocal; ++a)
        for (int b = 0; b < kLocal; ++b) normal(index[a], index[b]) += row.derivatives()(a) * row.derivatives()(b);
    }
    observations += 2;
  }
  EXPECT_GT(observations, 1000);
  // Control coordinates: weight (SEBI / SEO)² on each controlled axis.
  for (const Point& p : scene.points) {
    if (p.code == 0) continue;
    const auto found = pointIndex.find(Name12(p.number));
    if (found == pointIndex.end()) continue;
    const std::string digits = std::to_string(p.code);
    for (int a = 0; a < 3; ++a) {
      if (digits.find(static_cast<char>('1' + a)) == std::string::npos) continue;
      const double ratio = sebi / scene.job.seo[a];
      normal(pointUnknown(found->second) + a, pointUnknown(found->second) + a) += ratio * ratio;
    }
  }
  // Calibration: the a priori standard errors; the radial terms scaled by r0.
  {
    const double wc = sebi / scene.job.calk, wh = sebi / scene.job.calh;
    const double wk1 = static_cast<double>(0.265f) * r0 * r0 * r0 * sebi / scene.job.calr;
    const double wk2 = static_cast<double>(0.331f) * std::pow(r0, 5) * sebi / scene.job.calr;
    const double w[5] = {wc, wh, wh, wk1, wk2};
    for (int k = 0; k < 5; ++k) normal(calUnknown + k, calUnknown + k) += w[k] * w[k];
  }
  // The distance, weight (SEBI / σ)².
  ASSERT_EQ(scene.distances.size(), 1u);
  const Distance& d = scene.distances.front();
  const int a = pointIndex.at(Name12(scene.points[static_cast<size_t>(d.a)].number));
  const int b = pointIndex.at(Name12(scene.points[static_cast<size_t>(d.b)].number));
  {
    Eigen::Vector3d diff;
    for (int k = 0; k < 3; ++k)
      diff(k) = st.points[static_cast<size_t>(b)].xyz[k] - st.points[static_cast<size_t>(a)].xyz[k];
    const Eigen::Vector3d g = (sebi / d.sigma) * diff / diff.norm();
    const Eigen::Matrix3d ggt = g * g.transpose();
    normal.block<3, 3>(pointUnknown(a), pointUnknown(a)) += ggt;
    normal.block<3, 3>(pointUnknown(b), pointUnknown(b)) += ggt;
    normal.block<3, 3>(pointUnknown(a), pointUnknown(b)) -= ggt;
    normal.block<3, 3>(pointUnknown(b), pointUnknown(a)) -= ggt;
  }

  const Eigen::MatrixXd q = normal.ldlt().solve(Eigen::MatrixXd::Identity(n, n));
  const double s0 = adj.summary.sigma0;
  ASSERT_GT(s0, 0.0);
  double worst = 0.0;
  auto expectSigma = [&](double engine, int unknown, const std::string& what) {
    const double dense = s0 * std::sqrt(q(unknown, unknown));
    const double rel = std::fabs(engine - dense) / dense;
    worst = std::max(worst, rel);
    EXPECT_LE(rel, 1e-6) << what << ": engine " << engine << ", dense " << dense;
  };
  // Every point, the two ends of the distance among them.
  ASSERT_EQ(adj.points.size(), st.points.size());
  int ends = 0;
  for (int i = 0; i < npoints; ++i) {
    const kavrin::AdjPoint& p = adj.points[static_cast<size_t>(i)];
    ASSERT_EQ(p.name, st.points[static_cast<size_t>(i)].name);
    ends += i == a || i == b;
    for (int k = 0; k < 3; ++k) expectSigma(p.sigma[k], pointUnknown(i) + k, "point " + p.name);
  }
  EXPECT_EQ(ends, 2);
  // Every photo, from the engine's inverse of the reduced system.
  ASSERT_EQ(st.photoCofactors.size(), static_cast<size_t>(6 * nphotos));
  for (int j = 0; j < 6 * nphotos; ++j)
    expectSigma(s0 * std::sqrt(st.photoCofactors[static_cast<size_t>(j)]), j, "photo unknown " + std::to_string(j));
  // The calibration: c, xh, yh, K1, K2 in their slots.
  for (int k = 0; k < 5; ++k) expectSigma(adj.camera.sigma[k], calUnknown + k, "calibration " + std::to_string(k));
  RecordProperty("largest_relative_difference", std::to_string(worst));
}

}  // namespace
}  // namespace kavrin_test
