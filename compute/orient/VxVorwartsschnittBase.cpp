/*
 * Finds the object point where image rays of oriented photos meet, and how precisely. Both
 * least-squares entry points pack their rays into a RaySet and pass it to Solve, which runs a
 * fixed chain: photo data, closed-form start point, iteration, accuracies, residuals. The steps
 * hand results on through members such as m_X and m_nStatus, so their order matters and each
 * solution overwrites the last. The random-pair search repeatedly refills the ray list and solves
 * it again, while the counts of shared measurements are a separate job working on photos and id
 * sets.
 */
#include "compute/orient/VxVorwartsschnittBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/VxProfiler.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPoint3d.h"
#include "core/model/VxPhoto.h"

// The exterior orientation of a ray's photo in plain numbers.
struct VxVorwartsschnittBase::RayGeometry {
  // Indexed from 0, with the object axis first and the camera axis second, so column 2 is the
  // camera's z axis in object space.
  double R[3][3] = {};  // camera to object frame
  double X0[3] = {};
  double c = 0;  // |camera constant|
};

namespace {

using RayGeometry = VxVorwartsschnittBase::RayGeometry;

// Returns false for a null photo or a rotation smaller than 3 x 3, which callers report as
// VwsErrorInvalidPhoto. VxMatrix counts from 1, hence the shift by one when copying.
bool PhotoOfRay(const VxPhoto* photo, RayGeometry& out) {
  if (!photo) return false;
  const VxMatrix& r = photo->GetRotAOR();
  if (r.GetZeilen() < 3 || r.GetSpalten() < 3) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.R[i][j] = r[i + 1][j + 1];
  photo->GetPosAOR(&out.X0[0], &out.X0[1], &out.X0[2]);
  out.c = std::fabs(photo->GetCamera().c);
  return true;
}

// R * (x, y, -c).
void Direction(const RayGeometry& g, double x, double y, double d[3]) {
  // The result is not normalised. Approximate copes with that because its parallel test is
  // relative to the lengths of both directions.
  for (int i = 0; i < 3; ++i) d[i] = g.R[i][0] * x + g.R[i][1] * y - g.R[i][2] * g.c;
}

// R^T (P - X0).
void CameraCoordinates(const RayGeometry& g, const double P[3], double cam[3]) {
  const double d[3] = {P[0] - g.X0[0], P[1] - g.X0[1], P[2] - g.X0[2]};
  // Summing over the first index of R applies the transpose, which for a rotation is the inverse.
  // Points in front of the camera get a negative third coordinate, since rays run along -c.
  for (int j = 0; j < 3; ++j) cam[j] = g.R[0][j] * d[0] + g.R[1][j] * d[1] + g.R[2][j] * d[2];
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Distance(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(Dot(d, d));
}

void FromVector(const VxVector& v, double out[3]) {
  // VxVector counts from 1. Missing components of a short vector become 0 instead of being read
  // out of range.
  for (int i = 0; i < 3; ++i) out[i] = i < v.GetSize() ? v[i + 1] : 0.0;
}

// The index of a list element, -1 when absent.
int IndexIn(const VxPointList& list, const VxPoint* p) {
  int i = 0;
  for (const VxPoint* q = list.First(); q; q = q->Next(), ++i)
    if (q == p) return i;
  return -1;
}

}  // namespace

VxVorwartsschnittBase::VxVorwartsschnittBase() { m_ResultBox.Reset(); }

VxVorwartsschnittBase::VxVorwartsschnittBase(const VxVorwartsschnittBase& other) { CopyFrom(other); }

VxVorwartsschnittBase& VxVorwartsschnittBase::operator=(const VxVorwartsschnittBase& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

VxVorwartsschnittBase::~VxVorwartsschnittBase() {
  m_VwsBikoList.Destroy();
  m_RejectedList.Destroy();
}

void VxVorwartsschnittBase::CopyFrom(const VxVorwartsschnittBase& other) {
  m_sX = other.m_sX;
  m_sY = other.m_sY;
  m_sZ = other.m_sZ;
  m_nStatus = other.m_nStatus;
  m_dSigma0 = other.m_dSigma0;
  m_VWSPos = other.m_VWSPos;
  m_X = other.m_X;
  m_VwsBikoList = other.m_VwsBikoList;
  m_RejectedList = other.m_RejectedList;
  // A pointer into the other object's lists would dangle with it.
  m_pWorstRay = other.m_pWorstRay;
  // Needs both lists copied already, because it looks up the same position in the new ones. A
  // worst ray in neither list, as after CalcVWS2Pic with the caller's own points, stays the shared
  // pointer assigned above.
  if (const int i = IndexIn(other.m_VwsBikoList, other.m_pWorstRay); i >= 0)
    m_pWorstRay = m_VwsBikoList.Get(i);
  else if (const int j = IndexIn(other.m_RejectedList, other.m_pWorstRay); j >= 0)
    m_pWorstRay = m_RejectedList.Get(j);
  m_pResultList = other.m_pResultList;
  m_SigmaIndex = other.m_SigmaIndex;
  m_ResultBox = other.m_ResultBox;
  m_nBoxCount = other.m_nBoxCount;
  m_dMaxSigma = other.m_dMaxSigma;
  m_dMinSigma = other.m_dMinSigma;
  m_dMeanSigma = other.m_dMeanSigma;
  m_nPointCount = other.m_nPointCount;
  for (int i = 0; i < ImoPtSetCount; ++i) m_xImoPt[i] = other.m_xImoPt[i];
  m_bCalcNormVect = other.m_bCalcNormVect;
  m_bDestroyPoints = other.m_bDestroyPoints;
}

const char* VxVorwartsschnittBase::GetStatusAsText(int status) {
  switch (status) {
    case VwsOK: return "VwsOK";
    case VwsWarningToLessPoints: return "VwsWarningToLessPoints";
    case VwsWarningSigma0: return "VwsWarningSigma0";
    case VwsErrorNoConvergence: return "VwsErrorNoConvergence";
    case VwsErrorInvalidPhoto: return "VwsErrorInvalidPhoto";
    case VwsErrorKlaffung: return "VwsErrorKlaffung";
    default: return "VwsUnknown";
  }
}

// ---------------------------------------------------------------------------
// Two-ray approximation

bool VxVorwartsschnittBase::Approximate(const double d1[3], const double d2[3], const double X01[3],
                                        const double X02[3]) {
  // Finds the foot point on ray 1 and goes half the gap along the common perpendicular n. Example:
  // d1 = (1,0,0), d2 = (0,1,0), X01 = 0, X02 = (3,-4,2) give n = (0,0,1), lambda = 3, mu = 1 and
  // the point (3,0,1), midway between (3,0,0) and (3,0,2).
  const double b[3] = {X02[0] - X01[0], X02[1] - X01[1], X02[2] - X01[2]};
  double n[3], bxd2[3];
  Cross(d1, d2, n);
  Cross(b, d2, bxd2);
  const double nn = Dot(n, n);
  // |d1 x d2|² equals |d1|² |d2|² sin², so the limit 1e-20 means an angle with a sine of 1e-10,
  // whatever the ray lengths. A zero direction gives 0 <= 0 and fails too. The finite test comes
  // first because a comparison with NaN would let it through.
  if (!std::isfinite(nn) || nn <= kParallel * Dot(d1, d1) * Dot(d2, d2)) {
    m_nStatus = VwsErrorNoConvergence;
    return false;
  }
  const double lambda = Dot(bxd2, n) / nn;
  const double mu = Dot(n, b) / (2.0 * nn);
  double X[3];
  for (int i = 0; i < 3; ++i) X[i] = X01[i] + lambda * d1[i] + mu * n[i];
  if (!std::isfinite(X[0]) || !std::isfinite(X[1]) || !std::isfinite(X[2])) {
    m_nStatus = VwsErrorNoConvergence;
    return false;
  }
  // Written only on success, so a failed approximation keeps the previous estimate. Solve relies
  // on both lines: m_X is the start of Iterate, and this VwsOK is the status that remains if
  // nothing later fails.
  m_X = VxVector(X[0], X[1], X[2]);
  m_nStatus = VwsOK;
  return true;
}

bool VxVorwartsschnittBase::CalcApproxVWS2Pic(const VxVector& p, const VxVector& q, const VxMatrix& R1,
                                              const VxMatrix& R2, const VxVector& X01, const VxVector& X02,
                                              bool /*flag*/) {
  const VxVector d1 = R1 * p, d2 = R2 * q;
  double a[3], b[3], o1[3], o2[3];
  FromVector(d1, a);
  FromVector(d2, b);
  FromVector(X01, o1);
  FromVector(X02, o2);
  return Approximate(a, b, o1, o2);
}

bool VxVorwartsschnittBase::CalcApproxVWS2Pic(const VxVector3d& p, const VxVector3d& q, const VxAffinMap3d& M1,
                                              const VxAffinMap3d& M2, const VxVector3d& X01, const VxVector3d& X02) {
  const VxVector3d d1 = M1.Transform(p), d2 = M2.Transform(q);
  const double a[3] = {d1.x, d1.y, d1.z}, b[3] = {d2.x, d2.y, d2.z};
  const double o1[3] = {X01.x, X01.y, X01.z}, o2[3] = {X02.x, X02.y, X02.z};
  return Approximate(a, b, o1, o2);
}

bool VxVorwartsschnittBase::CalcApproxVWS2Pic(const VxPoint* ray1, const VxPoint* ray2, const VxPhoto* p1,
                                              const VxPhoto* p2) {
  RayGeometry g1, g2;
  // The short-circuit order fills g1 and g2 before they are used and never reads a null ray.
  if (!ray1 || !ray2 || !PhotoOfRay(p1, g1) || !PhotoOfRay(p2, g2)) {
    m_nStatus = VwsErrorInvalidPhoto;
    return false;
  }
  double d1[3], d2[3];
  Direction(g1, ray1->X, ray1->Y, d1);
  Direction(g2, ray2->X, ray2->Y, d2);
  return Approximate(d1, d2, g1.X0, g2.X0);
}

// ---------------------------------------------------------------------------
// Least squares

VxVorwartsschnittBase::RaySet VxVorwartsschnittBase::RayListAsSet() {
  RaySet set;
  for (VxPoint* p = m_VwsBikoList.First(); p; p = p->Next()) set.rays.push_back(p);
  set.copyToPhotos = !m_bDestroyPoints;
  if (set.rays.size() > 2) {
    // The partner of the first ray: the last ray farther from it than
    // the second ray is (measured against the second ray's distance).
    RayGeometry first, second;
    if (PhotoOfRay(set.rays[0]->OwnerPhoto, first) && PhotoOfRay(set.rays[1]->OwnerPhoto, second)) {
      // The reference stays the second ray's distance and is not raised by a hit. With distances
      // 2, 5 and 3 from the first centre for rays 1, 2 and 3, startSecond becomes 2 and then 3. If
      // either of the first two photos is unusable, it stays 1 and Solve reports the photo.
      const double reference = Distance(first.X0, second.X0);
      for (size_t i = 2; i < set.rays.size(); ++i) {
        RayGeometry other;
        if (PhotoOfRay(set.rays[i]->OwnerPhoto, other) && Distance(first.X0, other.X0) > reference) set.startSecond = i;
      }
    }
  }
  return set;
}

bool VxVorwartsschnittBase::CalcCurrentVWS() { return Solve(RayListAsSet()); }

bool VxVorwartsschnittBase::CalcVWS2Pic(VxPoint* ray1, VxPoint* ray2, const VxPhoto* p1, const VxPhoto* p2) {
  m_pWorstRay = nullptr;
  if (!ray1 || !ray2) {
    m_nStatus = VwsWarningToLessPoints;
    return false;
  }
  // The assignment outlives the call. The photos behind the const_cast are not written, because
  // copyToPhotos stays false in this set. A null photo is caught in Solve as VwsErrorInvalidPhoto.
  ray1->OwnerPhoto = const_cast<VxPhoto*>(p1);
  ray2->OwnerPhoto = const_cast<VxPhoto*>(p2);
  RaySet set;
  set.rays = {ray1, ray2};
  return Solve(set);
}

bool VxVorwartsschnittBase::Solve(const RaySet& set) {
  // Set before the size test so that the early return already carries the right status. Clearing
  // the worst ray here makes it null after every failure below.
  m_nStatus = VwsWarningToLessPoints;
  m_pWorstRay = nullptr;
  const size_t n = set.rays.size();
  if (n < 2) return false;
  std::vector<RayGeometry> photos(n);
  for (size_t i = 0; i < n; ++i) {
    if (!set.rays[i] || !PhotoOfRay(set.rays[i]->OwnerPhoto, photos[i])) {
      m_nStatus = VwsErrorInvalidPhoto;
      return false;
    }
  }
  // Falls back to the second ray when startSecond lies outside the set; index 1 exists because n
  // is at least 2.
  const size_t second = set.startSecond < n ? set.startSecond : 1;
  double d1[3], d2[3];
  Direction(photos[0], set.rays[0]->X, set.rays[0]->Y, d1);
  Direction(photos[second], set.rays[second]->X, set.rays[second]->Y, d2);
  if (!Approximate(d1, d2, photos[0].X0, photos[second].X0)) return false;

  VxMatrix normal(3, 3);
  double vv = 0;
  // Approximate has left VwsOK, so a failure here must replace it. By then m_X may hold a partly
  // iterated position, while m_VWSPos and the ray residuals still belong to an earlier solution.
  if (!Iterate(set, photos, normal, vv) || !SetAccuracy(normal, vv, n)) {
    m_nStatus = VwsErrorNoConvergence;
    return false;
  }
  // Must come last, since it copies the sigmas set by SetAccuracy into the result point.
  SetResiduals(set, photos);
  return true;
}

bool VxVorwartsschnittBase::Iterate(const RaySet& set, const std::vector<RayGeometry>& photos, VxMatrix& normal,
                                    double& vv) {
  double X[3];
  FromVector(m_X, X);
  // The bordered normal equations [N | n | I] with [ll] at (4, 4).
  VxMatrix bordered(4, 7);
  VxVector row(4), correction(3);
  for (int solution = 1; solution <= kMaxNonConverged + 1; ++solution) {
    // CalcNGLAN adds each observation to the sums, so all 4 x 7 = 28 elements start from zero in
    // every iteration, and the identity block is set again.
    std::fill(bordered.Data(), bordered.Data() + 28, 0.0);
    for (int i = 1; i <= 3; ++i) bordered[i][4 + i] = 1.0;
    for (size_t r = 0; r < photos.size(); ++r) {
      const RayGeometry& g = photos[r];
      double cam[3];
      CameraCoordinates(g, X, cam);
      // Common factor of the derivatives of the projection -c * cam[axis] / cam[2] with respect to
      // X. If cam[2] is 0, the values become non-finite and the check after the solution ends the
      // iteration.
      const double k = -g.c / cam[2];
      for (int axis = 0; axis < 2; ++axis) {
        for (int i = 0; i < 3; ++i) row[i + 1] = (g.R[i][axis] - (cam[axis] / cam[2]) * g.R[i][2]) * k;
        const double measured = axis == 0 ? set.rays[r]->X : set.rays[r]->Y;
        // Measured minus computed, the opposite sign of the residuals stored later. With c = 24
        // and cam = (1, 0, -10) the computed x is 2.4, so a measured 2.5 gives 0.1.
        row[4] = measured + g.c * cam[axis] / cam[2];
        bordered.CalcNGLAN(row);
      }
    }
    // Copied before the Cholesky call, so that SetAccuracy gets N itself whatever the solver
    // leaves in bordered.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) normal[i][j] = bordered[i][j];
    bool ok = false;
    vv = bordered.Cholesky(correction, &ok);
    const double step = correction[1] * correction[1] + correction[2] * correction[2] + correction[3] * correction[3];
    if (!ok || !std::isfinite(vv) || !std::isfinite(step)) return false;
    for (int i = 0; i < 3; ++i) X[i] += correction[i + 1];
    m_X = VxVector(X[0], X[1], X[2]);
    // The correction is applied before this test, so the final small step is included. 1e-10 is a
    // squared length, a step of 1e-5 in object units. Convergence in solutions 1 to 50 counts; in
    // the 51st, 50 < 50 is false and the result is refused.
    if (step < kConvergence) return solution - 1 < kMaxNonConverged;  // converged in time, or too late
  }
  return false;
}

bool VxVorwartsschnittBase::SetAccuracy(VxMatrix& normal, double vv, size_t n) {
  int error = 0;
  normal.Invert(&error);
  // The inversion works in place, so the diagonal read below belongs to the inverse. A negative vv
  // is refused before the square root could turn it into NaN.
  if (error != 0 || vv < 0) return false;
  // Each ray gives two equations for three unknowns, so two rays leave a redundancy of 1. n must
  // be at least 2, which Solve ensures; the unsigned 2n - 3 would wrap for 1. Example: vv = 0.0004
  // with n = 2 gives m0 = 0.02, and an inverse diagonal element of 4 gives a sigma of 0.04.
  const double m0 = std::sqrt(vv / static_cast<double>(2 * n - 3));
  m_sX = m0 * std::sqrt(normal[1][1]);
  m_sY = m0 * std::sqrt(normal[2][2]);
  m_sZ = m0 * std::sqrt(normal[3][3]);
  // The length of the three sigmas, not m0: 3, 4 and 12 give 13.
  m_dSigma0 = std::sqrt(m_sX * m_sX + m_sY * m_sY + m_sZ * m_sZ);
  return true;
}

void VxVorwartsschnittBase::SetResiduals(const RaySet& set, const std::vector<RayGeometry>& photos) {
  double X[3];
  FromVector(m_X, X);
  double worst = -1.0;
  double axisSum[3] = {0, 0, 0};
  for (size_t r = 0; r < photos.size(); ++r) {
    const RayGeometry& g = photos[r];
    VxPoint* ray = set.rays[r];
    double cam[3];
    CameraCoordinates(g, X, cam);
    ray->Dx = -g.c * cam[0] / cam[2] - ray->X;
    ray->Dy = -g.c * cam[1] / cam[2] - ray->Y;
    ray->Redu3 = ray->Dx * ray->Dx + ray->Dy * ray->Dy;
    // Solve has cleared m_pWorstRay, so the first ray is taken in any case. The strict comparison
    // keeps the earlier of two equal rays.
    if (!m_pWorstRay || ray->Redu3 > worst) {
      worst = ray->Redu3;
      m_pWorstRay = ray;
    }
    // Sums the camera z axes. Rays run along -z, so the mean points from the object back towards
    // the cameras.
    for (int i = 0; i < 3; ++i) axisSum[i] += g.R[i][2];
    if (set.copyToPhotos && ray->OwnerPhoto) {
      // The photo's own measurement is looked up by point id. It receives only Dx and Dy, and a
      // photo without such a measurement is skipped.
      if (VxPoint* own = ray->OwnerPhoto->GetMeasureList()->Find(ray->GetId(), 0, nullptr)) {
        own->Dx = ray->Dx;
        own->Dy = ray->Dy;
      }
    }
  }
  double normalVector[3] = {0, 0, 0};
  const double length = std::sqrt(Dot(axisSum, axisSum));
  // Opposite axes can cancel to length 0; the normal then stays 0 instead of dividing by zero.
  if (m_bCalcNormVect && std::isfinite(length) && length > 0)
    for (int i = 0; i < 3; ++i) normalVector[i] = axisSum[i] / length;

  // The id of the result point is left alone; SetPhotoIdCommonImoAnd_xImoPt reads it later.
  m_VWSPos.X = X[0];
  m_VWSPos.Y = X[1];
  m_VWSPos.Z = X[2];
  m_VWSPos.Dx = m_sX;
  m_VWSPos.Dy = m_sY;
  m_VWSPos.Dz = m_sZ;
  m_VWSPos.Redu1 = m_dSigma0;
  // Limited before the cast, so 40000 rays are stored as 32767 and do not wrap to a negative
  // count.
  m_VWSPos.NImo = static_cast<short>(std::min<size_t>(photos.size(), std::numeric_limits<short>::max()));
  m_VWSPos.DirX = static_cast<float>(normalVector[0]);
  m_VWSPos.DirY = static_cast<float>(normalVector[1]);
  m_VWSPos.DirZ = static_cast<float>(normalVector[2]);
}

// ---------------------------------------------------------------------------
// Random-pair search

bool VxVorwartsschnittBase::FindBestVWS(double maxRes, int maxTrials) {
  // maxRes is compared with a squared length, so a limit of 0.1 in image units is passed as 0.01.
  // Each call solves the current ray list and overwrites the members with that solution's results.
  const auto fits = [this, maxRes]() { return CalcCurrentVWS() && m_pWorstRay && m_pWorstRay->Redu3 <= maxRes; };
  if (fits()) return true;
  const int n = m_VwsBikoList.Count();
  if (n < 2) return false;
  m_RejectedList.Destroy();
  std::vector<VxPoint*> rays;
  // The pointers keep the rays reachable while the lists are emptied and refilled below.
  // SubtractAll only unlinks them, whereas Destroy would end their use.
  for (VxPoint* p = m_VwsBikoList.First(); p; p = p->Next()) rays.push_back(p);

  std::vector<int> best;
  if (n > 2) {  // two rays have one pair, the one that just failed
    VxGenerateRandomIndex pairs;
    pairs.Generate(2, static_cast<unsigned int>(n));
    for (int trial = 0; trial < maxTrials; ++trial) {
      m_VwsBikoList.SubtractAll();
      m_RejectedList.SubtractAll();
      std::vector<char> inList(rays.size(), 0);
      // Remembers the order of acceptance as well as the members, because the first ray and the
      // start pair depend on list order.
      std::vector<int> order;
      for (int32_t i : pairs.GetResult()) {
        m_VwsBikoList.Add(rays[i]);
        inList[i] = 1;
        order.push_back(i);
      }
      if (fits()) {
        // Greedy growth: an accepted ray stays and later ones are tested together with it. With
        // five rays and the pair 1 and 3, rays 0, 2 and 4 are tried in turn.
        for (int i = 0; i < n; ++i) {
          if (inList[i]) continue;
          m_VwsBikoList.Add(rays[i]);
          if (fits()) {
            inList[i] = 1;
            order.push_back(i);
          } else {
            m_VwsBikoList.Subtract(rays[i]);  // spoils the subset, or makes it fail
          }
        }
        // Only size counts. Among subsets of equal size the first one found stays, whatever its
        // residuals.
        if (order.size() > best.size()) best = order;
      }
      if (static_cast<int>(best.size()) == n) break;
      pairs.Generate(2, static_cast<unsigned int>(n));
      // Tested right after drawing, so a draw that finds the pairs used up is not tried.
      if (pairs.IsExhausted()) break;
    }
  }

  m_VwsBikoList.SubtractAll();
  m_RejectedList.SubtractAll();
  std::vector<char> chosen(rays.size(), 0);
  // Refilled in the order of acceptance, so the final solution starts from the same rays as the
  // one that passed.
  for (int i : best) {
    m_VwsBikoList.Add(rays[i]);
    chosen[i] = 1;
  }
  for (size_t i = 0; i < rays.size(); ++i)
    if (!chosen[i]) m_RejectedList.Add(rays[i]);
  if (best.empty()) {
    // The last trial may have left a worst ray and another status, and both are replaced here. Two
    // rays that fail together also end here, as does maxTrials of 0.
    m_pWorstRay = nullptr;
    m_nStatus = VwsErrorNoConvergence;
    return false;
  }
  // Solved again because the members and residuals still come from the last trial, which need not
  // be the best one.
  return CalcCurrentVWS();
}

// ---------------------------------------------------------------------------
// Common-measurement counts

void VxVorwartsschnittBase::ClearPhotoId_CommonImo(VxPhotoList* photos) {
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) photo->GetCommonImo().clear();
}

void VxVorwartsschnittBase::Clear_xImoPt() {
  for (auto& set : m_xImoPt) set.clear();
}

void VxVorwartsschnittBase::CountCommonPhotos(unsigned int id, const std::vector<VxPhoto*>& photos) {
  for (size_t i = 0; i < photos.size(); ++i) {
    // Starting at i + 1 visits each pair once, and both photos are then incremented so the counts
    // stay symmetric. The photos must be distinct, or a photo would count itself as a neighbour.
    for (size_t j = i + 1; j < photos.size(); ++j) {
      ++photos[i]->GetCommonImo()[photos[j]->GetId()];
      ++photos[j]->GetCommonImo()[photos[i]->GetId()];
    }
  }
  const size_t count = photos.size();
  // The set index is the photo count minus 2, capped at 5: two photos go to set 0, four to set 2,
  // nine to set 5. The test for 2 also keeps the unsigned subtraction from wrapping.
  if (count >= 2) m_xImoPt[std::min<size_t>(count - 2, ImoPt7AndMore)].insert(id);
}

bool VxVorwartsschnittBase::FindNeighboursFromCommonImo(unsigned int refPhotoId, VxPhotoList* photos) {
  VxProfiler profiler("VxVorwartsschnittBase::FindNeighboursFromCommonImo");
  if (!photos) return false;
  ClearPhotoId_CommonImo(photos);
  Clear_xImoPt();

  std::map<unsigned int, std::vector<VxPhoto*>> seenIn;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    for (VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) {
      std::vector<VxPhoto*>& list = seenIn[imo->GetId()];
      // Photos are visited one after another, so a repeated id within one photo can only meet that
      // photo at the end of the list.
      if (list.empty() || list.back() != photo)  // a photo counts once per point
        list.push_back(photo);
    }
  }
  for (const auto& [id, list] : seenIn) {
    if (list.size() < 2) continue;
    // If refPhotoId is not among the oriented photos, every shared point goes into the
    // ImoPtNotInRefPhoto set.
    const bool inRef =
        std::any_of(list.begin(), list.end(), [refPhotoId](const VxPhoto* p) { return p->GetId() == refPhotoId; });
    m_xImoPt[inRef ? ImoPtInRefPhoto : ImoPtNotInRefPhoto].insert(id);
    CountCommonPhotos(id, list);
  }
  return true;
}

// Adds to the existing counts without clearing them, so it can be called point after point.
// Repeating it for the same point raises the pair counts again, while the id sets ignore the
// duplicate. Start a new tally with ClearPhotoId_CommonImo and Clear_xImoPt.
void VxVorwartsschnittBase::SetPhotoIdCommonImoAnd_xImoPt() {
  std::vector<VxPhoto*> photos;
  // Rays of one photo need not be neighbours in the list, so the whole vector is searched to keep
  // the photos distinct.
  for (VxPoint* ray = m_VwsBikoList.First(); ray; ray = ray->Next())
    if (ray->OwnerPhoto && std::find(photos.begin(), photos.end(), ray->OwnerPhoto) == photos.end())
      photos.push_back(ray->OwnerPhoto);
  if (photos.size() < 2) return;
  const unsigned int id = m_VWSPos.GetId();
  m_xImoPt[ImoPtNotInRefPhoto].insert(id);
  CountCommonPhotos(id, photos);
}
