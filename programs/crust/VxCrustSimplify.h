#pragma once
// A light simplification of a reconstructed mesh that keeps its borders.
//
// The rule:
// - A mesh of fewer than smallMesh triangles (or a reduction not above 1)
//   is copied as it is.
// - Otherwise vertices are removed one at a time by moving a vertex onto
//   one of its neighbours (a half-edge collapse: no new positions), the
//   cheapest first. The cost is the quadric error of Garland and Heckbert:
//   the sum of the squared distances of the target position from the planes
//   of the triangles the moved vertex gathered (each plane counts once,
//   unweighted).
// - Only inner vertices move: a vertex on a border edge (one triangle) or a
//   non-manifold edge (more than two), and a vertex whose triangles do not
//   form one closed fan, stays where it is. So the borders keep every vertex
//   and every edge.
// - A move is refused when it would change the topology (the two vertices
//   share other neighbours than the two across their edge) or turn a
//   triangle by more than 60 degrees or to a line.
// - It stops when the triangles are down to 1 / reduction of their number
//   or the cheapest move costs more than (tolerance x the mean edge
//   length)^2, whichever comes first. The result depends on nothing but the
//   mesh (ties go to the lower vertex numbers).

#include <cstddef>

#include "programs/crust/VxCrustMesh.h"

struct VxCrustSimplifySettings {
  double reduction = 2.0;   // aim at 1 / reduction of the triangles
  double tolerance = 0.05;  // largest deviation, in mean edge lengths
  size_t smallMesh = 2000;  // fewer triangles: copied
};

struct VxCrustSimplifyResult {
  bool copied = false;
  size_t collapses = 0;
};

VxCrustSimplifyResult VxSimplifyCrustMesh(VxCrustMesh& mesh, const VxCrustSimplifySettings& settings);
