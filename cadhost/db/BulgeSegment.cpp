/*
 * Computes points, tangents, lengths and nearest points on polyline segments that are straight or,
 * with a bulge, circular arcs, and on chains of them. A segment is addressed by a fraction from 0
 * at its start to 1 at its end; a chain parameter is the segment's index plus that fraction. Arc
 * calculations derive centre, radius and signed angle from the bulge on each call, after isArc()
 * has ruled out the straight case. The chain methods pick a segment and leave the geometry to it.
 */
#include "cadhost/db/BulgeSegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cadhost/arx/dbents.h"

namespace cadhost {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// fmod keeps the sign of its argument, so a negative rest is lifted by a full turn: -pi/2 becomes
// 3pi/2.
double wrapAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}
}  // namespace

// Equal ends count as straight even with a bulge; arc() divides by the bulge and needs a chord
// with a direction.
bool BulgeSegment::isArc() const noexcept { return bulge != 0 && start.distanceTo(end) > 0; }

// Call it only when isArc() holds. The bulge is the tangent of a quarter of the angle, and its
// sign gives the turning sense. Chord 2 with bulge 0.5 gives radius 2 * 1.25 / 2 = 1.25 and a
// centre 0.75 left of the chord's middle; bulge 1 is a half circle centred on the chord.
void BulgeSegment::arc(AcGePoint3d& center, double& radius, double& angle) const noexcept {
  const AcGeVector3d chord = end - start;
  const double c = chord.length();
  const AcGeVector3d left = normal.crossProduct(chord).normal();
  angle = 4 * std::atan(bulge);
  radius = c * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  center = start + chord * 0.5 + left * (c / 2 * (1 - bulge * bulge) / (2 * bulge));
}

double BulgeSegment::length() const noexcept {
  if (!isArc()) return start.distanceTo(end);
  AcGePoint3d center;
  double radius, angle;
  arc(center, radius, angle);
  return radius * std::fabs(angle);
}

AcGePoint3d BulgeSegment::pointAt(double f) const noexcept {
  if (!isArc()) return start + (end - start) * f;
  // Returns the stored end, free of the rounding of a rotation, so the segment closes exactly on
  // its neighbour.
  if (f == 1) return end;
  AcGePoint3d center;
  double radius, angle;
  arc(center, radius, angle);
  // Turn the start's radius vector about the normal.
  return center + (start - center).rotateBy(angle * f, normal);
}

// The derivative is by the fraction and not of unit length: on an arc its length is radius times
// angle, the arc's length.
AcGeVector3d BulgeSegment::derivAt(double f) const noexcept {
  if (!isArc()) return end - start;
  AcGePoint3d center;
  double radius, angle;
  arc(center, radius, angle);
  return normal.crossProduct(pointAt(f) - center) * angle;
}

double BulgeSegment::closestFraction(const AcGePoint3d& p, bool extendStart, bool extendEnd) const noexcept {
  if (!isArc()) {
    const AcGeVector3d d = end - start;
    const double len2 = d.lengthSqrd();
    if (len2 == 0) return 0;
    const double f = (p - start).dotProduct(d) / len2;
    return std::clamp(f, extendStart ? f : 0.0, extendEnd ? f : 1.0);
  }
  AcGePoint3d center;
  double radius, angle;
  arc(center, radius, angle);
  const AcGeVector3d r0 = start - center;
  AcGeVector3d v = p - center;
  // Drops the part along the normal, which must have unit length, so the angle is measured in the
  // arc's plane.
  v -= normal * v.dotProduct(normal);
  // A point on the arc's axis is equally far from the whole arc, so the start is as good as any.
  if (v.isZeroLength()) return 0;
  // The point's angle from the start, in the arc's turning sense.
  double a = r0.angleTo(v, angle > 0 ? normal : -normal);
  const double sweep = std::fabs(angle);
  if (a <= sweep) return a / sweep;
  if (extendStart || extendEnd) return a / sweep;  // round the circle
  // Outside: the nearer end.
  return p.distanceTo(start) <= p.distanceTo(end) ? 0.0 : 1.0;
}

// Gives -1 when the point is further than tol from the segment; callers test for f >= 0.
double BulgeSegment::fractionOf(const AcGePoint3d& p, double tol) const noexcept {
  const double f = closestFraction(p, false, false);
  return pointAt(f).distanceTo(p) <= tol ? f : -1;
}

// Distance grows evenly with the fraction on lines and arcs alike, so a plain ratio is enough.
double BulgeSegment::fractionAtDistance(double dist) const noexcept {
  const double len = length();
  return len > 0 ? std::clamp(dist / len, 0.0, 1.0) : 0.0;
}

// Returns a new entity, or null when the ends coincide.
AcDbEntity* BulgeSegment::makeEntity() const {
  if (start.distanceTo(end) == 0) return nullptr;
  if (!isArc()) return new AcDbLine(start, end);
  AcGePoint3d center;
  double radius, angle;
  arc(center, radius, angle);
  AcGeVector3d x, y;
  acgeArbitraryAxes(normal, x, y);
  // AcDbArc runs counterclockwise about its normal, so a segment with negative bulge swaps its
  // ends.
  const AcGePoint3d from = angle > 0 ? start : end, to = angle > 0 ? end : start;
  // Angles count from the arbitrary axes of the normal. From (0,0) to (2,0) with bulge 1 about +z
  // they are pi and 0; an end angle below the start angle is normal.
  const double a0 = wrapAngle(std::atan2((from - center).dotProduct(y), (from - center).dotProduct(x)));
  const double a1 = wrapAngle(std::atan2((to - center).dotProduct(y), (to - center).dotProduct(x)));
  return new AcDbArc(center, normal, radius, a0, a1);
}

// ---- the chain ----

double SegmentChain::totalLength() const noexcept {
  double total = 0;
  for (const BulgeSegment& s : mSegments) total += s.length();
  return total;
}

bool SegmentChain::pointAtParam(double param, AcGePoint3d& point) const noexcept {
  if (mSegments.empty() || param < -1e-12 || param > count() + 1e-12) return false;
  // The last index is capped so that the chain's end belongs to its last segment: with 3 segments,
  // parameter 3 becomes segment 2 at fraction 1.
  const int i = std::min(static_cast<int>(std::floor(std::max(param, 0.0))), count() - 1);
  point = mSegments[i].pointAt(std::clamp(param - i, 0.0, 1.0));
  return true;
}

bool SegmentChain::derivAtParam(double param, AcGeVector3d& deriv) const noexcept {
  if (mSegments.empty() || param < -1e-12 || param > count() + 1e-12) return false;
  // At an inner joint the tangent is that of the segment starting there.
  const int i = std::min(static_cast<int>(std::floor(std::max(param, 0.0))), count() - 1);
  deriv = mSegments[i].derivAt(std::clamp(param - i, 0.0, 1.0));
  return true;
}

bool SegmentChain::paramAtPoint(const AcGePoint3d& point, double& param) const noexcept {
  // The tolerance grows with the chain's length, because rounding errors do too. The first match
  // wins, so a closed chain's start gives 0.
  const double tol = 1e-9 * std::max(1.0, totalLength());
  for (int i = 0; i < count(); ++i)
    if (const double f = mSegments[i].fractionOf(point, tol); f >= 0) {
      param = i + f;
      return true;
    }
  return false;
}

bool SegmentChain::distAtParam(double param, double& dist) const noexcept {
  if (param < -1e-12 || param > count() + 1e-12) return false;
  dist = 0;
  // The clamp counts passed segments whole and later ones as 0: lengths 2 and 4 at parameter 1.5
  // give 2 + 0.5 * 4 = 4.
  for (int i = 0; i < count(); ++i) dist += std::clamp(param - i, 0.0, 1.0) * mSegments[i].length();
  return true;
}

bool SegmentChain::paramAtDist(double dist, double& param) const noexcept {
  const double total = totalLength();
  const double tol = 1e-9 * std::max(1.0, total);
  if (mSegments.empty() || dist < -tol || dist > total + tol) return false;
  double walked = 0;
  for (int i = 0; i < count(); ++i) {
    const double len = mSegments[i].length();
    // The last segment also takes a distance slightly beyond the total, which fractionAtDistance
    // clamps to its end. With lengths 2 and 4, distance 4 gives 1 + 2 / 4 = 1.5.
    if (dist <= walked + len || i == count() - 1) {
      param = i + mSegments[i].fractionAtDistance(dist - walked);
      return true;
    }
    walked += len;
  }
  return false;
}

AcGePoint3d SegmentChain::closestPoint(const AcGePoint3d& p, bool extend, bool closed) const noexcept {
  AcGePoint3d best;
  double bestDistance = -1;
  for (int i = 0; i < count(); ++i) {
    // Only the outer ends of an open chain may be extended; a chain of one segment gets both
    // flags.
    const bool extendStart = extend && !closed && i == 0;
    const bool extendEnd = extend && !closed && i == count() - 1;
    const AcGePoint3d q = mSegments[i].pointAt(mSegments[i].closestFraction(p, extendStart, extendEnd));
    const double d = q.distanceTo(p);
    // A negative best distance means nothing was found yet; on a tie the earlier segment stays.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

}  // namespace cadhost
