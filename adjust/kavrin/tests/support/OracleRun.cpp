/*
 * Repeats solve and update on the oracle until the corrections are small or the pass limit is
 * near, then makes one last solve. Each pass is recorded with its report, its convergence flags
 * and, if it moved anything, a copy of the photos and points. The oracle is changed in place, so
 * every solve starts from what the pass before left behind.
 */
#include "adjust/kavrin/tests/support/OracleRun.h"

#include <cmath>
#include <numbers>

#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

namespace {

// Angles of the engine matrix (column by column), outside a vertical axis.
void AnglesOf(const double m[9], double a[3]) {
  // a[0] must come first, because the line for a[1] uses it to form a non-negative cosine.
  a[0] = std::atan2(-m[5], m[8]);
  a[2] = std::atan2(-m[1], m[0]);
  a[1] = std::atan2(m[2], std::cos(a[0]) * m[8] - std::sin(a[0]) * m[5]);
}

double Wrap(double a) {
  if (a > 1.75 * std::numbers::pi) return a - 2 * std::numbers::pi;
  if (a < -0.25 * std::numbers::pi) return a + 2 * std::numbers::pi;
  return a;
}

// A correction compared with its threshold; notes how close it came.
bool Within(double d, double threshold, OraclePass& pass) {
  // A correction of 0.0009 against 0.001 gives 0.1. A tiny gap warns that rounding could tip the
  // convergence decision.
  const double gap = std::fabs(std::fabs(d) - threshold) / threshold;
  if (gap < pass.closestToThreshold) pass.closestToThreshold = gap;
  return std::fabs(d) <= threshold;
}

bool Control(const BundleOracle& o, const BundleOracle::Point& p, int axis) {
  return p.group > 0 && static_cast<float>(o.wgF_[p.group - 1][axis]) > 0.0005f;
}

}  // namespace

std::vector<OraclePass> RunOracle(BundleOracle& o, int maxi) {
  std::vector<OraclePass> passes;
  bool finalPass = false;
  for (int k = 0;; ++k) {
    // With maxi = 1 the first pass is already final; with 5, the pass at k = 4 is.
    if (k >= maxi - 1) finalPass = true;
    OraclePass pass;
    pass.final = finalPass;
    pass.report = o.Iterate(false);
    if (!pass.report.solved) {
      passes.push_back(pass);
      return passes;
    }
    const std::vector<double>& x = pass.report.corrections;
    // The calibration moves in every pass, the final one too; its
    // thresholds go by position.
    int position = 0;
    // Without c, the positions are xh 0, yh 1, k1 2 and k2 3, so k1 is then held to 0.001 and k2
    // to 2e-5.
    auto correct = [&](double& value) {
      const double d = x[o.CalibUnknown(position)];
      value += d;
      if (!Within(d, position < 3 ? 0.001 : 2e-5, pass)) pass.calibConverged = false;
      ++position;
    };
    if (o.onK_) correct(o.c_);
    if (o.onH_) correct(o.xh_), correct(o.yh_);
    if (o.onR_) correct(o.k1_), correct(o.k2_);
    pass.c = o.c_, pass.xh = o.xh_, pass.yh = o.yh_, pass.k1 = o.k1_, pass.k2 = o.k2_;
    // Photos and points keep the values this solution was built from; FinalResults depends on
    // that.
    if (pass.final) {
      passes.push_back(pass);
      return passes;
    }
    for (BundleOracle::Photo& p : o.photos_) {
      const int u = o.PhotoUnknown(p.record);
      for (int a = 0; a < 3; ++a) {
        p.angles[a] += x[u + a];
        p.x0[a] += x[u + 3 + a];
        if (!Within(x[u + a], 1e-4, pass) || !Within(x[u + 3 + a], 5e-4, pass)) pass.photosConverged = false;
      }
      RotationFromAngles(p.angles, p.m);
      AnglesOf(p.m, p.angles);
      for (double& a : p.angles) a = Wrap(a);
      RotationDerivative(p.angles, p.d);
    }
    bool anyFree = false, freeTooLarge = false;
    double sum[6] = {};
    int count[6] = {};
    for (size_t i = 0; i < o.points_.size(); ++i) {
      BundleOracle::Point& p = o.points_[i];
      for (int a = 0; a < 3; ++a) {
        const double d = x[o.PointUnknown(static_cast<int>(i)) + a];
        // A control coordinate adds its weighted correction to the statistics but is neither moved
        // nor tested.
        if (Control(o, p, a)) {
          sum[3 + a] += o.wgF_[p.group - 1][a] * d * d;
          ++count[3 + a];
          continue;
        }
        sum[a] += d * d;
        ++count[a];
        p.xyz[a] += d;
        anyFree = true;
        if (!Within(d, 5e-4, pass)) freeTooLarge = true;
      }
    }
    for (int a = 0; a < 6; ++a) pass.rms[a] = count[a] > 0 ? std::sqrt(sum[a] / count[a]) : 0.0;
    pass.pointsConverged = !(anyFree && freeTooLarge);
    pass.photos = o.photos_;
    pass.points = o.points_;
    passes.push_back(pass);
    // Convergence does not end the run; it makes the next pass the final one.
    if (pass.photosConverged && pass.pointsConverged && pass.calibConverged) finalPass = true;
  }
}

}  // namespace kavrin_test
