#pragma once
// Angles and arcs: the robust arc tangent, the arc of a polyline segment
// given by its two points and bulge, and points along an arc.

#include "cadhost/arx/acge.h"
#include "cadhost/arx/dbpolyline.h"

// atan(y / x) in all four quadrants: with |x| < 1e-300 (or y more than 300
// decades larger than x) +-pi/2 by the sign of y (0 when y is tiny too);
// otherwise atan(y/x), plus pi for x < 0 <= y, minus pi for x < 0 and y < 0.
double AcGeAtan2(double y, double x);

// The arc from the first to the second point with the bulge (the tangent
// of a quarter of the included angle; positive runs counter-clockwise).
// Returns 0 with centre, radius and angles (start < end once 2 pi is added
// to negative angles), 1 for bulge 0 (a straight segment), -2 when the two
// heights differ, -1 for equal points.
int AcGeArcFromBulge(const AcGePoint3d& first, const AcGePoint3d& second, double bulge, AcGePoint3d& centre,
                     double& radius, double& startAngle, double& endAngle);

// Replaces the points by segments + 1 points along the arc about the
// normal (in the arbitrary-axis frame of the normal, placed at the centre),
// from the start to the end angle; nothing for a negative count.
void AcGeArcToPoints(AcGePoint3dArray& points, int segments, const AcGePoint3d& centre, const AcGeVector3d& normal,
                     double radius, double startAngle, double endAngle);
