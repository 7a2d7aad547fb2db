/*
 * Builds planes in normal form and intersects them with lines and with each other. Construction
 * from a point goes through one shared orientation step, while three points go through a temporary
 * point list and the plane fit. Both intersections rely on the sign convention n . X + dist = 0
 * and report their outcome as an integer code.
 */
#include "core/geometry/VxPlane3d.h"

#include <cmath>
#include <cstdarg>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/VxLine3d.h"
#include "core/model/VxPointList.h"

namespace {

// The unit normal through p turned towards the origin, and its constant.
void OrientTowardsOrigin(const VxPoint3d& p, VxVector3d n, VxVector3d& normal, double& dist) noexcept {
  const VxVector3d toOrigin = VxPoint3d::origin - p;
  if (n * toOrigin < 0.0) n = -n;
  n.Normalize();
  normal = n;
  // Since n . p + dist must be 0, dist is -n . p, which is n * toOrigin. For p = (0, 0, 5) and n =
  // (0, 0, 2) the product is -10, so n is reversed, becomes (0, 0, -1) and dist is 5.
  dist = n * toOrigin;
}

}  // namespace

VxPlane3d::VxPlane3d(const VxVector3d& n, double d) noexcept : normal(Normalized(n)), dist(d) {}

VxPlane3d::VxPlane3d(const VxPoint3d& p, const VxVector3d& n) noexcept { OrientTowardsOrigin(p, n, normal, dist); }

VxPlane3d::VxPlane3d(const VxPoint3d& p, const VxVector3d& a, const VxVector3d& b) noexcept {
  // The order b x a matters only for a plane through the origin; otherwise the orientation step
  // settles the sense.
  OrientTowardsOrigin(p, b % a, normal, dist);
}

VxPlane3d::VxPlane3d(const VxPoint3d& p1, const VxPoint3d& p2, const VxPoint3d& p3) {
  VxPointList list;
  for (const VxPoint3d* p : {&p1, &p2, &p3}) list.Add(new VxPoint(0, p->x, p->y, p->z));
  VxCalcPlane fit;
  if (!fit.CalcPlaneFromFilteredPoints(&list, true, false)) return;
  const VxPlane& plane = fit.GetPlane();
  normal = Normalized(VxVector3d(plane.A(), plane.B(), plane.C()));
  dist = plane.D();
}

void VxPlane3d::SetNorm(const VxVector3d& n) noexcept { normal = Normalized(n); }

int VxPlane3d::Intersect(const VxLine3d& line, VxPoint3d& point) const noexcept {
  const double a = normal * line.getDirection();
  // The direction is not normalised here, so its length scales a and thereby affects this test.
  if (std::fabs(a) < 1e-6) return 1;
  // Comes from putting start + t * direction into the plane equation. With normal (0, 0, 1), dist
  // -4, start z = 1 and direction z = 2, t is (4 - 1) / 2 = 1.5 and the point has z = 4.
  const double t = (-dist - normal * line.getStart().AsVector()) / a;
  point = line.getStart() + t * line.getDirection();
  return 0;
}

int VxPlane3d::Intersect(const VxPlane3d& other, VxLine3d& line) const noexcept {
  if (other.normal.Angle(normal) < 1e-10) return -1;
  const VxVector3d& a = normal;
  const VxVector3d& b = other.normal;
  const double da = dist, db = other.dist;

  // Solve p . a = -da, p . b = -db in the coordinate plane that drops the
  // component k; (i, j) are the two kept components, i < j.
  auto solveIn = [&](int i, int j, VxPoint3d& start) {
    // This is the negated determinant, which absorbs the minus signs of -da and -db. Planes x = 2
    // and y = 5 have da = -2 and db = -5, so d = -1 and the start is (2, 5, 0).
    const double d = a[j] * b[i] - a[i] * b[j];
    if (d == 0.0) return false;
    start = VxPoint3d(0, 0, 0);
    start[i] = (da * b[j] - db * a[j]) / d;
    start[j] = (db * a[i] - da * b[i]) / d;
    return true;
  };
  VxPoint3d start;
  // z = 0 first, so every result that had a start there keeps it.
  if (!solveIn(0, 1, start) && !solveIn(0, 2, start) && !solveIn(1, 2, start)) return -1;
  // The line is first touched here, so a return of -1 leaves it unchanged.
  line.setStart(start);
  line.setDirection(Normalized(a % b));
  return 0;
}

void VxPlane3d::DbgPrintf(const char* format, ...) const {
  if (!format || !VxIsDebugOutputActive()) return;
  va_list args;
  va_start(args, format);
  const std::string text = VxVFormatTextLimited(1500, format, args);
  va_end(args);
  if (!text.empty()) VxOutputDebugString(text.c_str());
}
