/*
 * Derives the reported quantities of a finished oracle run from its last pass. FinalResults
 * rebuilds the normal matrix at the values that pass was solved with, factors it and solves for
 * selected columns of the inverse, from which standard deviations, redundancy numbers and
 * correlations follow. Two altered copies of the oracle serve this: one with the last calibration
 * correction taken back, for the matrix, and one with the photos moved on, for the residual rows.
 * The oracle and the passes must therefore belong to the same run, with nothing changed in
 * between.
 */
#include "adjust/kavrin/tests/support/OracleResults.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

namespace {

// One turn at most is added or removed, which is enough for atan2 results: -π/2 becomes 1.5π,
// while -0.1 stays.
double Wrap(double a) {
  if (a > 1.75 * std::numbers::pi) return a - 2 * std::numbers::pi;
  if (a < -0.25 * std::numbers::pi) return a + 2 * std::numbers::pi;
  return a;
}

void AnglesOf(const double m[9], double a[3]) {
  a[0] = std::atan2(-m[5], m[8]);
  a[2] = std::atan2(-m[1], m[0]);
  // With a[0] known, the second argument equals the cosine of a[1] and is not negative, so a[1]
  // falls in [-π/2, π/2]. This is why a[0] is computed first.
  a[1] = std::atan2(m[2], std::cos(a[0]) * m[8] - std::sin(a[0]) * m[5]);
}

}  // namespace

void ResultAnglesOf(const double m[9], double angles[3]) {
  // M = Ry(φ′)·Rx(ω′)·Rz(κ′): r13 = sinφ′cosω′, r33 = cosφ′cosω′, r23 = −sinω′,
  // r21 = cosω′sinκ′, r22 = cosω′cosκ′.
  const double r13 = m[6], r33 = m[8], r23 = m[7], r21 = m[1], r22 = m[4];
  const double phi = std::atan2(r13, r33);
  angles[1] = phi;
  angles[2] = std::atan2(r21, r22);
  // The second argument is cosω′, which the φ′ found above makes non-negative, so ω′ falls in
  // [-π/2, π/2].
  angles[0] = std::atan2(-r23, std::sin(phi) * r13 + std::cos(phi) * r33);
}

OracleFinal FinalResults(const BundleOracle& o, const std::vector<OraclePass>& passes) {
  OracleFinal out;
  // Without a solved final pass there are no corrections to work from; the caller gets ok = false
  // and the reason in error.
  if (passes.empty() || !passes.back().final || !passes.back().report.solved) {
    out.error = "the oracle run has no solved final pass";
    return out;
  }
  const OracleReport& rep = passes.back().report;
  const std::vector<double>& x = rep.corrections;
  const int n = o.UnknownCount();
  const int nbld = o.nbld_;
  const int ncal = o.ncal_;

  // The values the final solution was built from: the calibration before
  // its final correction.
  BundleOracle before = o;
  {
    int k = 0;
    // The slots are taken in the same order as RunOracle applies them, with k advancing only for
    // groups that are switched on. A different order would take a correction back from the wrong
    // parameter.
    if (o.onK_) before.c_ -= x[o.CalibUnknown(k++)];
    if (o.onH_) before.xh_ -= x[o.CalibUnknown(k++)], before.yh_ -= x[o.CalibUnknown(k++)];
    if (o.onR_) before.k1_ -= x[o.CalibUnknown(k++)], before.k2_ -= x[o.CalibUnknown(k++)];
  }
  BundleOracle::NormalEquations ne;
  OracleReport counts;
  before.BuildNormal(ne, counts);
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(ne.value.size());
  for (size_t i = 0; i < ne.value.size(); ++i) triplets.emplace_back(ne.row[i], ne.col[i], ne.value[i]);
  Eigen::SparseMatrix<double> normal(n, n);
  // Triplets that name the same entry are summed, so contributions may come in any order and
  // repeat.
  normal.setFromTriplets(triplets.begin(), triplets.end());
  // The factorization reads just the lower triangle, but the block rows further down walk full
  // columns of this matrix, so both triangles must be present.
  Eigen::SimplicialLLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> llt(normal);
  if (llt.info() != Eigen::Success) {
    out.error = "the normal matrix of the final pass is not positive definite";
    return out;
  }
  // Full columns of the inverse for the photo, calibration and border-point
  // unknowns (the unknowns a new point couples with, and the border points,
  // which couple with each other).
  std::vector<int> columns;
  for (int j = 0; j < 6 * nbld; ++j) columns.push_back(j);
  for (int k = 0; k < ncal; ++k) columns.push_back(o.CalibUnknown(k));
  const int npoints = static_cast<int>(o.points_.size());
  for (int i = 0; i < npoints; ++i)
    if (o.points_[static_cast<size_t>(i)].border)
      for (int a = 0; a < 3; ++a) columns.push_back(o.PointUnknown(i) + a);
  const int na = static_cast<int>(columns.size());
  // Maps an unknown to its place among the solved columns; -1 marks one that was not solved, which
  // must never reach qPhotoCol as a column.
  std::vector<int> columnOf(static_cast<size_t>(n), -1);
  Eigen::MatrixXd unit = Eigen::MatrixXd::Zero(n, na);
  for (int j = 0; j < na; ++j)
    unit(columns[static_cast<size_t>(j)], j) = 1.0, columnOf[static_cast<size_t>(columns[static_cast<size_t>(j)])] = j;
  const Eigen::MatrixXd qa = llt.solve(unit);
  // Q(row, col) for an unknown col among the solved columns.
  auto qPhotoCol = [&](int row, int col) { return qa(row, columnOf[static_cast<size_t>(col)]); };
  // The 3 × 3 diagonal blocks of the new points: from N·Q = I, the point's
  // block row gives Q_pp = N_pp⁻¹·(I − N_pc·Q_cp), with Q_cp from the solved
  // columns.
  std::vector<double> qpp(static_cast<size_t>(9) * npoints);
  for (int i = 0; i < npoints; ++i) {
    const int p0 = o.PointUnknown(i);
    if (o.points_[static_cast<size_t>(i)].border) {
      // The columns of a border point are solved already, so its block is copied out. Blocks take
      // nine values per point, column by column.
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) qpp[static_cast<size_t>(9) * i + 3 * b + a] = qPhotoCol(p0 + a, p0 + b);
      continue;
    }
    Eigen::Matrix3d npp = Eigen::Matrix3d::Zero();
    Eigen::Matrix3d nq = Eigen::Matrix3d::Zero();  // N_pc·Q_cp
    for (int a = 0; a < 3; ++a) {
      // Column p0 + a of the symmetric normal matrix is row p0 + a.
      for (Eigen::SparseMatrix<double>::InnerIterator it(normal, p0 + a); it; ++it) {
        const int r = static_cast<int>(it.row());
        if (r >= p0 && r < p0 + 3) {
          npp(a, r - p0) += it.value();
        } else {
          // The entry wanted is Q(r, p0 + b), but only column r was solved, so its mirror image in
          // the symmetric inverse is read.
          for (int b = 0; b < 3; ++b) nq(a, b) += it.value() * qPhotoCol(p0 + b, r);
        }
      }
    }
    const Eigen::Matrix3d q = npp.inverse() * (Eigen::Matrix3d::Identity() - nq);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) qpp[static_cast<size_t>(9) * i + 3 * b + a] = q(a, b);
  }

  // The photos after the final correction, for the residuals.
  BundleOracle after = o;
  // The final pass leaves the photos where they were, so its correction is applied to the copy
  // here, in the same steps as an ordinary pass. The derivative comes last because it needs the
  // wrapped angles.
  for (BundleOracle::Photo& p : after.photos_) {
    const int u = o.PhotoUnknown(p.record);
    for (int a = 0; a < 3; ++a) p.angles[a] += x[u + a], p.x0[a] += x[u + 3 + a];
    RotationFromAngles(p.angles, p.m);
    AnglesOf(p.m, p.angles);
    for (double& a : p.angles) a = Wrap(a);
    RotationDerivative(p.angles, p.d);
  }

  out.vv = rep.vv;
  out.f = rep.f;
  out.sigma0 = rep.sigma0;
  out.ml = rep.ml;
  out.passes = static_cast<int>(passes.size());
  out.unknowns = 6 * nbld + rep.pointUnknowns + ncal;
  // The final pass makes no update and has no rms of its own, so the values come from the pass
  // before it; a run of one pass leaves them zero.
  if (passes.size() >= 2) std::copy(passes[passes.size() - 2].rms, passes[passes.size() - 2].rms + 6, out.rms);
  const int observations = rep.imageCount + rep.controlCount + rep.calibCount;
  const double share = observations > 0 ? static_cast<double>(rep.f) / observations : 0.0;

  // Distances, at the values of the final pass.
  for (const BundleOracle::Dist& d : o.dists_) {
    OracleFinalDistance r;
    r.kind = d.type;
    r.first = o.points_[static_cast<size_t>(d.a)].name;
    r.second = o.points_[static_cast<size_t>(d.b)].name;
    r.observed = d.observed;
    const double* pa = o.points_[static_cast<size_t>(d.a)].xyz;
    const double* pb = o.points_[static_cast<size_t>(d.b)].xyz;
    double s;
    // Type 123 is the spatial length; types 1, 2 and 3 are the signed difference, second end minus
    // first, along X, Y or Z.
    if (d.type == 123) {
      s = std::sqrt((pb[0] - pa[0]) * (pb[0] - pa[0]) + (pb[1] - pa[1]) * (pb[1] - pa[1]) +
                    (pb[2] - pa[2]) * (pb[2] - pa[2]));
    } else {
      s = pb[d.type - 1] - pa[d.type - 1];
    }
    r.residual = d.observed - s;
    out.distances.push_back(r);
  }

  // Photos.
  for (const BundleOracle::Photo& p : o.photos_) {
    OracleFinalPhoto r;
    r.name = p.name;
    r.number = p.record;
    r.c = p.cal && o.onK_ ? o.c_ : p.c;
    for (int a = 0; a < 3; ++a) r.x0[a] = p.x0[a] + o.mss_[a];
    std::copy(p.m, p.m + 9, r.m);
    ResultAnglesOf(p.m, r.angles);
    out.photos.push_back(r);
  }

  // Points.
  const double s02 = rep.sigma0 * rep.sigma0;
  for (int i = 0; i < npoints; ++i) {
    const BundleOracle::Point& pt = o.points_[static_cast<size_t>(i)];
    OracleFinalPoint r;
    r.name = pt.name;
    // Group numbers start at one, and 0 means the point belongs to no weight group.
    r.pointClass = pt.group > 0 ? o.wgCode_[pt.group - 1] : 0;
    r.border = pt.border;
    for (int a = 0; a < 3; ++a) {
      r.xyz[a] = pt.xyz[a] + o.mss_[a];
      r.corrections[a] = x[static_cast<size_t>(o.PointUnknown(i) + a)];
    }
    const double* q = &qpp[static_cast<size_t>(9) * i];
    for (size_t k = 0; k < pt.obs.size(); ++k) {
      const BundleOracle::Photo* ph = o.FindPhoto(pt.obs[k].record);
      // An observation whose record matches no photo adds neither to the count nor to the results.
      if (!ph) continue;
      ++r.photoCount;
      OracleRow now[2];
      after.ImageRows(i, static_cast<int>(k), now[0], now[1]);
      OracleFinalObs ob;
      ob.photo = ph->name;
      ob.measured[0] = pt.obs[k].x;
      ob.measured[1] = pt.obs[k].y;
      for (int xy = 0; xy < 2; ++xy) {
        ob.residuals[xy] = now[xy].col[6];
        if (o.nsap_ > 0) {
          // Each observation gets the same mean value: f = 100 with 400 observations gives 0.25.
          ob.redundancy[xy] = share;
          continue;
        }
        // r = 1 − a·Q·aᵀ over the photo's six and the point's three unknowns.
        int idx[9];
        double a[9];
        for (int j = 0; j < 6; ++j) idx[j] = o.PhotoUnknown(ph->record) + j, a[j] = now[xy].col[j];
        for (int j = 0; j < 3; ++j) idx[6 + j] = o.PointUnknown(i) + j, a[6 + j] = now[xy].col[7 + j];
        double aqa = 0.0;
        for (int u = 0; u < 9; ++u) {
          for (int v = 0; v < 9; ++v) {
            double quv;
            // A photo unknown on either side gives a solved column, directly or mirrored. When
            // both are point unknowns the point's own block is used, since a new point has no
            // solved columns.
            if (v < 6) {
              quv = qPhotoCol(idx[u], idx[v]);
            } else if (u < 6) {
              quv = qPhotoCol(idx[v], idx[u]);
            } else {
              quv = q[3 * (v - 6) + (u - 6)];
            }
            aqa += a[u] * quv * a[v];
          }
        }
        ob.redundancy[xy] = 1.0 - aqa;
      }
      r.observations.push_back(ob);
    }
    // Indices 0, 4 and 8 are the diagonal of the 3 × 3 block.
    for (int a = 0; a < 3; ++a) r.sigma[a] = std::sqrt(s02 * q[4 * a]);
    out.points.push_back(r);
  }

  // The camera record: slots packed, c apart.
  if (o.nsap_ > 0 && rep.f > 0) {
    OracleFinalCamera& cam = out.camera;
    out.hasCamera = true;
    cam.r0 = o.r0_;
    cam.calk = o.calk_;
    cam.calh = o.calh_;
    cam.calr = o.calr_;
    double sig[5] = {};
    for (int k = 0; k < ncal; ++k) {
      const double qkk = qPhotoCol(o.CalibUnknown(k), o.CalibUnknown(k));
      sig[k] = std::sqrt(rep.vv * qkk / rep.f);
      for (int l = 0; l < ncal; ++l) {
        const double qll = qPhotoCol(o.CalibUnknown(l), o.CalibUnknown(l));
        // The stride stays 5 even when fewer parameters are active; the unused entries remain
        // zero.
        cam.correlation[5 * l + k] = qPhotoCol(o.CalibUnknown(k), o.CalibUnknown(l)) / std::sqrt(qkk * qll);
      }
    }
    std::copy(sig, sig + 5, cam.sigma);
    int slot = 0;
    // c has its own field but still takes up slot 0, so that values and sigma share an index: with
    // c active, xh_ goes to values[1] and values[0] stays zero.
    if (o.onK_) cam.c = o.c_, slot = 1;
    if (o.onH_) cam.values[slot] = o.xh_, cam.values[slot + 1] = o.yh_, slot += 2;
    if (o.onR_) cam.values[slot] = o.k1_, cam.values[slot + 1] = o.k2_, slot += 2;
  }
  out.ok = true;
  return out;
}

}  // namespace kavrin_test
