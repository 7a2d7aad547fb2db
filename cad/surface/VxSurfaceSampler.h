#pragma once
// Turning drawing geometry into the sample points of the surface modellers.
//
// One rule set for every entity kind, and a sink that takes the points: the
// vertex set of the 2.5D modeller (VxDelaunayVertexSink) or the vertex file
// of the reconstruction programs (VxVertexFileSink). The plug-in walks the
// selection, explodes what needs it, and calls the rule of each part here.
//
// A point equal to the last point accepted (within 1e-10, the host's default
// tolerance) is dropped, across entities too: two entities that share an end
// point give it once. Lines and arcs are sampled at the point spacing:
// - line: both ends when it is shorter than two spacings, otherwise
//   n = floor(length / spacing) equal steps, n + 1 points, each step added to
//   the previous point;
// - arc: n = radius * sweep / spacing, at least 3, 6, 9 or 12 by quarter
//   turns of the sweep; the points at start + k sweep / n for k = 0 ...
//   floor(n), in the arc's plane (x and y axes by the arbitrary-axis rule of
//   its normal).

#include <span>
#include <string>

#include "core/geometry/VxPoint3d.h"

class VxSurfaceMessageSink;

// Where accepted sample points go. counted is false only for the base
// rectangle of the reconstruction programs, which takes no part in the
// extent and the point count.
class VxSamplePointSink {
 public:
  virtual ~VxSamplePointSink() = default;
  virtual void Put(const VxPoint3d& point, bool counted) = 0;
};

class VxSurfaceSampler {
 public:
  // The largest distance between consecutive points on lines and arcs,
  // unless set otherwise.
  static constexpr double kDefaultSpacing = 0.1;
  // Two points closer than this are the same.
  static constexpr double kSamePoint = 1e-10;

  explicit VxSurfaceSampler(VxSamplePointSink& sink, double spacing = kDefaultSpacing);

  void SetPointSpacing(double spacing) noexcept { m_PointSpacing = spacing; }
  double GetPointSpacing() const noexcept { return m_PointSpacing; }
  const VxPoint3d& GetLastPoint() const noexcept { return m_LastPoint; }

  // A point, a block's insertion point.
  void AddPoint(const VxPoint3d& point, bool counted = true);
  // A line at the point spacing.
  void AddLine(const VxPoint3d& start, const VxPoint3d& end);
  // A line at another spacing, counted or not (the base rectangle).
  void AddLine(const VxPoint3d& start, const VxPoint3d& end, double spacing, bool counted);
  // An arc about centre in the plane of normal, angles in radians in that
  // plane's system; an end angle below the start adds a whole turn. A zero
  // normal gives no points.
  void AddArc(const VxPoint3d& centre, const VxVector3d& normal, double radius, double startAngle, double endAngle);
  // A circle: the arc from 0 to a whole turn.
  void AddCircle(const VxPoint3d& centre, const VxVector3d& normal, double radius);
  // A 3D polyline: the line rule from vertex to vertex, and from the last
  // to the first when closed; nothing for fewer than two vertices.
  void Add3dPolyline(std::span<const VxPoint3d> vertices, bool closed);
  // A polygon mesh: each vertex in the mesh's order.
  void AddMeshVertices(std::span<const VxPoint3d> vertices);
  // Every point of a point text file (messages as VxReadPointFile);
  // returns the number of points, -1 when the file cannot be opened.
  int AddPointFile(const std::string& path, VxSurfaceMessageSink* messages);

 private:
  VxSamplePointSink& m_Sink;
  double m_PointSpacing;
  VxPoint3d m_LastPoint;
};
