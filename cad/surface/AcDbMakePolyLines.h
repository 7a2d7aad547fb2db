#pragma once
// Chaining line segments that share end points into point sequences, and the
// planarity test of such a sequence.
//
// AcDbMakePolyLines builds the graph of end points (points within 1e-10 are
// one node) and walks it: chains start only at nodes of two or more
// segments, take the neighbours in last-in order, and a closed ring comes
// out as one chain whose first and last points coincide. Segments that end
// up in no chain (single segments, loose branches) are kept as remaining
// segments.

#include <vector>

#include "core/geometry/VxPoint3d.h"

struct VxSegment3d {
  VxPoint3d start;
  VxPoint3d end;
};

class AcDbMakePolyLines {
 public:
  // Two end points closer than this are one node.
  static constexpr double kTolerance = 1e-10;

  explicit AcDbMakePolyLines(const std::vector<VxSegment3d>& segments) { Build(segments); }
  virtual ~AcDbMakePolyLines() = default;

  // Replaces the chains and the remaining segments by those of segments.
  void Build(const std::vector<VxSegment3d>& segments);

  const std::vector<std::vector<VxPoint3d>>& GetChains() const noexcept { return m_Chains; }
  const std::vector<VxSegment3d>& GetRemaining() const noexcept { return m_Remaining; }

 private:
  std::vector<std::vector<VxPoint3d>> m_Chains;
  std::vector<VxSegment3d> m_Remaining;
};

// Whether a point sequence lies in one plane, and which.
struct VxPlanarity {
  bool m_Planar = false;
  bool m_AllCoincide = false;
  VxVector3d m_Normal;       // unit normal (zero when all points coincide)
  double m_Elevation = 0.0;  // distance of the plane from the origin along the normal
};

// The planarity of more than two points; fewer leave the record as it is.
// - three points: a plane fit;
// - otherwise, when the points share their x, y or z with the first point
//   (within 1e-5) on one or two axes: planar, normal the world X axis when
//   all x are shared, else Y, else Z, the elevation the first point's
//   coordinate on it; on all three axes: all coincide (zero normal);
// - otherwise a least-squares plane fit, planar when it succeeds with
//   sigma0 at most 1e-5.
void VxTestPlanarity(const std::vector<VxPoint3d>& points, VxPlanarity& record);
