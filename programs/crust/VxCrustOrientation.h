#pragma once
// Consistent orientation of the triangles of a mesh.
//
// Triangles are joined into parts through the edges that exactly two of
// them share (an edge of more is no joint). Each part keeps the winding of
// its first triangle and passes it on from neighbour to neighbour, so that
// two neighbours run through their common edge in opposite directions. A
// part in which every edge is shared by exactly two triangles is closed: it
// is then turned outward, so that its signed volume is positive. Open parts
// keep the winding their first triangle had.

#include <cstddef>
#include <vector>

#include "programs/crust/VxCrustMesh.h"

struct VxCrustOrientCounts {
  size_t parts = 0;
  size_t closedParts = 0;
  size_t flippedTriangles = 0;
  // Joints that no winding can satisfy (a one-sided part such as a Möbius
  // strip); such a part keeps the winding its walk gave.
  size_t conflicts = 0;
};

VxCrustOrientCounts VxOrientCrustMesh(VxCrustMesh& mesh);

// Sum of the signed volumes of the tetrahedra from the centroid of the
// triangles' corners to each triangle; positive for a closed surface whose
// triangles run anticlockwise seen from outside.
double VxSignedVolume(const VxCrustMesh& mesh, const std::vector<size_t>& triangles);
