/*
 * Sorts vanishing points into groups by their direction from the origin and derives camera data
 * from the group means. Points are added first; Evaluate then averages each occupied group,
 * chooses one mean and, given at least two, computes the focal length and the line through two of
 * them. The test for two infinite directions works on the parallel lines alone and does not use
 * the groups.
 */
#include "compute/rectify/VxVanishingGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kGroupTolerance = std::numbers::pi / 6.0;  // 30 degrees

}  // namespace

VxVanishingGeometry::VxVanishingGeometry() {
  for (double& angle : m_dGroupAngle) angle = EmptyGroup;
}

double VxVanishingGeometry::DirectionAngle(const VxPoint3d& p) {
  return VxVector3d(p.x, p.y, p.z).Angle(VxVector3d::XAxis);
}

// The first group that is empty or within 30 degrees takes the point, even if a later one is
// closer. The group angle moves halfway to each new point: 10 and 30 degrees give 20, and a
// following 48 gives 34, so the order of the calls matters. False means that all groups are
// occupied and none is near enough.
bool VxVanishingGeometry::AddVanishingPoint(const VxPoint3d& p) {
  const double a = DirectionAngle(p);
  m_bAdded = false;
  for (int i = 0; i < Groups; ++i) {
    double& g = m_dGroupAngle[i];
    if (g == EmptyGroup)
      g = a;
    else if (std::fabs(g - a) <= kGroupTolerance)
      g = (g + a) / 2.0;
    else
      continue;
    m_Groups[i].push_back(p);
    m_bAdded = true;
    return true;
  }
  return false;
}

bool VxVanishingGeometry::HasTwoInfiniteDirections() const {
  return m_ParallelLines.size() >= 2 &&
         m_ParallelLines[0].getDirection().Angle(m_ParallelLines[1].getDirection()) >= kGroupTolerance;
}

void VxVanishingGeometry::Evaluate() {
  m_VanishingPoints.clear();
  for (const std::vector<VxPoint3d>& group : m_Groups) {
    if (group.empty()) continue;
    VxCenterPoint3d mean;
    for (const VxPoint3d& p : group) mean.Add(p);
    m_VanishingPoints.push_back(mean.Point());
  }
  if (m_VanishingPoints.empty()) return;
  m_ChosenPoint = m_VanishingPoints[0];
  // The mean farther from the origin wins, the second on a tie. A third group is not considered
  // here.
  if (m_VanishingPoints.size() >= 2 &&
      m_VanishingPoints[1].Distance(VxPoint3d::origin) >= m_VanishingPoints[0].Distance(VxPoint3d::origin))
    m_ChosenPoint = m_VanishingPoints[1];

  std::vector<VxPoint3d> sorted(m_VanishingPoints);
  std::stable_sort(sorted.begin(), sorted.end(), [](const VxPoint3d& a, const VxPoint3d& b) { return a.x < b.x; });
  if (sorted.size() < 2) return;
  // The principal point is taken at the image origin; the camera keeps it
  // unset.
  const double px = 0.0, py = 0.0;
  const VxPoint3d& F = sorted.size() >= 3 ? sorted[1] : sorted[0];
  const VxPoint3d& G = sorted.size() >= 3 ? sorted[2] : sorted[1];
  // For vanishing points of perpendicular directions, the squared focal length is the negative dot
  // product of F and G: (-1000, 0) and (2250, 0) give 1500. The absolute value keeps the root
  // defined for other pairs.
  m_Camera.SetFocalLength(std::sqrt(std::fabs(-(px - F.x) * (px - G.x) - (py - F.y) * (py - G.y))));

  const VxPoint3d& f = sorted[0];
  const VxPoint3d& g = sorted[1];
  // The line is scaled to a constant term of 1, which is impossible when it passes through the
  // origin or both points coincide; e is then 0. For f = (1, 0) and g = (0, 1) the result is -x -
  // y + 1 = 0.
  const double e = g.y * f.x - g.x * f.y;
  if (e != 0.0) {
    m_dLine[0] = (f.y - g.y) / e;
    m_dLine[1] = (g.x - f.x) / e;
    m_dLine[2] = 1.0;
    m_bHasLine = true;
  }
}
