// The adjustment of a relative orientation (VxRelativeOrientation.h): Gauss-
// Newton on the coplanarity condition, then model points, residuals and
// redundancy numbers.

#include <cmath>
#include <vector>

#include "compute/orient/VxRelativeOrientation.h"
#include "core/geometry/VxPoint3d.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr int kUnknowns = 5;  // by, bz, omega2, phi2, kappa2
constexpr int kMaxIterations = 60;
constexpr double kConvergence = 1e-10;  // bound of the sum of squared corrections
// Below this the redundancy counts as 0 (exact data, five pairs).
constexpr double kZeroRedundancy = 1e-9;

struct Rotation {
  double r[3][3];

  Rotation(double omega, double phi, double kappa) { VxRotFromOmegaPhiKappa(omega, phi, kappa, r); }
  explicit Rotation(const VxMatrix& m) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = m[i + 1][j + 1];
  }
  VxVector3d operator*(const VxVector3d& v) const {
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
  }
  // The transpose times v.
  VxVector3d Back(const VxVector3d& v) const {
    return {r[0][0] * v.x + r[1][0] * v.y + r[2][0] * v.z, r[0][1] * v.x + r[1][1] * v.y + r[2][1] * v.z,
            r[0][2] * v.x + r[1][2] * v.y + r[2][2] * v.z};
  }
  void CopyTo(VxMatrix& m) const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i + 1][j + 1] = r[i][j];
  }
};

// The right photo's rotation R2 = Ry(phi) Rx(omega) Rz(kappa) with the
// derivatives of m = R2 q by the three angles.
struct RightRotation {
  Rotation r2;
  Rotation ry;

  RightRotation(double omega, double phi, double kappa) : r2(omega, phi, kappa), ry(0.0, phi, 0.0) {}

  // dm/domega = Ry (ex x (Ry^T m)), dm/dphi = ey x m, dm/dkappa = R2 (ez x q).
  void Derivatives(const VxVector3d& q, const VxVector3d& m, VxVector3d d[3]) const {
    d[0] = ry * (VxVector3d::XAxis % ry.Back(m));
    d[1] = VxVector3d::YAxis % m;
    d[2] = r2 * (VxVector3d::ZAxis % q);
  }
};

// The coplanarity equation of one pair: the design row a (by, bz, omega2,
// phi2, kappa2) and the misclosure F = b . (p x m).
struct Coplanarity {
  double a[kUnknowns];
  double F;

  Coplanarity(const VxVector3d& b, const VxVector3d& p, const VxVector3d& q2, const VxVector3d& m,
              const RightRotation& rot) {
    const VxVector3d n = p % m;
    F = b * n;
    a[0] = n.y;
    a[1] = n.z;
    VxVector3d d[3];
    rot.Derivatives(q2, m, d);
    for (int k = 0; k < 3; ++k) a[2 + k] = b * (p % d[k]);
  }
};

VxVector3d ImageVector(const VxPoint& p, double c) { return {p.X, p.Y, -c}; }

bool IsFinite(const VxVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

eOrientStat VxRelativeOrientation::CalcRelativeOrientation() {
  m_nWorstPointId = 0;
  m_dWorstResidual = 0;
  m_dSigma0 = 0;
  VxRelorStartValueElem& v = m_Param.Values();
  if (std::fabs(v.Bx) < 1e-10) return ErrorInvalidStartvalue;
  m_ModelPoints.Destroy();
  m_ModelBox.Reset();
  if (std::fabs(std::cos(v.Phi2)) < 0.01) m_Param.SetPhi2(99.0);
  const double c1 = m_pPhotoLeft ? std::fabs(m_pPhotoLeft->GetCamera().c) : 0.0;
  const double c2 = m_pPhotoRight ? std::fabs(m_pPhotoRight->GetCamera().c) : 0.0;
  if (c1 == 0 || c2 == 0) return ErrorZeroPrincipalDistance;

  VxMatrix root(kUnknowns, kUnknowns);
  const eOrientStat s = AdjustParameters(c1, c2, root);
  if (s != Ok) return s;
  int singular = 0;
  VxMatrix r1Inverse = m_R1;
  r1Inverse.Invert(&singular);
  if (singular) return ErrorSingular;
  m_Qxx = root.Transpose() * root;
  return CalcModelAndResiduals(c1, c2, r1Inverse, root);
}

// Gauss-Newton iterations. root receives R^-T of the Cholesky factor R of
// the last iteration's normal matrix N = R^T R, so that N^-1 = root^T root:
// the inverse that the factorisation's scale-free pivot test has already
// found to exist. m_R1 and m_R2 receive the rotations of the final
// parameters.
eOrientStat VxRelativeOrientation::AdjustParameters(double c1, double c2, VxMatrix& root) {
  VxRelorStartValueElem& v = m_Param.Values();
  const Rotation r1(v.Omega1, v.Phi1, v.Kappa1);
  r1.CopyTo(m_R1);
  // R1 and the image vectors stay the same through the iterations: each
  // pair's two rays are made once.
  struct PairRays {
    VxVector3d p, q2;  // the left ray in the model system, the right image vector
  };
  std::vector<PairRays> rays;
  rays.reserve(m_Working.size());
  for (int k : m_Working) rays.push_back({r1 * ImageVector(m_PairsL[k], c1), ImageVector(m_PairsR[k], c2)});
  int converged = 0;
  for (int k = 1; k <= kMaxIterations && !converged; ++k) {
    const RightRotation rot(v.Omega2, v.Phi2, v.Kappa2);
    rot.r2.CopyTo(m_R2);
    const VxVector3d b(v.Bx, v.By, v.Bz);
    // [N | n | I] with l'l at (u + 1, u + 1).
    VxMatrix system(kUnknowns + 1, 2 * kUnknowns + 1);
    for (int i = 1; i <= kUnknowns; ++i) system[i][kUnknowns + 1 + i] = 1.0;
    VxVector row(kUnknowns + 1);
    for (const PairRays& ray : rays) {
      const Coplanarity eq(b, ray.p, ray.q2, rot.r2 * ray.q2, rot);
      for (int i = 0; i < kUnknowns; ++i) row[i + 1] = eq.a[i];
      row[kUnknowns + 1] = -eq.F;
      system.CalcNGLAN(row);
    }
    VxVector x(kUnknowns);
    bool ok = false;
    system.Cholesky(x, &ok);
    for (int i = 1; i <= kUnknowns; ++i)
      for (int j = 1; j <= kUnknowns; ++j) root[i][j] = system[i][kUnknowns + 1 + j];
    double squares = 0;
    for (int i = 1; i <= kUnknowns; ++i) squares += x[i] * x[i];
    if (!ok || !std::isfinite(squares)) return ErrorNoConvergence;
    if (squares < kConvergence) {
      converged = k;  // the last correction is not applied
      break;
    }
    v.By += x[1];
    v.Bz += x[2];
    v.Omega2 += x[3];
    v.Phi2 += x[4];
    v.Kappa2 += x[5];
    AdjustAngle(v.Omega2);
    AdjustAngle(v.Phi2);
    AdjustAngle(v.Kappa2);
  }
  // Convergence only counts when reached before the last iteration.
  return converged > 0 && converged < kMaxIterations ? Ok : ErrorNoConvergence;
}

// Model points (midpoints of the shortest segments between the rays),
// residuals of the left image points, redundancy numbers and sigma0.
eOrientStat VxRelativeOrientation::CalcModelAndResiduals(double c1, double c2, const VxMatrix& r1Inverse,
                                                         const VxMatrix& root) {
  const VxRelorStartValueElem& v = m_Param.Values();
  const Rotation r1(m_R1), back(r1Inverse);
  const RightRotation rot(v.Omega2, v.Phi2, v.Kappa2);
  const VxVector3d b(v.Bx, v.By, v.Bz);
  double vxx = 0, vyy = 0, redundancy = 0;
  for (int k : m_Working) {
    VxPoint* l = &m_PairsL[k];
    VxPoint* r = &m_PairsR[k];
    const VxVector3d q2 = ImageVector(*r, c2);
    const VxVector3d p = r1 * ImageVector(*l, c1), m = rot.r2 * q2;
    const VxVector3d n = p % m;
    const double nn = n * n;
    const double lambda = (b * (m % n)) / nn, mu = (b * n) / nn;
    const VxVector3d M = lambda * p + (mu / 2.0) * n;
    const VxVector3d D = back * M;
    const double vx = -c1 * D.x / D.z - l->X, vy = -c1 * D.y / D.z - l->Y;
    const Coplanarity eq(b, p, q2, m, rot);
    // a^T Qxx a = |root a|², without the cancellation of the product
    // with Qxx itself.
    double aqa = 0;
    for (int i = 0; i < kUnknowns; ++i) {
      double y = 0;
      for (int j = 0; j < kUnknowns; ++j) y += root[i + 1][j + 1] * eq.a[j];
      aqa += y * y;
    }
    const double ri = 1.0 - aqa;
    if (!IsFinite(M) || !std::isfinite(vx) || !std::isfinite(vy)) return ErrorNoConvergence;
    vxx += vx * vx;
    vyy += vy * vy;
    redundancy += ri;
    if (M.z > 0) return ErrorInversModel;
    m_ModelPoints.Add(new VxPoint(l->GetId(), M.x, M.y, M.z));
    m_ModelBox.Update(M.x, M.y, M.z);
    if (vx * vx + vy * vy > m_dWorstResidual) {
      m_dWorstResidual = vx * vx + vy * vy;
      m_nWorstPointId = static_cast<int>(l->GetId());
    }
    for (VxPoint* point : {l, r}) {
      point->Dx = vx;
      point->Dy = vy;
      point->Redu1 = ri;
    }
  }
  if (redundancy >= kZeroRedundancy) m_dSigma0 = std::sqrt(vxx / redundancy + vyy / redundancy);
  return Ok;
}
