/*
 * Breaks lines, arcs, polylines, meshes and point files into single points for a sink. Every rule
 * ends in AddPoint, which drops a point that repeats the last accepted one. That last point is
 * kept between calls, so the order of the entities decides which shared ends are dropped.
 */
#include "cad/surface/VxSurfaceSampler.h"

#include <cmath>
#include <limits>

#include "cad/surface/VxPointFile.h"
#include "core/geometry/VxAffinMap3d.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kThreeHalfPi = 4.71238898038469;

// Short arcs still get a few points per quarter turn.
double ArcSteps(double radius, double sweep, double spacing) noexcept {
  // With radius 0.1, a quarter turn and spacing 0.1, n is 1.57 and is raised to 3. From 4 on n is
  // returned unrounded.
  const double n = radius * sweep / spacing;
  if (n >= 4.0) return n;
  if (sweep <= kHalfPi) return 3.0;
  if (sweep <= kPi) return 6.0;
  if (sweep <= kThreeHalfPi) return 9.0;
  return 12.0;
}

}  // namespace

// The starting last point lies so far out that an ordinary first point is not taken for a repeat.
VxSurfaceSampler::VxSurfaceSampler(VxSamplePointSink& sink, double spacing)
    : m_Sink(sink),
      m_PointSpacing(spacing),
      m_LastPoint(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()) {}

void VxSurfaceSampler::AddPoint(const VxPoint3d& point, bool counted) {
  // Only the direct predecessor counts, so a closed outline may give its first point again at the
  // end.
  if (point.Distance(m_LastPoint) <= kSamePoint) return;
  m_LastPoint = point;
  m_Sink.Put(point, counted);
}

void VxSurfaceSampler::AddLine(const VxPoint3d& start, const VxPoint3d& end) {
  AddLine(start, end, m_PointSpacing, true);
}

void VxSurfaceSampler::AddLine(const VxPoint3d& start, const VxPoint3d& end, double spacing, bool counted) {
  const double steps = start.Distance(end) / spacing;
  // A spacing of 0 or a broken coordinate leaves the two ends.
  if (!(steps >= 2.0) || !std::isfinite(steps)) {
    AddPoint(start, counted);
    AddPoint(end, counted);
    return;
  }
  // A length of 0.35 at spacing 0.1 gives 3.5, so 3 steps of about 0.117 and 4 points. A length of
  // 0.15 gives just its two ends.
  const double n = std::floor(steps);
  const VxVector3d step = (end - start) / n;
  VxPoint3d p = start;
  AddPoint(p, counted);
  for (double k = 1.0; k <= n; k += 1.0) {
    // The end is reached by adding steps, so the last point can differ from it by rounding.
    p += step;
    AddPoint(p, counted);
  }
}

void VxSurfaceSampler::AddArc(const VxPoint3d& centre, const VxVector3d& normal, double radius, double startAngle,
                              double endAngle) {
  const double length = normal.Norm();
  if (!(length > 0.0) || !std::isfinite(length)) return;
  double sweep = endAngle - startAngle;
  if (sweep < 0.0) sweep += kTwoPi;
  const double n = ArcSteps(radius, sweep, m_PointSpacing);
  // An infinite n, as from spacing 0 with a positive radius and sweep, would keep the loop below
  // from ending.
  if (!std::isfinite(n)) return;
  // The right factor acts first: the arc is turned into its plane about the origin, then moved to
  // the centre.
  const VxAffinMap3d toWorld = VxAffinMap3d::Translate(centre.AsVector()) * MapEcsToWcs(normal / length);
  const double last = std::floor(n);
  for (double k = 0.0; k <= last; k += 1.0) {
    // The division uses the unrounded n: with n = 15.7 the last point is k = 15, short of the end
    // angle.
    const double a = startAngle + k * sweep / n;
    AddPoint(toWorld.Transform(VxPoint3d(radius * std::cos(a), radius * std::sin(a), 0.0)));
  }
}

void VxSurfaceSampler::AddCircle(const VxPoint3d& centre, const VxVector3d& normal, double radius) {
  AddArc(centre, normal, radius, 0.0, kTwoPi);
}

void VxSurfaceSampler::Add3dPolyline(std::span<const VxPoint3d> vertices, bool closed) {
  if (vertices.size() < 2) return;
  // Inner vertices are passed twice, as end and as next start; AddPoint drops the repeat.
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) AddLine(vertices[i], vertices[i + 1]);
  if (closed) AddLine(vertices.back(), vertices.front());
}

void VxSurfaceSampler::AddMeshVertices(std::span<const VxPoint3d> vertices) {
  for (const VxPoint3d& p : vertices) AddPoint(p);
}

int VxSurfaceSampler::AddPointFile(const std::string& path, VxSurfaceMessageSink* messages) {
  return VxReadPointFile(
      path, [this](const VxPoint3d& p) { AddPoint(p); }, messages);
}
