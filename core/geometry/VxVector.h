#pragma once
// VxVector: a run-time sized vector of doubles, numbered from 1.
//
// Vectors of up to 4 elements keep them inside the object and never touch the
// heap; longer ones use a heap array of exactly their count. Assignment makes
// the target a copy of the source, its count included (a target of another
// count is resized). Indices passed to the element functions are checked by
// debug assertions only.

#include <iosfwd>

class VxPoint;
class VxParser;
class VxReaderObject;

// How a vector is made from a point or reshaped (see VxVector(const VxPoint&,
// eVxVectorType) and ChangeType).
enum eVxVectorType {
  eVxVec2dDirection = 0,   // (x, y, 0)
  eVxVec2dPoint = 1,       // (x, y, 1)
  eVxVec3d = 2,            // (x, y, z)
  eVxVec3dHomogeneous = 3  // (x, y, z, w)
};

class VxVector {
 public:
  static constexpr int kInline = 4;

  VxVector() noexcept;
  explicit VxVector(int n);  // n zeros
  VxVector(double x, double y, double z) noexcept;
  VxVector(double x, double y, double z, double w) noexcept;
  // Reads the keyword text form (see Read).
  explicit VxVector(VxReaderObject* reader);
  // X, Y, Z of the point shaped by t: 0 (X, Y, 0), 1 (X, Y, 1), 2 (X, Y, Z),
  // 3 (X, Y, Z, 0).
  VxVector(const VxPoint& p, eVxVectorType t);
  VxVector(const VxVector& other);
  VxVector(VxVector&& other) noexcept;
  virtual ~VxVector();

  VxVector& operator=(const VxVector& other);
  VxVector& operator=(VxVector&& other) noexcept;

  // A 3-element vector changed to type 3 gets a fourth element 1; a
  // 4-element vector changed to another type loses its fourth element, and
  // its third becomes 0 for type 0 and 1 for type 1. Nothing else changes.
  void ChangeType(eVxVectorType t);

  int GetSize() const noexcept { return m_nCount; }
  void Clear() noexcept;
  void SetElem(int i, double value) noexcept;
  double GetElem(int i) const noexcept;
  double& operator[](int i) noexcept;
  double operator[](int i) const noexcept;

  // The elements as one contiguous array (element 1 first).
  double* Data() noexcept { return m_pElem; }
  const double* Data() const noexcept { return m_pElem; }

  // 1 when both have the same count and every element is exactly equal.
  int operator==(const VxVector& b) const noexcept;
  int operator!=(const VxVector& b) const noexcept;

  // Element-wise; the operands should have equal counts (debug assertion).
  // The result has the count of the left operand; elements the right
  // operand lacks are taken as they are.
  VxVector operator+(const VxVector& b) const;
  VxVector operator-(const VxVector& b) const;
  VxVector& operator+=(const VxVector& b) noexcept;
  VxVector& operator-=(const VxVector& b) noexcept;

  VxVector operator*(double f) const;
  VxVector& operator*=(double f) noexcept;
  // Multiply by the reciprocal of the divisor (no test for 0).
  VxVector operator/(double d) const;
  VxVector& operator/=(double d) noexcept;

  // Dot product over the first min(count a, count b) elements. b should not
  // be longer than a (debug assertion).
  double operator*(const VxVector& b) const noexcept;
  // Cross product of the first three elements; always 3 elements.
  VxVector operator%(const VxVector& b) const noexcept;

  // Euclidean length.
  double Abs() const noexcept;
  // Multiplies every element by 1 / Abs() (a zero vector becomes NaN).
  VxVector& Normalize() noexcept;
  // 1 - tol <= Abs() <= 1 + tol.
  bool IsNormalized(double tol) const noexcept;

  // One debug line: "<title> " (when a title is given), then "%.7f   " per
  // element, then " (%.7f)" with the length.
  void DbgPrintf(const char* title) const;

  // Keyword text form: the count, then the elements (17 significant digits).
  std::ostream& Write(std::ostream& os) const;
  // Reads the count, then the elements (integer or floating tokens),
  // advancing after each; the vector is set up with count zeros first. A
  // negative count or more values than the rest of the input can hold raise
  // the parser status before anything is allocated. Returns 1.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);

 private:
  friend class VxMatrix;
  // Makes the vector n zeros, with storage by the inline rule.
  void Resize(int n);
  void Allocate(int n);

  double* m_pElem;
  double m_aInline[kInline];
  int m_nCount;
};

VxVector operator*(double f, const VxVector& v);
