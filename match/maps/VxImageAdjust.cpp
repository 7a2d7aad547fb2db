/*
 * Adjusts colour images in place and copies rectangles between them. Gamma and stretch first build
 * a table of 256 results per channel, so the arithmetic runs once per level and not once per
 * pixel. The stretch passes over the cells twice, to count levels and then to map them. Grey
 * conversion, gamma and stretch leave opacity alone; the shift and the rectangle copy do not.
 */
#include "match/maps/VxImageAdjust.h"

#include "match/maps/VxImageOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

void VxConvertToGrey(ImageMap<VxBgra>& image) {
  const std::size_t n = image.CellCount();
  VxBgra* cells = image.GetData();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t g = VxGreyValue(cells[i]);
    cells[i].b = cells[i].g = cells[i].r = g;
  }
}

namespace {

// The gamma table of one channel (identity for an unusable gamma).
std::array<std::uint8_t, 256> GammaTable(double gamma) {
  std::array<std::uint8_t, 256> table{};
  // NaN already fails the first test. Infinity needs the second, as its exponent of 0 would turn
  // every level into 255.
  const bool usable = gamma > 0.0 && std::isfinite(gamma);
  // Levels 0 and 255 stay fixed for a usable gamma; above 1 it brightens the levels between, so
  // gamma 2 takes 64 to 128.
  for (int v = 0; v < 256; ++v)
    table[v] =
        usable ? static_cast<std::uint8_t>(std::clamp(std::lround(255.0 * std::pow(v / 255.0, 1.0 / gamma)), 0L, 255L))
               : static_cast<std::uint8_t>(v);
  return table;
}

std::uint8_t AddClamped(std::uint8_t v, int delta) {
  // Summed in 64 bits because a delta near the int limit would overflow before the clamp.
  return static_cast<std::uint8_t>(std::clamp(static_cast<long long>(v) + delta, 0LL, 255LL));
}

}  // namespace

void VxContrastGamma(ImageMap<VxBgra>& image, double red, double green, double blue) {
  const std::array<std::uint8_t, 256> r = GammaTable(red), g = GammaTable(green), b = GammaTable(blue);
  const std::size_t n = image.CellCount();
  VxBgra* cells = image.GetData();
  for (std::size_t i = 0; i < n; ++i) {
    cells[i].r = r[cells[i].r];
    cells[i].g = g[cells[i].g];
    cells[i].b = b[cells[i].b];
  }
}

void VxModifyPixelValue(ImageMap<VxBgra>& image, int red, int green, int blue, int opacity) {
  const std::size_t n = image.CellCount();
  VxBgra* cells = image.GetData();
  for (std::size_t i = 0; i < n; ++i) {
    cells[i].r = AddClamped(cells[i].r, red);
    cells[i].g = AddClamped(cells[i].g, green);
    cells[i].b = AddClamped(cells[i].b, blue);
    cells[i].a = AddClamped(cells[i].a, opacity);
  }
}

namespace {

// The stretch table of one channel from its level counts.
std::array<std::uint8_t, 256> StretchTable(const std::array<std::size_t, 256>& count, std::size_t n) {
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(v);
  // low: the first level whose cumulative count exceeds 0.1 % of the
  // pixels; high: the first level whose cumulative count reaches 99.9 %.
  const double lowCount = 0.001 * static_cast<double>(n), highCount = 0.999 * static_cast<double>(n);
  int low = -1, high = -1;
  std::size_t cdf = 0;
  for (int v = 0; v < 256 && high < 0; ++v) {
    cdf += count[v];
    if (low < 0 && static_cast<double>(cdf) > lowCount) low = v;
    if (static_cast<double>(cdf) >= highCount) high = v;
  }
  // A channel whose counts give no range, such as one with a single level, keeps the identity
  // table; low == high would also divide by zero below.
  if (low < 0 || high <= low) return table;
  // With half the pixels at level 50 and half at 150, low is 50, high is 150 and the scale 2.55:
  // level 90 becomes 102, levels below 50 become 0 and those above 150 become 255.
  const double scale = 255.0 / (high - low);
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<std::uint8_t>(std::clamp(std::lround((v - low) * scale), 0L, 255L));
  return table;
}

}  // namespace

void VxContrastStretch(ImageMap<VxBgra>& image) {
  const std::size_t n = image.CellCount();
  if (n == 0) return;
  std::array<std::array<std::size_t, 256>, 3> count{};
  VxBgra* cells = image.GetData();
  for (std::size_t i = 0; i < n; ++i) {
    ++count[0][cells[i].b];
    ++count[1][cells[i].g];
    ++count[2][cells[i].r];
  }
  // Each channel is stretched over its own range, so the colour balance can shift.
  const auto blue = StretchTable(count[0], n), green = StretchTable(count[1], n), red = StretchTable(count[2], n);
  for (std::size_t i = 0; i < n; ++i) {
    cells[i].b = blue[cells[i].b];
    cells[i].g = green[cells[i].g];
    cells[i].r = red[cells[i].r];
  }
}

bool VxCopyImageRect(const ImageMap<VxBgra>& source, int left, int top, int width, int height, ImageMap<VxBgra>& target,
                     int x, int y) {
  if (source.IsEmpty() || target.IsEmpty()) return false;
  // Target cells outside the copied part end up white. The source must be a different map, or this
  // would wipe it before the copy.
  target.Fill(VX_WHITE_PIXEL);
  // Source columns and rows inside the source, the rectangle and, once
  // moved, the target (64-bit, so that no sum of the arguments overflows).
  const long long dx = static_cast<long long>(x) - left, dy = static_cast<long long>(y) - top;
  // Source column c lands in target column c + dx, so c must be at least -dx. With left = 10 and x
  // = -5, dx is -15 and the copy starts at source column 15, target column 0.
  const long long c0 = std::max({0LL, static_cast<long long>(left), -dx});
  // Continuing with width 20, a source 100 wide and a target 8 wide, the end is min(100, 30, 23) =
  // 23: columns 15 to 22 fill the target's 0 to 7.
  const long long c1 = std::min(
      {static_cast<long long>(source.GetWidth()), static_cast<long long>(left) + width, target.GetWidth() - dx});
  const long long r0 = std::max({0LL, static_cast<long long>(top), -dy});
  const long long r1 = std::min(
      {static_cast<long long>(source.GetHeight()), static_cast<long long>(top) + height, target.GetHeight() - dy});
  for (long long r = r0; r < r1; ++r)
    std::copy(source.Row(static_cast<int>(r)) + c0, source.Row(static_cast<int>(r)) + c1,
              target.Row(static_cast<int>(r + dy)) + (c0 + dx));
  return true;
}
