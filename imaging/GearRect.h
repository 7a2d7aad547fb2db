#pragma once
// The integer rectangle in which image regions are passed. The corners need
// not be ordered: widths and heights are absolute differences.

class GearRect {
 public:
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  GearRect() = default;
  // Corners in the order left, top, right, bottom.
  GearRect(int l, int t, int r, int b) : left(l), right(r), top(t), bottom(b) {}
  // (0, 0, width, height).
  GearRect(int width, int height) : right(width), bottom(height) {}
  GearRect(unsigned width, unsigned height) : right(static_cast<int>(width)), bottom(static_cast<int>(height)) {}
  // (0, 0, int(width), int(height)), truncated toward zero.
  GearRect(double width, double height) : right(static_cast<int>(width)), bottom(static_cast<int>(height)) {}

  int Width() const;
  int Height() const;
  void SetRectEmpty() { *this = GearRect(); }
  void Move(int dx, int dy);
  // The same rectangle with left <= right and top <= bottom.
  GearRect GetOrdered() const;
  // True when the width or the height is 0.
  bool IsRectNull() const { return Width() == 0 || Height() == 0; }
  // left and top become the minimum, right and bottom the maximum of both.
  void Union(const GearRect& other);
  // Intersects with other, axis by axis; an axis on which the two do not
  // overlap collapses to 0 … 0. True when the result has no area.
  bool Clip(const GearRect& other);

  friend bool operator==(const GearRect&, const GearRect&) = default;
};
