/*
 * Squares the corner between two measured sides without changing their lengths and adds the fourth
 * corner; the constructor runs the calculation at once.
 */
#include "core/geometry/VxCadRectangle.h"

#include <cmath>

#include "core/geometry/VxPoint3d.h"

VxCadRectangle::VxCadRectangle(VxPointList* list, double tolerance) { CalcRectangle(list, tolerance); }

int VxCadRectangle::CalcRectangle(VxPointList* list, double tolerance) {
  m_dAngle = 0.0;
  if (!list || list->Count() < 3) {
    m_iStatus = 1;
    return 0;
  }
  // Set before the work, so the early returns below report a refusal without setting it
  // themselves.
  m_iStatus = 2;
  m_Corners.Destroy();
  for (int i = 0; i < 3; ++i) m_Corners.Add(new VxPoint(*list->Get(i)));
  const VxPoint& p0 = *list->Get(0);
  const VxPoint& p1 = *list->Get(1);
  const VxPoint& p2 = *list->Get(2);
  const VxPoint3d P1(p1.X, p1.Y, p1.Z);
  const VxVector3d a(p0.X - p1.X, p0.Y - p1.Y, p0.Z - p1.Z);
  const VxVector3d b(p2.X - p1.X, p2.Y - p1.Y, p2.Z - p1.Z);
  const double la = a.Norm(), lb = b.Norm();
  if (!(la * lb != 0.0) || std::isnan(la * lb)) return 0;
  double c = (a * b) / (lb * la);
  // Rounding can push the cosine of (anti)parallel sides just past 1.
  if (c > 1.0)
    c = 1.0;
  else if (c < -1.0)
    c = -1.0;
  m_dAngle = std::acos(c);
  if (!(tolerance > std::fabs(c))) return 0;

  // Taking c times unit side a from unit side b leaves the part at right angles to a, which is
  // then stretched to the measured length. With a = (4, 0, 0), b = (3, 4, 0) and a tolerance above
  // 0.6, w is (0, 0.8, 0) and bs is (0, 5, 0).
  const VxVector3d w = b / lb - c * (a / la);
  const VxVector3d bs = (w / w.Norm()) * lb;
  const VxPoint3d p2s = P1 + bs;
  const VxPoint3d p3 = P1 + a + bs;
  m_Result = VxPoint(4, p3.x, p3.y, p3.z);
  VxPoint* third = m_Corners.Get(2);
  third->X = p2s.x;
  third->Y = p2s.y;
  third->Z = p2s.z;
  m_Corners.Add(new VxPoint(m_Result));
  m_dSideA = la;
  m_dSideB = bs.Norm();
  m_iStatus = 0;
  return 1;
}
