/*
 * Walks the chains and then the loose segments, builds a detached entity for each one that is
 * wanted and passes it to the caller's append function or, if that is empty, to the matching
 * Append method. Each append outcome feeds a counter and one entry of a result list. The append
 * takes over the new entity whether it succeeds or not, so nothing is deleted here.
 */
#include "cad/tools/AcDbAppendToModelSpace.h"

#include "cad/common/AcDbConnector.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"

namespace vexatools {

namespace {

AcGePoint3d ToAcGe(const VxPoint3d& p) { return {p.x, p.y, p.z}; }

// The chain in its plane: vertices in the coordinates of the normal's
// arbitrary-axis frame (the entity coordinate system), at the elevation.
AcDbPolyline* MakePolyline2d(const std::vector<VxPoint3d>& chain, const VxPlanarity& plane) {
  AcGeVector3d normal(plane.m_Normal.x, plane.m_Normal.y, plane.m_Normal.z);
  // A unit normal is needed for the matrix below to be a pure rotation.
  normal.normalize();
  auto* polyline = new AcDbPolyline;
  polyline->setNormal(normal);
  polyline->setElevation(plane.m_Elevation);
  const AcGeMatrix3d worldToEcs = AcGeMatrix3d::planeToWorld(normal).inverse();
  for (const VxPoint3d& p : chain) {
    // The z in this frame is dropped because the elevation carries it: with normal (0, 0, 1) and
    // elevation 5, the point (1, 2, 5) becomes vertex (1, 2).
    const AcGePoint3d ecs = worldToEcs * ToAcGe(p);
    polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(ecs.x, ecs.y), 0.0, -1.0, -1.0);
  }
  return polyline;
}

AcDb3dPolyline* MakePolyline3d(const std::vector<VxPoint3d>& chain) {
  AcGePoint3dArray vertices;
  for (const VxPoint3d& p : chain) vertices.append(ToAcGe(p));
  return new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices, false);
}

}  // namespace

AcDbAppendToModelSpace::AcDbAppendToModelSpace(const AcDbMakePolyLines& chains, bool make2D, bool appendLines,
                                               const AppendFn& append) {
  AcDbConnector connector;
  for (const std::vector<VxPoint3d>& chain : chains.GetChains()) {
    VxPlanarity plane;
    // The plane is filled in only under this condition, which is why the branch below repeats it
    // before reading the result.
    if (make2D && chain.size() >= 3) VxTestPlanarity(chain, plane);
    bool appended = false;
    // Coincident points have no plane: a 2D polyline needs a normal.
    if (make2D && chain.size() >= 3 && plane.m_Planar && !plane.m_AllCoincide && plane.m_Normal.Norm() > 0.0) {
      AcDbEntity* polyline = MakePolyline2d(chain, plane);
      // Virtual calls made during construction reach this class's own versions, so the append
      // function is the way to redirect an append.
      appended = append ? append(connector, polyline) : AppendPolyline2d(connector, polyline);
      if (appended) ++m_n2d;
    } else {
      AcDbEntity* polyline = MakePolyline3d(chain);
      appended = append ? append(connector, polyline) : AppendPolyline3d(connector, polyline);
      if (appended) ++m_n3d;
    }
    // Pushed on failure too, which keeps the list index by index with the chains.
    m_ChainsAppended.push_back(appended);
  }
  for (const VxSegment3d& s : chains.GetRemaining()) {
    bool appended = false;
    if (appendLines) {
      AcDbEntity* line = new AcDbLine(ToAcGe(s.start), ToAcGe(s.end));
      appended = append ? append(connector, line) : AppendLine(connector, line);
      if (appended) ++m_nLines;
    }
    // With appendLines off each segment still gets an entry, which is then false.
    m_RemainingAppended.push_back(appended);
  }
}

bool AcDbAppendToModelSpace::AppendLine(AcDbConnector& connector, AcDbEntity* line) {
  return connector.AppendToModelSpace(line, true);
}

bool AcDbAppendToModelSpace::AppendPolyline3d(AcDbConnector& connector, AcDbEntity* polyline) {
  return connector.AppendToModelSpace(polyline, true);
}

bool AcDbAppendToModelSpace::AppendPolyline2d(AcDbConnector& connector, AcDbEntity* polyline) {
  return connector.AppendToModelSpace(polyline, true);
}

}  // namespace vexatools
