#include "core/geometry/VxTriangulatePolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPoint3d.h"

namespace {

VxPoint3d AsPoint3d(const VxPoint* p) noexcept { return VxPoint3d(p->X, p->Y, p->Z); }

// The crossing rule in x and y for the triangle (a, b, c): the edges (a, c),
// (b, a), (c, b) toggle when they cross the horizontal ray to the right of q.
// The y test is half-open (the lower end height counts, the upper does not)
// and the x test strict, so a point exactly on a sloping edge does not toggle
// for that edge.
bool IsInTriangle(const VxPoint* q, const VxPoint* a, const VxPoint* b, const VxPoint* c) noexcept {
  const VxPoint* edges[3][2] = {{a, c}, {b, a}, {c, b}};
  bool inside = false;
  for (const auto& edge : edges) {
    const VxPoint* e = edge[0];
    const VxPoint* f = edge[1];
    if ((q->Y >= e->Y && q->Y < f->Y) || (q->Y >= f->Y && q->Y < e->Y)) {
      const double xe = e->X + (f->X - e->X) * (q->Y - e->Y) / (f->Y - e->Y);
      if (xe > q->X) inside = !inside;
    }
  }
  return inside;
}

// The working polygon of the ear clipping: a list with cyclic neighbours.
class EarPolygon {
 public:
  explicit EarPolygon(const VxPointList& polygon) : m_list(polygon), m_count(m_list.Count()) {}

  int Count() const noexcept { return m_count; }
  VxPoint* First() const { return m_list.First(); }
  VxPoint* Succ(const VxPoint* v) const { return v->Next() ? v->Next() : m_list.First(); }
  VxPoint* Pred(const VxPoint* v) const { return v->Previous() ? v->Previous() : m_list.Last(); }

  // A left turn at v, or collinear neighbours that do not make v a right
  // turn (the orientation rule of CounterClockwise).
  bool IsConvex(const VxPoint* v) const {
    return CounterClockwise(AsPoint3d(Pred(v)), AsPoint3d(v), AsPoint3d(Succ(v))) >= 0;
  }

  // The first convex vertex from start (null: from the first vertex)
  // towards the end, then once more from the first vertex; null when none.
  VxPoint* FindConvex(VxPoint* start) const {
    for (VxPoint* v = start ? start : m_list.First(); v; v = v->Next())
      if (IsConvex(v)) return v;
    if (start) {
      for (VxPoint* v = m_list.First(); v && v != start; v = v->Next())
        if (IsConvex(v)) return v;
    }
    return nullptr;
  }

  int CountConvex() const {
    int n = 0;
    for (VxPoint* v = m_list.First(); v; v = v->Next())
      if (IsConvex(v)) ++n;
    return n;
  }

  // Whether any vertex other than the candidate's corners lies in it.
  bool HasPointInside(const VxPointTripel& candidate) const {
    for (const VxPoint* q = m_list.First(); q; q = q->Next()) {
      if (candidate.IsInTripel(q)) continue;
      if (IsInTriangle(q, candidate[0], candidate[1], candidate[2])) return true;
    }
    return false;
  }

  void MoveTo(VxPoint* v, VxPointList& out) {
    m_list.Subtract(v);
    --m_count;
    out.Add(v);
  }

  void MoveAllTo(VxPointList& out) {
    while (VxPoint* p = m_list.SubtractFirst()) out.Add(p);
    m_count = 0;
  }

 private:
  VxPointList m_list;
  int m_count;
};

}  // namespace

VxTriangulatePolygon::VxTriangulatePolygon(const VxPointList& polygon) { Triangulate(polygon); }

void VxTriangulatePolygon::Triangulate(const VxPointList& polygon) {
  EarPolygon work(polygon);
  VxPoint* v = work.FindConvex(nullptr);
  int failures = 0;      // rejected candidates since the last ear
  int convexCount = -1;  // convex vertices since the last ear, once needed
  while (v) {
    VxPointTripel candidate;
    candidate.Set(work.Pred(v), 0);
    candidate.Set(v, 1);
    candidate.Set(work.Succ(v), 2);
    for (int i = 0; i < 3; ++i) candidate.SetVisible(i, true);

    if (work.HasPointInside(candidate)) {
      // Not an ear: try the next convex vertex. The convex vertices do
      // not change until an ear is cut, and they are tried in cyclic
      // order, so once each has failed none will succeed (an outline
      // that is not simple and counter-clockwise): stop.
      if (convexCount < 0) convexCount = work.CountConvex();
      if (++failures >= convexCount) break;
      v = work.FindConvex(v->Next());
      continue;
    }
    failures = 0;
    convexCount = -1;

    if (work.Count() == 3) {
      triangles.Add(candidate);
      break;
    }
    if (work.Count() < 3) break;
    VxPoint* successor = candidate[2];
    work.MoveTo(v, points);
    if (candidate.IsValid()) triangles.Add(candidate);
    v = work.FindConvex(successor);
  }
  work.MoveAllTo(points);
}

VxTriangulatePolygon::VxTriangulatePolygon(const VxTriangulatePolygon& other)
    : points(other.points), triangles(other.triangles) {
  RepointTriangles(other.points);
}

VxTriangulatePolygon& VxTriangulatePolygon::operator=(const VxTriangulatePolygon& other) {
  if (this != &other) {
    points = other.points;
    triangles = other.triangles;
    RepointTriangles(other.points);
  }
  return *this;
}

void VxTriangulatePolygon::RepointTriangles(const VxPointList& source) {
  std::unordered_map<const VxPoint*, VxPoint*> own;
  const VxPoint* s = source.First();
  for (VxPoint* d = points.First(); s && d; s = s->Next(), d = d->Next()) own.emplace(s, d);
  for (int i = 0; i < triangles.Size(); ++i) {
    VxPointTripel& t = triangles[i];
    for (int k = 0; k < 3; ++k) {
      if (!t[k]) continue;
      const auto found = own.find(t[k]);
      t.Set(found != own.end() ? found->second : nullptr, k);
    }
  }
}

VxPoint VxCalcGravitycenter(const VxPointList& list) {
  VxPoint g;
  int i = 0;
  for (const VxPoint* p = list.First(); p; p = p->Next(), ++i) g = (g * i + *p) / (i + 1);
  return g;
}

namespace {

// Monotone in the angle of (dx, dy) from the positive x axis, in [0, 360).
double PseudoAngle(double dx, double dy) noexcept {
  double t = (dx == 0.0 && dy == 0.0) ? 0.0 : dy / (std::fabs(dx) + std::fabs(dy));
  if (dx < 0.0)
    t = 2.0 - t;
  else if (dy < 0.0)
    t = t + 4.0;
  return 90.0 * t;
}

}  // namespace

int VxSimpleClosedPath(const VxPointList& in, VxPointList* out) {
  if (!out) return 0;
  // Copy first, so that in may be out itself.
  VxPointList work(in);
  out->Destroy();
  const VxPoint* anchor = nullptr;
  for (const VxPoint* p = work.First(); p; p = p->Next())
    if (!anchor || p->Y < anchor->Y) anchor = p;
  if (!anchor) return 0;

  std::vector<VxPoint*> order;
  for (VxPoint* p = work.First(); p; p = p->Next()) {
    p->Redu1 = p == anchor ? 0.0 : PseudoAngle(p->X - anchor->X, p->Y - anchor->Y);
    order.push_back(p);
  }
  // Stable, so equal pseudo-angles keep the input order; a NaN (from NaN
  // coordinates) sorts last instead of breaking the ordering.
  const auto key = [](const VxPoint* p) {
    return std::isnan(p->Redu1) ? std::numeric_limits<double>::infinity() : p->Redu1;
  };
  std::stable_sort(order.begin(), order.end(), [&](const VxPoint* a, const VxPoint* b) { return key(a) < key(b); });

  // Relink the same point objects in sorted order and hand them over as a
  // whole.
  work.SubtractAll();
  for (VxPoint* p : order) work.Add(p);
  work.MoveTo(out);
  return static_cast<int>(order.size());
}

bool VxProjectPointListTo2d(VxPointList* out, const VxPointList& in) {
  if (!out || !in.CountMoreThan(2)) return false;
  VxPointList fitted(in);
  VxCalcPlane fit;
  if (!fit.CalcPlaneFromFilteredPoints(&fitted, true, false)) return false;
  const VxPlane& plane = fit.GetPlane();
  const VxVector3d n(plane.A(), plane.B(), plane.C());
  VxVector3d ax, ay;
  ArbAxisAlg(n, ax, ay);
  // World coordinates into the plane's system (x along ax, y along ay, z
  // along n).
  const VxAffinMap3d map(VxFrame3d(VxPoint3d::origin, ax, ay, n), VxFrame3d());
  const VxMatrix m(map.asDblArray(), 4, 4);

  out->Destroy();
  fit.GetPointsInVxPlane()->CopyTo(out);
  Transform3D(out, m);
  for (VxPoint* p = out->First(); p; p = p->Next()) p->Z = 0.0;
  return true;
}
