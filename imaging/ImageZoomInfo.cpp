/*
 * Carries sizes and rectangles between image and view pixels by sending their values one by one
 * through the same shift in Map.
 */
#include "imaging/ImageZoomInfo.h"

#include <algorithm>

long ImageZoomInfo::Map(long value, int shift) {
  // Shifts beyond the width of long say nothing more; they are capped.
  constexpr int maxShift = 8 * sizeof(long) - 1;
  if (shift > 0) return value << std::min(shift, maxShift);
  // Shift 0 also lands here and changes nothing. At level -2 the value 7 becomes 1 and -1 stays
  // -1, as the shift rounds down.
  return value >> std::min(-shift, maxShift);
}

namespace {

template <class Map>
void MapSize(VxImageSize& size, Map map) {
  size.cx = map(size.cx);
  size.cy = map(size.cy);
}

template <class Map>
void MapRect(GearRect& rect, Map map) {
  rect.left = map(rect.left);
  rect.right = map(rect.right);
  rect.top = map(rect.top);
  rect.bottom = map(rect.bottom);
}

}  // namespace

void ImageZoomInfo::ImageToZoomed(VxImageSize& size) const {
  MapSize(size, [this](int v) { return CalcImageToZoomed(v); });
}

void ImageZoomInfo::ImageToZoomed(GearRect& rect) const {
  MapRect(rect, [this](int v) { return CalcImageToZoomed(v); });
}

void ImageZoomInfo::ZoomedToImage(VxImageSize& size) const {
  MapSize(size, [this](int v) { return CalcZoomedToImage(v); });
}

void ImageZoomInfo::ZoomedToImage(GearRect& rect) const {
  MapRect(rect, [this](int v) { return CalcZoomedToImage(v); });
}

// The cap at 30 keeps the result a positive int, since 2^31 no longer fits. Level 3 gives 8.
int ImageZoomInfo::GetPixelSize() const { return m_Level <= 0 ? 1 : static_cast<int>(Map(1, std::min(m_Level, 30))); }
