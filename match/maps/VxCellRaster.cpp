/*
 * Turns triangles and lines into sets of grid cell indices. A triangle scan tests cells with three
 * edge functions, and the line walk can add the edges; both feed one std::set, which drops
 * duplicates and gives the ascending order. Ends far off the grid are clipped before they become
 * integers, because converting a double that is out of range is undefined.
 */
#include "match/maps/VxCellRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Grid {
  int width;
  int height;

  bool Contains(long long x, long long y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::size_t Index(long long x, long long y) const {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(width) * static_cast<std::size_t>(y);
  }
};

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Clips the segment to [lo, hi] in x and y (Liang-Barsky); false when nothing
// of it lies inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xlo, double xhi, double ylo, double yhi) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xlo, xhi - x0, y0 - ylo, yhi - y0};
  // Each pass treats one side: with p < 0 the segment enters across it and raises t0, with p > 0
  // it leaves and lowers t1. For x from -10 to 10 and xlo = -2, p = -20 and q = -8 give t0 = 0.4,
  // which is x = -2.
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the segment is wholly on one side of it, and the division below would
    // be by zero.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

bool FarOutside(const Grid& grid, double x, double y) {
  // On a 100 x 50 grid the margin is 150, so ends with x from -150 to 250 are walked unclipped.
  const double margin = static_cast<double>(grid.width) + static_cast<double>(grid.height);
  return x < -margin || y < -margin || x > grid.width + margin || y > grid.height + margin;
}

// The walk itself, on end points that lie at most width + height off the grid.
void WalkLine(const Grid& grid, double x0, double y0, double x1, double y1, std::set<std::size_t>& cells) {
  // From here on x never decreases; only the direction of y varies, through sy.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const long long dx = std::llabs(static_cast<long long>(x1 - x0));
  const long long dy = static_cast<long long>(y1 - y0);
  const long long sy = dy >= 0 ? 1 : -1;
  const long long ady = std::llabs(dy);
  long long x = static_cast<long long>(x0);
  long long y = static_cast<long long>(y0);
  long long error = 0;
  auto take = [&] {
    if (grid.Contains(x, y)) cells.insert(grid.Index(x, y));
  };
  if (dx < ady) {  // steep: one cell per row
    for (;;) {
      take();
      const double row = static_cast<double>(y);
      if (sy > 0 ? row >= y1 : row <= y1) break;
      error += 2 * dx;
      y += sy;
      // The error counts in units of 1 / (2 ady) of a column. From (0, 0) to (2, 5) it goes 4,
      // then 8 > 5, so x becomes 1 at row 2 and, by the same sum, 2 at row 4.
      if (error > ady) {
        ++x;
        error -= 2 * ady;
      }
    }
  } else {  // one cell per column
    for (;;) {
      take();
      // Compares with the real end, so the walk includes the first column at or past x1: from 0.6
      // to 2.4 it visits columns 0, 1, 2 and 3.
      if (static_cast<double>(x) >= x1) break;
      error += 2 * ady;
      ++x;
      if (error > dx) {
        error -= 2 * dx;
        y += sy;
      }
    }
  }
}

}  // namespace

void VxCollectLinePixels(int width, int height, double x0, double y0, double x1, double y1,
                         std::set<std::size_t>& cells) {
  if (!Finite(x0, y0) || !Finite(x1, y1) || width <= 0 || height <= 0) return;
  const Grid grid{width, height};
  if (FarOutside(grid, x0, y0) || FarOutside(grid, x1, y1)) {
    if (!ClipSegment(x0, y0, x1, y1, -2.0, width + 2.0, -2.0, height + 2.0)) return;
  }
  WalkLine(grid, x0, y0, x1, y1, cells);
}

void VxCollectTrianglePixels(int width, int height, double x0, double y0, double x1, double y1, double x2, double y2,
                             std::vector<std::size_t>& pixels, bool withEdges) {
  // Cleared before the checks, so unusable input yields an empty list; VxCollectLinePixels instead
  // adds to what its set already holds.
  pixels.clear();
  if (!Finite(x0, y0) || !Finite(x1, y1) || !Finite(x2, y2) || width <= 0 || height <= 0) return;

  // Counter-clockwise triangles (and collinear ones in the order 0, 1, 2)
  // are turned round so that inside cells have three positive edge values.
  const double dx1 = x1 - x0, dy1 = y1 - y0, dx2 = x2 - x0, dy2 = y2 - y0;
  const double a = dx1 * dy2, b = dy1 * dx2;
  const bool ccw =
      a > b || (a == b && !(dx1 * dx2 < 0.0) && !(dy1 * dy2 < 0.0) && dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2);
  if (ccw) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }

  // Bounding box truncated towards zero, clipped to the grid before any
  // conversion to an integer.
  auto clip = [](double v, int size) { return static_cast<long long>(std::clamp(std::trunc(v), 0.0, double(size))); };
  const long long minX = clip(std::min({x0, x1, x2}), width), maxX = clip(std::max({x0, x1, x2}), width);
  const long long minY = clip(std::min({y0, y1, y2}), height), maxY = clip(std::max({y0, y1, y2}), height);

  std::set<std::size_t> cells;
  const Grid grid{width, height};
  const double X0 = static_cast<double>(minX), Y0 = static_cast<double>(minY);
  // Edge values at the first scanned cell. For (0, 0), (4, 0), (0, 4) the swap gives (0, 0), (0,
  // 4), (4, 0), and cell (1, 1) has the values 4, 8 and 4, all positive.
  double row01 = (x0 - x1) * (Y0 - y0) - (y0 - y1) * (X0 - x0);
  double row12 = (x1 - x2) * (Y0 - y1) - (y1 - y2) * (X0 - x1);
  double row20 = (x2 - x0) * (Y0 - y2) - (y2 - y0) * (X0 - x2);
  for (long long Y = minY; Y < maxY; ++Y) {
    double e01 = row01, e12 = row12, e20 = row20;
    for (long long X = minX; X < maxX; ++X) {
      if (e01 > 0.0 && e12 > 0.0 && e20 > 0.0) cells.insert(grid.Index(X, Y));
      // The edge functions are linear, so one step in x or y changes each by a constant and the
      // loops need no multiplication.
      e01 -= y0 - y1;
      e12 -= y1 - y2;
      e20 -= y2 - y0;
    }
    row01 += x0 - x1;
    row12 += x1 - x2;
    row20 += x2 - x0;
  }
  if (withEdges) {
    VxCollectLinePixels(width, height, x0, y0, x1, y1, cells);
    VxCollectLinePixels(width, height, x0, y0, x2, y2, cells);
    VxCollectLinePixels(width, height, x1, y1, x2, y2, cells);
  }
  pixels.assign(cells.begin(), cells.end());
}
