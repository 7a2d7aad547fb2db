#include "match/dense/VxImageCornerDetector.h"

#include "match/features/VxFastMath.h"
#include "match/features/VxScaleSpaceFilters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kCircle = 16;
constexpr int kArc = 9;
// The circle of radius 3, from the point below the pixel (y pointing down)
// on towards the right.
constexpr int kCircleDx[kCircle] = {0, 1, 2, 3, 3, 3, 2, 1, 0, -1, -2, -3, -3, -3, -2, -1};
constexpr int kCircleDy[kCircle] = {3, 3, 2, 1, 0, -1, -2, -3, -3, -3, -2, -1, 0, 1, 2, 3};
constexpr int kRowsPerTask = 32;

// Pre-test of one row: an arc of 9 contains two neighbouring ones of the
// circle points 0, 4, 8 and 12, so a corner has such a pair brighter than
// value + t or darker than value - t (bounds saturated: beyond 0..255 no
// pixel passes). candidate[x] is non-zero for the pixels worth the full test.
VX_VECTOR_CLONES void PreTestRow(unsigned char* candidate, const unsigned char* p, int n, std::ptrdiff_t down,
                                 std::ptrdiff_t right, int t) {
  const unsigned char* p0 = p + down;    // point 0: (0, 3)
  const unsigned char* p4 = p + right;   // point 4: (3, 0)
  const unsigned char* p8 = p - down;    // point 8: (0, -3)
  const unsigned char* p12 = p - right;  // point 12: (-3, 0)
  for (int x = 0; x < n; ++x) {
    const int v = p[x];
    const int hi = std::min(v + t, 255), lo = std::max(v - t, 0);
    const bool b0 = p0[x] > hi, b4 = p4[x] > hi, b8 = p8[x] > hi, b12 = p12[x] > hi;
    const bool d0 = p0[x] < lo, d4 = p4[x] < lo, d8 = p8[x] < lo, d12 = p12[x] < lo;
    candidate[x] = static_cast<unsigned char>(((b0 & b4) | (b4 & b8) | (b8 & b12) | (b12 & b0)) |
                                              ((d0 & d4) | (d4 & d8) | (d8 & d12) | (d12 & d0)));
  }
}

// Bit i of the 16-bit mask set: circle point i passes. True when 9 points in
// a row around the closed circle pass.
bool HasArc(std::uint32_t mask) {
  const std::uint32_t doubled = mask | (mask << kCircle);
  std::uint32_t run = doubled;
  for (int k = 1; k < kArc; ++k) run &= doubled >> k;
  return (run & 0xFFFFu) != 0;
}

bool IsCorner(const unsigned char* p, const std::ptrdiff_t* offsets, int t) {
  const int v = *p;
  std::uint32_t brighter = 0, darker = 0;
  for (int i = 0; i < kCircle; ++i) {
    const int c = p[offsets[i]];
    brighter |= static_cast<std::uint32_t>(c > v + t) << i;
    darker |= static_cast<std::uint32_t>(c < v - t) << i;
  }
  return HasArc(brighter) || HasArc(darker);
}

}  // namespace

std::vector<VxIntPt2d> VxDetectFast9Corners(const unsigned char* bytes, int width, int height, int rowLength,
                                            unsigned char threshold) {
  std::vector<VxIntPt2d> corners;
  if (!bytes || width <= 6 || height <= 6) return corners;
  std::ptrdiff_t offsets[kCircle];
  for (int i = 0; i < kCircle; ++i) offsets[i] = kCircleDx[i] + static_cast<std::ptrdiff_t>(kCircleDy[i]) * rowLength;
  const int t = threshold;
  const int rows = height - 6;
  const int tasks = (rows + kRowsPerTask - 1) / kRowsPerTask;
  std::vector<std::vector<VxIntPt2d>> found(static_cast<std::size_t>(tasks));
  VxForEachTask(tasks, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), [&](std::ptrdiff_t task) {
    std::vector<unsigned char> candidate(static_cast<std::size_t>(width));
    std::vector<VxIntPt2d>& out = found[static_cast<std::size_t>(task)];
    const int y0 = 3 + static_cast<int>(task) * kRowsPerTask, y1 = std::min(height - 3, y0 + kRowsPerTask);
    for (int y = y0; y < y1; ++y) {
      const unsigned char* row = bytes + static_cast<std::ptrdiff_t>(y) * rowLength;
      PreTestRow(candidate.data() + 3, row + 3, width - 6, 3 * static_cast<std::ptrdiff_t>(rowLength), 3, t);
      // Most pixels fail the pre-test: skip them eight at a time.
      for (int x = 3; x < width - 3;) {
        std::uint64_t eight = 0;
        if (x + 8 <= width - 3) std::memcpy(&eight, candidate.data() + x, 8);
        if (x + 8 <= width - 3 && eight == 0) {
          x += 8;
          continue;
        }
        const int end = std::min(x + 8, width - 3);
        for (; x < end; ++x)
          if (candidate[static_cast<std::size_t>(x)] && IsCorner(row + x, offsets, t)) out.emplace_back(x, y);
      }
    }
  });
  std::size_t total = 0;
  for (const auto& part : found) total += part.size();
  corners.reserve(std::max<std::size_t>(total, 512));
  for (const auto& part : found) corners.insert(corners.end(), part.begin(), part.end());
  return corners;
}
