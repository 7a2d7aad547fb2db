#pragma once
// Fixed-size storage bases of the 3D value types: the homogeneous four-element
// vector _MVector (x, y, z and the weight w) and the 4 x 4 matrix _MMatrix.
// Both are plain values without virtual functions, indexed from 0, and never
// allocate. The 3D point and vector classes derive from _MVector, the affine
// map from _MMatrix.

#include <cstddef>

class _MVector {
 public:
  // The weight comes first: _MVector(1, 2, 3, 4) is the point (2, 3, 4)
  // with weight 1. The derived point and vector classes pass their own
  // weight (1 for points, 0 for vectors).
  constexpr _MVector(double w = 0, double x_ = 0, double y_ = 0, double z_ = 0) noexcept : x(x_), y(y_), z(z_), w(w) {}

  // Element i, 0 to 3 (x, y, z, w); no bounds test.
  double& operator[](int i) noexcept { return this->*kElem[i]; }
  double operator[](int i) const noexcept { return this->*kElem[i]; }

  // The four elements as one array (x, y, z, w), for APIs that take double*.
  double* asDblArray() noexcept { return &x; }
  const double* asDblArray() const noexcept { return &x; }

  // Produces no output.
  void DbgPrintf(const char* title) const;

  // The coordinates and the homogeneous weight.
  double x, y, z, w;

 private:
  static constexpr double _MVector::*kElem[4] = {&_MVector::x, &_MVector::y, &_MVector::z, &_MVector::w};
};

// asDblArray relies on the four fields lying next to each other.
static_assert(sizeof(_MVector) == 4 * sizeof(double));
static_assert(offsetof(_MVector, y) == sizeof(double) && offsetof(_MVector, w) == 3 * sizeof(double));

class _MMatrix {
 public:
  // Row i (0 to 3): p[c] is the element (i, c), c from 0.
  double* operator[](int i) noexcept { return m + 4 * i; }
  const double* operator[](int i) const noexcept { return m + 4 * i; }

  // The sixteen elements, row-major.
  double* asDblArray() noexcept { return m; }
  const double* asDblArray() const noexcept { return m; }

  // Row i and column i (0 to 3) to and from a four-element vector.
  void SetLine(int i, const _MVector& v) noexcept;
  void GetLine(int i, _MVector& v) const noexcept;
  void SetRow(int i, const _MVector& v) noexcept;
  void GetRow(int i, _MVector& v) const noexcept;

  // Determinant of the 3 x 3 matrix made of rows 0, 1, 2 and the three
  // columns other than k (ascending), expanded along row 0.
  double Sarrus(int k) const noexcept;

  // Produce no output.
  void DbgPrintf() const;
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

 protected:
  // Leaves the elements unset; the deriving class fills them.
  _MMatrix() noexcept {}

  double m[16];
};
