// The direction grid of the epipolar lines: every valid line drawn with its
// direction code, in cell order.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "compute/orient/VxFastPinholeEpipolar.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"

namespace {

template <class T>
long long CellCount(const ValArray2DXY<T>& grid) {
  return grid.IsEmpty() ? 0 : static_cast<long long>(grid.CellCount());
}

// Lines beyond this in any coordinate are passed over (a line of this class
// never reaches it): the cell steps stay within int and few.
constexpr double kDrawableCoordinate = 1073741824.0;

void DrawLine(const VxFastPinholeEpipolarLine& line, short code, ValArray2DXY<short>& slopes) {
  double x1 = line.start.x, y1 = line.start.y, x2 = line.end.x, y2 = line.end.y;
  for (double v : {x1, y1, x2, y2})
    if (!(std::fabs(v) < kDrawableCoordinate)) return;
  const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double dx = x2 - x1;
  const double dy = std::fabs(y2 - y1);
  const int ystep = y1 < y2 ? 1 : -1;
  const int width = slopes.GetWidth(), height = slopes.GetHeight();
  float error = static_cast<float>(dx * 0.5);
  int y = static_cast<int>(y1);
  const int xEnd = static_cast<int>(x2);
  for (int x = static_cast<int>(x1); x < xEnd; ++x) {
    const int cx = steep ? y : x;
    const int cy = steep ? x : y;
    if (cx >= 0 && cx < width && cy >= 0 && cy < height) slopes.At(cx, cy) = code;
    error = static_cast<float>(error - dy);
    if (error < 0.0f) {
      y += ystep;
      error = static_cast<float>(error + dx);
    }
  }
}

}  // namespace

bool VxFastPinholeEpipolar::CoversSlopes(const ValArray2DXY<VxFastPinholeEpipolarLine>& lines,
                                         const ValArray2DXY<short>& slopes) {
  return CellCount(lines) >= CellCount(slopes);
}

unsigned VxFastPinholeEpipolar::CalcSlopes(const ValArray2DXY<VxFastPinholeEpipolarLine>& lines,
                                           ValArray2DXY<short>& slopes) {
  VxProfiler profiler("  VxFastPinholeEpipolar::CalcSlopes");
  if (!CoversSlopes(lines, slopes)) return 0;
  const long long cells = CellCount(slopes);
  short* codes = slopes.GetData();
  VxParallelFor(VxGetParallelCount(), cells,
                [codes](std::ptrdiff_t begin, std::ptrdiff_t end) { std::fill(codes + begin, codes + end, short{0}); });
  // In cell order on this thread: a later line overwrites an earlier one.
  unsigned valid = 0;
  for (long long k = 0; k < cells; ++k) {
    const VxFastPinholeEpipolarLine& line = lines[static_cast<std::size_t>(k)];
    if (!line.IsValid()) continue;
    ++valid;
    DrawLine(line, VxFastPinholeEpipolarLine::DirectionCode(line.angle), slopes);
  }
  slopes.SetMaxValue(static_cast<short>(kDirectionCodeLimit));
  return valid;
}
