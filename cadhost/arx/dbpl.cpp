/*
 * Edits a planar polyline kept as 2D vertices and answers curve queries on it in world
 * coordinates. Edits test their arguments, then ask checkWriteEnabled(), and touch the data last,
 * so a refused edit leaves the polyline as it was. Queries that need segments carry the vertices
 * through toWorld(), build a SegmentChain and map its bool result to eOk or eInvalidInput. No
 * chain is stored, so an edit has no cache to refresh, but a loop over many parameters rebuilds
 * the segments on each call.
 */
#include "cadhost/arx/dbpl.h"

#include <cmath>

#include "cadhost/db/BulgeSegment.h"

AcDbPolyline::AcDbPolyline(unsigned int numVerts) { mVertices.reserve(numVerts); }

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth) {
  // An index equal to the size is valid and appends, so index 0 works on an empty polyline.
  if (index > mVertices.size()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mVertices.insert(mVertices.begin() + index,
                   Vertex{point, bulge, startWidth < 0 ? 0 : startWidth, endWidth < 0 ? 0 : endWidth});
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The bulge and widths go with the vertex. The segment before it now runs to the following
  // vertex and keeps the bulge of its own start vertex.
  mVertices.erase(mVertices.begin() + index);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  point = mVertices[index].point;
  return Acad::eOk;
}

// The elevation is measured along mNormal, so mNormal must stay of unit length; setNormal() and
// transformBy() both normalize it. With normal (0,0,1) and elevation 5, the vertex (2,3) becomes
// (2,3,5).
AcGePoint3d AcDbPolyline::toWorld(const AcGePoint2d& p) const noexcept {
  AcGeVector3d x, y;
  acgeArbitraryAxes(mNormal, x, y);
  return AcGePoint3d::kOrigin + x * p.x + y * p.y + mNormal * mElevation;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  point = toWorld(mVertices[index].point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mVertices[index].point = point;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  bulge = mVertices[index].bulge;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mVertices[index].bulge = bulge;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
  if (index >= mVertices.size()) return Acad::eInvalidInput;
  startWidth = mVertices[index].startWidth;
  endWidth = mVertices[index].endWidth;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
  // Negative widths are refused here, whereas addVertexAt() turns them into 0.
  if (index >= mVertices.size() || startWidth < 0 || endWidth < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mVertices[index].startWidth = startWidth;
  mVertices[index].endWidth = endWidth;
  return Acad::eOk;
}

// A lone vertex gives kPoint whatever the index. With three vertices, index 2 is kEmpty when open,
// but when closed it is the segment from vertex 2 back to vertex 0. Coincidence is tested before
// the bulge, so a segment without length is not reported as an arc.
AcDbPolyline::SegType AcDbPolyline::segType(unsigned int index) const {
  if (mVertices.empty()) return kEmpty;
  if (mVertices.size() == 1) return kPoint;
  if (index >= mVertices.size() || (!mClosed && index + 1 == mVertices.size())) return kEmpty;
  const Vertex& a = mVertices[index];
  const Vertex& b = mVertices[(index + 1) % mVertices.size()];
  if (a.point.isEqualTo(b.point, AcGeTol())) return kCoincident;
  return a.bulge != 0 ? kArc : kLine;
}

// There is no status to return, so a refused write leaves the flag unchanged without telling the
// caller.
void AcDbPolyline::setClosed(bool closed) {
  if (checkWriteEnabled() == Acad::eOk) mClosed = closed;
}

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mNormal = normal.normal();
  return Acad::eOk;
}

void AcDbPolyline::setElevation(double elevation) {
  if (checkWriteEnabled() == Acad::eOk) mElevation = elevation;
}

namespace {
// The segments of the polyline, the closing one last when closed.
template <class Vertices, class ToWorld>
std::vector<cadhost::BulgeSegment> segmentsOf(const Vertices& v, bool closed, const AcGeVector3d& normal,
                                              const ToWorld& toWorld) {
  std::vector<cadhost::BulgeSegment> segments;
  const std::size_t n = v.size();
  // Four vertices give 3 segments when open and 4 when closed. Testing n < 2 first also keeps the
  // unsigned n - 1 from wrapping round on an empty polyline.
  const std::size_t count = n < 2 ? 0 : (closed ? n : n - 1);
  for (std::size_t i = 0; i < count; ++i)
    segments.push_back({toWorld(v[i].point), toWorld(v[(i + 1) % n].point), v[i].bulge, normal});
  return segments;
}
}  // namespace

// The polyline's segments in world coordinates.
struct AcDbPolylineChain {
  // The lambda is made here because toWorld() is private: this struct is a friend of AcDbPolyline,
  // and the segmentsOf() template is not.
  static cadhost::SegmentChain of(const AcDbPolyline& p) {
    return cadhost::SegmentChain(
        segmentsOf(p.mVertices, p.mClosed, p.mNormal, [&p](const AcGePoint2d& v) { return p.toWorld(v); }));
  }
};

#define CADHOST_CHAIN AcDbPolylineChain::of(*this)

Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const {
  param = 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const {
  // Parameters advance by 1 per segment, so the segment count is the end: 2 for three open
  // vertices, 0 for fewer than two vertices.
  param = CADHOST_CHAIN.count();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  // A lone vertex makes a chain without segments, so parameter 0 is answered from the vertex
  // itself, within a tolerance of 1e-12.
  if (mVertices.size() == 1 && std::fabs(param) <= 1e-12) {
    point = toWorld(mVertices[0].point);
    return Acad::eOk;
  }
  return CADHOST_CHAIN.pointAtParam(param, point) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  return CADHOST_CHAIN.paramAtPoint(point, param) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
  return CADHOST_CHAIN.distAtParam(param, dist) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getParamAtDist(double dist, double& param) const {
  return CADHOST_CHAIN.paramAtDist(dist, param) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  return CADHOST_CHAIN.derivAtParam(param, firstDeriv) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                  bool extend) const {
  if (mVertices.empty()) return Acad::eInvalidInput;
  if (mVertices.size() == 1) {
    pointOnCurve = toWorld(mVertices[0].point);
    return Acad::eOk;
  }
  pointOnCurve = CADHOST_CHAIN.closestPoint(givenPoint, extend, mClosed);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  // World points must be taken before mNormal changes, because toWorld() reads the old normal and
  // elevation.
  std::vector<AcGePoint3d> world;
  for (const Vertex& v : mVertices) world.push_back(toWorld(v.point).transformBy(xform));
  const double scale = xform.scale();
  mNormal = AcGeVector3d(mNormal).transformBy(xform).normal();
  AcGeVector3d x, y;
  acgeArbitraryAxes(mNormal, x, y);
  const bool mirrored = xform.det() < 0;
  for (std::size_t i = 0; i < mVertices.size(); ++i) {
    Vertex& v = mVertices[i];
    const AcGeVector3d w = world[i].asVector();
    // Dot products with the new axes give the plane coordinates. Under normal (0,0,1), a scale by
    // 2 about the origin takes vertex (1,3) at elevation 4 to world (2,6,8), stored as (2,6) with
    // elevation 8.
    v.point.set(w.dotProduct(x), w.dotProduct(y));
    if (mirrored) v.bulge = -v.bulge;  // the mirror image turns the other way
    v.startWidth *= scale;
    v.endWidth *= scale;
  }
  // All vertices share one plane, so the first gives the elevation for the rest. An empty polyline
  // keeps its old elevation.
  if (!world.empty()) mElevation = world[0].asVector().dotProduct(mNormal);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  const cadhost::SegmentChain chain = CADHOST_CHAIN;
  for (const cadhost::BulgeSegment& s : chain.segments())
    if (AcDbEntity* piece = s.makeEntity()) {
      // A null from makeEntity() adds no entry, so entitySet may hold fewer pieces than there are
      // segments.
      piece->setPropertiesFrom(this);
      entitySet.append(piece);
    }
  return Acad::eOk;
}
