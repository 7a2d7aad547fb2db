/*
 * Estimates the coefficients of the inherited transformation and measures how well it maps
 * measured points onto PP points. Each CalcTrafo method supplies a lambda that writes two
 * observation rows per pair; Fit pairs, accumulates and solves, and the method then copies the
 * solution into m_c and sets m_Type. WalkResiduals applies Transform with the current type and
 * coefficients, so a fit has to come first if the residuals are to describe it.
 */
#include "core/geometry/VxCalcTrafo2D.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/base/VxSortHelper.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxRegion.h"

namespace {

// No bound is checked: the list must hold exactly u + 1 values, because a longer one runs past the
// row.
void Put(double* row, std::initializer_list<double> values) {
  for (double v : values) *row++ = v;
}

}  // namespace

VxCalcTrafo2D::VxCalcTrafo2D() : VxCalcTrafo2D(nullptr) {}

VxCalcTrafo2D::VxCalcTrafo2D(VxPointList* pp) : m_pPPList(&m_InternalList), m_pActList(&m_InternalList) {
  Init();
  if (pp) m_pPPList = pp;
}

VxCalcTrafo2D::VxCalcTrafo2D(const VxCalcTrafo2D& other) : VxTrafo2d(other), m_InternalList(other.m_InternalList) {
  CopyState(other);
}

VxCalcTrafo2D& VxCalcTrafo2D::operator=(const VxCalcTrafo2D& other) {
  if (this == &other) return *this;
  VxTrafo2d::operator=(other);
  m_InternalList = other.m_InternalList;
  CopyState(other);
  return *this;
}

void VxCalcTrafo2D::CopyState(const VxCalcTrafo2D& other) {
  // A pointer to the source's internal list must turn to our own, or it would dangle once the
  // source is gone; an outside list is shared by both objects.
  m_pPPList = other.m_pPPList == &other.m_InternalList ? &m_InternalList : other.m_pPPList;
  m_pActList = other.m_pActList == &other.m_InternalList ? &m_InternalList : other.m_pActList;
  m_nMaxError = other.m_nMaxError;
  m_dResidualX = other.m_dResidualX;
  m_dResidualY = other.m_dResidualY;
  m_dScale = other.m_dScale;
}

VxCalcTrafo2D::~VxCalcTrafo2D() = default;

void VxCalcTrafo2D::Init() {
  m_dResidualX = 0.0;
  m_dResidualY = 0.0;
  m_dScale = 1.0;
}

void VxCalcTrafo2D::SetPPList(VxPointList* pp) { m_pPPList = pp ? pp : &m_InternalList; }

void VxCalcTrafo2D::SetActList(VxPointList* act) { m_pActList = act ? act : &m_InternalList; }

// Works on locals and writes solution only after the last check, which is what keeps m_c unchanged
// when a fit fails.
bool VxCalcTrafo2D::Fit(VxPointList* measured, int u, int minPairs, RowsFn rows, double* solution) const {
  if (!measured) return false;
  struct Pair {
    double x, y, X, Y;
  };
  std::vector<Pair> pairs;
  VxSortHelper<VxPoint> index(m_pPPList);
  index.Build();
  for (const VxPoint* p = measured->First(); p; p = p->Next()) {
    if (const VxPoint* pp = index.Find(p->GetId())) pairs.push_back({p->X, p->Y, pp->X, pp->Y});
  }
  // A pair gives two equations, so the minimum just matches the unknowns: 3 pairs give 6 equations
  // for the 6 Affin coefficients.
  if (static_cast<int>(pairs.size()) < minPairs) return false;

  // Augmented normal equations: rows 1 ... u hold N, n and the identity,
  // row u + 1 the transposed right-hand side and l'l.
  VxMatrix normal(u + 1, 2 * u + 1);
  // normal counts from 1, Data() from 0: for u = 4 the identity fills columns 6 to 9.
  for (int i = 1; i <= u; ++i) normal[i][u + 1 + i] = 1.0;
  VxVector rowX(u + 1), rowY(u + 1);
  for (const Pair& pair : pairs) {
    rows(pair.x, pair.y, pair.X, pair.Y, rowX.Data(), rowY.Data());
    normal.CalcNGLAN(rowX);
    normal.CalcNGLAN(rowY);
  }
  VxVector x(u + 1);
  bool ok = false;
  normal.Cholesky(x, &ok);
  if (!ok) return false;
  for (int i = 0; i < u; ++i) {
    if (!std::isfinite(x.Data()[i])) return false;
  }
  for (int i = 0; i < u; ++i) solution[i] = x.Data()[i];
  return true;
}

// X = c0 + c1 x - c3 y, Y = c2 + c3 x + c1 y. The pairs (0, 0) to (10, 20) and (1, 0) to (10, 22)
// give c1 = 0, c3 = 2, so the factor is 2 and m_dScale 0.5.
bool VxCalcTrafo2D::CalcTrafoHelmert(VxPointList* measured) {
  // Unknowns in the order c0, c2, c1, c3.
  auto rows = [](double x, double y, double X, double Y, double* rx, double* ry) {
    Put(rx, {1.0, 0.0, x, -y, X});
    Put(ry, {0.0, 1.0, y, x, Y});
  };
  double s[4];
  if (!Fit(measured, 4, 2, rows, s)) return false;
  m_c[0] = s[0];
  m_c[2] = s[1];
  m_c[1] = s[2];
  m_c[3] = s[3];
  m_Type = VxTrafo2DHelmert;
  const double scale = std::sqrt(m_c[1] * m_c[1] + m_c[3] * m_c[3]);
  m_dScale = scale;
  // The negated test also catches NaN, and a factor of 0 returns before the division.
  if (!(scale > 0.0)) return false;
  m_dScale = 1.0 / scale;
  return true;
}

bool VxCalcTrafo2D::CalcTrafoAffin(VxPointList* measured) {
  auto rows = [](double x, double y, double X, double Y, double* rx, double* ry) {
    Put(rx, {1.0, x, y, 0.0, 0.0, 0.0, X});
    Put(ry, {0.0, 0.0, 0.0, 1.0, x, y, Y});
  };
  double s[6];
  if (!Fit(measured, 6, 3, rows, s)) return false;
  for (int i = 0; i < 6; ++i) m_c[i] = s[i];
  m_Type = VxTrafo2DAffin;
  return true;
}

// X = (c0 x + c1 y + c2) / (c6 x + c7 y + 1), and Y likewise with c3 to c5. Multiplying out makes
// this linear, but the fit then minimises errors times the denominator: where that is 2, an error
// counts double.
bool VxCalcTrafo2D::CalcTrafoProjectiv(VxPointList* measured) {
  // Linearised: each target value multiplied by the denominator.
  auto rows = [](double x, double y, double X, double Y, double* rx, double* ry) {
    Put(rx, {x, y, 1.0, 0.0, 0.0, 0.0, -X * x, -X * y, X});
    Put(ry, {0.0, 0.0, 0.0, x, y, 1.0, -Y * x, -Y * y, Y});
  };
  double s[8];
  if (!Fit(measured, 8, 4, rows, s)) return false;
  for (int i = 0; i < 8; ++i) m_c[i] = s[i];
  m_Type = VxTrafo2DProjektiv;
  return true;
}

bool VxCalcTrafo2D::CalcTrafoPolynom(VxPointList* measured) {
  auto rows = [](double x, double y, double X, double Y, double* rx, double* ry) {
    // A full cubic with ten terms per axis: s[0] to s[9] belong to X, s[10] to s[19] to Y.
    const double t[10] = {1.0, x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y};
    for (int k = 0; k < 10; ++k) {
      rx[k] = t[k];
      rx[10 + k] = 0.0;
      ry[k] = 0.0;
      ry[10 + k] = t[k];
    }
    rx[20] = X;
    ry[20] = Y;
  };
  double s[20];
  if (!Fit(measured ? measured : m_pActList, 20, 10, rows, s)) return false;
  for (int i = 0; i < 20; ++i) m_c[i] = s[i];
  m_Type = VxTrafo2DPolynom;
  return true;
}

template <class Visit>
void VxCalcTrafo2D::WalkResiduals(const VxPointList* list, Visit visit) {
  m_dResidualX = m_dResidualY = 0.0;
  double sumX = 0.0, sumY = 0.0;
  int n = 0;
  VxSortHelper<VxPoint> index(m_pPPList);
  index.Build();
  for (VxPoint* p = list->First(); p; p = p->Next()) {
    // Cleared before the partner test, so that an unmatched point keeps no residual from an
    // earlier run. The points are written although the list is const.
    p->Dx = p->Dy = 0.0;
    double x = p->X, y = p->Y;
    Transform(&x, &y);
    const VxPoint* pp = index.Find(p->GetId());
    if (!pp) continue;
    const double dx = x - pp->X, dy = y - pp->Y;
    visit(p, dx, dy);
    sumX += dx * dx;
    sumY += dy * dy;
    ++n;
  }
  // Only matched points count: x residuals 3 and 4 give sqrt(25 / 2), about 3.54. Without a match
  // the zeros set at the start stand.
  if (n > 0) {
    m_dResidualX = std::sqrt(sumX / n);
    m_dResidualY = std::sqrt(sumY / n);
  }
}

bool VxCalcTrafo2D::CalcResiduals(VxPointList* measured) {
  double maxSquare = 0.0;
  unsigned int maxId = 0;
  WalkResiduals(measured ? measured : m_pActList, [&](VxPoint* p, double dx, double dy) {
    p->Dx = dx;
    p->Dy = dy;
    const double square = dx * dx + dy * dy;
    if (square > maxSquare) {
      maxSquare = square;
      maxId = p->GetId();
    }
    p->SetFlag(FlagResidual);
  });
  m_nMaxError = maxId;
  return true;
}

void VxCalcTrafo2D::CalcResiduals(double& maxDx, double& maxDy, int& nWithin, double tolerance,
                                  const VxPointList* measured) {
  maxDx = maxDy = 0.0;
  nWithin = 0;
  WalkResiduals(measured ? measured : m_pActList, [&](VxPoint*, double dx, double dy) {
    const double square = dx * dx + dy * dy;
    if (square > maxDx * maxDx + maxDy * maxDy) {
      maxDx = dx;
      maxDy = dy;
    }
    // The limit itself is outside: residual (3, 4) with tolerance 5 fails 25 < 25. Squaring drops
    // the sign of tolerance.
    if (square < tolerance * tolerance) ++nWithin;
  });
}

// Counts points, not pairs, so the suggested model can still fail to fit when some points have no
// PP partner.
eVxTrafo2DType VxCalcTrafo2D::SuggestTrafoByPointsNbr(VxPointList* list) const {
  const VxPointList* l = list ? list : m_pActList;
  const int n = l->Count();
  if (n < 2) return VxTrafo2DNone;
  if (n == 2) return VxTrafo2DHelmert;
  if (n == 3) return VxTrafo2DAffin;
  if (n <= 9) return VxTrafo2DProjektiv;
  return VxTrafo2DPolynom;
}

eVxTrafo2DType VxCalcTrafo2D::SuggestTrafoByDistrib(const VxRegion& area, VxPointList* list) const {
  const VxPointList* l = list ? list : m_pActList;
  const eVxTrafo2DType byNumber = SuggestTrafoByPointsNbr(const_cast<VxPointList*>(l));
  if (byNumber != VxTrafo2DProjektiv && byNumber != VxTrafo2DPolynom) return byNumber;

  const double x0 = std::min(area.Left(), area.Right()), x1 = std::max(area.Left(), area.Right());
  const double y0 = std::min(area.Bottom(), area.Top()), y1 = std::max(area.Bottom(), area.Top());
  const double w = x1 - x0, h = y1 - y0;
  const double xm = x0 + w / 2, ym = y0 + h / 2;
  // Closed zones, tested in this order; a point marks the first that holds it.
  struct Zone {
    double left, bottom, right, top;
  } const zones[5] = {
      {x0 + w / 3, y0 + h / 3, x1 - w / 3, y1 - h / 3},  // centre
      {xm, y0, x1, ym},                                  // low right
      {x0, ym, xm, y1},                                  // high left
      {xm, ym, x1, y1},                                  // high right
      {x0, y0, xm, ym},                                  // low left
  };
  bool marked[5] = {};
  // In an area of 0 to 90 on both axes the centre is 30 to 60. Point (40, 40) marks only the
  // centre, though it also lies in the low left quarter, so each quarter needs a point of its own
  // outside the centre. Points outside the area mark nothing.
  for (const VxPoint* p = l->First(); p; p = p->Next()) {
    for (int z = 0; z < 5; ++z) {
      const Zone& zone = zones[z];
      if (p->X >= zone.left && p->X <= zone.right && p->Y >= zone.bottom && p->Y <= zone.top) {
        marked[z] = true;
        break;
      }
    }
  }
  // Stricter than the number alone: 11 well spread points give Projektiv here, where
  // SuggestTrafoByPointsNbr says Polynom.
  if (std::all_of(marked, marked + 5, [](bool m) { return m; }))
    return l->Count() < 13 ? VxTrafo2DProjektiv : VxTrafo2DPolynom;
  return VxTrafo2DAffin;
}
