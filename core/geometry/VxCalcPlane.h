#pragma once
// VxCalcPlane: fits a plane to 3D points.
//
// The fit takes three well-spread points for an approximate plane and then,
// with four points or more, adjusts the plane to all points by least squares
// of the dependent coordinate (the one along the approximate normal's largest
// component) as a linear function of the other two. This is not an
// orthogonal regression; the adjusted normal's dominant component always
// comes out positive. The result is a plane with a unit normal, the signed
// distances of the points (written into the used points and, on request,
// back into the caller's points), the points moved onto the plane, a status
// and a log block.
//
// A failed fit keeps the plane of the previous fit; only the status and the
// lists show the failure.
//
// An optional coordinate filter selects the points that enter the fit. The
// object owns it from SetCooFilter on; copies of a VxCalcPlane share the one
// filter, which the last holder deletes.

#include <memory>

#include "core/base/String.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPointList.h"

class VxFilter;
class VxLogfile;

class VxCalcPlane {
 public:
  enum eStatus : int {
    StatusOk = 0,
    TooLessPoints = 1,
    BadPointDistrib = 2,
    BadApproximate = 3  // only through SetVxPlaneStatus
  };

  // An empty plane, sigma0 0, status TooLessPoints, both lists empty,
  // medium point dist 0, no filter, bad distribution not allowed.
  VxCalcPlane();
  // Copy everything; the copy shares the source's filter.
  VxCalcPlane(const VxCalcPlane& other);
  VxCalcPlane& operator=(const VxCalcPlane& other);
  virtual ~VxCalcPlane();

  VxPlane& GetPlane() { return m_Plane; }
  const VxPlane& GetPlane() const { return m_Plane; }
  VxPlane* GetPlanePtr() { return &m_Plane; }

  // Root mean square of the signed distances from the fitted plane (0 for a
  // plane through three points).
  double GetVxPlaneSigma0() const { return m_dSigma0; }
  // Square root of the sum of the squared signed distances (not divided by
  // the number of points).
  double GetVxPlaneMediumPointDist() const { return m_dMediumPointDist; }
  double GetElPlaneMediumPointDist() const { return m_dMediumPointDist; }

  eStatus GetVxPlaneStatus() const { return m_Status; }
  void SetVxPlaneStatus(eStatus status) { m_Status = status; }
  // "VxCalcPlane::StatusOk", "VxCalcPlane::TooLessPoints",
  // "VxCalcPlane::BadPointDistrib", "VxCalcPlane::BadApproximate", for any
  // other value "VxCalcPlane::Unknown Status".
  const char* GetVxPlaneStatusAsText() const;

  // After a successful fit: copies of the used points moved onto the plane
  // (for three points, the points themselves).
  VxPointList* GetPointsInVxPlane() { return &m_PointsInPlane; }
  // The positions (0-based, in list order) among the points in plane of
  // the three points the approximation of the last successful fit spanned
  // its plane with: the reference points of a plane system. False (the
  // positions unchanged) when the last fit failed or none has run.
  bool GetApproximationPoints(int& first, int& second, int& third) const;

  // Takes ownership of filter (a heap object, or null for no filtering) and
  // lets go of the filter held so far, which is deleted unless a copy still
  // shares it. Setting the filter already held changes nothing.
  void SetCooFilter(VxFilter* filter);

  // The fit. Resets dx, dy, dz of every point of the list to 0, copies the
  // points that pass the filter into the used points, and fits the plane to
  // them. With writeBack, the distances (dx, dy, dz: the normal times the
  // signed distance) are copied back into the list's points by id and the
  // list gets one change event. allowBadDistribution lets the approximation
  // go on with a third point nearly on the line of the first two (the fit
  // still fails when no plane can be formed). True when the status is 0.
  bool CalcPlaneFromFilteredPoints(VxPointList* points, bool writeBack, bool allowBadDistribution);

  // The coordinate plane of the kind: 4 XY (normal (0, 0, 1)), 5 YZ
  // ((1, 0, 0)), 6 XZ ((0, -1, 0)); another kind fails with status 1. The
  // filter is not used and stays in place.
  bool CalcParallelPlane(int kind);
  // The plane through p1 and p2 that contains the reference plane's normal
  // direction (perpendicular to it); normal (p2 - p1) x reference normal.
  // False without any change for a null reference; status 2 when p1 and p2
  // coincide or lie along the reference normal.
  bool CalcNormalPlane(const VxPlane* reference, const VxPoint& p1, const VxPoint& p2);
  // The same with the coordinate plane of CalcParallelPlane(kind).
  bool CalcNormalPlane(int kind, const VxPoint& p1, const VxPoint& p2);

  // The plane's own coordinate system: x along Ax and y along Ay (the
  // arbitrary-axis rule applied to the unit normal N), z along N, origin at
  // the foot of the world origin on the plane (-D N for a unit normal).
  // PlaneToWorld is the 4 x 4 matrix with the columns Ax, Ay, N and the
  // origin; WorldToPlane is its inverse. False (m unchanged) when the
  // plane's normal is zero or not finite.
  bool GetPlaneToWorldMatrix(VxMatrix& m) const;
  bool GetWorldToPlaneMatrix(VxMatrix& m) const;

  // The log block: "3D PLANE DEFINITION" and the used points with their
  // number, name, X, Y, Z and distance from the plane. Sets the used
  // points' column mask to these columns (it stays set). False when the
  // stream or the file fails.
  bool WriteLogfile(VxLogfile& log);
  bool WriteLogfile(const String& fileName);

 protected:
  // The steps of the fit, in calling order.
  bool CalcVxPlane(VxPointList* list);
  bool Approximate(VxMatrix& m);
  bool Adjust(VxMatrix& m);
  // 0 when |A| is the largest normal component, 1 for |B|, otherwise 2;
  // ties go to the later component.
  int NormComp() const;
  // Min and max of rows rowE and rowD over all columns; e = (Emin, Emax,
  // Emin), d = (Dmin, Dmin, Dmax): three corners of the bounding rectangle.
  // h = the dependent coordinate comp of the current plane at those
  // corners (unchanged for a comp outside 0 ... 2). True.
  bool FindEdgePoints(int rowE, int rowD, VxMatrix& m, int comp, VxVector& e, VxVector& d, VxVector& h) const;
  // Writes the signed distance of each column's point into row 4 and
  // returns their root mean square.
  double CalcSigma(VxMatrix& m) const;

  VxPlane m_Plane;
  double m_dSigma0 = 0.0;
  eStatus m_Status = TooLessPoints;
  VxPointList m_PointsInPlane;
  double m_dMediumPointDist = 0.0;
  std::shared_ptr<VxFilter> m_pCooFilter;
  VxPointList m_UsedPoints;
  bool m_bAllowBadDistribution = false;
  // Positions of the approximation's three points (see
  // GetApproximationPoints); -1 without a successful fit.
  int m_nApproxPoint[3] = {-1, -1, -1};

 private:
  // Runs the fit on list with the filter taken out for the duration.
  bool CalcWithoutFilter(VxPointList* list);
};
