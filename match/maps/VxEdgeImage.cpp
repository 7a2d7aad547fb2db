#include "match/maps/VxEdgeImage.h"

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Rows per parallel chunk are whole rows; small images stay on one thread.
int ThreadsFor(std::size_t pixels) { return pixels >= VX_PARALLEL_MAP_CELLS ? VxGetParallelCount() : 1; }

// The bytes of view row y with the border pixel repeated once on each side:
// 4 (width + 2) bytes.
void PaddedRow(const VxBgraView& view, int y, std::uint8_t* out) {
  const int w = view.GetWidth();
  const std::uint8_t* row = view.Row(y);
  std::memcpy(out, row, 4);
  std::memcpy(out + 4, row, static_cast<std::size_t>(w) * 4);
  std::memcpy(out + 4 + static_cast<std::size_t>(w) * 4, row + static_cast<std::size_t>(w - 1) * 4, 4);
}

// Calls rowFn(above, centre, below, out, bytes) for every output row, with
// the three padded source rows around it (border rows repeated) and the
// output row's bytes; then copies the opacity of the source.
template <class RowFn>
void ForEachNeighbourhoodRow(const VxBgraView& view, ImageMap<VxBgra>& out, RowFn rowFn) {
  if (view.IsEmpty()) {
    out.Create(0, 0, false);
    return;
  }
  const int w = view.GetWidth(), h = view.GetHeight();
  out.Create(w, h, false);
  const std::size_t padded = (static_cast<std::size_t>(w) + 2) * 4;
  VxParallelFor(ThreadsFor(out.CellCount()), h, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    std::vector<std::uint8_t> rows(3 * padded);
    std::uint8_t* r[3] = {rows.data(), rows.data() + padded, rows.data() + 2 * padded};
    for (std::ptrdiff_t y = begin; y < end; ++y) {
      const int yi = static_cast<int>(y);
      PaddedRow(view, std::max(yi - 1, 0), r[0]);
      PaddedRow(view, yi, r[1]);
      PaddedRow(view, std::min(yi + 1, h - 1), r[2]);
      auto* target = reinterpret_cast<std::uint8_t*>(out.Row(yi));
      rowFn(r[0], r[1], r[2], target, static_cast<std::size_t>(w) * 4);
      const std::uint8_t* source = view.Row(yi);
      for (int x = 0; x < w; ++x) target[4 * x + 3] = source[4 * x + 3];
    }
  });
}

inline void Order(std::uint8_t& a, std::uint8_t& b) {
  const std::uint8_t lo = std::min(a, b), hi = std::max(a, b);
  a = lo;
  b = hi;
}

// The median of nine values by a fixed network of 19 exchanges.
inline std::uint8_t Median9(std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4,
                            std::uint8_t p5, std::uint8_t p6, std::uint8_t p7, std::uint8_t p8) {
  Order(p1, p2), Order(p4, p5), Order(p7, p8);
  Order(p0, p1), Order(p3, p4), Order(p6, p7);
  Order(p1, p2), Order(p4, p5), Order(p7, p8);
  Order(p0, p3), Order(p5, p8), Order(p4, p7);
  Order(p3, p6), Order(p1, p4), Order(p2, p5);
  Order(p4, p7), Order(p4, p2), Order(p6, p4);
  Order(p4, p2);
  return p4;
}

}  // namespace

void VxEnhanceImage(const VxBgraView& view, ImageMap<VxBgra>& out) {
  ForEachNeighbourhoodRow(
      view, out,
      [](const std::uint8_t* a, const std::uint8_t* c, const std::uint8_t* b, std::uint8_t* o, std::size_t bytes) {
        for (std::size_t j = 0; j < bytes; ++j)
          o[j] = Median9(a[j], a[j + 4], a[j + 8], c[j], c[j + 4], c[j + 8], b[j], b[j + 4], b[j + 8]);
      });
}

void VxEdgeImage(const VxBgraView& view, ImageMap<VxBgra>& out) {
  ForEachNeighbourhoodRow(
      view, out,
      [](const std::uint8_t* a, const std::uint8_t* c, const std::uint8_t* b, std::uint8_t* o, std::size_t bytes) {
        for (std::size_t j = 0; j < bytes; ++j) {
          const int around = a[j] + a[j + 4] + a[j + 8] + c[j] + c[j + 8] + b[j] + b[j + 4] + b[j + 8];
          const int v = 8 * c[j + 4] - around;
          o[j] = static_cast<std::uint8_t>(std::min(v < 0 ? -v : v, 255));
        }
      });
}
