#pragma once
// Rasterisation of triangles and lines into the cells of a width x height
// grid (cells sampled at their integer coordinates, row y below row y + 1 in
// index order: cell (x, y) has the index x + width * y). Only the grid size
// is used; no cell is read or written.

#include <cstddef>
#include <set>
#include <vector>

// The cells strictly inside the triangle, plus with withEdges the cells of
// its three edges (CollectLinePixels), in ascending index order, without
// duplicates. The vertex order does not matter. A vertex that is not finite
// gives no cells. The scan visits only the part of the bounding box that
// lies on the grid, so far-away vertices cost nothing.
//
// An edge whose end lies more than width + height outside the grid is first
// clipped to the grid grown by 2 cells on every side; the cells of such an
// edge may then differ by one from a walk over the whole edge.
void VxCollectTrianglePixels(int width, int height, double x0, double y0, double x1, double y1, double x2, double y2,
                             std::vector<std::size_t>& pixels, bool withEdges);

// Adds the grid cells of the line between the two points to cells
// (Bresenham's walk on real end points, always from the end with the smaller
// x; cells off the grid are passed over). Far ends are clipped as above; a
// point that is not finite gives no cells.
void VxCollectLinePixels(int width, int height, double x0, double y0, double x1, double y1,
                         std::set<std::size_t>& cells);
