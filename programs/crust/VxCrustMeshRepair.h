#pragma once
// The clean-up of a mesh between simplification and orientation, in this
// order:
//   1. vertices with equal coordinates become one;
//   2. degenerate triangles go: a repeated corner, or corners on one line
//      (twice the area below 1e-10 times the square of the longest edge).
//      Such a cap has its middle corner on its longest edge; where one
//      other triangle shares that edge, that triangle is split at the
//      middle corner, so a surface that was closed stays closed;
//   3. duplicate triangles go: the same three corners in any order (the
//      first one stays);
//   4. fins go: where more than two triangles share an edge, the two that
//      are best joined to the rest (most of their other edges shared with a
//      neighbour; the earlier one on a tie) stay and the others go;
//   5. vertices no triangle uses go.
// The order of what stays is kept.

#include <cstddef>

#include "programs/crust/VxCrustMesh.h"

struct VxCrustRepairCounts {
  size_t mergedVertices = 0;
  size_t degenerate = 0;
  size_t splitTriangles = 0;  // neighbours of caps split in two
  size_t duplicate = 0;
  size_t fins = 0;
  size_t unusedVertices = 0;
};

VxCrustRepairCounts VxRepairCrustMesh(VxCrustMesh& mesh);
