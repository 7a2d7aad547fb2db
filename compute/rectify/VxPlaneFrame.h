#pragma once
// The frame of a plane through three points, as the rectification and the
// connecting of planes build their plane systems: x along origin -> onX,
// y in the plane towards inPlane, z their cross product.

class VxMatrix;
class VxVector;

// Whether the three points span a triangle: onX and inPlane away from the
// origin and the sine of the angle at the origin not below 1e-12 (a test
// that does not depend on the scale).
bool VxSpansTriangle(const VxVector& origin, const VxVector& onX, const VxVector& inPlane);

// frame := the 4 x 4 identity with the three axes as the columns of its
// upper-left 3 x 3 block (VxMatrix::MakeRotMatrix). False, frame unchanged,
// when the points do not span a triangle.
bool VxMakePlaneFrame(const VxVector& origin, const VxVector& onX, const VxVector& inPlane, VxMatrix& frame);
