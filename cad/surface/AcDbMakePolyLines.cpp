/*
 * Joins loose segments into polylines and tests whether points lie in one plane. Build welds the
 * end points into the nodes of a graph and walks it, using up each edge it passes, so a segment
 * ends up in exactly one chain or in the remaining ones. VxTestPlanarity stands apart from this:
 * it settles planes square to an axis by comparing coordinates and leaves the others to a plane
 * fit.
 */
#include "cad/surface/AcDbMakePolyLines.h"

#include <algorithm>
#include <cmath>

#include "cad/surface/VxPointWelder.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

namespace {

// The end-point graph of one Build.
class SegmentGraph {
 public:
  explicit SegmentGraph(const std::vector<VxSegment3d>& segments) : m_Welder(AcDbMakePolyLines::kTolerance) {
    m_Welder.Reserve(2 * segments.size());
    for (const VxSegment3d& s : segments) {
      const int a = Node(s.start);
      const int b = Node(s.end);
      m_Neighbours[a].push_back(b);
      m_Neighbours[b].push_back(a);
    }
  }

  int NodeCount() const noexcept { return static_cast<int>(m_Neighbours.size()); }
  std::size_t Degree(int node) const noexcept { return m_Neighbours[node].size(); }
  const VxPoint3d& Point(int node) const noexcept { return m_Welder.Point(node); }

  // Takes the node's last edge out of the graph (both directions) and
  // returns the node at its other end.
  int TakeLastEdge(int node) {
    // A segment whose ends weld to one node is listed twice at that node. Both references then
    // name the same list, and the pop and the erase together remove it.
    std::vector<int>& list = m_Neighbours[node];
    const int next = list.back();
    list.pop_back();
    std::vector<int>& back = m_Neighbours[next];
    const auto it = std::find(back.begin(), back.end(), node);
    if (it != back.end()) back.erase(it);
    return next;
  }

  // From start along last-in edges until a node without edges is reached.
  std::vector<VxPoint3d> Walk(int start) {
    // The start needs at least one edge. Each step uses one up, so the walk ends even on closed
    // loops: the triangle A-B, B-C, C-A gives A, C, B, A.
    std::vector<VxPoint3d> points{Point(start)};
    int current = start;
    for (;;) {
      const int next = TakeLastEdge(current);
      points.push_back(Point(next));
      if (Degree(next) == 0) return points;
      current = next;
    }
  }

 private:
  int Node(const VxPoint3d& p) {
    const int node = m_Welder.FindOrAdd(p);
    // A number equal to the count means a new point, so the neighbour lists stay in step with the
    // welder.
    if (node == NodeCount()) m_Neighbours.emplace_back();
    return node;
  }

  VxPointWelder m_Welder;
  std::vector<std::vector<int>> m_Neighbours;
};

constexpr double kSameCoordinate = 1e-5;
constexpr double kPlanarSigma0 = 1e-5;

void FitPlane(const std::vector<VxPoint3d>& points, VxPlanarity& record) {
  VxPointList list;
  for (std::size_t i = 0; i < points.size(); ++i)
    list.Add(new VxPoint(static_cast<unsigned>(i), points[i].x, points[i].y, points[i].z));
  VxCalcPlane fit;
  const bool ok = fit.CalcPlaneFromFilteredPoints(&list, true, false);
  const VxPlane& plane = fit.GetPlane();
  const VxVector3d n(plane.A(), plane.B(), plane.C());
  const double length = n.Norm();
  record.m_Planar = ok && plane.IsValid() && fit.GetVxPlaneSigma0() <= kPlanarSigma0 && length > 0.0;
  // Scales the plane to a unit normal: 0, 0, 2, -10 gives the normal 0, 0, 1 and the elevation 5.
  // This happens even if the points turn out not to be planar.
  if (length > 0.0) {
    record.m_Normal = n / length;
    record.m_Elevation = -plane.D() / length;
  }
}

}  // namespace

void AcDbMakePolyLines::Build(const std::vector<VxSegment3d>& segments) {
  m_Chains.clear();
  m_Remaining.clear();
  SegmentGraph graph(segments);
  for (int node = 0; node < graph.NodeCount(); ++node) {
    // Chains start at nodes with two or more edges. For A-B, B-C and D-E, B walks to C, then to A,
    // which joins to A, B, C; D-E stays for the loop below.
    if (graph.Degree(node) < 2) continue;
    std::vector<VxPoint3d> chain = graph.Walk(node);
    if (graph.Degree(node) > 0) {
      // The other way from the start, reversed, then the first walk.
      std::vector<VxPoint3d> back = graph.Walk(node);
      std::reverse(back.begin(), back.end());
      back.insert(back.end(), chain.begin() + 1, chain.end());
      chain = std::move(back);
    }
    m_Chains.push_back(std::move(chain));
  }
  for (int node = 0; node < graph.NodeCount(); ++node)
    while (graph.Degree(node) > 0) {
      const int other = graph.TakeLastEdge(node);
      m_Remaining.push_back({graph.Point(node), graph.Point(other)});
    }
}

void VxTestPlanarity(const std::vector<VxPoint3d>& points, VxPlanarity& record) {
  // Two points or fewer leave the record as the caller passed it.
  if (points.size() <= 2) return;
  if (points.size() == 3) {
    FitPlane(points, record);
    return;
  }
  const VxPoint3d& first = points.front();
  bool sameX = true, sameY = true, sameZ = true;
  for (const VxPoint3d& p : points) {
    sameX = sameX && std::fabs(p.x - first.x) <= kSameCoordinate;
    sameY = sameY && std::fabs(p.y - first.y) <= kSameCoordinate;
    sameZ = sameZ && std::fabs(p.z - first.z) <= kSameCoordinate;
  }
  if (!sameX && !sameY && !sameZ) {
    FitPlane(points, record);
    return;
  }
  record.m_Planar = true;
  if (sameX && sameY && sameZ) {
    record.m_AllCoincide = true;
    record.m_Normal = VxVector3d();
    record.m_Elevation = 0.0;
  } else if (sameX) {
    // The first match wins, so points on a line parallel to z, with equal x and y, get the x axis.
    record.m_Normal = VxVector3d::XAxis;
    record.m_Elevation = first.x;
  } else if (sameY) {
    record.m_Normal = VxVector3d::YAxis;
    record.m_Elevation = first.y;
  } else {
    record.m_Normal = VxVector3d::ZAxis;
    record.m_Elevation = first.z;
  }
}
