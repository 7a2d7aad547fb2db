// Edge map and edge chains of the ellipse detector.
#include "match/targets/ellipse/VxEdgeChainImage.h"

#include "core/base/VxParallelFor.h"
#include "match/maps/VxImageOps.h"
#include "match/targets/ellipse/VxSobelGradient.h"
#include "match/targets/hough/VxImageHistogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// All four borders count as inside. An empty list gives false, so a caller for whom no regions
// means no restriction has to test for that itself.
bool InAnyRegion(const std::vector<VxBoundingBox2d>& regions, double x, double y) {
  for (const VxBoundingBox2d& r : regions)
    if (x >= r.Xmin() && x <= r.Xmax() && y >= r.Ymin() && y <= r.Ymax()) return true;
  return false;
}

}  // namespace

void GaussSmooth5x5(const ImageMap<unsigned char>& grey, ImageMap<unsigned char>& out, int threads) {
  // The weights add up to 159 (rows 17, 38, 49, 38, 17), the divisor below. A flat area of 100
  // gives 15900 / 159 = 100, and the result cannot exceed 255.
  static constexpr int kWeights[5][5] = {
      {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};
  const int w = grey.GetWidth(), h = grey.GetHeight();
  // The map starts at zero and the loops skip two cells on each side, so that border stays 0. An
  // image under 5 cells wide or high gives an all-zero result.
  out.Create(w, h, true);
  if (w < 5 || h < 5) return;
  // The range counts only the h - 4 inner rows, hence the shift by 2. Chunks write separate rows
  // of out and only read grey, so they need no lock.
  VxParallelFor(threads, h - 4, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (int y = static_cast<int>(begin) + 2; y < static_cast<int>(end) + 2; ++y) {
      unsigned char* o = out.Row(y);
      for (int x = 2; x <= w - 3; ++x) {
        int sum = 0;
        for (int j = 0; j < 5; ++j) {
          const unsigned char* row = grey.Row(y + j - 2) + x - 2;
          for (int i = 0; i < 5; ++i) sum += kWeights[j][i] * row[i];
        }
        o[x] = static_cast<unsigned char>(sum / 159);
      }
    }
  });
}

// Derives both thresholds from the histogram of the non-zero cells. If there are none it returns
// false and leaves high and low as they were.
bool FindHysteresisThresholds(const ImageMap<unsigned char>& map, int& high, int& low) {
  std::array<std::size_t, 256> count{};
  const std::size_t cells = map.CellCount();
  const unsigned char* data = map.GetData();
  for (std::size_t i = 0; i < cells; ++i) ++count[data[i]];
  const std::size_t nonZero = cells - count[0];
  if (nonZero == 0) return false;
  const std::size_t t = static_cast<std::size_t>(0.1 * static_cast<double>(nonZero));
  // Levels are added from 255 downward until a tenth of the non-zero cells is reached. The
  // decrement follows each addition, so high ends one below the last level added: with 100
  // non-zero cells, ten of them at 200 and none above, t is 10 and high becomes 199. Under ten
  // non-zero cells t is 0 and high stays 255.
  high = 255;
  std::size_t sum = 0;
  while (sum < t && high > 0) sum += count[static_cast<std::size_t>(high--)];
  // The search needs no upper bound, because nonZero > 0 guarantees a filled level between 1 and
  // 255.
  int smallest = 1;
  while (count[static_cast<std::size_t>(smallest)] == 0) ++smallest;
  low = static_cast<int>(0.8 * (high + smallest));
  return true;
}

// Extents are coordinate differences and must exceed the minimum: x from 3 to 13 has extent 10,
// which passes minX = 9 but not minX = 10.
bool HasMinExtent(const std::vector<VxIntPt2d>& points, int minX, int minY) {
  if (points.empty()) return false;
  int x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const VxIntPt2d& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 - x0 > minX && y1 - y0 > minY;
}

void MarkAboveMean(ImageMap<unsigned char>& map, const VxBoundingBox2d& rect) {
  if (!rect.IsValid()) return;
  const double xEnd = std::min(rect.Xmax(), static_cast<double>(map.GetWidth()));
  const double yEnd = std::min(rect.Ymax(), static_cast<double>(map.GetHeight()));
  // The start is limited to the map before the cast, so a rectangle far outside still converts to
  // a valid int and the loops then run zero times. A fractional start is cut off: 3.7 begins at
  // column 3.
  const int x0 = rect.Xmin() <= 0.0 ? 0 : static_cast<int>(std::min(rect.Xmin(), xEnd));
  const int y0 = rect.Ymin() <= 0.0 ? 0 : static_cast<int>(std::min(rect.Ymin(), yEnd));
  VxImageHistogram histogram;
  for (int y = y0; y < yEnd; ++y)
    for (int x = x0; x < xEnd; ++x) histogram.Add(map.At(x, y));
  if (histogram.GetTotal() == 0) return;
  // The mean is complete before the first cell is changed, which is why the rectangle is walked
  // twice; marking in the first pass would feed the new 255s into it.
  const int mean = static_cast<int>(histogram.GetMean());
  for (int y = y0; y < yEnd; ++y)
    for (int x = x0; x < xEnd; ++x)
      if (map.At(x, y) >= mean) map.At(x, y) = 255;
}

// Returns the number of non-zero cells left. With no regions nothing is cleared and the call only
// counts.
int KeepInsideRegions(ImageMap<unsigned char>& map, const std::vector<VxBoundingBox2d>& regions, int threads) {
  const int w = map.GetWidth(), h = map.GetHeight();
  const bool clear = !regions.empty();
  // Each chunk stores its count in the slot of its first row. Chunks start at different rows, so
  // no two write the same slot, and unused slots add 0 to the sum.
  std::vector<int> chunkKept(static_cast<std::size_t>(std::max(h, 1)), 0);
  VxParallelFor(threads, h, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    int n = 0;
    for (int y = static_cast<int>(begin); y < static_cast<int>(end); ++y) {
      unsigned char* row = map.Row(y);
      for (int x = 0; x < w; ++x) {
        if (row[x] == 0) continue;
        if (clear && !InAnyRegion(regions, x, y))
          row[x] = 0;
        else
          ++n;
      }
    }
    chunkKept[static_cast<std::size_t>(begin)] = n;
  });
  int total = 0;
  for (int n : chunkKept) total += n;
  return total;
}

VxEdgeChainImage::~VxEdgeChainImage() = default;

VxEdgeChainImage& VxEdgeChainImage::operator=(const VxEdgeChainImage& other) {
  if (this == &other) return *this;
  CopyFrom(other);
  m_edgeCount = other.m_edgeCount;
  m_markRegions = other.m_markRegions;
  m_chains = other.m_chains;
  return *this;
}

// Takes over only the cells and the maximum value; edge count, mark flag and chains are left to
// operator=. Every cell is overwritten, so Create need not zero them, and the cell count serves as
// the byte count because a cell is one byte.
void VxEdgeChainImage::CopyFrom(const ImageMap<unsigned char>& map) {
  Create(map.GetWidth(), map.GetHeight(), false);
  if (!IsEmpty()) std::memcpy(GetData(), map.GetData(), CellCount());
  SetMaxValue(map.GetMaxValue());
}

void VxEdgeChainImage::CreateFromImage(const ImageMap<VxBgra>& image, const std::vector<VxBoundingBox2d>& greyRegions,
                                       int threads) {
  const int w = image.GetWidth(), h = image.GetHeight();
  ImageMap<unsigned char> grey(w, h, false);
  VxParallelFor(threads, h, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (int y = static_cast<int>(begin); y < static_cast<int>(end); ++y) {
      const VxBgra* in = image.Row(y);
      unsigned char* out = grey.Row(y);
      for (int x = 0; x < w; ++x) out[x] = VxGreyValue(in[x]);
    }
  });
  ::KeepInsideRegions(grey, greyRegions, threads);
  // Regions are marked one after another in the same map, so where two overlap the later mean is
  // taken over cells the earlier one may have raised to 255.
  if (m_markRegions)
    for (const VxBoundingBox2d& r : greyRegions) MarkAboveMean(grey, r);
  ComputeEdges(grey, threads);
}

void VxEdgeChainImage::ComputeEdges(const ImageMap<unsigned char>& grey, int threads) {
  // The map has to start at zero, because tracing takes a zero cell as one not yet visited.
  Create(grey.GetWidth(), grey.GetHeight(), true);
  SetMaxValue(255);
  // Reset here too, since TraceEdges is not called when no thresholds are found.
  m_edgeCount = 0;
  ImageMap<unsigned char> s;
  // s serves twice: it holds the smoothed grey values for the gradient, then the result of
  // SuppressNonMaxima, from which thresholds and tracing work.
  GaussSmooth5x5(grey, s, threads);
  {
    // The inner block releases the two int maps before tracing starts.
    ImageMap<int> magnitude, sector;
    CalcSobelGradient(s, magnitude, sector, threads);
    SuppressNonMaxima(magnitude, sector, s, threads);
  }
  int high = 0, low = 0;
  if (FindHysteresisThresholds(s, high, low)) TraceEdges(high, low, s);
}

int VxEdgeChainImage::KeepInsideRegions(const std::vector<VxBoundingBox2d>& regions, int threads) {
  return ::KeepInsideRegions(*this, regions, threads);
}

// Starts a path at each cell of s that reaches high and is not yet marked by an earlier path. Both
// maps must have the same size.
void VxEdgeChainImage::TraceEdges(int high, int low, const ImageMap<unsigned char>& s) {
  m_edgeCount = 0;
  const int w = GetWidth(), h = GetHeight();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (s.At(x, y) != 0 && s.At(x, y) >= high && At(x, y) == 0) TraceEdgePath(x, y, low, s);
}

// Follows one path without going back: it moves to the first unmarked neighbour, in the order of
// kOffsets, that reaches low. If both the upper left and the right neighbour qualify, it takes the
// upper left; the right one is marked only if this path or a later one gets there. Each step marks
// a new cell, so the loop ends.
void VxEdgeChainImage::TraceEdgePath(int x, int y, int low, const ImageMap<unsigned char>& s) {
  static constexpr int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  const int w = GetWidth(), h = GetHeight();
  for (;;) {
    At(x, y) = 255;
    ++m_edgeCount;
    bool next = false;
    for (const auto& o : kOffsets) {
      const int nx = x + o[0], ny = y + o[1];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      if (At(nx, ny) == 0 && s.At(nx, ny) != 0 && s.At(nx, ny) >= low) {
        x = nx;
        y = ny;
        next = true;
        break;
      }
    }
    if (!next) return;
  }
}

void VxEdgeChainImage::CollectComponent(int x, int y, std::vector<VxIntPt2d>& points) {
  points.clear();
  CollectConnectedPixels(x, y, points);
}

void VxEdgeChainImage::CollectConnectedPixels(int x, int y, std::vector<VxIntPt2d>& points) {
  // The depth-first visit with an explicit stack: each frame is a pixel and
  // the next of its nine offsets to try, so the pixels are collected in the
  // order a recursive visit would take. Once the limit is reached every
  // further visit returns at once, so the walk can stop there.
  static constexpr int kOffsets[9][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  struct Frame {
    int x, y, next;
  };
  const int w = GetWidth(), h = GetHeight();
  // A cell is set to 0 as it is collected, so the map itself records the visit and the offset (0,
  // 0) fails. The bounds are tested before At reads the cell.
  auto enter = [&](int px, int py) {
    if (points.size() >= kMaxChainPixels || px < 0 || py < 0 || px >= w || py >= h || At(px, py) == 0) return false;
    At(px, py) = 0;
    points.emplace_back(px, py);
    return true;
  };
  if (!enter(x, y)) return;
  std::vector<Frame> stack{{x, y, 0}};
  while (!stack.empty() && points.size() < kMaxChainPixels) {
    // f refers into the stack, and push_back may move the frames. Position and counter are
    // therefore finished with before the push.
    Frame& f = stack.back();
    if (f.next == 9) {
      stack.pop_back();
      continue;
    }
    const int nx = f.x + kOffsets[f.next][0], ny = f.y + kOffsets[f.next][1];
    ++f.next;
    if (enter(nx, ny)) stack.push_back({nx, ny, 0});
  }
}

// Uses up the edge map while it collects: every component is erased, and only those that pass are
// drawn into kept, which replaces the map at the end.
int VxEdgeChainImage::ExtractChains(int minPixels, int minXExtent, int minYExtent) {
  m_chains.clear();
  const int w = GetWidth(), h = GetHeight();
  ImageMap<unsigned char> kept(w, h, true);
  std::vector<VxIntPt2d> points;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      if (At(x, y) == 0) continue;
      CollectComponent(x, y, points);
      const std::size_t n = points.size();
      // A component that reached kMaxChainPixels was cut short and is dropped. Its remaining cells
      // are still set, so the scan picks them up later as components of their own.
      if (n > static_cast<std::size_t>(minPixels) && n < kMaxChainPixels &&
          HasMinExtent(points, minXExtent, minYExtent)) {
        VxEdgeChain chain;
        for (const VxIntPt2d& p : points) {
          kept.At(p.x, p.y) = 255;
          // The index is row * width + column, and the cast comes first so the product is formed
          // in VxPixelIndex. At width 100, cell (7, 3) becomes 307.
          chain.insert(static_cast<VxPixelIndex>(p.y) * w + p.x);
        }
        m_chains.push_back(std::move(chain));
      }
    }
  }
  if (!IsEmpty()) std::memcpy(GetData(), kept.GetData(), CellCount());
  return static_cast<int>(m_chains.size());
}

// Reverses the index with the current width: at 100, 307 gives column 307 % 100 = 7 and row 307 /
// 100 = 3. The width must still be the one used by ExtractChains.
void VxEdgeChainImage::RenderChains(ImageMap<unsigned char>& out) const {
  const int w = GetWidth();
  out.Create(w, GetHeight(), true);
  for (const VxEdgeChain& chain : m_chains)
    for (VxPixelIndex i : chain) out.At(static_cast<int>(i % w), static_cast<int>(i / w)) = 255;
}
