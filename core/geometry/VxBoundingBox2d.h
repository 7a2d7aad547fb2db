#pragma once
// Axis-aligned planar boxes in floating-point and in integer (pixel)
// coordinates. The empty box holds sentinel values (minima at the largest
// value, maxima at the smallest) that the first Update replaces.

#include <climits>
#include <limits>

class VxBoundingBox2d {
 public:
  static constexpr double kEmptyMin = std::numeric_limits<double>::max();
  static constexpr double kEmptyMax = -std::numeric_limits<double>::max();

  VxBoundingBox2d() { Init(); }
  // The box spanned by the two corners, sorted per axis.
  VxBoundingBox2d(double x1, double y1, double x2, double y2);

  void Init();
  // False while a value still holds its empty-box sentinel.
  bool IsValid() const;

  double Xmin() const { return m_xMin; }
  double Ymin() const { return m_yMin; }
  double Xmax() const { return m_xMax; }
  double Ymax() const { return m_yMax; }

  double GetWidth() const { return m_xMax - m_xMin; }
  double GetXSize() const { return GetWidth(); }
  double GetHeight() const { return m_yMax - m_yMin; }
  double GetYSize() const { return GetHeight(); }

  // Extends the box to contain the point.
  void Update(double x, double y);
  // Adds the values to minimum x, maximum x, minimum y, maximum y.
  void Adjust(double dxMin, double dxMax, double dyMin, double dyMax);

  // inclusive: min ≤ coordinate ≤ max on both axes; else strictly inside.
  bool Overlap(double x, double y, bool inclusive) const;
  // The boxes share a point (inclusive) or an interior (not inclusive).
  bool Overlap(const VxBoundingBox2d& other, bool inclusive) const;

  // Debug hook: formats its arguments and produces no output.
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

 private:
  double m_xMin, m_yMin, m_xMax, m_yMax;
};

class VxIntBoundingBox2d {
 public:
  static constexpr int kEmptyMin = INT_MAX;
  static constexpr int kEmptyMax = INT_MIN;

  VxIntBoundingBox2d() { Reset(); }
  VxIntBoundingBox2d(int x1, int y1, int x2, int y2);
  VxIntBoundingBox2d(const VxIntBoundingBox2d&) = default;
  VxIntBoundingBox2d& operator=(const VxIntBoundingBox2d&) = default;

  void Reset();
  bool IsValid() const;

  int Xmin() const { return m_xMin; }
  int Ymin() const { return m_yMin; }
  int Xmax() const { return m_xMax; }
  int Ymax() const { return m_yMax; }

  // maximum − minimum, without + 1: a box of one pixel has width 0. Computed
  // without overflow and clamped to the int range (the empty box gives
  // INT_MIN).
  int GetWidth() const;
  int GetXSize() const { return GetWidth(); }
  int GetHeight() const;
  int GetYSize() const { return GetHeight(); }

  void Update(int x, int y);
  // Adds the values to minimum x, maximum x, minimum y, maximum y; the sums
  // saturate at the int range instead of overflowing.
  void Adjust(int dxMin, int dxMax, int dyMin, int dyMax);

  bool Overlap(int x, int y, bool inclusive) const;
  // Compares the values converted to double.
  bool Overlap(const VxIntBoundingBox2d& other, bool inclusive) const;

  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

 private:
  int m_xMin, m_yMin, m_xMax, m_yMax;
};
