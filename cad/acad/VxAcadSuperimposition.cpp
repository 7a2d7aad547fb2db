// Drawing entities into superimposed items: the colour, the samplers of
// each entity class and the selection.
#include "cad/acad/VxAcadSuperimposition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "cad/common/AcDbMeshReader.h"
#include "cad/common/AcGeArc.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/arx/dbsymtb.h"
#include "gui/cad/VxCadSuperimposition.h"

namespace vexaacad {

namespace {

constexpr int kArcSegments = 30;
constexpr int kCircleSegments = 50;
constexpr int kBulgeSegments = 25;
constexpr int kSplineSteps = 45;
constexpr double kShortestSpline = 1e-10;

VxCadSuperimpDrawItemList& List() { return *VxCadSuperimpDrawItemListSingleton::Instance(); }

COLORREF Rgb(const AcCmColor& colour) {
  // Red sits in the lowest byte, the layout of a COLORREF: red 255, green 128 and blue 0 give 255
  // + 32768 = 33023.
  return static_cast<COLORREF>(colour.red() + 256 * colour.green() + 65536 * colour.blue());
}

// The colour of a layer of the working drawing, or false when the layer
// cannot be found there.
bool LayerColour(const AcDbEntity* entity, COLORREF& colour) {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  AcDbDatabase* drawing = services ? services->workingDatabase() : nullptr;
  if (!drawing) return false;
  // The string returned here belongs to the caller. There is no return between this line and
  // acutDelString, so it is freed whether or not the layer is found.
  ACHAR* name = entity->layer();
  AcDbLayerTable* table = nullptr;
  bool found = false;
  if (name && drawing->getLayerTable(table, AcDb::kForRead) == Acad::eOk) {
    AcDbLayerTableRecord* layer = nullptr;
    if (table->getAt(name, layer, AcDb::kForRead) == Acad::eOk) {
      const AcCmColor c = layer->color();
      // colour is written only here, so after a failed lookup the caller's value is unchanged.
      colour = c.isByColor() ? Rgb(c) : static_cast<COLORREF>(acedGetRGB(c.colorIndex()));
      found = true;
      // Record and table are each closed as soon as they are done with; left open for reading,
      // they would block a later open for writing.
      layer->close();
    }
    table->close();
  }
  acutDelString(name);
  return found;
}

// Homogeneous: VxPoint3d keeps w = 1.
void Append(VxCadSuperimpDrawItem& item, const AcGePoint3d& p) { item.m_Vertices.emplace_back(p.x, p.y, p.z); }

// Adds the item, or deletes it when it has no points.
void AddToList(VxCadSuperimpDrawItem* item) {
  // Ownership ends here for the caller: the item is either deleted or handed to the list, so no
  // sampler may touch it after this call.
  if (item->m_Vertices.empty()) {
    delete item;
    return;
  }
  List().Add(item);
}

// Drawing entity items: those without a label (the framework's object
// points show their numbers).
bool IsEntityItem(const VxCadSuperimpDrawItem& item) { return !item.m_bShowLabel; }

// The field is a signed int, so a key such as 0x80000001 is stored as a negative number; the cast
// back restores the same 32 bits for comparison.
std::uint32_t KeyOf(const VxCadSuperimpDrawItem& item) { return static_cast<std::uint32_t>(item.m_nObjectId); }

// The faces of an exploded mesh as filled items with the mesh's key; the
// pieces are deleted.
void AddExplodedFaces(const AcDbEntity* mesh) {
  AcDbVoidPtrArray pieces;
  if (mesh->explode(pieces) != Acad::eOk) return;
  // The pieces are not in the database and have no object id of their own. The mesh's key is
  // therefore taken once and written over the one CreateDrawItem sets, so that removing the mesh
  // finds all its faces.
  const std::uint32_t key = SuperimpositionKey(mesh->objectId());
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<AcDbEntity*>(pieces[i]);
    if (const AcDbFace* face = AcDbFace::cast(piece)) {
      VxCadSuperimpDrawItem* item = CreateDrawItem(face);
      item->m_nObjectId = static_cast<int>(key);
      AcGePoint3dArray corners;
      AcDbGetFaceCorners(face, corners);
      for (int k = 0; k < corners.length(); ++k) Append(*item, corners[k]);
      item->m_bFilled = true;
      AddToList(item);
    }
    // explode hands the pieces to the caller, so each is deleted, including those that are not
    // faces.
    delete piece;
  }
}

}  // namespace

// Items are stored and looked up by this value, so both sides must derive it here. An id of
// 0x7FF612345678 gives the key 0x12345678.
std::uint32_t SuperimpositionKey(AcDbObjectId id) { return static_cast<std::uint32_t>(id.asOldId()); }

VxCadSuperimpDrawItem* CreateDrawItem(const AcDbEntity* entity) {
  auto* item = new VxCadSuperimpDrawItem;
  item->SetName(entity->isA()->dxfName());
  item->SetVisible(true);
  item->m_nObjectId = static_cast<int>(SuperimpositionKey(entity->objectId()));
  const AcCmColor colour = entity->color();
  if (colour.isByColor())
    item->m_Color = Rgb(colour);
  else if (colour.isByLayer()) {
    // A separate variable keeps the item's default colour intact when LayerColour fails.
    COLORREF layer = 0;
    if (LayerColour(entity, layer)) item->m_Color = layer;
  } else
    item->m_Color = static_cast<COLORREF>(acedGetRGB(colour.colorIndex()));
  return item;
}

void AddPointItem(const AcDbPoint* point) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(point);
  Append(*item, point->position());
  AddToList(item);
}

void AddLineItem(const AcDbLine* line) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(line);
  Append(*item, line->startPoint());
  Append(*item, line->endPoint());
  AddToList(item);
}

void AddArcItem(const AcDbArc* arc) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(arc);
  AcGePoint3dArray points;
  AcGeArcToPoints(points, kArcSegments, arc->center(), arc->normal(), arc->radius(), arc->startAngle(),
                  arc->endAngle());
  for (int i = 0; i < points.length(); ++i) Append(*item, points[i]);
  AddToList(item);
}

void AddCircleItem(const AcDbCircle* circle) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(circle);
  AcGePoint3dArray points;
  AcGeArcToPoints(points, kCircleSegments, circle->center(), circle->normal(), circle->radius(), 0.0, 2 * M_PI);
  for (int i = 0; i < points.length(); ++i) Append(*item, points[i]);
  item->m_bClosed = true;
  AddToList(item);
}

void AddPolylineItem(const AcDbPolyline* polyline) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(polyline);
  // The arcs are written into a copy as vertices without bulge.
  std::unique_ptr<AcDbPolyline> copy(static_cast<AcDbPolyline*>(polyline->clone()));
  // numVerts is read afresh each time because the loop inserts vertices. Writing i + 1 on the left
  // avoids the unsigned wrap that numVerts() - 1 would have on an empty polyline. The last vertex
  // is not visited, so the bulge of a closing segment is not sampled.
  for (unsigned i = 0; i + 1 < copy->numVerts(); ++i) {
    double bulge = 0;
    copy->getBulgeAt(i, bulge);
    if (bulge == 0) continue;
    AcGePoint2d a, b;
    // The 2D overload gives coordinates in the polyline's own plane, so the arc is worked out
    // there with z = 0 and the Z axis as normal; elevation and orientation come in only when the
    // points are read back below.
    copy->getPointAt(i, a);
    copy->getPointAt(i + 1, b);
    AcGePoint3d centre;
    double radius = 0, start = 0, end = 0;
    if (AcGeArcFromBulge(AcGePoint3d(a.x, a.y, 0), AcGePoint3d(b.x, b.y, 0), bulge, centre, radius, start, end) != 0)
      continue;  // coincident vertices: the segment stays as it is
    AcGePoint3dArray arc;
    AcGeArcToPoints(arc, kBulgeSegments, centre, AcGeVector3d::kZAxis, radius, start, end);
    const AcGePoint3d from(a.x, a.y, 0);
    // The sampled arc may run from b to a. Comparing the distances of its two ends to a shows the
    // direction, and a reversed arc is turned round before it is inserted.
    if (arc.first().distanceTo(from) > arc.last().distanceTo(from)) std::reverse(arc.begin(), arc.end());
    for (int k = 0; k < arc.length(); ++k)
      copy->addVertexAt(i + 1 + static_cast<unsigned>(k), AcGePoint2d(arc[k].x, arc[k].y));
    // The arc's first point takes the place of vertex i. With i = 0 and 26 arc points, these go in
    // at 1 to 26 and push the former vertex 1 to 27; the removal shifts them to 0 to 25 and that
    // vertex to 26. i becomes 25, and the loop's increment lands on 26.
    copy->removeVertexAt(i);
    // On with the former vertex i + 1.
    i += static_cast<unsigned>(arc.length()) - 1;
  }
  for (unsigned i = 0; i < copy->numVerts(); ++i) {
    AcGePoint3d p;
    // The 3D overload returns world coordinates, which the items need.
    copy->getPointAt(i, p);
    Append(*item, p);
  }
  AddToList(item);
}

void Add3dPolylineItem(const AcDb3dPolyline* polyline) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(polyline);
  const AcGePoint3dArray vertices = polyline->vertexPositions();
  for (int i = 0; i < vertices.length(); ++i) Append(*item, vertices[i]);
  item->m_bClosed = polyline->isClosed();
  AddToList(item);
}

void AddFaceItem(const AcDbFace* face) {
  VxCadSuperimpDrawItem* item = CreateDrawItem(face);
  AcGePoint3dArray corners;
  AcDbGetFaceCorners(face, corners);
  for (int i = 0; i < corners.length(); ++i) Append(*item, corners[i]);
  item->m_bFilled = true;
  AddToList(item);
}

void AddPolyFaceMeshItems(const AcDbPolyFaceMesh* mesh) { AddExplodedFaces(mesh); }

void AddPolygonMeshItems(const AcDbPolygonMesh* mesh) { AddExplodedFaces(mesh); }

void AddSplineItem(const AcDbSpline* spline) {
  double endParam = 0, length = 0;
  AcGePoint3d start, end;
  // All checks come before the item is created, so an early return leaves nothing to delete. The
  // negated comparison also turns away a length that is not a number.
  if (spline->getEndParam(endParam) != Acad::eOk || spline->getDistAtParam(endParam, length) != Acad::eOk ||
      !(length > kShortestSpline) || spline->getStartPoint(start) != Acad::eOk || spline->getEndPoint(end) != Acad::eOk)
    return;
  VxCadSuperimpDrawItem* item = CreateDrawItem(spline);
  Append(*item, start);
  const double step = length / kSplineSteps;
  // Only inner points are sampled; both ends are appended separately. A length of 90 gives a step
  // of 2 and distances 2, 4 and so on up to 88. A distance that cannot be evaluated is left out
  // and the rest are kept.
  for (int k = 1; k * step < length; ++k) {
    AcGePoint3d p;
    if (spline->getPointAtDist(k * step, p) == Acad::eOk) Append(*item, p);
  }
  Append(*item, end);
  item->m_bClosed = spline->isClosed();
  AddToList(item);
}

void AddEntityToSuperimposition(const AcDbEntity* entity) {
  if (!entity) return;
  // None of these classes derives from another, so at most one cast succeeds and the order does
  // not matter. Existing items of the entity are not looked for: a caller that replaces them must
  // remove them first, as objectModified and AddSelectionToSuperimposition do.
  if (const auto* e = AcDbPoint::cast(entity)) AddPointItem(e);
  if (const auto* e = AcDbLine::cast(entity)) AddLineItem(e);
  if (const auto* e = AcDbArc::cast(entity)) AddArcItem(e);
  if (const auto* e = AcDbCircle::cast(entity)) AddCircleItem(e);
  if (const auto* e = AcDbPolyline::cast(entity)) AddPolylineItem(e);
  if (const auto* e = AcDb3dPolyline::cast(entity)) Add3dPolylineItem(e);
  if (const auto* e = AcDbFace::cast(entity)) AddFaceItem(e);
  if (const auto* e = AcDbPolyFaceMesh::cast(entity)) AddPolyFaceMeshItems(e);
  if (const auto* e = AcDbPolygonMesh::cast(entity)) AddPolygonMeshItems(e);
  if (const auto* e = AcDbSpline::cast(entity)) AddSplineItem(e);
}

namespace {

// Deletes the entity items whose key is one of the keys; whether any went.
bool RemoveItemsWithKeys(const std::unordered_set<std::uint32_t>& keys) {
  bool removed = false;
  VxCadSuperimpDrawItemList& list = List();
  for (VxCadSuperimpDrawItem* item = list.First(); item != nullptr;) {
    // The successor is read before the item is unlinked and deleted.
    VxCadSuperimpDrawItem* next = item->Next();
    // The label test comes first because an object point's number may equal an entity's key;
    // without it, removing an entity could delete that point.
    if (IsEntityItem(*item) && keys.contains(KeyOf(*item))) {
      delete list.Subtract(item);
      removed = true;
    }
    item = next;
  }
  return removed;
}

}  // namespace

void AddSelectionToSuperimposition(const ads_name selection) {
  Adesk::Int32 length = 0;
  // Leaving here is harmless to the list, whose announcements are not yet switched off.
  if (acedSSLength(selection, &length) != RTNORM) return;
  std::vector<AcDbObjectId> ids;
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name;
    AcDbObjectId id;
    if (acedSSName(selection, i, name) == RTNORM && acdbGetObjectId(id, name) == Acad::eOk) ids.push_back(id);
  }
  VxCadSuperimpDrawItemList& list = List();
  // From here to SetNotify(true) there must be no early return, or the list would stay silent;
  // entities that fail are passed over with continue instead.
  list.SetNotify(false);
  // Entities selected again are replaced: their items go first, in one walk.
  std::unordered_set<std::uint32_t> present;
  for (const VxCadSuperimpDrawItem* item = list.First(); item != nullptr; item = item->Next())
    if (IsEntityItem(*item)) present.insert(KeyOf(*item));
  // Only keys that are both selected and present are removed: with items for 7 and 9 and a
  // selection of 9 and 12, this set holds 9 alone.
  std::unordered_set<std::uint32_t> again;
  for (const AcDbObjectId id : ids)
    if (present.contains(SuperimpositionKey(id))) again.insert(SuperimpositionKey(id));
  if (!again.empty()) RemoveItemsWithKeys(again);
  std::unordered_set<std::uint32_t> added;
  for (const AcDbObjectId id : ids) {
    // A set naming an entity twice adds it once.
    if (!added.insert(SuperimpositionKey(id)).second) continue;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
    AddEntityToSuperimposition(entity);
    // The entity was opened for reading and has to be closed before the next one; its items hold
    // copies of the points.
    entity->close();
  }
  list.SetNotify(true);
  list.NotifyChanged(nullptr, nullptr);
}

void RemoveEntityFromSuperimposition(const AcDbObject* object) {
  if (!object) return;
  // Only the object id is used, so this also works for an erased object, as objectErased needs. An
  // object without items matches nothing.
  RemoveItemsWithKeys({SuperimpositionKey(object->objectId())});
}

}  // namespace vexaacad
