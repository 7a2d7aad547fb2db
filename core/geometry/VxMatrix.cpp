// Storage, element access and arithmetic of VxMatrix.
#include "core/geometry/VxMatrix.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The cast comes before the multiplication so that the byte count is computed in size_t and not in
// int.
std::size_t Bytes(int n) { return sizeof(double) * static_cast<std::size_t>(n); }

}  // namespace

// Keeps the storage rule on which the destructor and the moves depend: m_pElem points either to
// m_aInline or to an owned heap array of exactly rows x cols elements, more than kInline. Old
// contents are not carried over, so callers fill the elements afterwards. Without assertions, a
// negative dimension gives a 0 x 0 matrix.
void VxMatrix::Allocate(int rows, int cols) {
  assert(rows >= 0 && cols >= 0);
  if (rows < 0 || cols < 0) rows = cols = 0;
  // The product is formed in 64 bits because 65536 x 65536 does not fit into an int.
  const std::int64_t n64 = static_cast<std::int64_t>(rows) * cols;
  assert(n64 <= INT32_MAX);
  if (n64 > INT32_MAX) throw std::bad_array_new_length();
  const int n = static_cast<int>(n64);
  // Must be taken before the dimensions are overwritten below.
  const int old = m_nRows * m_nCols;
  if (n > kInline) {
    // A heap array is reused when the element count stays the same, as from 5 x 4 to 4 x 5.
    if (m_pElem == m_aInline || old != n) {
      // The new array is obtained before the old one is released, so a throwing new leaves the
      // matrix as it was.
      double* p = new double[static_cast<std::size_t>(n)];
      if (m_pElem != m_aInline) delete[] m_pElem;
      m_pElem = p;
    }
  } else if (m_pElem != m_aInline) {
    delete[] m_pElem;
    m_pElem = m_aInline;
  }
  m_nRows = rows;
  m_nCols = cols;
}

VxMatrix::VxMatrix() noexcept : m_pElem(m_aInline), m_aInline{}, m_nRows(0), m_nCols(0) {}

VxMatrix::VxMatrix(int rows, int cols) : m_pElem(m_aInline), m_aInline{}, m_nRows(0), m_nCols(0) {
  Allocate(rows, cols);
  Clear();
}

// m_aInline may stay uninitialised here, since Set writes every element in use.
VxMatrix::VxMatrix(const double* values, int rows, int cols) : m_pElem(m_aInline), m_nRows(0), m_nCols(0) {
  Set(values, rows, cols);
}

VxMatrix::VxMatrix(const VxMatrix& other) : m_pElem(m_aInline), m_nRows(0), m_nCols(0) {
  Allocate(other.m_nRows, other.m_nCols);
  std::memcpy(m_pElem, other.m_pElem, Bytes(m_nRows * m_nCols));
}

VxMatrix::VxMatrix(VxMatrix&& other) noexcept : m_pElem(m_aInline), m_nRows(other.m_nRows), m_nCols(other.m_nCols) {
  // A heap array can change owner, but inline elements live inside the other object and have to be
  // copied. Either way the source ends as a usable 0 x 0 matrix that owns nothing.
  if (other.m_pElem != other.m_aInline) {
    m_pElem = other.m_pElem;
    other.m_pElem = other.m_aInline;
  } else {
    std::memcpy(m_aInline, other.m_aInline, Bytes(m_nRows * m_nCols));
  }
  other.m_nRows = other.m_nCols = 0;
}

VxMatrix::~VxMatrix() {
  if (m_pElem != m_aInline) delete[] m_pElem;
}

VxMatrix& VxMatrix::operator=(const VxMatrix& other) {
  if (this != &other) {
    Allocate(other.m_nRows, other.m_nCols);
    std::memcpy(m_pElem, other.m_pElem, Bytes(m_nRows * m_nCols));
  }
  return *this;
}

VxMatrix& VxMatrix::operator=(VxMatrix&& other) noexcept {
  if (this == &other) return *this;
  if (other.m_pElem != other.m_aInline) {
    // The old heap array must go first, as the pointer to it is about to be replaced.
    if (m_pElem != m_aInline) delete[] m_pElem;
    m_pElem = other.m_pElem;
    other.m_pElem = other.m_aInline;
    m_nRows = other.m_nRows;
    m_nCols = other.m_nCols;
  } else {
    if (m_pElem != m_aInline) delete[] m_pElem;
    m_pElem = m_aInline;
    m_nRows = other.m_nRows;
    m_nCols = other.m_nCols;
    std::memcpy(m_aInline, other.m_aInline, Bytes(m_nRows * m_nCols));
  }
  other.m_nRows = other.m_nCols = 0;
  return *this;
}

// Null values give a zero matrix. The values must not lie in this matrix's own storage, because
// Allocate may release it before the copy.
VxMatrix& VxMatrix::Set(const double* values, int rows, int cols) {
  Allocate(rows, cols);
  const int n = m_nRows * m_nCols;
  if (values)
    std::memcpy(m_pElem, values, Bytes(n));
  else
    Clear();
  return *this;
}

VxMatrix& VxMatrix::Clear() noexcept {
  std::fill(m_pElem, m_pElem + m_nRows * m_nCols, 0.0);
  return *this;
}

VxMatrix& VxMatrix::SetIdent() noexcept {
  Clear();
  const int n = std::min(m_nRows, m_nCols);
  for (int i = 1; i <= n; ++i) *Elem(i, i) = 1.0;
  return *this;
}

bool VxMatrix::IsIdent() const noexcept {
  for (int r = 1; r <= m_nRows; ++r)
    for (int c = 1; c <= m_nCols; ++c) {
      const double v = *Elem(r, c);
      // Written so that a NaN gives false both on and off the diagonal.
      if (r == c ? !(v == 0.0 || v == 1.0) : v != 0.0) return false;
    }
  return true;
}

double VxMatrix::SetElem(int r, int c, double value) noexcept {
  assert(r >= 1 && r <= m_nRows && c >= 1 && c <= m_nCols);
  return *Elem(r, c) = value;
}

double VxMatrix::GetElem(int r, int c) const noexcept {
  assert(r >= 1 && r <= m_nRows && c >= 1 && c <= m_nCols);
  return *Elem(r, c);
}

// Counts rows and columns from 0, unlike the other element accessors.
double VxMatrix::GetElemZeroIndex(int r, int c) const noexcept {
  assert(r >= 0 && r < m_nRows && c >= 0 && c < m_nCols);
  return m_pElem[r * m_nCols + c];
}

// The returned reference keeps a raw pointer into the storage, so it must not be used after an
// assignment or Set that may reallocate. Its column index is not checked.
VxMatrix::RowRef VxMatrix::operator[](int r) noexcept {
  assert(r >= 1 && r <= m_nRows);
  return RowRef(m_pElem + (r - 1) * m_nCols);
}

VxMatrix::ConstRowRef VxMatrix::operator[](int r) const noexcept {
  assert(r >= 1 && r <= m_nRows);
  return ConstRowRef(m_pElem + (r - 1) * m_nCols);
}

void VxMatrix::SetLine(int r, const VxVector& v) noexcept {
  assert(r >= 1 && r <= m_nRows && v.GetSize() <= m_nCols);
  // A vector shorter than the row leaves the remaining elements as they are; the minimum also
  // keeps a longer one from writing past the row.
  const int n = std::min(v.GetSize(), m_nCols);
  for (int i = 1; i <= n; ++i) *Elem(r, i) = v.m_pElem[i - 1];
}

void VxMatrix::GetLine(int r, VxVector& v) const noexcept {
  assert(r >= 1 && r <= m_nRows && v.GetSize() <= m_nCols);
  const int n = std::min(v.GetSize(), m_nCols);
  for (int i = 1; i <= n; ++i) v.m_pElem[i - 1] = *Elem(r, i);
}

void VxMatrix::SetRow(int c, const VxVector& v) noexcept {
  assert(c >= 1 && c <= m_nCols && v.GetSize() <= m_nRows);
  const int n = std::min(v.GetSize(), m_nRows);
  // Steps down column c, so consecutive vector elements land m_nCols apart in storage.
  for (int i = 1; i <= n; ++i) *Elem(i, c) = v.m_pElem[i - 1];
}

void VxMatrix::GetRow(int c, VxVector& v) const noexcept {
  assert(c >= 1 && c <= m_nCols && v.GetSize() <= m_nRows);
  const int n = std::min(v.GetSize(), m_nRows);
  for (int i = 1; i <= n; ++i) v.m_pElem[i - 1] = *Elem(i, c);
}

void VxMatrix::SwapLines(int r1, int r2) noexcept {
  assert(r1 >= 1 && r1 <= m_nRows && r2 >= 1 && r2 <= m_nRows);
  if (r1 == r2) return;
  // Stored rows are contiguous, so one range swap is enough; equal rows returned earlier because
  // swap_ranges must not be given overlapping ranges.
  std::swap_ranges(Elem(r1, 1), Elem(r1, 1) + m_nCols, Elem(r2, 1));
}

void VxMatrix::MultLine(int r, int first, double factor, int last) noexcept {
  if (last == -1) last = m_nCols;
  assert(r >= 1 && r <= m_nRows && (last < first || (first >= 1 && last <= m_nCols)));
  double* row = Elem(r, 1);
  for (int c = first; c <= last; ++c) row[c - 1] *= factor;
}

// The elimination step: target (2, 5), source (1, 3) and factor -2 give (0, -1). Starting at first
// lets a caller skip columns it has already dealt with.
void VxMatrix::AddLines(int target, int source, int first, double factor, int last) noexcept {
  if (last == -1) last = m_nCols;
  assert(target >= 1 && target <= m_nRows && source >= 1 && source <= m_nRows);
  assert(last < first || (first >= 1 && last <= m_nCols));
  double* t = Elem(target, 1);
  const double* s = Elem(source, 1);
  for (int c = first; c <= last; ++c) t[c - 1] += factor * s[c - 1];
}

VxMatrix& VxMatrix::operator+=(const VxMatrix& b) noexcept {
  assert(m_nRows == b.m_nRows && m_nCols == b.m_nCols);
  // The smaller element count bounds the loop, so mismatched operands stay within both arrays.
  const int n = std::min(m_nRows * m_nCols, b.m_nRows * b.m_nCols);
  for (int i = 0; i < n; ++i) m_pElem[i] += b.m_pElem[i];
  return *this;
}

VxMatrix& VxMatrix::operator-=(const VxMatrix& b) noexcept {
  assert(m_nRows == b.m_nRows && m_nCols == b.m_nCols);
  const int n = std::min(m_nRows * m_nCols, b.m_nRows * b.m_nCols);
  for (int i = 0; i < n; ++i) m_pElem[i] -= b.m_pElem[i];
  return *this;
}

VxMatrix VxMatrix::operator+(const VxMatrix& b) const {
  VxMatrix r(*this);
  r += b;
  return r;
}

VxMatrix VxMatrix::operator-(const VxMatrix& b) const {
  VxMatrix r(*this);
  r -= b;
  return r;
}

VxMatrix& VxMatrix::operator*=(double f) noexcept {
  const int n = m_nRows * m_nCols;
  for (int i = 0; i < n; ++i) m_pElem[i] *= f;
  return *this;
}

VxMatrix VxMatrix::operator*(double f) const {
  VxMatrix r(*this);
  r *= f;
  return r;
}

// One division and then multiplications; the last digit can differ from dividing each element, and
// a zero divisor yields infinities or NaN.
VxMatrix& VxMatrix::operator/=(double d) noexcept { return *this *= 1.0 / d; }

VxMatrix VxMatrix::operator/(double d) const {
  VxMatrix r(*this);
  r /= d;
  return r;
}

VxMatrix operator*(double f, const VxMatrix& m) { return m * f; }

VxMatrix VxMatrix::operator*(const VxMatrix& b) const {
  assert(b.m_nRows == m_nCols);
  const int inner = std::min(m_nCols, b.m_nRows);
  // The product goes into a separate matrix, so both operands may be the same object.
  VxMatrix r(m_nRows, b.m_nCols);
  for (int i = 0; i < m_nRows; ++i) {
    const double* a = m_pElem + i * m_nCols;
    double* out = r.m_pElem + i * b.m_nCols;
    for (int j = 0; j < b.m_nCols; ++j) {
      double s = 0.0;
      for (int k = 0; k < inner; ++k) s += a[k] * b.m_pElem[k * b.m_nCols + j];
      out[j] = s;
    }
  }
  return r;
}

VxMatrix& VxMatrix::operator*=(const VxMatrix& b) {
  assert(b.m_nRows == m_nCols && b.m_nCols == m_nCols);
  // The left operand is copied before the assignment replaces this matrix.
  const VxMatrix a(*this);
  // The product through a temporary copy; keeps this matrix's dimensions
  // for a square b, as callers expect.
  *this = a * b;
  return *this;
}

VxVector VxMatrix::operator*(const VxVector& v) const {
  assert(v.GetSize() >= m_nCols);
  // Elements of v beyond the column count are ignored.
  const int inner = std::min(m_nCols, v.GetSize());
  VxVector r(m_nRows);
  for (int i = 0; i < m_nRows; ++i) {
    const double* a = m_pElem + i * m_nCols;
    double s = 0.0;
    for (int k = 0; k < inner; ++k) s += a[k] * v.m_pElem[k];
    r.m_pElem[i] = s;
  }
  return r;
}

VxMatrix VxMatrix::Transpose() const {
  VxMatrix t(m_nCols, m_nRows);
  // The result has m_nRows columns, hence the stride: in a 2 x 3 matrix the element at r = 0, c =
  // 2 moves from index 2 to index 2 * 2 + 0 = 4.
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) t.m_pElem[c * m_nRows + r] = m_pElem[r * m_nCols + c];
  return t;
}
