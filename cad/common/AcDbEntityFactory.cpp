/*
 * Converts points, fitted arcs, triangles, polygons and node lists into newly allocated host
 * entities. The small helpers at the top translate coordinates and normals into host types, and
 * the factories that can refuse their input do so before they allocate, so a null result leaves
 * nothing to delete. The two mesh factories compute their own vertices, in the row by row order in
 * which the host's mesh constructor takes them. The functions at the end copy single points
 * between the two point families.
 */
#include "cad/common/AcDbEntityFactory.h"

#include <cmath>

#include "cad/common/AcDbSymbolTables.h"
#include "cadhost/arx/acedads.h"
#include "core/geometry/VxCadArc.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

namespace {

AcGePoint3d toAcGe(const VxPoint3d& p) { return {p.x, p.y, p.z}; }
AcGePoint3d toAcGe(const VxPoint& p) { return {p.X, p.Y, p.Z}; }
// The components of this vector are read at the indexes 1 to 3, not 0 to 2.
AcGeVector3d normalOf(const VxCadArc& fit) {
  const VxVector& n = fit.GetNormal();
  return {n[1], n[2], n[3]};
}

}  // namespace

AcDbLine* AcDbCreateLine(const VxPoint3d& start, double x, double y, double z) {
  return new AcDbLine(toAcGe(start), AcGePoint3d(x, y, z));
}

AcDbLine* AcDbCreateLine(const VxPoint3d& start, const VxPoint3d& end) {
  return new AcDbLine(toAcGe(start), toAcGe(end));
}

AcDbLine* AcDbCreateLineBetweenNodes(const VxPoint* start, const VxPoint* end) {
  if (!start || !end) return nullptr;
  return new AcDbLine(toAcGe(*start), toAcGe(*end));
}

AcDbPoint* AcDbCreatePoint(const VxPoint3d& position) { return new AcDbPoint(toAcGe(position)); }

AcDbCircle* AcDbCreateCircle(const VxCadArc& fit) {
  if (!fit.IsOk()) return nullptr;
  return new AcDbCircle(toAcGe(fit.GetCenterWCS()), normalOf(fit), fit.GetRadius());
}

AcDbArc* AcDbCreateArc(const VxCadArc& fit) {
  if (!fit.IsOk()) return nullptr;
  return new AcDbArc(toAcGe(fit.GetCenterWCS()), normalOf(fit), fit.GetRadius(), fit.GetStartAngle(),
                     fit.GetEndAngle());
}

AcDbFace* AcDbCreateFaceFromTriangle(const VxCadTriangle& triangle) {
  if (!triangle.node[0] || !triangle.node[1] || !triangle.node[2]) return nullptr;
  const AcGePoint3d a = toAcGe(*triangle.node[0]);
  // The first corner is passed again as the fourth, so the edge from node 2 to that repeated
  // corner is the triangle's third side and takes visible[2]. The remaining edge, from the fourth
  // corner back to the first, has no length and is hidden.
  return new AcDbFace(a, toAcGe(*triangle.node[1]), toAcGe(*triangle.node[2]), a, triangle.visible[0] != 0,
                      triangle.visible[1] != 0, triangle.visible[2] != 0, false);
}

AcDbFace* AcDbCreateFaceFromPolygon(std::span<const VxPoint3d> vertices) {
  if (vertices.size() == 3)
    return new AcDbFace(toAcGe(vertices[0]), toAcGe(vertices[1]), toAcGe(vertices[2]), toAcGe(vertices[0]), true, true,
                        true, false);
  if (vertices.size() == 4)
    return new AcDbFace(toAcGe(vertices[0]), toAcGe(vertices[1]), toAcGe(vertices[2]), toAcGe(vertices[3]), true, true,
                        true, true);
  return nullptr;
}

AcDb3dPolyline* AcDbCreate3dPolyline(const VxPointList* nodes, AcDb::Poly3dType type, bool closed) {
  if (!nodes || !nodes->First()) return nullptr;
  AcGePoint3dArray points;
  for (const VxPoint* p = nodes->First(); p; p = p->Next()) points.append(toAcGe(*p));
  return new AcDb3dPolyline(type, points, closed);
}

AcDbText* AcDbCreateText(const AcGePoint3d& position, const char* text, const AcGeVector3d& normal, AcDbObjectId style,
                         double height, double rotation, bool alignToUcs) {
  // Only an exact 0 asks for the drawing's size. AcDbGetTextSize itself returns 0 when the
  // variable cannot be read, and the height then stays 0.
  if (height == 0) height = AcDbGetTextSize();
  AcDbText* entity = new AcDbText(position, text ? text : "", style, height, rotation);
  entity->setNormal(normal);
  entity->setPosition(position);
  if (alignToUcs) {
    const ads_point xAxis = {1, 0, 0};
    const ads_point n = {normal.x, normal.y, normal.z};
    ads_point ecs = {1, 0, 0};
    // Success replaces the rotation passed in by the caller; on failure that rotation stays. An
    // ecs of (0, 1, 0), for example, gives atan2(1, 0), a quarter turn in radians.
    if (acdbUcs2Ecs(xAxis, ecs, n, 0) == RTNORM) entity->setRotation(std::atan2(ecs[1], ecs[0]));
  }
  return entity;
}

AcDbPolygonMesh* AcDbCreateBoxMesh(double a, double b, double c) {
  AcGePoint3dArray corners;
  // The corners come in pairs, lower then upper, going once around the base: four rows of two
  // vertices, matching the sizes 4 and 2 below. Changing the order would twist the walls.
  const AcGePoint3d order[8] = {{0, 0, 0}, {0, 0, c}, {a, 0, 0}, {a, 0, c}, {a, b, 0}, {a, b, c}, {0, b, 0}, {0, b, c}};
  // Moves the box from the corner to the centre: with sides 2, 4 and 6 the corner (0, 0, 0)
  // becomes (-1, -2, -3) and (2, 4, 6) becomes (1, 2, 3).
  const AcGeVector3d shift(-a / 2, -b / 2, -c / 2);
  for (const AcGePoint3d& p : order) corners.append(p + shift);
  return new AcDbPolygonMesh(AcDb::kSimpleMesh, 4, 2, corners, true, true);
}

AcDbPolygonMesh* AcDbCreateCylinderMesh(int n, double r, double h) {
  // The upper limit is the largest value that fits the 16-bit row count passed to the mesh.
  if (n < 1 || n > 32767) return nullptr;
  AcGePoint3dArray points;
  for (int i = 0; i < n; ++i) {
    // For n = 4 the angles are 0, 90, 180 and 270 degrees. The full turn is not added, because the
    // mesh is closed in that direction and joins the last row to the first.
    const double angle = 2 * M_PI * i / n;
    points.append(AcGePoint3d(r * std::cos(angle), r * std::sin(angle), -h / 2));
    points.append(AcGePoint3d(r * std::cos(angle), r * std::sin(angle), h / 2));
  }
  return new AcDbPolygonMesh(AcDb::kSimpleMesh, static_cast<Adesk::Int16>(n), 2, points, true, true);
}

void AcGeToVxPoint(const AcGePoint3d& point, VxPoint& result) { result = VxPoint(0, point.x, point.y, point.z); }

void AcGeCopyPoint(const VxPoint3d& from, AcGePoint3d& to) { to = toAcGe(from); }

void AcGeCopyPoint(const VxPoint& from, AcGePoint3d& to) { to = toAcGe(from); }
