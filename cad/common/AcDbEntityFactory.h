#pragma once
// The system's geometry as new host entities. Every factory returns a new
// entity that is not yet in a drawing (the caller appends it, for example
// with AcDbConnector::AppendToModelSpace, or deletes it), or null when the
// input describes no entity. All coordinates are world coordinates.

#include <span>

#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbtext.h"
#include "core/geometry/VxPoint3d.h"

class VxCadArc;
class VxPoint;
class VxPointList;

// A triangle of nodes (points of the system's lists) with the visibility of
// its edges: edge i runs from node i to node i + 1 (edge 2 back to node 0).
struct VxCadTriangle {
  const VxPoint* node[3] = {nullptr, nullptr, nullptr};
  unsigned char visible[3] = {1, 1, 1};
};

AcDbLine* AcDbCreateLine(const VxPoint3d& start, double x, double y, double z);
AcDbLine* AcDbCreateLine(const VxPoint3d& start, const VxPoint3d& end);
// Null when a node is null.
AcDbLine* AcDbCreateLineBetweenNodes(const VxPoint* start, const VxPoint* end);
AcDbPoint* AcDbCreatePoint(const VxPoint3d& position);
// Null when the fit failed.
AcDbCircle* AcDbCreateCircle(const VxCadArc& fit);
AcDbArc* AcDbCreateArc(const VxCadArc& fit);
// The corners 0, 1, 2 and 0 again; the first three edges as the triangle
// says, the fourth invisible. Null when a node is null.
AcDbFace* AcDbCreateFaceFromTriangle(const VxCadTriangle& triangle);
// 3 vertices: the face 0, 1, 2, 0 with the fourth edge invisible; 4: the
// face 0, 1, 2, 3 with all edges visible; any other count: null.
AcDbFace* AcDbCreateFaceFromPolygon(std::span<const VxPoint3d> vertices);
// Through the nodes in list order; null for a null or empty list.
AcDb3dPolyline* AcDbCreate3dPolyline(const VxPointList* nodes, AcDb::Poly3dType type, bool closed);
// A single-line text. Height 0 takes the drawing's TEXTSIZE; with
// alignToUcs the rotation is the angle of the current UCS's x axis in the
// text's own (normal's) coordinate system.
AcDbText* AcDbCreateText(const AcGePoint3d& position, const char* text, const AcGeVector3d& normal, AcDbObjectId style,
                         double height, double rotation, bool alignToUcs);
// The four side walls of an a x b x c box centred at the origin (a simple
// 4 x 2 polygon mesh closed both ways).
AcDbPolygonMesh* AcDbCreateBoxMesh(double a, double b, double c);
// The mantle of a cylinder of n facets, radius r and height h centred at
// the origin (an n x 2 polygon mesh closed both ways); null for n < 1.
AcDbPolygonMesh* AcDbCreateCylinderMesh(int n, double r, double h);

// A point with id 0, flags 0 and the coordinates.
void AcGeToVxPoint(const AcGePoint3d& point, VxPoint& result);
void AcGeCopyPoint(const VxPoint3d& from, AcGePoint3d& to);
void AcGeCopyPoint(const VxPoint& from, AcGePoint3d& to);
