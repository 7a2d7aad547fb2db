#pragma once
// VxTrafo3d: the 3D similarity (Helmert) transformation between two point
// lists whose points are paired by id,
//
//     p' = translation + scale * rotation * (p - reduction point),
//
// estimated in closed form from control points, robustly from random subsets
// of them, or from a local coordinate system (VxLokalSystem.h), and applied
// to point lists with residuals, statistics and outlier separation.
//
// The seven parameters live in VxTrafo3dData, which VxTrafo3d holds as a
// virtual base: orientation classes that derive from VxTrafo3d and reach
// VxTrafo3dData along a second path share one parameter set.
//
// Residuals are target minus transformed coordinate and go into the point's
// Dx, Dy, Dz. Every point a transformation writes gets flag bit 0x40; a
// rejected outlier gets 0x800 as well.

#include <cstdint>
#include <set>

#include "core/base/VxIdTable.h"
#include "core/base/VxSortHelper.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPointList.h"

class VxLokalSystem;

// Result of the last calculation.
enum eTrafo3DStatus : int32_t {
  Trafo3dStatusOk = 0,
  Trafo3dTooFewPoints = 1,         // fewer common points than required
  Trafo3dUnknownPoint = 2,         // a referenced point id is not in the list
  Trafo3dInvalidPointId = 3,       // distance to itself, or a definition point missing
  Trafo3dBadPointCombination = 4,  // degenerate configuration, no consistent subset
  Trafo3dScaleError = 5,           // the scales of the distances disagree
  Trafo3dInvalidDistance = 6       // a distance of length 0, or none where one is required
};

// Result of a quality check of the robust estimation.
enum eRobustStatus : int32_t {
  RobustOk = 0,                 // mean and largest squared residual within the threshold
  RobustCalcFailed = 1,         // the control-point solution failed
  RobustRmsExceeded = 2,        // mean above, largest within (rounding only)
  RobustRmsAndMaxExceeded = 3,  // both above
  RobustMaxExceeded = 4         // only the largest above
};

// Flag bits the transformations set on points.
constexpr int VxTrafo3dWrittenFlag = 0x40;
constexpr int VxTrafo3dRejectedFlag = 0x800;

// The id index by which the transformations find the partner of a point.
using VxPointIndex = VxSortHelper<VxPoint>;

// The parameter record. A new record holds a zero rotation (not the
// identity): callers that transform with a record never calculated get every
// point mapped onto the translation, which is zero.
class VxTrafo3dData {
 public:
  VxTrafo3dData();
  VxTrafo3dData(const VxTrafo3dData& other);
  VxTrafo3dData& operator=(const VxTrafo3dData& other);
  ~VxTrafo3dData();

  // The 4 x 4 homogeneous matrix T(translation) * S * T(-reduction point),
  // S holding scale * rotation in its upper left block. The matrix passed
  // in becomes 4 x 4 whatever its size was.
  void GetAsMatrix(VxMatrix& m) const;
  VxMatrix GetAsMatrix() const;

  VxMatrix m_Rotation;     // 3 x 3
  VxVector m_Translation;  // 3 elements: the image of the reduction point
  VxVector m_Reduction;    // 3 elements: the centre of rotation and scaling
  double m_dScale;
};

class VxTrafo3d : public virtual VxTrafo3dData {
 public:
  VxTrafo3d();
  VxTrafo3d(const VxTrafo3d& other);
  VxTrafo3d& operator=(const VxTrafo3d& other);
  virtual ~VxTrafo3d();

  // --- Control-point solution -------------------------------------------

  // The transformation that maps the source points onto their partners in
  // the target index (closed form: the rotation is the orthogonal factor of
  // the polar decomposition of the cross-covariance matrix). False with
  // status 1 when fewer than minPoints sources have a partner (parameters
  // untouched), with status 4 for a degenerate configuration (points at one
  // place, collinear points, no convergence); a failed calculation may have
  // written the reduction point, the translation and the scale already.
  // With unitScale the rotation step uses the scale 1 while the stored
  // scale keeps the computed value (the rotation is then a rotation only
  // when the computed scale is 1).
  bool CalcByControlPoints(const VxPointIndex& targets, const VxPointList* sources, int minPoints, bool unitScale);
  // The same with an id index built over targets (null: no partners).
  bool CalcByControlPoints(const VxPointList* targets, const VxPointList* sources, int minPoints, bool unitScale);

  // --- Application -------------------------------------------------------

  // Empties sources: every point is transformed, its residual stored, its
  // coordinates blended towards its partner (a coordinate the partner
  // holds as control coordinate is taken over, the others become
  // (1 - weight) * transformed + weight * partner; weight clamped to
  // [0, 1]) and its control flags set to the partner's (0 without
  // partner). A point whose residual is longer than maxResidual gets 0x800
  // and goes to rejected (a copy of its partner to rejectedTargets when
  // that is not null); the others go to good and make the RMS values.
  // good, rejected and sources must not be null. Returns true.
  bool Transform(VxPointList* good, VxPointList* rejected, VxPointList* rejectedTargets, VxPointList* sources,
                 double maxResidual, const VxPointIndex& targets, double weight);
  // Fills out (emptied first) with transformed copies of the points of in,
  // residuals stored and control coordinates of the partner taken over,
  // followed by unchanged copies of the target points that no point of in
  // matched. All points of in make the RMS values. With sortById out ends
  // in ascending id order. One change event for out at the end. Returns
  // true.
  bool Transform(VxPointList& out, const VxPointList& in, const VxPointIndex& targets, bool sortById);
  // The same with an id index built over targets (null: no partners).
  bool Transform(VxPointList& out, const VxPointList& in, const VxPointList* targets, bool sortById);
  // Transforms every point of the list in place: flag bits 0x40 and 0x800
  // cleared, Dx, Dy, Dz set to 0. False (nothing done) for a null list.
  bool InPlaceTransform(VxPointList* list);

  // The ids of the points of b (in b's order, duplicates included) that
  // have a point with the same id in a. A null a finds nothing.
  static void GetCommonIds(VxIdTable& ids, VxPointList* a, VxPointList* b);

  // --- Local coordinate system (VxLokalSystem.cpp) -------------------------

  // The transformation that maps the model points into the local system:
  // the origin point onto the origin coordinates, the direction from the
  // first to the second definition point onto the axis of the axis mode,
  // the third definition point into the plane of the plane mode. fixedScale
  // 0 takes the scale from the distances (a relative deviation of one
  // distance's scale from their mean above tolerance gives status 5 and
  // the flag of that distance); any other value (NaN too) is the scale.
  // Status 4 for coincident or collinear definition points and for modes
  // out of range. On success the status stays as it was (a 6 from the
  // validation, when no distance was needed, remains).
  bool CalcByLocalSystem(const VxLokalSystem& system, const VxPointList* points, double fixedScale, double tolerance);
  // The orthonormal frame of three points as the columns of m (made 3 x 3):
  // u along p2 - p1, w towards p3 in the plane, n = u x w. No test for
  // coincident or collinear points (the frame is then not finite).
  static void unvect(const VxVector& p1, const VxVector& p2, const VxVector& p3, VxMatrix* m);
  // length / |a - b|; 1e-10 when a and b are the same point.
  static double CalcScale(const VxVector& a, const VxVector& b, double length);

  // --- Robust estimation (VxTrafo3dRobust.cpp) -----------------------------

  // Estimates from all common points, or, when their residuals exceed the
  // threshold, from the largest consistent set found by random subsets of
  // extraSubset + 4 points (at least minPoints + extraPoints common points
  // needed), then transforms the sources. maxResidual is a length when
  // absolute, else a fraction of the largest edge of the bounding box of
  // the matched targets. out receives, appended in this order: the
  // rejected points (when rejected is null), the accepted points, the
  // transformed sources without partner, the targets without partner.
  // Returns the status: 0, 1 (too few points) or 4 (no consistent set); on
  // failure out, rejected and rejectedTargets are untouched, while the
  // parameters hold the last solution tried. targets and sources are not
  // changed. The draws come from VxRand of the calling thread.
  eTrafo3DStatus RobustCalcByControlPointsAndTransform(VxPointList* out, VxPointList* rejected,
                                                       VxPointList* rejectedTargets, const VxPointList& targets,
                                                       const VxPointList& sources, double maxResidual, bool absolute,
                                                       double weight, int minPoints, bool unused, int extraPoints,
                                                       int extraSubset);

  // --- Results -------------------------------------------------------------

  eTrafo3DStatus GetStatus() const { return m_Status; }
  void SetStatus(eTrafo3DStatus status) { m_Status = status; }
  // Scale-error flag of distance 0, 1 or 2 of the last local-system solution.
  bool GetScaleError(int i) const { return i >= 0 && i < 3 && m_bScaleError[i]; }
  // Sources that found a partner in the last control-point solution.
  int GetCommonPointCount() const { return m_nCommonPoints; }
  double GetRmsX() const { return m_dRmsX; }
  double GetRmsY() const { return m_dRmsY; }
  double GetRmsZ() const { return m_dRmsZ; }
  // Points in the RMS values of the last Transform or quality check (at
  // least 1 after such a call).
  int GetResidualCount() const { return m_nResiduals; }
  // The point with the longest residual of the last Transform or quality
  // check; null when no residual was longer than 0. Not owned.
  VxPoint* GetMaxResidualPoint() const { return m_pMaxResidualPoint; }
  // Carried along for the orientation code; nothing here reads or fills it.
  VxIdTable& GetIdTable() { return m_IdTable; }
  const VxIdTable& GetIdTable() const { return m_IdTable; }

 protected:
  eTrafo3DStatus m_Status;
  bool m_bScaleError[3];
  int m_nCommonPoints;
  double m_dRmsX, m_dRmsY, m_dRmsZ;
  int m_nResiduals;
  VxPoint* m_pMaxResidualPoint;
  VxIdTable m_IdTable;

 private:
  void ResetStatistics();
  // 1 when CalcByControlPoints fails, else the quality check on the list.
  eRobustStatus RobustCalcAndCheckByControlPoints(const VxPointIndex& targets, VxPointList* list, double t2,
                                                  int minPoints);
  // Stores each point's residual in its Dx, Dy, Dz (coordinates unchanged),
  // sets the statistics and compares mean and largest squared residual
  // with t2.
  eRobustStatus RobustCheckTransformQuality(const VxPointIndex& targets, VxPointList* list, double t2);
  // Adds the id of every point of the list that has a partner to inliers
  // (squared residual <= t2) or to outliers (larger, or not a number).
  void RobustTryAndAddPoints(std::set<unsigned int>& inliers, std::set<unsigned int>& outliers, double t2,
                             const VxPointIndex& targets, const VxPointList& list);
};
