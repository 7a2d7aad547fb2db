/*
 * Cuts the collected triangles with each plane of the chosen families and hands every section on
 * as chains. ComputeRange is the base of the rest: it projects the box onto the current direction,
 * and the spacing, plane numbers and section triangles all follow from its result. ComputeSections
 * sets the current direction, recomputes the count, finds the planes, and for each one cuts,
 * chains and shifts the result back to world coordinates. The box and the current direction are
 * shared state, so both must be set before a range is asked for.
 */
#include "cad/surface/VxContourSections.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "cad/surface/AcGePoly2Triangle.h"
#include "cad/surface/VxPointWelder.h"
#include "cad/surface/VxSurface.h"
#include "cad/surface/VxTriTriIntersect.h"
#include "core/geometry/VxMatrix.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Lets only the first of segments with the same two end points (either way
// round, within the join tolerance) through.
void DropRepeats(std::vector<VxSegment3d>& segments) {
  VxPointWelder ends(VxContourSections::kJoinTolerance);
  ends.Reserve(2 * segments.size());
  std::set<std::pair<int, int>> seen;
  std::size_t kept = 0;
  for (const VxSegment3d& s : segments) {
    const int a = ends.FindOrAdd(s.start), b = ends.FindOrAdd(s.end);
    // The ordered pair makes 4-7 and 7-4 the same key. Writing into the vector being read is
    // harmless, since kept never passes the element being read.
    if (seen.insert(std::minmax(a, b)).second) segments[kept++] = s;
  }
  segments.resize(kept);
}

}  // namespace

void VxContourSections::AddTriangle(const VxPoint3d& a, const VxPoint3d& b, const VxPoint3d& c) {
  m_Triangles.push_back({a, b, c});
}

void VxContourSections::AddSurface(const VxSurface& surface) {
  std::vector<VxPoint3d> points;
  for (int f = 0; f < surface.GetFaceCount(); ++f) {
    points.clear();
    if (!surface.GetFacePoints(points, f) || points.size() < 3) continue;
    // Skipped faces never get here, so they cannot shift the box centre that serves as local
    // origin.
    for (const VxPoint3d& p : points) AddToBox(p);
    if (points.size() == 3) {
      AddTriangle(points[0], points[1], points[2]);
      continue;
    }
    const AcGePoly2Triangle polygon(points);
    for (int t = 0; t < polygon.GetTriangleCount(); ++t) {
      int a, b, c;
      polygon.GetTriangle(t, a, b, c);
      AddTriangle(points[a], points[b], points[c]);
    }
  }
}

void VxContourSections::ClearSurface() {
  m_Triangles.clear();
  m_Box.Reset();
}

VxPoint3d VxContourSections::GetLocalOrigin() const noexcept { return m_Box.Center(); }

void VxContourSections::SetDirectionFlag(unsigned bit, bool on) noexcept {
  if (on) {
    m_DirectionSet |= bit;
    m_CurrentDirection = static_cast<int>(bit);
    return;
  }
  // Clearing any bit chooses the current direction anew, even if another one was current: with 1
  // and 8 set and 1 current, clearing 4 makes 8 current.
  m_DirectionSet &= ~bit;
  m_CurrentDirection = 0;
  for (const unsigned b : {UserXY, WorldYZ, WorldXZ, WorldXY})
    if (m_DirectionSet & b) {
      m_CurrentDirection = static_cast<int>(b);
      break;
    }
}

VxVector3d VxContourSections::GetDirection() const noexcept {
  switch (m_CurrentDirection) {
    case WorldXY: return VxVector3d::ZAxis;
    case WorldXZ: return VxVector3d::YAxis;
    case WorldYZ: return VxVector3d::XAxis;
    case UserXY: {
      const double length = m_UcsZAxis.Norm();
      // A zero or non-finite axis gives the zero vector, which ComputeRange reports as no range.
      return length > 0.0 && std::isfinite(length) ? m_UcsZAxis / length : VxVector3d();
    }
    default: return VxVector3d();
  }
}

bool VxContourSections::ComputeRange(Range& range) const {
  range.d = GetDirection();
  if (!m_Box.IsValid() || range.d.Norm() == 0.0) return false;
  const VxPoint3d c = GetLocalOrigin();
  bool first = true;
  for (const double x : {m_Box.Xmin(), m_Box.Xmax()})
    for (const double y : {m_Box.Ymin(), m_Box.Ymax()})
      for (const double z : {m_Box.Zmin(), m_Box.Zmax()}) {
        // All eight corners are projected because the user's axis may be oblique, and then any
        // corner can be the extreme one.
        const double t = (VxPoint3d(x, y, z) - c) * range.d;
        range.low = first ? t : std::min(range.low, t);
        range.high = first ? t : std::max(range.high, t);
        first = false;
      }
  // Aligning to the low point makes plane 0 pass through it, so GetPlaneRange starts at k = 0.
  range.origin = m_OriginMode == 1 ? range.low : (m_Origin - c) * range.d;
  return true;
}

bool VxContourSections::GetSectionRange(VxPoint3d& firstPlane, VxPoint3d& rangeStart, VxPoint3d& rangeEnd) const {
  Range r;
  int first, last;
  if (!ComputeRange(r)) {
    firstPlane = rangeStart = rangeEnd = VxPoint3d::origin;
    return false;
  }
  const VxPoint3d c = GetLocalOrigin();
  rangeStart = c + r.low * r.d;
  rangeEnd = c + r.high * r.d;
  // Without a usable plane range the first plane falls back to the low end, and the call still
  // succeeds.
  firstPlane = GetPlaneRange(first, last) ? c + (r.origin + first * Interval()) * r.d : rangeStart;
  return true;
}

bool VxContourSections::GetPlaneRange(int& first, int& last) const {
  Range r;
  if (!ComputeRange(r)) return false;
  // Rounding outwards covers both ends: low -7, high 8, origin 0 and interval 5 give k from -2 to
  // 2, planes at -10 to 10.
  const double a = std::floor((r.low - r.origin) / Interval());
  const double b = std::ceil((r.high - r.origin) / Interval());
  // Written so that NaN fails too, and checked before the casts, which are undefined for values
  // outside int. Interval -5 in the example above gives 1 and -1, hence no planes.
  if (!(a >= INT_MIN && b <= INT_MAX && a <= b)) return false;
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}

void VxContourSections::CountFromInterval() {
  Range r;
  if (!ComputeRange(r)) return;
  if (m_Interval == 0.0) m_Interval = 1.0;
  const double count = std::trunc((r.high - r.low) / m_Interval);
  // Clamped before the cast; NaN fails the first comparison and becomes INT_MIN.
  m_Count = !(count > INT_MIN) ? INT_MIN : (count > INT_MAX ? INT_MAX : static_cast<int>(count));
}

void VxContourSections::IntervalFromCount() {
  Range r;
  if (!ComputeRange(r)) return;
  if (m_Count == 0) m_Count = 1;
  // A surface flat along the direction stores 0 here, which Interval() reads as 1.
  m_Interval = (r.high - r.low) / m_Count;
}

void VxContourSections::UpdateSpacing() {
  if (m_SpacingByCount == 0)
    CountFromInterval();
  else
    IntervalFromCount();
}

void VxContourSections::InitSectionFace(int k, VxSectionTriangle& face) const {
  Range r;
  if (!ComputeRange(r)) {
    face.fill(VxPoint3d::origin);
    return;
  }
  // The box centre is not added, as this is the local frame; GetSectionRange adds it for the same
  // plane.
  const VxPoint3d centre = VxPoint3d::origin + (r.origin + k * Interval()) * r.d;
  VxPoint3d low, high;
  m_Box.GetMinMaxPoints(low, high);
  // The triangle's inscribed circle has half this radius, 75 diagonals, while the box reaches at
  // most half a diagonal from the axis, so its whole cross-section fits inside.
  const double radius = kSectionRadius * low.Distance(high);
  VxVector3d ax, ay;
  ArbAxisAlg(r.d, ax, ay);
  for (int i = 0; i < 3; ++i) {
    const double angle = kTwoPi * i / 3.0;
    face[i] = centre + radius * (std::cos(angle) * ax + std::sin(angle) * ay);
  }
}

void VxContourSections::Section(const VxSectionTriangle& face, const std::vector<std::array<double, 2>>* extents,
                                double level, std::vector<VxSegment3d>& segments) const {
  segments.clear();
  const VxPoint3d c = GetLocalOrigin();
  // Triangles farther from the plane than this on one side fail the
  // intersection test's own rejection: skipping them changes nothing.
  double margin = 0.0;
  if (extents) {
    VxPoint3d low, high;
    m_Box.GetMinMaxPoints(low, high);
    // A plane value formed with the unnormalised cross product is the distance times this length,
    // so dividing by it below gives a distance.
    const double normal = ((face[1] - face[0]) % (face[2] - face[0])).Norm();
    margin = std::max(1e-9 * low.Distance(high), 2e-6 / normal);
  }
  for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
    // Without extents every triangle is tested and level is not used.
    if (extents && ((*extents)[i][1] < level - margin || (*extents)[i][0] > level + margin)) continue;
    const auto& t = m_Triangles[i];
    const VxPoint3d v0 = VxPoint3d::origin + (t[0] - c), v1 = VxPoint3d::origin + (t[1] - c),
                    v2 = VxPoint3d::origin + (t[2] - c);
    int coplanar = 0;
    VxSegment3d s;
    if (TriTriIntersectWithSegment(v0, v1, v2, face[0], face[1], face[2], coplanar, s.start, s.end) != 1 ||
        coplanar != 0)
      continue;
    if (s.start.Distance(s.end) <= kJoinTolerance) continue;  // the plane touches the triangle in one point
    segments.push_back(s);
  }
  // An edge lying in the plane can be reported by both triangles that share it; a doubled segment
  // would add to the segment count at its nodes and mislead the chaining.
  DropRepeats(segments);
}

int VxContourSections::IntersectSection(std::vector<VxSegment3d>& segments, const VxSectionTriangle& face) const {
  Section(face, nullptr, 0.0, segments);
  return static_cast<int>(segments.size());
}

int VxContourSections::ComputeSections(const std::function<void(const VxContourSection&)>& onSection) {
  if (m_Triangles.empty() || !m_Box.IsValid()) return 0;
  const VxPoint3d c = GetLocalOrigin();
  int planes = 0;
  std::vector<std::array<double, 2>> extents(m_Triangles.size());
  std::vector<VxSegment3d> segments;
  for (const unsigned bit : {WorldXY, WorldXZ, WorldYZ, UserXY}) {
    if (!(m_DirectionSet & bit)) continue;
    // Must come before the calls below, which all read the current direction. The last chosen
    // family stays current after the return, and m_Count is left as its count.
    m_CurrentDirection = static_cast<int>(bit);
    CountFromInterval();
    // Reset before the continue below, so that a last family without planes returns 0.
    planes = 0;
    Range r;
    int first, last;
    if (!ComputeRange(r) || !GetPlaneRange(first, last)) continue;
    for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
      const auto& t = m_Triangles[i];
      const double a = (t[0] - c) * r.d, b = (t[1] - c) * r.d, e = (t[2] - c) * r.d;
      // Computed once per family, relative to the box centre like level, so each plane can skip
      // distant triangles with two comparisons.
      extents[i] = {std::min({a, b, e}), std::max({a, b, e})};
    }
    for (int k = first; k <= last; ++k) {
      VxSectionTriangle face;
      InitSectionFace(k, face);
      // Has to be the same expression as in InitSectionFace, or the extents would be compared with
      // a different plane from the one cut.
      const double level = r.origin + k * Interval();
      Section(face, &extents, level, segments);
      const AcDbMakePolyLines chains(segments);
      VxContourSection section;
      section.m_Direction = bit;
      section.m_Plane = k;
      section.m_PlanePoint = c + level * r.d;
      section.m_Normal = r.d;
      section.m_Chains = chains.GetChains();
      for (auto& chain : section.m_Chains)
        for (VxPoint3d& p : chain) p += c.AsVector();
      section.m_Remaining = chains.GetRemaining();
      for (VxSegment3d& s : section.m_Remaining) {
        s.start += c.AsVector();
        s.end += c.AsVector();
      }
      // Planes that cut nothing are handed over and counted too. The section lives only for this
      // pass, so the callback must copy what it keeps.
      onSection(section);
      ++planes;
    }
  }
  return planes;
}
