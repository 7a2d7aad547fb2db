#pragma once
// VxCalcTrafo2D: least-squares estimation of a 2D transformation (VxTrafo2d)
// from pairs of points matched by point id: a measured point (source x, y)
// and the PP point of the same id (target X, Y). It also computes the
// residuals with their statistics and suggests a model from the number and
// the spread of the points.
//
// Pairing: an id index over the PP list gives each id's first point; the
// measured list is walked in list order and a point without a PP partner is
// skipped. Photo ids play no part.
//
// The fits accumulate the normal equations of unit-weight observations and
// solve them with Cholesky; there is no iteration and no outlier rejection.
// A fit needs at least 2 (Helmert), 3 (Affin), 4 (Projektiv) or 10
// (Polynomial) matched pairs. With fewer, or when the points do not
// determine the model (the solver meets a failing pivot: collinear points for
// the Affin, three collinear of four for the Projektiv, points on a conic for
// the Polynomial), the fit returns false and leaves the transformation as it
// was. Coordinates enter unscaled.
//
// The PP list and the active list are borrowed and must outlive their use;
// both designate the object's own internal list until set otherwise.

#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPointList.h"

class VxRegion;

class VxCalcTrafo2D : public VxTrafo2d {
 public:
  // Flag bit set on every measured point that got a residual.
  static constexpr int FlagResidual = 0x20;

  // Base Init, empty internal list, Init; PP and active list designate the
  // internal list (the PP list is pp when pp is not null).
  VxCalcTrafo2D();
  explicit VxCalcTrafo2D(VxPointList* pp);
  // Copies the base, the list pointers (one that designated the source's
  // internal list designates the copy's own), the internal list's points
  // and mask, max error, residuals and scale.
  VxCalcTrafo2D(const VxCalcTrafo2D& other);
  VxCalcTrafo2D& operator=(const VxCalcTrafo2D& other);
  ~VxCalcTrafo2D() override;

  // Residuals 0, scale 1; type and coefficients are untouched.
  void Init();

  // Null selects the internal list.
  void SetPPList(VxPointList* pp);
  VxPointList* GetPPList() const { return m_pPPList; }
  void SetActList(VxPointList* act);
  VxPointList* GetActList() const { return m_pActList; }

  double GetResidualX() const { return m_dResidualX; }
  double GetResidualY() const { return m_dResidualY; }
  // After a Helmert fit: 1 / sqrt(c1^2 + c3^2), source units per target
  // unit; 1 otherwise.
  double GetScale() const { return m_dScale; }
  // Id of the point with the largest residual of the last CalcResiduals
  // with a list; 0 until then.
  unsigned int GetMaxError() const { return m_nMaxError; }

  // The fits. The first three need a list; CalcTrafoPolynom uses the active
  // list for null. A Helmert whose scale factor is not above 0 stores its
  // coefficients and type but returns false.
  bool CalcTrafoHelmert(VxPointList* measured);
  bool CalcTrafoAffin(VxPointList* measured);
  bool CalcTrafoProjectiv(VxPointList* measured);
  bool CalcTrafoPolynom(VxPointList* measured);

  // For each measured point (null: the active list): dx = dy = 0; with a PP
  // partner, dx, dy = transformed minus PP coordinates, flag 0x20 set, and
  // the point counts for the root mean squares. Max error becomes the id of
  // the first point with the largest residual (0 when none is positive).
  // Always true.
  bool CalcResiduals(VxPointList* measured);
  // Statistics only: (maxDx, maxDy) the largest residual, nWithin the
  // number of pairs whose residual is below tolerance; residual X and Y are
  // set, max error is not. Every visited point's dx and dy are set to 0.
  void CalcResiduals(double& maxDx, double& maxDy, int& nWithin, double tolerance, const VxPointList* measured);

  // By the number of points (null: the active list): < 2 None, 2 Helmert,
  // 3 Affin, 4 ... 9 Projektiv, >= 10 Polynomial.
  eVxTrafo2DType SuggestTrafoByPointsNbr(VxPointList* list) const;
  // Projektiv or Polynomial only when the points cover the centre and all
  // four quarters of the area (Projektiv below 13 points), otherwise Affin;
  // fewer than 4 points as SuggestTrafoByPointsNbr.
  eVxTrafo2DType SuggestTrafoByDistrib(const VxRegion& area, VxPointList* list) const;

 protected:
  VxPointList* m_pPPList = &m_InternalList;
  VxPointList* m_pActList = &m_InternalList;
  VxPointList m_InternalList;
  unsigned int m_nMaxError = 0;
  double m_dResidualX = 0.0;
  double m_dResidualY = 0.0;
  double m_dScale = 1.0;

 private:
  // Pointers (re-pointed to our own internal list where they designated
  // the other's), max error, residuals and scale.
  void CopyState(const VxCalcTrafo2D& other);
  // Observation rows of one pair: (x, y) source, (X, Y) target; each row
  // has u unknowns' coefficients and the observed value.
  using RowsFn = void (*)(double x, double y, double X, double Y, double* rowX, double* rowY);
  // Pairs, accumulates and solves; false with too few pairs or a failing
  // pivot. solution receives u values.
  bool Fit(VxPointList* measured, int u, int minPairs, RowsFn rows, double* solution) const;
  // The pairing walk of both CalcResiduals forms: every point's dx, dy
  // become 0; for a point with a PP partner, visit(point, dx, dy) gets its
  // residual (transformed minus PP). Residual X and Y become the root mean
  // squares of the residuals visited.
  template <class Visit>
  void WalkResiduals(const VxPointList* list, Visit visit);
};
