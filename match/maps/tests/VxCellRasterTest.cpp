// Triangles and lines rasterised into cells.
#include "match/maps/ValArray2D.h"
#include "match/maps/VxCellRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

std::vector<std::size_t> Triangle(const ImageMap<int>& map, double x0, double y0, double x1, double y1, double x2,
                                  double y2, bool withEdges) {
  std::vector<std::size_t> pixels{999};
  map.CollectTrianglePixels(x0, y0, x1, y1, x2, y2, pixels, withEdges);
  return pixels;
}

// Brute force: cells (x, y) of the map with all three edge values of one
// sign, scanned from the truncated minimum up to below the truncated maximum.
std::vector<std::size_t> Inside(int w, int h, double x0, double y0, double x1, double y1, double x2, double y2) {
  auto edge = [](double ax, double ay, double bx, double by, double X, double Y) {
    return (ax - bx) * (Y - ay) - (ay - by) * (X - ax);
  };
  const double minX = std::trunc(std::min({x0, x1, x2})), maxX = std::trunc(std::max({x0, x1, x2}));
  const double minY = std::trunc(std::min({y0, y1, y2})), maxY = std::trunc(std::max({y0, y1, y2}));
  std::vector<std::size_t> cells;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x < minX || x >= maxX || y < minY || y >= maxY) continue;
      const double a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), c = edge(x2, y2, x0, y0, x, y);
      if ((a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0)) cells.push_back(std::size_t(x + w * y));
    }
  return cells;
}

}  // namespace

TEST(VxCellRaster, Triangles) {
  ImageMap<int> map(20, 15, false);
  struct Case {
    double v[6];
  };
  const Case cases[] = {
      {{2.5, 1.5, 15.2, 3.1, 6.3, 12.7}},
      {{-5.0, -4.0, 30.0, 2.0, 8.0, 40.0}},  // partly outside the map
      {{1.0, 1.0, 11.0, 1.0, 1.0, 11.0}},    // corners on cells: edge cells excluded
      {{3.0, 3.0, 9.0, 3.0, 15.0, 3.0}},     // collinear: nothing inside
  };
  for (const Case& c : cases) {
    const double* v = c.v;
    const auto expected = Inside(20, 15, v[0], v[1], v[2], v[3], v[4], v[5]);
    // Either orientation gives the same cells.
    EXPECT_EQ(Triangle(map, v[0], v[1], v[2], v[3], v[4], v[5], false), expected);
    EXPECT_EQ(Triangle(map, v[0], v[1], v[4], v[5], v[2], v[3], false), expected);
  }
  // Cells on the edges come only with withEdges.
  const auto inner = Triangle(map, 1, 1, 11, 1, 1, 11, false);
  EXPECT_EQ(std::count(inner.begin(), inner.end(), std::size_t(1 + 20 * 1)), 0);
  const auto withEdges = Triangle(map, 1, 1, 11, 1, 1, 11, true);
  EXPECT_EQ(std::count(withEdges.begin(), withEdges.end(), std::size_t(1 + 20 * 1)), 1);
  EXPECT_EQ(std::count(withEdges.begin(), withEdges.end(), std::size_t(6 + 20 * 1)), 1);
  EXPECT_GT(withEdges.size(), inner.size());
  EXPECT_TRUE(std::is_sorted(withEdges.begin(), withEdges.end()));
}

TEST(VxCellRaster, FarAndNonFiniteVertices) {
  ImageMap<int> map(64, 48, false);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto start = std::chrono::steady_clock::now();
  // A vertex at 1e12: only in-map cells, returned at once.
  const auto far = Triangle(map, 10, 10, 1e12, 20, 30, 1e12, true);
  const auto inside = Triangle(map, 10, 10, 1e12, 20, 30, 1e12, false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(far.empty());
  for (std::size_t cell : far) EXPECT_LT(cell, map.CellCount());
  EXPECT_EQ(inside, Inside(64, 48, 10, 10, 1e12, 20, 30, 1e12));
  // Not finite: nothing.
  EXPECT_TRUE(Triangle(map, nan, 10, 20, 20, 30, 5, true).empty());
  EXPECT_TRUE(Triangle(map, 10, 10, 20, std::numeric_limits<double>::infinity(), 30, 5, true).empty());
}

TEST(VxCellRaster, Lines) {
  struct Case {
    double x0, y0, x1, y1;
    std::set<std::size_t> cells;  // in a 10 x 12 grid
  };
  auto at = [](int x, int y) { return std::size_t(x + 10 * y); };
  const Case cases[] = {
      // Steep and falling: one cell on every row from 10 down to 0.
      {0,
       10,
       2,
       0,
       {at(0, 10), at(0, 9), at(0, 8), at(1, 7), at(1, 6), at(1, 5), at(1, 4), at(1, 3), at(2, 2), at(2, 1), at(2, 0)}},
      // Drawn from the end with the smaller x.
      {5, 3, 1, 3, {at(1, 3), at(2, 3), at(3, 3), at(4, 3), at(5, 3)}},
      // Cells off the grid are passed over.
      {-3, 1, 2, 1, {at(0, 1), at(1, 1), at(2, 1)}},
  };
  for (const Case& c : cases) {
    std::set<std::size_t> cells;
    VxCollectLinePixels(10, 12, c.x0, c.y0, c.x1, c.y1, cells);
    EXPECT_EQ(cells, c.cells) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
  // Steep falling: exactly one cell per row.
  std::set<std::size_t> cells;
  VxCollectLinePixels(10, 12, 0, 10, 2, 0, cells);
  std::set<std::size_t> rows;
  for (std::size_t c : cells) rows.insert(c / 10);
  EXPECT_EQ(rows.size(), 11u);
  EXPECT_EQ(cells.size(), 11u);
  // A far end is clipped before the walk: the same cells near the grid.
  std::set<std::size_t> far, near;
  VxCollectLinePixels(10, 12, 0.5, 5.5, 1e12, 5.5, far);
  VxCollectLinePixels(10, 12, 0.5, 5.5, 30, 5.5, near);
  EXPECT_EQ(far, near);
}
