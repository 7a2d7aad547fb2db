/*
 * Turns collected entity ids into flattened copies on one plane. Run puts its questions first,
 * then ProjectDataBase fixes the plane from the UCS, opens each source for reading, lets Project
 * build a detached copy and hands that to Append. ProjectPoint and the lightweight polyline code
 * rely on the normal, distance and matrix that SetUcsPlane stores, so the plane must be set before
 * anything is projected. m_Ids holds what was collected and m_Projected the sources whose copy was
 * appended, which is the list DeleteOriginals works from.
 */
#include "cad/tools/AcDb3dToUcsProjector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/common/AcGeArc.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/aced.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// Returns by value: a c_str() taken from it lasts until the end of the full expression, which
// suits passing it straight to a call but not keeping the pointer.
std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

// The kinds the projection handles, in the order they are told apart.
bool IsHandledKind(const AcDbEntity* entity) {
  // Must match the branches of Project: a kind listed here without a branch there would be
  // collected and counted, then skipped because Project returns null.
  return AcDbPoint::cast(entity) || AcDbLine::cast(entity) || AcDbArc::cast(entity) || AcDbCircle::cast(entity) ||
         AcDbPolyline::cast(entity) || AcDb3dPolyline::cast(entity) || AcDbPolygonMesh::cast(entity) ||
         AcDbSpline::cast(entity) || AcDbText::cast(entity) || AcDbMText::cast(entity);
}

// A new 3D polyline with the source's layer, colour, linetype and
// visibility.
AcDb3dPolyline* NewPolyline3d(const AcDbEntity& source, AcDb::Poly3dType type, const AcGePoint3dArray& points,
                              bool closed) {
  // The polyline is in no database yet and belongs to the caller until Append takes it over.
  auto* polyline = new AcDb3dPolyline(type, points, closed);
  polyline->setPropertiesFrom(&source);
  return polyline;
}

}  // namespace

AcDb3dToUcsProjector::AcDb3dToUcsProjector() = default;

AcDb3dToUcsProjector::~AcDb3dToUcsProjector() = default;

bool AcDb3dToUcsProjector::ReadUcs(AcGeMatrix3d& ucs) { return acedGetCurrentUCS(ucs) == Acad::eOk; }

bool AcDb3dToUcsProjector::Append(AcDbEntity* entity) { return m_Connector.AppendToModelSpace(entity, true); }

// Keeps the id and not the pointer, so the entity is closed again before it is recorded. An id
// that comes in twice is stored twice.
bool AcDb3dToUcsProjector::Collect(AcDbObjectId id) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) return false;
  const bool take = IsHandledKind(entity) && !AcDbIsFrozenOrInInvisibleLayer(entity);
  entity->close();
  if (take) m_Ids.push_back(id);
  return take;
}

int AcDb3dToUcsProjector::CollectAll() {
  // Starts a fresh list, whereas CollectSelected adds to what is already there.
  m_Ids.clear();
  std::vector<AcDbObjectId> all;
  AcDbBlockTableRecordIterator* iterator = nullptr;
  if (m_Connector.GetModelSpace() && m_Connector.GetModelSpace()->newIterator(iterator) == Acad::eOk && iterator) {
    // Ids are gathered first and the entities opened after the iterator is gone, so nothing is
    // opened in the middle of the walk.
    for (iterator->start(); !iterator->done(); iterator->step()) {
      AcDbObjectId id;
      if (iterator->getEntityId(id) == Acad::eOk) all.push_back(id);
    }
    // newIterator allocates the iterator and leaves its deletion to the caller.
    delete iterator;
  }
  for (const AcDbObjectId id : all) Collect(id);
  acutPrintf("%d\n", static_cast<int>(m_Ids.size()));
  return static_cast<int>(m_Ids.size());
}

int AcDb3dToUcsProjector::CollectSelected() {
  acutPrintf("%s", Text(7058).c_str());
  acutPrintf("\n");
  ads_name set = {0, 0};
  // A cancelled or empty selection leaves m_Ids as it was; in Run that makes the count 0 and ends
  // the command with a message.
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return static_cast<int>(m_Ids.size());
  Adesk::Int32 length = 0;
  acedSSLength(set, &length);
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name = {0, 0};
    AcDbObjectId id;
    if (acedSSName(set, i, name) == RTNORM && acdbGetObjectId(id, name) == Acad::eOk) Collect(id);
  }
  // ARX lets only a limited number of selection sets exist at once, so the set has to be given
  // back after use.
  acedSSFree(set);
  return static_cast<int>(m_Ids.size());
}

bool AcDb3dToUcsProjector::SetUcsPlane() {
  AcGeMatrix3d ucs;
  if (!ReadUcs(ucs)) {
    acutPrintf("UCS Error!\n");
    return false;
  }
  AcGePoint3d origin;
  AcGeVector3d xAxis, yAxis, zAxis;
  ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
  // The plane through the origin, origin + x and origin + y, its normal
  // the UCS's z direction.
  m_Normal = xAxis.crossProduct(yAxis).normal();
  // For a UCS with world axes and origin (0, 0, 5) the normal is (0, 0, 1) and the distance term
  // -5.
  m_dDist = -m_Normal.dotProduct(origin.asVector());
  // This frame is built from the normal alone. It passes through the world origin, and turning the
  // UCS about its own z does not change it.
  m_WorldToPlane = AcGeMatrix3d::planeToWorld(m_Normal).inverse();
  return true;
}

AcGePoint3d AcDb3dToUcsProjector::ProjectPoint(const AcGePoint3d& point, bool to2D) const {
  // A signed distance, correct only because SetUcsPlane normalizes m_Normal. With normal (0, 0, 1)
  // and distance term -5, the point (2, 3, 9) is 4 above the plane and lands on (2, 3, 5).
  const double distance = m_Normal.dotProduct(point.asVector()) + m_dDist;
  const AcGePoint3d projected = point - m_Normal * distance;
  // Both switches must be on. The mapped point keeps z = -m_dDist and is not set to 0.
  if (to2D && m_bTo2D) return m_WorldToPlane * projected;
  return projected;
}

// Tries one kind after another and returns a new entity that the caller owns. The source is only
// read; whatever a branch does not set comes over with the clone or with setPropertiesFrom.
AcDbEntity* AcDb3dToUcsProjector::Project(const AcDbEntity& entity) const {
  if (const AcDbPoint* point = AcDbPoint::cast(&entity)) {
    auto* copy = AcDbPoint::cast(point->clone());
    copy->setPosition(ProjectPoint(point->position()));
    return copy;
  }
  if (const AcDbLine* line = AcDbLine::cast(&entity)) {
    auto* copy = AcDbLine::cast(line->clone());
    if (!copy) {
      acutPrintf("Memory ERROR new = NULL!!\n");
      return nullptr;
    }
    copy->setStartPoint(ProjectPoint(line->startPoint()));
    copy->setEndPoint(ProjectPoint(line->endPoint()));
    return copy;
  }
  if (const AcDbArc* arc = AcDbArc::cast(&entity)) {
    AcGePoint3dArray points;
    // Seen at an angle an arc becomes part of an ellipse, which no arc entity can hold, so it is
    // sampled and each sample projected.
    AcGeArcToPoints(points, 30, arc->center(), arc->normal(), arc->radius(), arc->startAngle(), arc->endAngle());
    for (int i = 0; i < points.length(); ++i) points[i] = ProjectPoint(points[i]);
    return NewPolyline3d(entity, AcDb::k3dSimplePoly, points, false);
  }
  if (const AcDbCircle* circle = AcDbCircle::cast(&entity)) {
    AcGePoint3dArray points;
    AcGeArcToPoints(points, 50, circle->center(), circle->normal(), circle->radius(), 0.0, kTwoPi);
    for (int i = 0; i < points.length(); ++i) points[i] = ProjectPoint(points[i]);
    return NewPolyline3d(entity, AcDb::k3dSimplePoly, points, true);
  }
  if (AcDbPolyline::cast(&entity)) return ProjectLightweightPolyline(entity);
  if (const AcDb3dPolyline* polyline = AcDb3dPolyline::cast(&entity)) {
    AcGePoint3dArray points = polyline->vertexPositions();
    for (int i = 0; i < points.length(); ++i) points[i] = ProjectPoint(points[i]);
    return NewPolyline3d(entity, polyline->polyType(), points, polyline->isClosed());
  }
  if (const AcDbPolygonMesh* mesh = AcDbPolygonMesh::cast(&entity)) {
    AcGePoint3dArray points = mesh->vertexPositions();
    for (int i = 0; i < points.length(); ++i) points[i] = ProjectPoint(points[i]);
    // The grid sizes are passed on with the positions, so the points must stay in the order in
    // which the mesh gave them.
    auto* copy = new AcDbPolygonMesh(mesh->polyMeshType(), mesh->mSize(), mesh->nSize(), points, mesh->isMClosed(),
                                     mesh->isNClosed());
    copy->setPropertiesFrom(&entity);
    return copy;
  }
  if (const AcDbSpline* spline = AcDbSpline::cast(&entity)) {
    auto* copy = AcDbSpline::cast(spline->clone());
    // The projection is affine, so moving the control points moves the whole curve exactly and no
    // sampling is needed.
    for (int i = 0; i < copy->numControlPoints(); ++i) {
      AcGePoint3d p;
      copy->getControlPointAt(i, p);
      copy->setControlPointAt(i, ProjectPoint(p));
    }
    for (int i = 0; i < copy->numFitPoints(); ++i) {
      AcGePoint3d p;
      copy->getFitPointAt(i, p);
      copy->setFitPointAt(i, ProjectPoint(p));
    }
    return copy;
  }
  if (const AcDbText* text = AcDbText::cast(&entity)) {
    auto* copy = AcDbText::cast(text->clone());
    // Only the insertion point moves; height, rotation and normal stay those of the clone.
    copy->setPosition(ProjectPoint(text->position()));
    return copy;
  }
  if (const AcDbMText* text = AcDbMText::cast(&entity)) {
    auto* copy = AcDbMText::cast(text->clone());
    copy->setLocation(ProjectPoint(text->location()));
    return copy;
  }
  return nullptr;
}

// Works on a clone in two passes: first bulged segments are replaced by points in the polyline's
// own 2D coordinates, then the vertices are moved to the target plane. The order matters, as a
// bulge describes a circular arc and a tilted projection does not keep circles.
AcDbEntity* AcDb3dToUcsProjector::ProjectLightweightPolyline(const AcDbEntity& entity) const {
  auto* copy = AcDbPolyline::cast(entity.clone());
  if (!copy) return nullptr;
  // Arcs become points: every bulged segment but the closing one.
  for (unsigned i = 0; copy->numVerts() > 0 && i + 1 < copy->numVerts();) {
    double bulge = 0;
    copy->getBulgeAt(i, bulge);
    if (bulge == 0) {
      ++i;
      continue;
    }
    AcGePoint2d a, b;
    copy->getPointAt(i, a);
    copy->getPointAt(i + 1, b);
    AcGePoint3d centre;
    double radius = 0, start = 0, end = 0;
    if (AcGeArcFromBulge({a.x, a.y, 0}, {b.x, b.y, 0}, bulge, centre, radius, start, end) != 0) {
      // No arc could be derived, so the vertex stays with its bulge.
      ++i;
      continue;
    }
    AcGePoint3dArray samples;
    AcGeArcToPoints(samples, 25, centre, AcGeVector3d(0, 0, 1), radius, start, end);
    const AcGePoint3d first(a.x, a.y, 0);
    // The samples may begin at b instead of a, depending on the direction of the bulge. The end
    // nearer to a has to come first, or the outline would jump across the arc and back.
    if (samples[0].distanceTo(first) > samples[samples.length() - 1].distanceTo(first))
      std::reverse(samples.begin(), samples.end());
    for (int k = 0; k < samples.length(); ++k)
      copy->addVertexAt(i + 1 + static_cast<unsigned>(k), AcGePoint2d(samples[k].x, samples[k].y), 0.0, -1.0, -1.0);
    // The first sample stands in for vertex i. With i = 0 and 26 samples, these fill 0 to 25 after
    // the removal and b sits at 26, which is where i goes next.
    copy->removeVertexAt(i);
    i += static_cast<unsigned>(samples.length());
  }
  // The vertices' world positions onto the plane, then into the plane's
  // own coordinates with the plane at elevation 0 there.
  std::vector<AcGePoint2d> mapped;
  // Read completely before the normal and elevation change below, because getPointAt derives the
  // world position from both.
  for (unsigned i = 0; i < copy->numVerts(); ++i) {
    AcGePoint3d world;
    copy->getPointAt(i, world);
    const double distance = m_Normal.dotProduct(world.asVector()) + m_dDist;
    const AcGePoint3d inPlane = m_WorldToPlane * (world - m_Normal * distance);
    mapped.emplace_back(inPlane.x, inPlane.y);
  }
  copy->setNormal(m_bTo2D ? AcGeVector3d(0, 0, 1) : m_Normal);
  // The frame passes through the world origin, so the plane lies at height -m_dDist in it: a
  // distance term of -5 gives elevation 5.
  copy->setElevation(-m_dDist);
  for (unsigned i = 0; i < copy->numVerts(); ++i) copy->setPointAt(i, mapped[i]);
  return copy;
}

bool AcDb3dToUcsProjector::ProjectDataBase() {
  // Cleared before the UCS is read, so after a failure DeleteOriginals finds no ids from an
  // earlier run.
  m_Projected.clear();
  if (!SetUcsPlane()) return false;
  for (const AcDbObjectId id : m_Ids) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) continue;
    if (!entity) {
      acutPrintf("ERROR: ProjectDataBase: pEntity = NULL\n");
      continue;
    }
    AcDbEntity* projected = Project(*entity);
    entity->close();
    if (!projected) continue;
    // A null target layer means that the copy stays on its source's layer.
    if (!m_TargetLayer.isNull()) projected->setLayer(m_TargetLayer);
    // Records the source's id, not the copy's, and only after a successful append.
    if (Append(projected)) m_Projected.push_back(id);
  }
  return true;
}

void AcDb3dToUcsProjector::DeleteOriginals() {
  for (const AcDbObjectId id : m_Projected) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk || !entity) continue;
    entity->erase();
    entity->close();
  }
}

void AcDb3dToUcsProjector::Run() {
  int which = 0;
  if (!AcEdGetKeywordIndex(which, Text(7059).c_str(), Text(7060).c_str())) return;
  const int count = which == 0 ? CollectAll() : CollectSelected();
  if (count == 0) {
    acutPrintf("%s", Text(7074).c_str());
    return;
  }
  // The remaining answers are also gathered before the drawing is touched, so leaving at one of
  // these prompts changes nothing.
  int deleteAnswer = 0;
  if (!AcEdGetKeywordIndex(deleteAnswer, Text(7061).c_str(), Text(7062).c_str())) return;
  int twoD = 0;
  if (!AcEdGetKeywordIndex(twoD, Text(7064).c_str(), Text(7065).c_str())) return;
  const std::string layerPrompt = VxFormatText(Text(7066).c_str(), AcDbGetCurrentLayerName());
  int layer = 0;
  if (!AcEdGetKeywordIndex(layer, layerPrompt.c_str(), Text(7067).c_str())) return;
  // Both settings must be in place before ProjectDataBase, which reads them for each entity.
  m_bTo2D = twoD == 1;
  if (layer == 1) m_TargetLayer = m_Connector.GetCurrentLayer();
  if (!ProjectDataBase()) return;
  if (deleteAnswer == 1) DeleteOriginals();
  acedRedraw(nullptr, 1);
}

void VxProjectDrawing() {
  // A new projector for each command, so no ids, layer or plane carry over from the last one.
  AcDb3dToUcsProjector projector;
  projector.Run();
}

}  // namespace vexatools
