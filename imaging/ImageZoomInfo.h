#pragma once
// The power-of-two mapping between image pixels and the pixels of a zoomed
// view. Level L means a zoom factor of 2^L: positive levels enlarge,
// negative ones reduce. Values are shifted, so reductions round toward
// minus infinity. A view at level L shows image pixel (x, y) with its
// top-left corner at ImageToZoomed (x, y), covering GetPixelSize () view
// pixels each way; a mouse position maps back with ZoomedToImage.

#include "imaging/GearRect.h"
#include "imaging/VexaGmImageTypes.h"

class ImageZoomInfo {
 public:
  int GetLevel() const { return m_Level; }
  void SetLevel(int level) { m_Level = level; }

  // In place: every value of the size or rectangle.
  void ImageToZoomed(long& value) const { value = Map(value, m_Level); }
  void ImageToZoomed(VxImageSize& size) const;
  void ImageToZoomed(GearRect& rect) const;
  void ZoomedToImage(long& value) const { value = Map(value, -m_Level); }
  void ZoomedToImage(VxImageSize& size) const;
  void ZoomedToImage(GearRect& rect) const;

  int CalcImageToZoomed(const int& value) const { return static_cast<int>(Map(value, m_Level)); }
  int CalcZoomedToImage(const int& value) const { return static_cast<int>(Map(value, -m_Level)); }

  // View pixels per image pixel: 1 up to level 0, 2^level above.
  int GetPixelSize() const;

 private:
  // value · 2^shift for shift > 0, else value >> -shift (arithmetic).
  static long Map(long value, int shift);

  int m_Level = 0;
};
