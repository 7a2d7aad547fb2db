/*
 * Implements the parts of pixel access that are more than one expression: announcing a view,
 * taking double coordinates, bilinear sampling and line drawing. Double coordinates pass through
 * ToPixel first and then go to the int overloads, which do the bounds check and the access.
 * Without a view the sizes are 0, so each guarded access fails before the pixel pointer is used.
 */
#include "core/image/VxPixelImage.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Truncation toward zero of a coordinate pair; false when a value is not a
// number or no int can hold it, which puts it outside every view.
bool ToPixel(double x, double y, int& ix, int& iy) {
  // The bounds lie one outside the int range and are excluded, so 2147483647.9 still passes and
  // truncates to the largest int. Comparisons with a NaN are false, which is why the test is
  // written as a negated conjunction. Casting a value beyond the range would be undefined.
  constexpr double lo = -2147483649.0, hi = 2147483648.0;
  if (!(x > lo && x < hi && y > lo && y < hi)) return false;
  ix = static_cast<int>(x);
  iy = static_cast<int>(y);
  return true;
}

}  // namespace

VxPixelImage::~VxPixelImage() = default;

void VxPixelImage::SetPixelView(VxPixel* pixels, int width, int height) {
  // A view is open completely or not at all, so a null pointer and sizes of 0 go together.
  const bool open = pixels && width > 0 && height > 0;
  m_View = open ? pixels : nullptr;
  m_ViewWidth = open ? width : 0;
  m_ViewHeight = open ? height : 0;
}

void VxPixelImage::GetXYFromIndex(int* x, int* y, std::int64_t index) const {
  // With a width of 4, index 11 gives column 3 and row (11 - 3) / 4 = 2. The width check avoids a
  // modulo by 0 when no view is open.
  const std::int64_t column = m_ViewWidth > 0 ? index % m_ViewWidth : 0;
  const std::int64_t row = m_ViewWidth > 0 ? (index - column) / m_ViewWidth : 0;
  if (x) *x = static_cast<int>(column);
  if (y) *y = static_cast<int>(row);
}

bool VxPixelImage::IsInImageLKS(double x, double y) const {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && IsInImageLKS(ix, iy);
}

bool VxPixelImage::IsInImageRKS(double x, double y) const {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && IsInImageRKS(ix, iy);
}

bool VxPixelImage::GetPixelSaveLKS(double x, double y, VxPixel& p) const {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && GetPixelSaveLKS(ix, iy, p);
}

bool VxPixelImage::GetPixelSaveLKS(double x, double y, std::uint8_t& v) const {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && GetPixelSaveLKS(ix, iy, v);
}

bool VxPixelImage::SetPixelSaveLKS(double x, double y, const VxPixel& p) {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && SetPixelSaveLKS(ix, iy, p);
}

bool VxPixelImage::SetPixelSaveLKS(double x, double y, std::uint8_t v) {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && SetPixelSaveLKS(ix, iy, v);
}

bool VxPixelImage::GetPixelSaveRKS(double x, double y, VxPixel& p) const {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && GetPixelSaveRKS(ix, iy, p);
}

bool VxPixelImage::GetPixelSaveRKS(double x, double y, std::uint8_t& v) const {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && GetPixelSaveRKS(ix, iy, v);
}

bool VxPixelImage::SetPixelSaveRKS(double x, double y, const VxPixel& p) {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && SetPixelSaveRKS(ix, iy, p);
}

bool VxPixelImage::SetPixelSaveRKS(double x, double y, std::uint8_t v) {
  int ix, iy;
  return ToPixel(x, y, ix, iy) && SetPixelSaveRKS(ix, iy, v);
}

bool VxPixelImage::GetAntialisedPixelRKS(double x, double y, VxPixel& out) const {
  int x0, y0;
  if (!ToPixel(x, y, x0, y0) || !IsInImageRKS(x0, y0)) return false;
  const VxPixel& p00 = m_View[IndexRKS(x0, y0)];
  int x1, y1;
  if (!ToPixel(x + 1.0, y + 1.0, x1, y1) || !IsInImageRKS(x1, y0) || !IsInImageRKS(x1, y1)) {
    out = p00;
    return true;
  }
  const VxPixel& p10 = m_View[IndexRKS(x1, y0)];
  const VxPixel& p11 = m_View[IndexRKS(x1, y1)];
  const VxPixel& p01 = m_View[IndexRKS(x0, y1)];
  const double fx = x - std::floor(x), fy = y - std::floor(y);
  // The four weights add up to 1. At fractions 0.25 and 0.5 they are 0.375, 0.125, 0.125 and
  // 0.375.
  const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w11 = fx * fy, w01 = (1 - fx) * fy;
  auto mix = [&](std::uint8_t VxPixel::*c) {
    return static_cast<std::uint8_t>(w00 * p00.*c + w10 * p10.*c + w11 * p11.*c + w01 * p01.*c);
  };
  out.blue = mix(&VxPixel::blue);
  out.green = mix(&VxPixel::green);
  out.red = mix(&VxPixel::red);
  return true;
}

void VxPixelImage::DrawLine(double x0, double y0, double x1, double y1, const VxPixel& p, bool rks) {
  int check0, check1;
  if (!ToPixel(x0, y0, check0, check1) || !ToPixel(x1, y1, check0, check1)) return;
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  // Swapping the axes lets one loop serve both cases; column and row are swapped back at each
  // pixel.
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  // The loop only counts upwards, so the end left out is the one with the larger coordinate,
  // whichever was passed first.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double rise = std::abs(y1 - y0);
  const int yStep = y0 < y1 ? 1 : -1;
  const int xEnd = static_cast<int>(x1);
  int y = static_cast<int>(y0);
  // Starting at half the length centres the steps. From (0, 0) to (2, 6) the axes are swapped, the
  // rise is 2 and the error starts at 3: it runs 1, -1, so y steps to 1 and the error becomes 5,
  // then 3, 1, -1, and y steps to 2. The rows 0 to 5 get the columns 0, 0, 1, 1, 1, 2.
  float error = static_cast<float>((x1 - x0) * 0.5);
  for (int x = static_cast<int>(x0); x < xEnd; ++x) {
    const int column = steep ? y : x, row = steep ? x : y;
    if (rks)
      SetPixelSaveRKS(column, row, p);
    else
      SetPixelSaveLKS(column, row, p);
    error = static_cast<float>(error - rise);
    if (error < 0) {
      y += yStep;
      error = static_cast<float>(error + (x1 - x0));
    }
  }
}
