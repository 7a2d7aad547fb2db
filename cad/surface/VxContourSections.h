#pragma once
// Contour lines of a triangulated surface: the surface is cut by families of
// parallel, equally spaced planes, and each section is chained into point
// sequences.
//
// The options are those of the contour dialog: which plane families (world
// XY, XZ, YZ, the user's XY), the interval between planes (or the number of
// intervals over the surface's extent, from which the interval follows), the
// origin the planes are aligned to (a point, or the surface's lowest point)
// and the polyline kind, which the plug-in uses when it draws.
//
// Planes of one family lie at o + k * interval * d for every whole k from
// floor((low - o) . d / interval) to ceil((high - o) . d / interval): d the
// family's direction, o the origin (or the low point), low and high the ends
// of the box's extent along d. Each section uses a large triangle in its
// plane (radius 150 times the box diagonal) and the triangle intersection
// test on every surface triangle whose extent along d reaches the plane;
// triangles that lie in the plane give no segment (their sloped neighbours
// give the outline), repeated segments are dropped, and the rest is chained
// with AcDbMakePolyLines.
//
// Sections and chaining work relative to the box centre (the local frame),
// so that survey coordinates keep their digits; the results are given back
// in world coordinates.

#include <array>
#include <functional>
#include <vector>

#include "cad/surface/AcDbMakePolyLines.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxSurface;

// The section triangle of one plane, in the local frame.
using VxSectionTriangle = std::array<VxPoint3d, 3>;

// One section plane's result, in world coordinates.
struct VxContourSection {
  unsigned m_Direction = 0;  // the family: 1, 2, 4 or 8
  int m_Plane = 0;           // k of the plane
  VxPoint3d m_PlanePoint;    // o + k * interval * d
  VxVector3d m_Normal;       // d
  std::vector<std::vector<VxPoint3d>> m_Chains;
  std::vector<VxSegment3d> m_Remaining;
};

class VxContourSections {
 public:
  enum : unsigned { WorldXY = 1, WorldXZ = 2, WorldYZ = 4, UserXY = 8 };
  static constexpr double kJoinTolerance = 1e-10;
  static constexpr double kSectionRadius = 150.0;  // times the box diagonal

  // The surface: triangles, and the box the options refer to.
  void AddTriangle(const VxPoint3d& a, const VxPoint3d& b, const VxPoint3d& c);
  void AddToBox(const VxPoint3d& p) noexcept { m_Box.Update(p); }
  // The faces of a surface as triangles (faces of more than three indices
  // split into triangles, faces with a bad index left out), their corners
  // into the box.
  void AddSurface(const VxSurface& surface);
  void ClearSurface();
  std::size_t GetTriangleCount() const noexcept { return m_Triangles.size(); }
  const VxBoundingBox3d& GetBox() const noexcept { return m_Box; }
  // The centre of the box: the origin of the local frame.
  VxPoint3d GetLocalOrigin() const noexcept;

  // On: sets the bit and makes it the current direction. Off: clears it
  // and makes the highest remaining bit (8, 4, 2, 1) current, 0 when none.
  void SetDirectionFlag(unsigned bit, bool on) noexcept;
  // The unit direction of the current direction: world Z, Y or X for 1, 2,
  // 4, the user's Z axis for 8, the zero vector otherwise.
  VxVector3d GetDirection() const noexcept;
  // The point of the first plane and the range line (low to high point
  // through the box centre along the direction); false (and a range of
  // length 0 at the origin) when the box is not valid.
  bool GetSectionRange(VxPoint3d& firstPlane, VxPoint3d& rangeStart, VxPoint3d& rangeEnd) const;
  // The k of the first and the last plane; false when there is none.
  bool GetPlaneRange(int& first, int& last) const;
  // count = int(range length / interval), interval 0 taken as 1.
  void CountFromInterval();
  // interval = range length / count, count 0 taken as 1.
  void IntervalFromCount();
  // CountFromInterval with spacing by count 0, else IntervalFromCount.
  void UpdateSpacing();
  // The section triangle of plane k of the current direction (local frame).
  void InitSectionFace(int k, VxSectionTriangle& face) const;
  // The segments of one section (local frame), repeats and single-point
  // touches left out; returns their number.
  int IntersectSection(std::vector<VxSegment3d>& segments, const VxSectionTriangle& face) const;
  // Every plane of every chosen family (1, 2, 4, 8 in this order, each
  // becoming the current direction with its count recomputed from the
  // interval), handed to onSection as soon as it is chained. Returns the
  // number of planes of the last family.
  int ComputeSections(const std::function<void(const VxContourSection&)>& onSection);

  unsigned m_DirectionSet = WorldXY;
  int m_CurrentDirection = WorldXY;
  unsigned m_SpacingByCount = 0;  // 0: the interval is given; 1: the count
  double m_Interval = 1.0;
  int m_Count = 10;
  unsigned m_OriginMode = 0;  // 0: planes aligned to m_Origin; 1: to the lowest point
  VxPoint3d m_Origin;
  unsigned m_PolylineKind = 0;                // 0 simple, 1 quadratic, 2 cubic spline fit
  VxVector3d m_UcsZAxis = VxVector3d::ZAxis;  // the user's Z axis in world coordinates

 private:
  struct Range {
    VxVector3d d;
    double low = 0.0, high = 0.0;  // along d, relative to the box centre
    double origin = 0.0;           // the aligning origin along d, relative to the centre
  };
  bool ComputeRange(Range& range) const;
  double Interval() const noexcept { return m_Interval == 0.0 ? 1.0 : m_Interval; }
  void Section(const VxSectionTriangle& face, const std::vector<std::array<double, 2>>* extents, double level,
               std::vector<VxSegment3d>& segments) const;

  std::vector<std::array<VxPoint3d, 3>> m_Triangles;  // world coordinates
  VxBoundingBox3d m_Box;
};
