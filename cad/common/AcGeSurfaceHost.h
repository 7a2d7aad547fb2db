#pragma once
// The host-type forms of the surface library's polygon triangulation and
// triangle splitting: host points in, host points out, converted once to
// the core's types on the way in.

#include "cad/surface/AcGePoly2Triangle.h"
#include "cad/surface/AcGeSplitTriangle.h"
#include "cadhost/arx/dbpolyline.h"

// The polygon's triangles (in the plane of its points).
AcGePoly2Triangle AcGeMakePoly2Triangle(const AcGePoint3dArray& polygon);
// The triangle split until no edge is longer than maxLength.
AcGeSplitTriangle AcGeMakeSplitTriangle(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                        double maxLength);
// Append the triangle's three points; false (nothing appended) for an
// index out of range or a polygon given in 2D.
bool AcGeGetTrianglePoints(const AcGePoly2Triangle& triangles, AcGePoint3dArray& out, int index);
bool AcGeGetTrianglePoints(const AcGeSplitTriangle& triangles, AcGePoint3dArray& out, int index);
