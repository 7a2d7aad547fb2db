#pragma once
// VxVorwartsschnittBase: forward intersection (Vws) of one object point from
// two or more image rays of oriented photos: a closed-form two-ray
// approximation, the iterative least-squares solution over all rays with
// accuracies and residuals, a two-photo variant, a random-pair search for
// the largest consistent subset of rays, and counts of the image
// measurements that photos share.
//
// A ray is a VxPoint of the ray list: Id the object point, PhotoId the photo,
// X and Y the image coordinates corrected for distortion (conversion mode
// BikoToCorrBiko, unit of the camera constant), OwnerPhoto the photo, which
// carries an exterior orientation. Its direction in object space is
// R * (x, y, -|c|); camera coordinates of an object point P are
// R^T (P - X0).
//
// After a successful solution each ray holds its residuals (computed minus
// measured) in Dx, Dy and their squared length in Redu3; the result point
// (GetVWSPos) holds X, Y, Z, the standard deviations sX, sY, sZ in Dx, Dy,
// Dz, the spatial sigma sqrt(sX² + sY² + sZ²) in Redu1, the ray count in
// NImo and the normal (the mean viewing axis, or 0) in DirX ... DirZ.
//
// Exact rays succeed: the sum of squared residuals 0 gives sigmas at the
// level of rounding. A solution fails with status VwsErrorNoConvergence on a
// pivot failure of the normal equations, on parallel rays, on non-finite
// values and without convergence.
//
// One instance is used by one thread. FindBestVWS draws from the calling
// thread's VxRand sequence and never seeds it.

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

class VxAffinMap3d;
class VxMatrix;
class VxPhoto;
class VxPhotoList;
class VxVector3d;

class VxVorwartsschnittBase {
 public:
  enum eStatus : int {
    VwsOK = 0,
    VwsWarningToLessPoints = 1,  // fewer than two rays
    VwsWarningSigma0 = 2,
    VwsErrorNoConvergence = 3,  // failed solution or no consistent subset
    VwsErrorInvalidPhoto = 4,   // a ray without its photo
    VwsErrorKlaffung = 5
  };

  // The eight sets of point ids filled by the common-measurement counts.
  enum eImoPtSet : int {
    ImoPt2 = 0,  // seen in exactly 2 photos
    ImoPt3 = 1,
    ImoPt4 = 2,
    ImoPt5 = 3,
    ImoPt6 = 4,
    ImoPt7AndMore = 5,    // seen in 7 or more photos
    ImoPtInRefPhoto = 6,  // seen in the reference photo
    ImoPtNotInRefPhoto = 7,
    ImoPtSetCount = 8
  };

  // Iterations: convergence when the squared correction is below this.
  static constexpr double kConvergence = 1e-10;
  // A solution is accepted only while fewer non-converged ones lie behind it.
  static constexpr int kMaxNonConverged = 50;
  // Two rays are parallel when |d1 x d2|² <= this * |d1|² |d2|².
  static constexpr double kParallel = 1e-20;

  VxVorwartsschnittBase();
  // Copies every member: the lists deep (the worst ray then points into
  // the copy's list), the result list pointer as it is.
  VxVorwartsschnittBase(const VxVorwartsschnittBase& other);
  VxVorwartsschnittBase& operator=(const VxVorwartsschnittBase& other);
  ~VxVorwartsschnittBase();

  // --- two-ray approximation: the midpoint of the shortest connection of
  // the rays X01 + l R1 p and X02 + m R2 q into the current estimate,
  // status VwsOK. Parallel rays (or non-finite values) give false with
  // VwsErrorNoConvergence. The flag has no effect.
  bool CalcApproxVWS2Pic(const VxVector& p, const VxVector& q, const VxMatrix& R1, const VxMatrix& R2,
                         const VxVector& X01, const VxVector& X02, bool flag);
  // The same with the directions M1(p), M2(q) given by affine maps.
  bool CalcApproxVWS2Pic(const VxVector3d& p, const VxVector3d& q, const VxAffinMap3d& M1, const VxAffinMap3d& M2,
                         const VxVector3d& X01, const VxVector3d& X02);
  // The same for two rays with the image vectors (x, y, -|c|) of their
  // photos' orientations.
  bool CalcApproxVWS2Pic(const VxPoint* ray1, const VxPoint* ray2, const VxPhoto* p1, const VxPhoto* p2);

  // Least squares over the ray list. The start values come from the first
  // ray and the ray whose projection centre lies farthest from the first's
  // beyond the second's (the last such ray in list order). Needs two rays
  // (else VwsWarningToLessPoints). m0 = sqrt([vv] / (2n - 3)). With
  // destroy points cleared, the residuals also go into the photos' own
  // measurements of the point.
  bool CalcCurrentVWS();
  // Least squares over the two given rays (their OwnerPhoto becomes p1, p2),
  // with them as the start pair; residuals stay on the two rays.
  bool CalcVWS2Pic(VxPoint* ray1, VxPoint* ray2, const VxPhoto* p1, const VxPhoto* p2);

  // The largest subset of rays whose worst squared residual (Redu3) is at
  // most maxRes: true at once when all rays fit; otherwise up to maxTrials
  // random pairs start a subset to which every other ray is added that
  // keeps the solution successful and within maxRes. The best subset
  // becomes the ray list, the other rays go into the rejected list, and
  // the result is that of its solution. Without any consistent subset all
  // rays go into the rejected list: false, VwsErrorNoConvergence.
  bool FindBestVWS(double maxRes, int maxTrials);

  // Every photo's common-measurement counts (photo id -> shared image
  // measurements) and the id sets from the image measurements of the
  // oriented photos. False for null.
  bool FindNeighboursFromCommonImo(unsigned int refPhotoId, VxPhotoList* photos);
  // The same counts for the current ray list and the result point's id
  // (which goes into the set of points not in the reference photo).
  void SetPhotoIdCommonImoAnd_xImoPt();
  // Empties every photo's common-measurement counts; nothing for null.
  static void ClearPhotoId_CommonImo(VxPhotoList* photos);
  // Empties the eight id sets.
  void Clear_xImoPt();

  // --- results
  double GetSigma0() const { return m_dSigma0; }
  int GetStatus() const { return m_nStatus; }
  const char* GetStatusAsText() const { return GetStatusAsText(m_nStatus); }
  static const char* GetStatusAsText(int status);
  VxPoint& GetVWSPos() { return m_VWSPos; }
  const VxPoint& GetVWSPos() const { return m_VWSPos; }
  VxPointList& GetVwsBikoList() { return m_VwsBikoList; }
  VxPointList& GetRejectedList() { return m_RejectedList; }
  // The ray with the largest squared residual of the last successful
  // solution (the first of equal ones); null after a failure.
  VxPoint* GetWorstRay() const { return m_pWorstRay; }
  const VxVector& GetCurrentEstimate() const { return m_X; }
  double GetSX() const { return m_sX; }
  double GetSY() const { return m_sY; }
  double GetSZ() const { return m_sZ; }
  const std::set<unsigned int>& GetImoPtSet(eImoPtSet set) const { return m_xImoPt[set]; }
  bool SetCalcNormVect(bool on) { return m_bCalcNormVect = on; }
  bool SetDestroyPoints(bool on) { return m_bDestroyPoints = on; }
  bool IsDestroyPoints() const { return m_bDestroyPoints; }

  // The exterior orientation of a ray's photo in plain numbers.
  struct RayGeometry;

 protected:
  // One set of rays to solve and how.
  struct RaySet {
    std::vector<VxPoint*> rays;
    size_t startSecond = 1;     // the partner of rays[0] for the start values
    bool copyToPhotos = false;  // residuals into the photos' own measurements
  };
  bool Solve(const RaySet& set);
  // The ray list as a ray set with the start pair chosen.
  RaySet RayListAsSet();
  // Adds the pair counts of one point seen in the given photos and enters
  // its id into the set of its photo count.
  void CountCommonPhotos(unsigned int id, const std::vector<VxPhoto*>& photos);

  double m_sX = 0, m_sY = 0, m_sZ = 0;
  int m_nStatus = VwsOK;
  double m_dSigma0 = 0;
  VxPoint m_VWSPos;
  VxVector m_X{0.0, 0.0, 0.0};
  VxPointList m_VwsBikoList;
  VxPointList m_RejectedList;
  VxPoint* m_pWorstRay = nullptr;
  VxPointList* m_pResultList = nullptr;  // not owned
  // Spatial sigma -> point id of the robust run's results, largest first.
  std::multimap<double, unsigned int, std::greater<double>> m_SigmaIndex;
  VxBoundingBox3d m_ResultBox;
  int m_nBoxCount = 0;
  double m_dMaxSigma = 0;
  double m_dMinSigma = 0;
  double m_dMeanSigma = 0;
  int m_nPointCount = 0;
  std::set<unsigned int> m_xImoPt[ImoPtSetCount];
  bool m_bCalcNormVect = false;
  bool m_bDestroyPoints = true;

 private:
  // Gauss-Newton from the current estimate; the 3 x 3 normal matrix and
  // [vv] of the last solution. False on a failed or non-finite solution
  // and without convergence in time.
  bool Iterate(const RaySet& set, const std::vector<RayGeometry>& photos, VxMatrix& normal, double& vv);
  // sX, sY, sZ and the spatial sigma from the inverted normal matrix.
  bool SetAccuracy(VxMatrix& normal, double vv, size_t n);
  // Residuals, the worst ray, the copies into the photos and the result point.
  void SetResiduals(const RaySet& set, const std::vector<RayGeometry>& photos);
  bool Approximate(const double d1[3], const double d2[3], const double X01[3], const double X02[3]);
  // Copy helper: the worst ray as the element at the same place in the copy.
  void CopyFrom(const VxVorwartsschnittBase& other);
};
