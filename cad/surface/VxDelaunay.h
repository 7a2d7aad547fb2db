#pragma once
// The terrain triangulation of the 2.5D modeller: the Delaunay triangulation
// of the vertex set's points in the plane (x, y), over their whole convex
// hull. Heights ride along and take no part.
//
// Orientation and in-circle decisions are exact (VxExactPredicates), so the
// result is a Delaunay triangulation for every input: no point lies strictly
// inside the circumcircle of a triangle. Where four or more points lie on one
// circle (squares, grids) any of the valid triangulations may come out, the
// same one for the same input.

#include <vector>

#include "cad/surface/VxDelaunayVertex.h"

// One triangle of the result: three indices into the vertex set's vertices,
// counter-clockwise in the plane, the smallest index first; and its
// circumcircle.
struct VxDelaunayTriangle {
  int c0 = 0, c1 = 0, c2 = 0;
  double cx = 0.0, cy = 0.0;  // centre of the circumcircle
  double r = 0.0;             // its radius
  double r2 = 0.0;            // the radius squared
};

// An edge between two vertices, normalised so that a comes first in the
// vertex order; edges are ordered by a, then b.
struct VxDelaunayEdge {
  VxDelaunayEdge(int first, int second) noexcept
      : a(first < second ? first : second), b(first < second ? second : first) {}
  bool operator<(const VxDelaunayEdge& o) const noexcept { return a < o.a || (a == o.a && b < o.b); }
  bool operator==(const VxDelaunayEdge& o) const noexcept = default;

  int a, b;
};

// Triangulates the vertices and adds the triangles to the output, ordered by
// circumcentre (x, then y; the keys taken relative to the smallest
// coordinates of the set, so that large survey coordinates keep their
// digits), equal centres by their corners in vertex order. Fewer than three
// points, or points all on one line, give no triangle. Points with a
// coordinate beyond +-1e60 take no part (a log line counts them): the exact
// decisions would overflow there.
void VxDelaunayTriangulate(const VxDelaunayVertexSet& vertices, std::vector<VxDelaunayTriangle>& output);
