/*
 * Fits a straight line to 3D points and measures how far they lie from it. Construction from a
 * list and each AddPoint run the whole calculation: a plane fit flattens the points, a transform
 * into the plane's axes makes them two-dimensional, a regression finds the line there, and its two
 * ends are mapped back to world coordinates. Where no plane can be fitted, the ends are taken
 * straight from the points. Validity and deviations are reset first, so a failed run leaves no old
 * values in them.
 */
#include "core/geometry/VxCadBalancedLine.h"

#include <cmath>
#include <utility>

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxCalcPlane.h"

bool VxLinearRegression::FitOnce() {
  const double m = static_cast<double>(m_Samples.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const VxPoint3d* lo = &m_Samples.front();
  const VxPoint3d* hi = &m_Samples.front();
  for (const VxPoint3d& s : m_Samples) {
    sx += s.x;
    sy += s.y;
    sxx += s.x * s.x;
    sxy += s.x * s.y;
    if (s.x < lo->x) lo = &s;
    if (s.x > hi->x) hi = &s;
  }
  m_Lowest = *lo;
  m_Highest = *hi;
  const double D = m * sxx - sx * sx;
  // Equal x leave a tiny non-zero D through rounding, which would give an
  // absurd slope; such a spread counts as none.
  if (!(std::fabs(D) > 1e-12 * m * sxx)) return false;
  // Example: (0, 1) and (2, 5) give sx 2, sy 6, sxx 4 and sxy 10, so D is 4, the slope (20 - 12) /
  // 4 = 2 and the intercept (24 - 20) / 4 = 1.
  m_dSlope = (m * sxy - sy * sx) / D;
  m_dIntercept = (sy * sxx - sxy * sx) / D;
  m_Lowest.y = m_dSlope * m_Lowest.x + m_dIntercept;
  m_Highest.y = m_dSlope * m_Highest.x + m_dIntercept;
  return true;
}

bool VxLinearRegression::Fit() {
  if (m_Samples.size() < 2) return false;
  if (FitOnce()) return true;
  // Equal x mean a line parallel to y, which has no slope over x; with the axes exchanged it can
  // be solved. The second exchange restores the samples and turns the ends back, while slope and
  // intercept stay those of x over y.
  Transpose();
  const bool ok = FitOnce();
  Transpose();
  return ok;
}

void VxLinearRegression::Transpose() {
  for (VxPoint3d& s : m_Samples) std::swap(s.x, s.y);
  std::swap(m_Lowest.x, m_Lowest.y);
  std::swap(m_Highest.x, m_Highest.y);
}

VxCadBalancedLine::VxCadBalancedLine() = default;

VxCadBalancedLine::VxCadBalancedLine(const VxPointList* list) {
  if (list) list->CopyTo(&m_Points);
  CalcBalancedLine();
}

bool VxCadBalancedLine::AddPoint(const VxPoint& p) {
  m_Points.Add(new VxPoint(p));
  return CalcBalancedLine();
}

bool VxCadBalancedLine::AddPoint(double x, double y, double z) {
  m_Points.Add(new VxPoint(0, x, y, z));
  return CalcBalancedLine();
}

bool VxCadBalancedLine::ExtremePoints() {
  const int n = m_Points.Count();
  if (n < 2) return false;
  if (n == 2) {
    m_Start = *m_Points.First();
    m_End = *m_Points.Last();
    return true;
  }
  VxCenterPoint3d centre;
  for (const VxPoint* p = m_Points.First(); p; p = p->Next()) centre.Add(p->X, p->Y, p->Z);
  auto farthest = [this](const VxPoint3d& from) {
    const VxPoint* best = nullptr;
    double bestDist = 0.0;
    for (const VxPoint* p = m_Points.First(); p; p = p->Next()) {
      const double d = from.Distance(VxPoint3d(p->X, p->Y, p->Z));
      // The strict comparison keeps the first of equally far points and leaves null when each
      // distance is 0. For points at 0, 1 and 5 on an axis the centroid is 2, so the start is 5
      // and the end 0.
      if (d > bestDist) {
        bestDist = d;
        best = p;
      }
    }
    return best;
  };
  // Points that all lie at their centroid have no farthest point: no line.
  const VxPoint* first = farthest(centre.Point());
  if (!first) return false;
  const VxPoint* second = farthest(VxPoint3d(first->X, first->Y, first->Z));
  if (!second) return false;
  m_Start = *first;
  m_End = *second;
  return true;
}

bool VxCadBalancedLine::CalcBalancedLine() {
  m_bValid = false;
  m_dMaxDeviation = m_dMeanDeviation = 0.0;
  const int n = m_Points.Count();
  if (n < 2) return false;
  if (n == 2) {
    m_Start = *m_Points.First();
    m_End = *m_Points.Last();
    m_bValid = true;
    return true;
  }
  VxCalcPlane fit;
  if (!fit.CalcPlaneFromFilteredPoints(&m_Points, true, false)) {
    m_bValid = ExtremePoints();
    return m_bValid;
  }

  const VxPlane& plane = fit.GetPlane();
  const VxAffinMap3d M = MapEcsToWcs(VxVector3d(plane.A(), plane.B(), plane.C()));
  const VxAffinMap3d Minv = VxAffinMap3d::Inv(M);
  VxLinearRegression regression;
  VxPointList* used = fit.GetPointsInVxPlane();
  for (VxPoint* p = used->First(); p; p = p->Next()) {
    // In these axes q.z is the same for all the points up to rounding. It travels with the samples
    // so that M can put the ends back onto the fitted plane.
    const VxPoint3d q = Minv * VxPoint3d(p->X, p->Y, p->Z);
    p->X = q.x;
    p->Y = q.y;
    p->Z = q.z;
    regression.Add(q.x, q.y, q.z);
  }
  m_bValid = regression.Fit();
  if (!m_bValid) return false;
  const VxPoint3d s = M * regression.GetLowest();
  const VxPoint3d e = M * regression.GetHighest();
  m_Start = VxPoint(0, s.x, s.y, s.z);
  m_End = VxPoint(0, e.x, e.y, e.z);

  const VxVector3d d = Normalized(e - s);
  double sum = 0.0;
  for (const VxPoint* p = m_Points.First(); p; p = p->Next()) {
    const VxPoint3d P(p->X, p->Y, p->Z);
    // F is the foot of the perpendicular from P, so the deviation counts the distance in space
    // from the original point, including its offset from the fitted plane.
    const VxPoint3d F = s + (d * (P - s)) * d;
    const double dev = P.Distance(F);
    if (dev > m_dMaxDeviation) m_dMaxDeviation = dev;
    sum += dev;
  }
  m_dMeanDeviation = sum / n;
  return m_bValid;
}
