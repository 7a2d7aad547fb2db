/*
 * Turns the groups of one entity into a host entity that is not yet in the drawing. makeEntity()
 * picks the builder by the type name; the builder first reads and checks the groups, then creates
 * the entity and sets it up. Vertices and named objects cannot be registered while the entity has
 * no place in the drawing, so their file handles wait in mPendingVertices and mPendingLink. The
 * caller adds the entity to the drawing and then calls joined(), which moves both into the handle
 * map and the link list, before the next entity is made.
 */
#include "cadhost/dxf/DxfEntityReader.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "cadhost/db/SubentityList.h"

namespace cadhost::dxf {

namespace {
// The file gives the angles of arcs, texts and block references in degrees, the host takes
// radians: 90 becomes 1.5708.
constexpr double kRadians = std::numbers::pi / 180.0;
}  // namespace

// mImpl refers into the database mDb owns, so mDb has to stay declared before it. The handles a
// fresh drawing already holds are marked as used, which keeps presetVertex() from giving one of
// them to a vertex of the file.
DxfEntityReader::DxfEntityReader(std::string_view text)
    : DxfGroupReader(text), mDb(std::make_unique<AcDbDatabase>()), mImpl(ObjectAccess::impl(*mDb)) {
  for (const AcDbObject* o : mImpl.objects) mUsedHandles.insert(o->handle().value());
}

std::uint64_t DxfEntityReader::idOf(std::uint64_t handle) const {
  const auto it = mByHandle.find(handle);
  return it == mByHandle.end() ? 0 : it->second;
}

// The entity of the groups; null (and true) for a kind the host does
// not model.
bool DxfEntityReader::makeEntity(const Groups& gs, AcDbEntity*& e) {
  // The type group comes first in the list because collect() puts the head there. A kind without a
  // branch leaves e untouched, so the caller has to pass it in as null to tell "not modelled" from
  // "made".
  const std::string_view type = gs.list.front().value;
  const int line = gs.list.front().line;
  AcGePoint3d p10, p11;
  AcGeVector3d n;
  if (type == "POINT") {
    if (!point(gs, 10, p10)) return false;
    e = new AcDbPoint(p10);
  } else if (type == "LINE") {
    if (!point(gs, 10, p10) || !point(gs, 11, p11)) return false;
    e = new AcDbLine(p10, p11);
  } else if (type == "CIRCLE" || type == "ARC") {
    double radius = 0, start = 0, end = 360;
    // Groups that are absent keep the values set above. A circle normally has no 50 and 51, and
    // only the arc uses them.
    if (!point(gs, 10, p10) || !real(gs, 40, radius) || !normal(gs, n) || !real(gs, 50, start) || !real(gs, 51, end))
      return false;
    // A missing radius is still 0 here and is refused like a negative one.
    if (!(radius > 0)) return fail("ungültiger Radius", line);
    if (type == "CIRCLE")
      e = new AcDbCircle(toWorld(p10, n), n, radius);
    else
      e = new AcDbArc(toWorld(p10, n), n, radius, start * kRadians, end * kRadians);
  } else if (type == "ELLIPSE") {
    // Center and major axis are taken as world coordinates, so unlike circles and arcs nothing
    // passes through toWorld(). Group 11 is the major axis as a vector from the center, not a
    // second point.
    double ratio = 1, start = 0, end = 2 * std::numbers::pi;
    if (!point(gs, 10, p10) || !point(gs, 11, p11) || !normal(gs, n) || !real(gs, 40, ratio) || !real(gs, 41, start) ||
        !real(gs, 42, end))
      return false;
    auto* ellipse = new AcDbEllipse();
    // The file holds parameters, not angles.
    if (ellipse->set(p10, n.normal(), p11.asVector(), ratio) != Acad::eOk ||
        ellipse->setStartParam(start) != Acad::eOk || ellipse->setEndParam(end) != Acad::eOk) {
      // e is still unset at this point, so the caller would not learn of the ellipse and it is
      // deleted here. Builders that set e early leave the half-made entity to the caller instead.
      delete ellipse;
      return fail("ungültige Ellipse", line);
    }
    e = ellipse;
  } else if (type == "3DFACE") {
    AcGePoint3d c[4];
    long long hidden = 0;
    for (int i = 0; i < 4; ++i)
      if (!point(gs, 10 + i, c[i])) return false;
    // A triangle may come without a fourth corner; repeating the third one stands for that.
    // Without this the corner would stay at its default.
    if (!gs.find(13)) c[3] = c[2];
    if (!integer(gs, 70, hidden)) return false;
    // Bit k of group 70 hides edge k, while the constructor asks for visibility, hence the
    // negation: 5 (1 + 4) hides the first and third edges.
    e = new AcDbFace(c[0], c[1], c[2], c[3], !(hidden & 1), !(hidden & 2), !(hidden & 4), !(hidden & 8));
  } else if (type == "TEXT")
    return makeText(gs, e);
  else if (type == "MTEXT")
    return makeMText(gs, e);
  else if (type == "LWPOLYLINE")
    return makeLwPolyline(gs, e);
  else if (type == "INSERT") {
    // Attributes follow a reference that has them: all kept as read,
    // as is a reference repeated in columns and rows.
    long long attributes = 0, columns = 1, rows = 1;
    // The defaults describe a plain single reference, so a file that omits these groups goes on to
    // makeInsert().
    if (!integer(gs, 66, attributes) || !integer(gs, 70, columns) || !integer(gs, 71, rows)) return false;
    return attributes == 1 || columns > 1 || rows > 1 || makeInsert(gs, e);
  } else if (type == "POLYLINE")
    return makePolyline(gs, e);
  else if (type == "SPLINE")
    return makeSpline(gs, e);
  else if (type == "MLINE")
    return makeMline(gs, e);
  else if (type == "IMAGE")
    return makeImage(gs, e);
  return true;
}

// ---- raster images ----

// The file holds the image's edges per pixel; the host the whole edges.
bool DxfEntityReader::makeImage(const Groups& gs, AcDbEntity*& e) {
  const int line = gs.list.front().line;
  AcGePoint3d origin, u, v;
  double width = 1, height = 1;
  long long options = AcDbRasterImage::kShow, clipType = 0, clipCount = 0;
  std::uint64_t def = 0;
  AcArray<AcGePoint3d> clip;
  // Codes 13 and 23 are the image size in pixels, not a point, and are therefore read as two
  // single numbers.
  if (!point(gs, 10, origin) || !point(gs, 11, u) || !point(gs, 12, v) || !real(gs, 13, width) ||
      !real(gs, 23, height) || !integer(gs, 70, options, 0, 15) || !integer(gs, 71, clipType, 0, 2) ||
      !integer(gs, 91, clipCount, 0) || !pointsOf(gs, 14, clip))
    return false;
  if (const DxfGroup* h = gs.find(340); h && !handleValue(*h, def)) return false;
  // The size is multiplied into the edges below, so zero or negative pixels are refused. The clip
  // points must be as many as group 91 announces; both absent means 0 and 0.
  if (!(width > 0) || !(height > 0) || clip.length() != clipCount) return fail("ungültiges Bild", line);
  auto* image = new AcDbRasterImage();
  e = image;
  // With 0.5 units per pixel along u and a width of 200 pixels the whole edge is 100 units long.
  if (image->setOrientation(origin, u.asVector() * width, v.asVector() * height) != Acad::eOk)
    return fail("ungültiges Bild", line);
  // Each of the four options is set or cleared explicitly, so the entity's own defaults do not
  // show through.
  for (const int option :
       {AcDbRasterImage::kShow, AcDbRasterImage::kShowUnAligned, AcDbRasterImage::kClip, AcDbRasterImage::kTransparent})
    image->setDisplayOpt(static_cast<AcDbRasterImage::ImageDisplayOpt>(option), options & option);
  // The whole image as an unused rectangle is no boundary.
  const bool whole = clipType == 1 && clip.length() == 2 && !(options & AcDbRasterImage::kClip) &&
                     clip[0] == AcGePoint3d(-0.5, -0.5, 0) && clip[1] == AcGePoint3d(width - 0.5, height - 0.5, 0);
  // Pixel centers lie on whole numbers, so the border of a 640 by 480 image runs from (-0.5, -0.5)
  // to (639.5, 479.5). A rectangle of just that size with clipping off is dropped; with clipping
  // on it is set as a boundary.
  if (clipType != 0 && !whole) {
    AcGePoint2dArray points;
    for (const AcGePoint3d& p : clip) points.append(AcGePoint2d(p.x, p.y));
    if (image->setClipBoundary(static_cast<AcDbRasterImage::ClipBoundaryType>(clipType), points) != Acad::eOk)
      return fail("ungültige Bildbegrenzung", line);
  }
  // Set last, when nothing can fail any more: a link left by a refused image would otherwise go to
  // the next entity that joins. 0 means no definition is named.
  mPendingLink = def;
  return true;
}

// ---- polylines with vertices, splines, multilines ----

// An old-style polyline: its VERTEX groups follow, then SEQEND. A fitted
// curve or smoothed mesh with the vertices the fit generated is kept as
// it is, with its vertices (the host models only the control vertices).
bool DxfEntityReader::makePolyline(const Groups& gs, AcDbEntity*& e) {
  const int line = gs.list.front().line;
  long long flags = 0, m = 0, n = 0, mDensity = 0, nDensity = 0, smooth = 0;
  double startWidth = 0, endWidth = 0;
  AcGePoint3d origin;
  AcGeVector3d normalVector;
  // For a polyface mesh 71 and 72 hold the numbers of vertices and faces, for a polygon mesh the
  // sizes M and N. The limit 32767 keeps the later casts to Int16 exact.
  if (!integer(gs, 70, flags) || !integer(gs, 71, m, 0, 32767) || !integer(gs, 72, n, 0, 32767) ||
      !integer(gs, 73, mDensity, 0, 32767) || !integer(gs, 74, nDensity, 0, 32767) || !integer(gs, 75, smooth) ||
      !point(gs, 10, origin) || !real(gs, 40, startWidth) || !real(gs, 41, endWidth) || !normal(gs, normalVector))
    return false;
  // Bits 2 and 4 mark a curve fit and a spline fit, bit 16 a mesh that is smoothed if group 75 is
  // not 0. Returning here leaves e unset and the VERTEX groups unread, so the caller can still
  // keep them.
  if (((flags & 6) || ((flags & 16) && smooth != 0)) && hasGeneratedVertices()) return true;
  std::vector<Groups> vertices;
  // From here on the vertices and SEQEND are consumed, whatever kind of polyline follows.
  if (!vertexGroups(vertices, line)) return false;
  // The kind bits are tested in the order 64, 16, 8; with none of them set the polyline is 2D.
  if (flags & 64) return makePolyFaceMesh(vertices, m, n, line, e);
  if (flags & 16) {
    // A mesh of 3 by 4 needs exactly 12 vertices. Control vertices only are expected here, since
    // meshes with generated ones returned above.
    if (m < 2 || n < 2 || static_cast<long long>(vertices.size()) != m * n)
      return fail("Zahl der Stützpunkte passt nicht zu den Daten", line);
    auto* mesh = new AcDbPolygonMesh();
    e = mesh;
    mesh->setMSize(static_cast<Adesk::Int16>(m));
    mesh->setNSize(static_cast<Adesk::Int16>(n));
    (flags & 1) ? mesh->makeMClosed() : mesh->makeMOpen();
    (flags & 32) ? mesh->makeNClosed() : mesh->makeNOpen();
    // Other smoothing values would not be valid for the cast, so the mesh keeps its default type.
    if (smooth == 5 || smooth == 6 || smooth == 8) mesh->setPolyMeshType(static_cast<AcDb::PolyMeshType>(smooth));
    // A density of 0 means the file gives none, and the mesh keeps its own.
    if (mDensity > 0) mesh->setMSurfaceDensity(static_cast<Adesk::Int16>(mDensity));
    if (nDensity > 0) mesh->setNSurfaceDensity(static_cast<Adesk::Int16>(nDensity));
    return positionVertices<AcDbPolygonMeshVertex>(vertices, *mesh);
  }
  if (flags & 8) {
    auto* p = new AcDb3dPolyline();
    e = p;
    p->setClosed(flags & 1);
    // Type 5 is the quadratic spline; any other value counts as cubic.
    if (flags & 4) p->setPolyType(smooth == 5 ? AcDb::k3dQuadSplinePoly : AcDb::k3dCubicSplinePoly);
    return positionVertices<AcDb3dPolylineVertex>(vertices, *p);
  }
  auto* p = new AcDb2dPolyline();
  e = p;
  (flags & 1) ? p->makeClosed() : p->makeOpen();
  // The spline bit is tested first and wins when both 4 and 2 are set.
  if (flags & 4)
    p->setPolyType(smooth == 5 ? AcDb::k2dQuadSplinePoly : AcDb::k2dCubicSplinePoly);
  else if (flags & 2)
    p->setPolyType(AcDb::k2dFitCurvePoly);
  p->setNormal(normalVector);
  // The height of a 2D polyline is the z of its own group 10; the z of the single vertices is
  // dropped below.
  p->setElevation(origin.z);
  for (const Groups& v : vertices) {
    AcGePoint3d at;
    // The widths start from those of the polyline, and real() changes them only if the vertex has
    // a 40 or 41 of its own.
    double bulge = 0, start = startWidth, end = endWidth;
    if (!point(v, 10, at) || !real(v, 42, bulge) || !real(v, 40, start) || !real(v, 41, end) ||
        !presetVertex(v, new AcDb2dVertex(AcGePoint3d(at.x, at.y, 0), bulge, start, end), *p))
      return false;
  }
  return true;
}

// Whether the vertices ahead hold ones a fit generated (flags 1 or 8).
bool DxfEntityReader::hasGeneratedVertices() const {
  // A copy of the tokenizer runs ahead, so the real reading position stays before the first
  // VERTEX. A broken pair merely ends the search here; the real tokenizer meets it again and
  // reports it with its line.
  DxfTokenizer ahead = mTokens;
  DxfGroup g;
  bool inVertex = false;
  while (ahead.next(g)) {
    if (g.code == 0) {
      if (g.value != "VERTEX") return false;
      inVertex = true;
    } else if (inVertex && g.code == 70) {
      long long flags = 0;
      // 9 is 1 + 8, the bits of vertices added by a curve or spline fit. A spline control vertex
      // has 16, and 16 & 9 is 0, so control vertices alone do not count.
      if (parseDxfInteger(g.value, flags) && (flags & 9)) return true;
    }
  }
  return false;
}

// The VERTEX objects after a polyline and its SEQEND.
bool DxfEntityReader::vertexGroups(std::vector<Groups>& vertices, int line) {
  DxfGroup g;
  // The type group is only peeked at, then consumed and handed to collect() as the head, which
  // stops before the next type group. The loop so ends with the first object that is not a VERTEX
  // still unread.
  while (mTokens.peek(g) && g.code == 0 && g.value == "VERTEX") {
    mTokens.next(g);
    vertices.emplace_back();
    if (!collect(g, vertices.back())) return false;
  }
  // peek() also fails on a broken pair, so that error is reported before a missing SEQEND, which
  // would hide the real cause.
  if (!mTokens.error().empty()) return fail(mTokens.error(), mTokens.errorLine());
  if (!mTokens.peek(g) || g.code != 0 || g.value != "SEQEND") return fail("SEQEND fehlt", line);
  mTokens.next(g);
  // SEQEND has groups of its own, such as its handle; they are passed over so that reading goes on
  // at a type group.
  return skipGroups();
}

// For owners whose vertices carry nothing but a position: 3D polylines and polygon meshes. Vertex
// has to be named by the caller, Owner is deduced.
template <class Vertex, class Owner>
bool DxfEntityReader::positionVertices(const std::vector<Groups>& vertices, Owner& owner) {
  for (const Groups& v : vertices) {
    AcGePoint3d at;
    if (!point(v, 10, at) || !presetVertex(v, new Vertex(at), owner)) return false;
  }
  return true;
}

// Builds the mesh from vertices of two sorts in file order: those with bit 64 are positions, the
// others are faces naming up to four positions.
bool DxfEntityReader::makePolyFaceMesh(const std::vector<Groups>& vertices, long long vertexCount, long long faceCount,
                                       int line, AcDbEntity*& e) {
  auto* mesh = new AcDbPolyFaceMesh();
  e = mesh;
  long long positions = 0, faces = 0;
  for (const Groups& v : vertices) {
    long long flags = 0;
    if (!integer(v, 70, flags)) return false;
    if (flags & 64) {
      AcGePoint3d at;
      if (!point(v, 10, at) || !presetVertex(v, new AcDbPolyFaceMeshVertex(at), *mesh)) return false;
      ++positions;
      continue;
    }
    // A face with three corners lacks the fourth group and keeps 0 there. The range -32767 to
    // 32767 lets the cast to Int16 below lose nothing.
    long long index[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
      if (!integer(v, 71 + k, index[k], -32767, 32767)) return false;
    ++faces;
    const auto corner = [&](int k) { return static_cast<Adesk::Int16>(index[k]); };
    if (!presetVertex(v, new AcDbFaceRecord(corner(0), corner(1), corner(2), corner(3)), *mesh)) return false;
  }
  // A count of 0 in the header is taken as not given and is not checked. The corners are checked
  // only after the loop, when the number of positions is final: with 5 positions -5 is accepted
  // and 6 is refused.
  if ((vertexCount && vertexCount != positions) || (faceCount && faceCount != faces))
    return fail("Zahl der Stützpunkte passt nicht zu den Daten", line);
  // Faces name vertices by their number from 1 (negative: edge hidden).
  for (const AcDbFaceRecord* face : mesh->faceRecords())
    for (int k = 0; k < 4; ++k)
      if (std::abs(face->rawIndex(k)) > positions) return fail("Fläche nennt einen fehlenden Stützpunkt", line);
  return true;
}

// Hands the vertex to its non-resident owner with the file's handle,
// which it takes when the owner joins the drawing.
bool DxfEntityReader::presetVertex(const Groups& v, AcDbEntity* vertex, AcDbEntity& owner) {
  // Takes over the vertex: if its handle is unreadable or a duplicate, it is deleted here, since
  // no owner has it yet.
  std::uint64_t handle = 0;
  if (const DxfGroup* h = v.find(5); h && !handleValue(*h, handle)) {
    delete vertex;
    return false;
  }
  // A handle must be new both to the entities that have joined and to the vertices waiting with
  // this one. 0 stands for no handle and may repeat.
  if (handle != 0 && (mByHandle.count(handle) ||
                      std::find(mPendingVertices.begin(), mPendingVertices.end(), handle) != mPendingVertices.end())) {
    delete vertex;
    return fail("Handle " + ObjectAccess::hex(handle) + " doppelt", v.list.front().line);
  }
  // A handle that is already in use is not preset on the vertex.
  if (handle != 0 && !mUsedHandles.count(handle)) ObjectAccess::presetHandle(*vertex, handle);
  // Pushed even if it is 0, because joined() registers vertices only when this list is not empty.
  mPendingVertices.push_back(handle);
  AcDbObjectId id;
  // The owner must be a class derived from AcDbSubentityOwner; the result of the cast is used
  // without a check.
  auto& list = ObjectAccess::subentities(*dynamic_cast<AcDbSubentityOwner*>(&owner));
  return list.append(owner, vertex, id) == Acad::eOk || fail("ungültiger Stützpunkt", v.list.front().line);
}

// To be called once the entity is in the drawing, because only then do it and its vertices have
// their ids and handles. It empties what the builders left pending, so it has to run before
// another entity is made.
void DxfEntityReader::joined(AcDbEntity& e) {
  if (mPendingLink) {
    mLinks.emplace_back(ObjectAccess::id(e), mPendingLink);
    mPendingLink = 0;
  }
  if (mPendingVertices.empty()) return;
  const std::unordered_set<std::uint64_t> fileHandles(mPendingVertices.begin(), mPendingVertices.end());
  // Each live vertex blocks its handle for later ones, but only handles that came from the file
  // enter the map, as nothing in the file can refer to the others.
  for (const AcDbEntity* sub : ObjectAccess::subentities(*dynamic_cast<AcDbSubentityOwner*>(&e)).live()) {
    const std::uint64_t handle = sub->handle().value();
    mUsedHandles.insert(handle);
    if (fileHandles.count(handle)) mByHandle[handle] = ObjectAccess::id(*sub);
  }
  mPendingVertices.clear();
}

bool DxfEntityReader::makeSpline(const Groups& gs, AcDbEntity*& e) {
  const int line = gs.list.front().line;
  long long flags = 0, degree = 3, knotCount = 0, controlCount = 0, fitCount = 0;
  if (!integer(gs, 70, flags) || !integer(gs, 71, degree, 1, 30) || !integer(gs, 72, knotCount, 0) ||
      !integer(gs, 73, controlCount, 0) || !integer(gs, 74, fitCount, 0))
    return false;
  AcGeDoubleArray knots, weights;
  AcArray<AcGePoint3d> control, fit;
  // Knots (40) and weights (41) repeat, and real() would find only the first, so the list is
  // walked in file order.
  for (const DxfGroup& g : gs.list) {
    double v = 0;
    if ((g.code == 40 || g.code == 41) && !realValue(g, v)) return false;
    if (g.code == 40)
      knots.append(v);
    else if (g.code == 41)
      weights.append(v);
  }
  // A spline needs control points or at least two fit points. With control points there must be
  // degree + 1 more knots than points: a cubic with 4 control points has 8. Weights are either
  // absent or one for each control point.
  if (!pointsOf(gs, 10, control) || !pointsOf(gs, 11, fit)) return false;
  // The counts must match the data, and the knots the control points.
  if (knots.length() != knotCount || control.length() != controlCount || fit.length() != fitCount ||
      (!weights.isEmpty() && weights.length() != control.length()) ||
      (!control.isEmpty() && knots.length() != control.length() + degree + 1) ||
      (control.isEmpty() && fit.length() < 2))
    return fail("ungültiger Spline", line);
  // Knots may repeat but not fall: 0 0 0 0 1 1 1 1 passes, 0 1 0 does not.
  for (int i = 1; i < knots.length(); ++i)
    if (knots[i] < knots[i - 1]) return fail("ungültiger Spline", line);
  // With fit points alone the curve is built through them, and the constructor takes the order,
  // one more than the degree.
  if (control.isEmpty()) {
    e = new AcDbSpline(fit, static_cast<int>(degree) + 1);
    return true;
  }
  auto* spline = new AcDbSpline(static_cast<int>(degree), !weights.isEmpty(), false, false, control, knots, weights);
  e = spline;
  // The control points already define the curve; the fit points are only stored along with it.
  for (const AcGePoint3d& p : fit) ObjectAccess::splineFitPoints(*spline).push_back(p);
  return true;
}

bool DxfEntityReader::makeMline(const Groups& gs, AcDbEntity*& e) {
  const int line = gs.list.front().line;
  long long justification = 1, flags = 0, count = 0;
  double scale = 1;
  AcGeVector3d n;
  AcArray<AcGePoint3d> vertices;
  std::uint64_t style = 0;
  if (!integer(gs, 70, justification, 0, 2) || !integer(gs, 71, flags) || !integer(gs, 72, count, 0) ||
      !real(gs, 40, scale) || !normal(gs, n) || !pointsOf(gs, 11, vertices))
    return false;
  if (const DxfGroup* h = gs.find(340); h && !handleValue(*h, style)) return false;
  // Checked before the multiline is created, so nothing is built from incomplete data.
  if (vertices.length() != count) return fail("Zahl der Stützpunkte passt nicht zu den Daten", line);
  auto* m = new AcDbMline();
  e = m;
  if (m->setScale(scale) != Acad::eOk || m->setNormal(n) != Acad::eOk) return fail("ungültige Multilinie", line);
  m->setJustification(static_cast<Mline::MlineJustification>(justification));
  // Bit 2 means closed; the other bits are not used here.
  m->setClosedMline(flags & 2);
  for (const AcGePoint3d& p : vertices) m->appendSeg(p);
  // Only the file handle is noted. The style may not have been read yet, so the link is resolved
  // at the end.
  mPendingLink = style;
  return true;
}

bool DxfEntityReader::makeText(const Groups& gs, AcDbEntity*& e) {
  AcGePoint3d position, alignment;
  AcGeVector3d n;
  double height = 0, rotation = 0, width = 1, oblique = 0;
  long long horizontal = 0, vertical = 0;
  std::string value, style;
  if (!point(gs, 10, position) || !point(gs, 11, alignment) || !normal(gs, n) || !real(gs, 40, height) ||
      !real(gs, 50, rotation) || !real(gs, 41, width) || !real(gs, 51, oblique) || !text(gs, 1, value) ||
      !text(gs, 7, style) || !integer(gs, 72, horizontal, 0, 5) || !integer(gs, 73, vertical, 0, 3))
    return false;
  // Position and alignment point lie in the plane of the normal and are turned into world
  // coordinates; the rotation stays relative to that plane.
  auto* t = new AcDbText(toWorld(position, n), value.c_str(), styleId(style), height, rotation * kRadians);
  e = t;
  t->setNormal(n);
  t->setWidthFactor(width);
  t->setOblique(oblique * kRadians);
  t->setHorizontalMode(static_cast<AcDb::TextHorzMode>(horizontal));
  t->setVerticalMode(static_cast<AcDb::TextVertMode>(vertical));
  // Only set if the file has the point, since the origin held by default would otherwise become
  // the alignment point.
  if (gs.find(11)) t->setAlignmentPoint(toWorld(alignment, n));
  return true;
}

// Gives the null id for an empty name. The result of the lookup is not checked, so an unknown
// style does not stop the reading.
AcDbObjectId DxfEntityReader::styleId(const std::string& name) const {
  AcDbObjectId id;
  if (!name.empty()) {
    const auto* table = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.textStyleTable));
    table->getAt(name.c_str(), id);
  }
  return id;
}

bool DxfEntityReader::makeMText(const Groups& gs, AcDbEntity*& e) {
  AcGePoint3d location, direction(1, 0, 0);
  AcGeVector3d n;
  double height = 0, width = 0, boxHeight = 0;
  long long attachment = 1;
  std::string style, piece, contents;
  if (!point(gs, 10, location) || !point(gs, 11, direction) || !normal(gs, n) || !real(gs, 40, height) ||
      !real(gs, 41, width) || !real(gs, 46, boxHeight) || !integer(gs, 71, attachment, 1, 9) || !text(gs, 7, style))
    return false;
  // Long contents are split into groups of code 3 with the end in code 1: "AB", "CD" and "EF"
  // become "ABCDEF". Each piece is decoded by itself and joined in file order.
  for (const DxfGroup& g : gs.list)
    if (g.code == 3) {
      if (!decode(g, piece)) return false;
      contents += piece;
    }
  if (!text(gs, 1, piece)) return false;
  contents += piece;
  auto* m = new AcDbMText();
  e = m;
  m->setLocation(location);
  m->setNormal(n);
  // A zero vector gives no direction, so the text keeps its own.
  if (!direction.asVector().isZeroLength()) m->setDirection(direction.asVector());
  m->setContents(contents.c_str());
  m->setTextHeight(height);
  m->setWidth(width);
  m->setHeight(boxHeight);
  m->setAttachment(static_cast<AcDbMText::AttachmentPoint>(attachment));
  // Without a name the style the new text already has remains.
  if (!style.empty()) m->setTextStyle(styleId(style));
  return true;
}

bool DxfEntityReader::makeLwPolyline(const Groups& gs, AcDbEntity*& e) {
  long long count = 0, flags = 0;
  double elevation = 0, constantWidth = 0;
  AcGeVector3d n;
  if (!integer(gs, 90, count, 0) || !integer(gs, 70, flags) || !real(gs, 38, elevation) || !normal(gs, n) ||
      !real(gs, 43, constantWidth))
    return false;
  // The count must match the vertices the groups hold.
  long long xs = 0;
  // Group 10 opens a vertex, so counting these groups gives the number of vertices before any is
  // created.
  for (const DxfGroup& g : gs.list) xs += g.code == 10;
  if (xs != count) return fail("Zahl der Stützpunkte passt nicht zu den Daten", gs.list.front().line);
  auto* p = new AcDbPolyline();
  e = p;
  // Stands at the vertex opened last, -1 before the first. The groups 10=1, 20=2, 42=1, 10=3, 20=2
  // give (1, 2) with bulge 1 and then (3, 2) with bulge 0.
  int index = -1;
  for (const DxfGroup& g : gs.list) {
    double v = 0;
    if (g.code != 10 && g.code != 20 && g.code != 40 && g.code != 41 && g.code != 42) continue;
    if (!realValue(g, v)) return false;
    if (g.code == 10) {
      // y is 0 until the group 20 of this vertex arrives.
      p->addVertexAt(static_cast<unsigned>(++index), AcGePoint2d(v, 0));
      // A constant width is each vertex's unless it has its own.
      if (constantWidth != 0) p->setWidthsAt(static_cast<unsigned>(index), constantWidth, constantWidth);
      continue;
    }
    // A y, width or bulge ahead of the first group 10 belongs to no vertex.
    if (index < 0) return fail("Stützpunkt fehlt", g.line);
    const auto i = static_cast<unsigned>(index);
    AcGePoint2d q;
    double start = 0, end = 0;
    // Position and width are set in pairs while the file gives one half at a time, so the other
    // half is read back and kept.
    p->getPointAt(i, q);
    p->getWidthsAt(i, start, end);
    if (g.code == 20)
      p->setPointAt(i, AcGePoint2d(q.x, v));
    else if (g.code == 40)
      p->setWidthsAt(i, v, end);
    else if (g.code == 41)
      p->setWidthsAt(i, start, v);
    else
      p->setBulgeAt(i, v);
  }
  p->setClosed(flags & 1);
  p->setElevation(elevation);
  p->setNormal(n);
  return true;
}

bool DxfEntityReader::makeInsert(const Groups& gs, AcDbEntity*& e) {
  std::string name;
  AcGePoint3d position;
  AcGeVector3d n;
  double sx = 1, sy = 1, sz = 1, rotation = 0;
  if (!text(gs, 2, name) || !point(gs, 10, position) || !normal(gs, n) || !real(gs, 41, sx) || !real(gs, 42, sy) ||
      !real(gs, 43, sz) || !real(gs, 50, rotation))
    return false;
  // Blocks may follow their references in the file: the block record
  // is made now when there is none yet.
  auto* table = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.blockTable));
  AcDbObjectId id;
  if (table->getAt(name.c_str(), id) != Acad::eOk)
    return fail("unbekannter Block \"" + name + "\"", gs.list.front().line);
  // The insertion point is given in the plane of the normal, like the center of a circle, and is
  // turned into world coordinates.
  auto* r = new AcDbBlockReference(toWorld(position, n), id);
  e = r;
  r->setNormal(n);
  r->setScaleFactors(AcGeScale3d(sx, sy, sz));
  r->setRotation(rotation * kRadians);
  return true;
}

}  // namespace cadhost::dxf
