/*
 * Turns points picked one at a time into the centre, direction and size of a cylinder or box, with
 * one engine for any direction and one for upright bodies. The free engine steps m_iState through
 * first section, second section and axis ends, and computes as soon as a step has its points. The
 * vertical engine waits until the current mode has enough points and then works in plan. In both,
 * AddPoint returns true on completion, empties the point lists and leaves the results in public
 * members, to be read before further points go in. False with m_iError at zero means that more
 * points are needed.
 */
#include "cad/tools/VxAecShapeMath.h"

#include <cmath>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/dbents.h"
#include "core/geometry/VxCadArc.h"
#include "core/geometry/VxCadBogenschlag.h"
#include "core/geometry/VxCadRectangle.h"
#include "core/model/VxPointList.h"

namespace vexatools {

namespace {

constexpr double kAnyRectangleTolerance = 0.2;
constexpr double kPerpRectangleTolerance = 0.1;
// Above this radius the refit on the planes across the axis is refused.
constexpr double kRefitRadiusLimit = 50.0;

// The vertical engine computes at z = 0; the heights of its picks survive only in the construction
// lines.
AcGePoint3d Flat(const AcGePoint3d& p) { return {p.x, p.y, 0.0}; }

// The first three points (all when fewer) as a point list, optionally in plan.
void FillList(const std::vector<AcGePoint3d>& points, VxPointList& list, bool flat) {
  for (std::size_t i = 0; i < points.size() && i < 3; ++i)
    list.Add(new VxPoint(0, points[i].x, points[i].y, flat ? 0.0 : points[i].z));
}

AcGePoint3d ToAcGe(const VxPoint& p) { return {p.X, p.Y, p.Z}; }

bool AppendOnLayer(AcDbEntity* entity, AcDbObjectId layer) {
  // Factory results are handed in unchecked, so a null entity has to end here.
  if (!entity) return false;
  entity->setLayer(layer);
  AcDbConnector connector;
  return connector.AppendToModelSpace(entity, true);
}

void Line(const AcGePoint3d& a, const AcGePoint3d& b, AcDbObjectId layer) { AppendOnLayer(new AcDbLine(a, b), layer); }

// p projected along the unit normal onto the plane through origin.
AcGePoint3d OntoPlane(const AcGePoint3d& p, const AcGePoint3d& origin, const AcGeVector3d& unitNormal) {
  // The dot product is the signed distance from the plane, which holds only for a unit normal.
  // With p (1,2,7), origin (0,0,3) and normal z the distance is 4 and the result (1,2,3).
  return p - unitNormal * (p - origin).dotProduct(unitNormal);
}

}  // namespace

// ---------------------------------------------------------------------------
// Free engine

bool VxAecAnyShapeMath::AddPoint(const AcGePoint3d& p, AcDbObjectId layer) {
  m_iError = 0;
  if (m_iState == 0) {
    m_Section1.push_back(p);
    if (m_Section1.size() > 2) {
      // The second section is still empty here, so this tests the first circle alone.
      if (CalcCrossSections()) {
        m_iState = 1;
      } else {
        m_iError = 1;
        Reset();
      }
    }
    return false;
  }
  if (m_iState == 1) {
    m_Section2.push_back(p);
    if (m_Section2.size() > 2) {
      if (CalcCrossSections()) {
        m_iState = 2;
      } else {
        m_iError = 1;
        // Only the second section is measured again: the state stays 1 and the first section keeps
        // its points.
        m_Section2.clear();
      }
    }
    return false;
  }
  m_EndPoints.push_back(p);
  if (!CalcAxisEnds()) return false;
  // The lines need the picked points, so they are drawn before Reset empties the lists.
  if (!layer.isNull()) {
    Line(m_Section1[0], m_Section1[1], layer);
    Line(m_Section1[1], m_Section1[2], layer);
    Line(m_Section2[0], m_Section2[1], layer);
    Line(m_Section2[1], m_Section2[2], layer);
    Line(m_Center1, m_Center2, layer);
    Line(m_EndPoints.front(), m_EndPoints.back(), layer);
  }
  m_iState = 0;
  Reset();
  return true;
}

// Fits a circle through each complete section, takes the line between the centres as the axis,
// then repeats the fit on planes across that axis. With only the first section measured it stops
// after the first circle and reports success.
bool VxAecAnyShapeMath::CalcCrossSections() {
  if (m_Section1.size() < 3) return false;
  VxPointList list1;
  FillList(m_Section1, list1, false);
  const VxCadArc circle1(&list1);
  if (!circle1.IsOk()) return false;
  m_Center1 = ToAcGe(circle1.GetCenterWCS());
  m_dRadius1 = circle1.GetRadius();
  if (m_Section2.size() < 3) return true;

  VxPointList list2;
  FillList(m_Section2, list2, false);
  const VxCadArc circle2(&list2);
  if (!circle2.IsOk()) return false;
  m_Center2 = ToAcGe(circle2.GetCenterWCS());
  m_dRadius2 = circle2.GetRadius();

  const AcGeVector3d axis = m_Center2 - m_Center1;
  // Both centres in one point give no axis at all.
  if (axis.isZeroLength()) return false;
  // The normals count their elements from 1.
  const VxVector& n1 = circle1.GetNormal();
  const VxVector& n2 = circle2.GetNormal();
  // An axis lying in the plane of a section would flatten its three points onto one line in the
  // projection below.
  if (axis.isPerpendicularTo(AcGeVector3d(n1[1], n1[2], n1[3])) ||
      axis.isPerpendicularTo(AcGeVector3d(n2[1], n2[2], n2[3])))
    return false;

  const AcGeVector3d unit = axis.normal();
  // A section picked at a slant gives too large a circle. With the axis along z, the points
  // (1,0,1), (-1,0,-1) and (0,1,0) fit a radius of 1.5; projected, they give 1.
  std::vector<AcGePoint3d> projected1, projected2;
  for (const AcGePoint3d& p : m_Section1) projected1.push_back(OntoPlane(p, m_Center1, unit));
  for (const AcGePoint3d& p : m_Section2) projected2.push_back(OntoPlane(p, m_Center2, unit));
  VxPointList plane1, plane2;
  FillList(projected1, plane1, false);
  FillList(projected2, plane2, false);
  const VxCadArc refit1(&plane1);
  const VxCadArc refit2(&plane2);
  // Without a usable refit the radii of the direct circles stand, and the section still counts as
  // computed.
  if (!refit1.IsOk() || !refit2.IsOk() || refit1.GetRadius() >= kRefitRadiusLimit ||
      refit2.GetRadius() >= kRefitRadiusLimit)
    return true;
  m_dRadius1 = refit1.GetRadius();
  m_dRadius2 = refit2.GetRadius();

  const auto rectangle = [](VxPointList& points, const std::vector<AcGePoint3d>& projected, double radius,
                            AcGeVector3d& sideDir, double(&sizes)[2]) {
    const VxCadRectangle fit(&points, kAnyRectangleTolerance);
    if (!fit.IsOk()) {
      sizes[0] = sizes[1] = radius;
      return;
    }
    sizes[0] = fit.GetSideALength();
    sizes[1] = fit.GetSideBLength();
    // Both points lie in the plane across the axis, so the side direction is perpendicular to the
    // axis, as the box placement requires.
    sideDir = projected[0] - projected[1];
  };
  rectangle(plane1, projected1, m_dRadius1, m_SideDir1, m_Sizes1);
  rectangle(plane2, projected2, m_dRadius2, m_SideDir2, m_Sizes2);
  return true;
}

// Slides the first centre along the axis to the level of each end point, so the end points may lie
// beside the body. With a z axis through (2,2,0), the end points (5,0,1) and (0,0,9) give (2,2,1)
// and (2,2,9). Their order sets the direction of the axis.
bool VxAecAnyShapeMath::CalcAxisEnds() {
  if (m_EndPoints.size() < 2) return false;
  const AcGeVector3d axis = m_Center2 - m_Center1;
  if (axis.isZeroLength()) return false;
  const AcGeVector3d unit = axis.normal();
  m_AxisStart = OntoPlane(m_Center1, m_EndPoints.front(), unit);
  m_AxisEnd = OntoPlane(m_Center1, m_EndPoints.back(), unit);
  return true;
}

void VxAecAnyShapeMath::Reset() {
  m_Section1.clear();
  m_Section2.clear();
  m_EndPoints.clear();
}

// ---------------------------------------------------------------------------
// Vertical engine

void VxAecPerpShapeMath::DrawVectors() const {
  for (std::size_t i = 1; i < m_Points.size(); ++i) {
    const ads_point a = {m_Points[i - 1].x, m_Points[i - 1].y, m_Points[i - 1].z};
    const ads_point b = {m_Points[i].x, m_Points[i].y, m_Points[i].z};
    acedGrDraw(a, b, 1, 1);
  }
}

// Ends a section whether it succeeded or failed: the points go, so the next pick starts a new one,
// while m_iError stays for the caller.
bool VxAecPerpShapeMath::Finish(bool result) {
  DrawVectors();
  m_Points.clear();
  return result;
}

bool VxAecPerpShapeMath::AddPoint(const AcGePoint3d& p, AcDbObjectId layer, const VxAecShapeInfo& info) {
  m_iError = kNone;
  DrawVectors();
  m_Points.push_back(p);
  DrawVectors();
  const bool drawLines = !layer.isNull();

  if (m_iMode == 3 && m_Points.size() >= 3) {
    VxPointList list;
    FillList(m_Points, list, true);
    const VxCadRectangle fit(&list, kPerpRectangleTolerance);
    if (!fit.IsOk()) {
      m_iError = kNoRectangle;
      return Finish(false);
    }
    const AcGePoint3d p0 = Flat(m_Points[0]), p1 = Flat(m_Points[1]), p2 = Flat(m_Points[2]);
    const AcGePoint3d fourth = Flat(ToAcGe(fit.GetResult()));
    // The mean of the four corners is the centre: (0,0), (4,0), (4,2) and (0,2) give (2,1). The
    // angle below follows the first two corners, and the body lays side A along it.
    m_Center.set((p0.x + p1.x + p2.x + fourth.x) / 4.0, (p0.y + p1.y + p2.y + fourth.y) / 4.0, 0.0);
    m_dSideA = fit.GetSideALength();
    m_dSideB = fit.GetSideBLength();
    m_dAngle = std::atan2(p1.y - p0.y, p1.x - p0.x);
    if (drawLines) {
      Line(p0, p1, layer);
      Line(p1, p2, layer);
      Line(p0, m_Points[0], layer);
      Line(p1, m_Points[1], layer);
      Line(p2, m_Points[2], layer);
      Line(p1, m_Center, layer);
    }
    return Finish(true);
  }

  if (m_iMode == 1 && m_Points.size() >= 3) {
    VxPointList list;
    FillList(m_Points, list, true);
    const VxCadArc circle(&list);
    if (!circle.IsOk()) {
      m_iError = kInLine;
      return Finish(false);
    }
    m_Center = Flat(ToAcGe(circle.GetCenterWCS()));
    m_dRadius = circle.GetRadius();
    if (drawLines) {
      AppendOnLayer(AcDbCreateCircle(circle), layer);
      for (const AcGePoint3d& q : m_Points) Line(q, Flat(q), layer);
    }
    return Finish(true);
  }

  if (m_iMode == 2 && m_Points.size() >= 2) {
    const AcGePoint3d a = Flat(m_Points[0]), b = Flat(m_Points[1]);
    const AcGeVector3d ab = b - a;
    const double g = ab.length();
    const double s1 = info.m_dSideLength1, s2 = info.m_dSideLength2;
    // The measured side is taken to be the known length closer to g, and the centre lies half the
    // other length away from its middle. With lengths 4 and 2, a side from (1,1) to (5,1) gives
    // offset 2 and the candidates (3,2) and (3,0); (3,2) is farther from the origin and wins.
    const bool measuredIsS1 = std::fabs(g - s2) > std::fabs(g - s1);
    const double offset = measuredIsS1 ? s2 : s1;
    AcGeVector3d across(-ab.y, ab.x, 0.0);
    // Two picks in one plan position give no direction; the zero vector then puts both candidates
    // on the middle.
    if (!across.isZeroLength()) across.normalize();
    const AcGePoint3d middle(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.0);
    const AcGePoint3d plus = middle + across * (0.5 * offset);
    const AcGePoint3d minus = middle - across * (0.5 * offset);
    const AcGePoint3d reference = GetReferencePoint();
    m_Center = minus.distanceTo(reference) > plus.distanceTo(reference) ? minus : plus;
    m_dAngle = std::atan2(ab.y, ab.x) + (measuredIsS1 ? M_PI / 4.0 : 0.0);
    if (drawLines) {
      Line(a, b, layer);
      Line(a, m_Points[0], layer);
      Line(b, m_Points[1], layer);
      Line(a, m_Center, layer);
      Line(b, m_Center, layer);
    }
    return Finish(true);
  }

  if (m_iMode == 0 && m_Points.size() >= 2) {
    const double r = info.m_dDiameter / 2.0;
    const AcGePoint3d a = Flat(m_Points[0]), b = Flat(m_Points[1]);
    // The centre is at distance r from both points, so it is where two circles of that radius
    // around them meet. For (10,3), (10,-3) and r = 5 these are (14,0) and (6,0), and the one
    // farther from the reference point is kept. Points farther apart than the diameter have no
    // such centre.
    const VxCadBogenschlag cut({a.x, a.y, 0.0}, r, {b.x, b.y, 0.0}, r, 1e-8);
    if (!cut.IsValid()) {
      m_iError = kDiameter;
      return Finish(false);
    }
    const AcGePoint3d reference = GetReferencePoint();
    const AcGePoint3d first(cut.P1().x, cut.P1().y, 0.0), second(cut.P2().x, cut.P2().y, 0.0);
    m_Center = first.distanceTo(reference) < second.distanceTo(reference) ? second : first;
    if (drawLines) {
      Line(m_Points[0], m_Points[1], layer);
      Line(m_Center, m_Points[1], layer);
      Line(m_Points[0], m_Center, layer);
    }
    return Finish(true);
  }
  return false;
}

}  // namespace vexatools
