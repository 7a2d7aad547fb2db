/*
 * Keeps a run-time sized row of doubles either in a small buffer inside the object or in a heap
 * array, and does element-wise arithmetic on it. The element pointer refers either to the object's
 * own buffer or to an owned heap array, and comparing it with the buffer decides whether anything
 * is freed. Constructors therefore set the pointer before Allocate runs, and moves never take over
 * another object's inline address.
 */
#include "core/geometry/VxVector.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "core/model/VxPoint.h"

// Storage for n elements (contents unspecified): inline up to kInline, else a
// heap array of exactly n. An existing heap array of the same count is kept.
void VxVector::Allocate(int n) {
  assert(n >= 0);
  if (n < 0) n = 0;
  if (n > kInline) {
    // The count still holds the old size here, which is how a heap array of the right length is
    // recognised; it is updated last.
    if (m_pElem == m_aInline || m_nCount != n) {
      // Allocated before the old array is freed, so a throwing new leaves the vector as it was.
      double* p = new double[static_cast<std::size_t>(n)];
      if (m_pElem != m_aInline) delete[] m_pElem;
      m_pElem = p;
    }
  } else if (m_pElem != m_aInline) {
    delete[] m_pElem;
    m_pElem = m_aInline;
  }
  m_nCount = n;
}

void VxVector::Resize(int n) {
  // Allocate may keep an array with its old values, so the zeros have to be written afterwards.
  Allocate(n);
  Clear();
}

VxVector::VxVector() noexcept : m_pElem(m_aInline), m_aInline{}, m_nCount(0) {}

VxVector::VxVector(int n) : m_pElem(m_aInline), m_aInline{}, m_nCount(0) { Resize(n); }

VxVector::VxVector(double x, double y, double z) noexcept : m_pElem(m_aInline), m_aInline{x, y, z, 0}, m_nCount(3) {}

VxVector::VxVector(double x, double y, double z, double w) noexcept
    : m_pElem(m_aInline), m_aInline{x, y, z, w}, m_nCount(4) {}

VxVector::VxVector(const VxPoint& p, eVxVectorType t) : m_pElem(m_aInline), m_aInline{}, m_nCount(3) {
  m_aInline[0] = p.X;
  m_aInline[1] = p.Y;
  switch (t) {
    case eVxVec2dDirection: m_aInline[2] = 0.0; break;
    case eVxVec2dPoint: m_aInline[2] = 1.0; break;
    // The fourth element starts as 0 here, whereas ChangeType appends 1.
    case eVxVec3dHomogeneous:
      m_aInline[2] = p.Z;
      m_aInline[3] = 0.0;
      m_nCount = 4;
      break;
    default: m_aInline[2] = p.Z; break;
  }
}

// Starts as an empty inline vector, because Allocate reads both the pointer and the count.
VxVector::VxVector(const VxVector& other) : m_pElem(m_aInline), m_nCount(0) {
  Allocate(other.m_nCount);
  std::memcpy(m_pElem, other.m_pElem, sizeof(double) * static_cast<std::size_t>(m_nCount));
}

// A heap array changes owner by pointer, while inline elements must be copied because they live
// inside the source. Either way the source ends as an empty inline vector that can be destroyed or
// assigned again.
VxVector::VxVector(VxVector&& other) noexcept : m_pElem(m_aInline), m_nCount(other.m_nCount) {
  if (other.m_pElem != other.m_aInline) {
    m_pElem = other.m_pElem;
    other.m_pElem = other.m_aInline;
  } else {
    std::memcpy(m_aInline, other.m_aInline, sizeof m_aInline);
  }
  other.m_nCount = 0;
}

VxVector::~VxVector() {
  if (m_pElem != m_aInline) delete[] m_pElem;
}

VxVector& VxVector::operator=(const VxVector& other) {
  if (this != &other) {
    Allocate(other.m_nCount);
    std::memcpy(m_pElem, other.m_pElem, sizeof(double) * static_cast<std::size_t>(m_nCount));
  }
  return *this;
}

VxVector& VxVector::operator=(VxVector&& other) noexcept {
  // Without this test a self-move would free its own heap array or end with count 0.
  if (this == &other) return *this;
  if (other.m_pElem != other.m_aInline) {
    if (m_pElem != m_aInline) delete[] m_pElem;
    m_pElem = other.m_pElem;
    other.m_pElem = other.m_aInline;
    m_nCount = other.m_nCount;
  } else {
    Allocate(other.m_nCount);  // inline count: never allocates
    std::memcpy(m_pElem, other.m_aInline, sizeof(double) * static_cast<std::size_t>(m_nCount));
  }
  other.m_nCount = 0;
  return *this;
}

void VxVector::ChangeType(eVxVectorType t) {
  if (m_nCount == 3 && t == eVxVec3dHomogeneous) {
    const double x = m_pElem[0], y = m_pElem[1], z = m_pElem[2];
    Allocate(4);
    m_pElem[0] = x;
    m_pElem[1] = y;
    m_pElem[2] = z;
    m_pElem[3] = 1.0;
  } else if (m_nCount == 4 && t != eVxVec3dHomogeneous) {
    // Both counts fit inline, so the first three elements stay in place and the fourth is dropped
    // without dividing by it: (2, 3, 4, 2) becomes (2, 3, 1) for type 1 and (2, 3, 4) for type 2.
    Allocate(3);
    if (t == eVxVec2dDirection)
      m_pElem[2] = 0.0;
    else if (t == eVxVec2dPoint)
      m_pElem[2] = 1.0;
  }
}

void VxVector::Clear() noexcept { std::fill(m_pElem, m_pElem + m_nCount, 0.0); }

void VxVector::SetElem(int i, double value) noexcept {
  assert(i >= 1 && i <= m_nCount);
  m_pElem[i - 1] = value;
}

double VxVector::GetElem(int i) const noexcept {
  assert(i >= 1 && i <= m_nCount);
  return m_pElem[i - 1];
}

double& VxVector::operator[](int i) noexcept {
  assert(i >= 1 && i <= m_nCount);
  return m_pElem[i - 1];
}

double VxVector::operator[](int i) const noexcept {
  assert(i >= 1 && i <= m_nCount);
  return m_pElem[i - 1];
}

// There is no tolerance: a vector holding a NaN differs even from itself, 0.0 equals -0.0, and two
// empty vectors are equal.
int VxVector::operator==(const VxVector& b) const noexcept {
  if (m_nCount != b.m_nCount) return 0;
  for (int i = 0; i < m_nCount; ++i)
    if (!(m_pElem[i] == b.m_pElem[i])) return 0;
  return 1;
}

int VxVector::operator!=(const VxVector& b) const noexcept { return *this == b ? 0 : 1; }

VxVector& VxVector::operator+=(const VxVector& b) noexcept {
  assert(m_nCount == b.m_nCount);
  // With assertions compiled out, the shorter count keeps the loop inside both arrays.
  const int n = std::min(m_nCount, b.m_nCount);
  for (int i = 0; i < n; ++i) m_pElem[i] += b.m_pElem[i];
  return *this;
}

VxVector& VxVector::operator-=(const VxVector& b) noexcept {
  assert(m_nCount == b.m_nCount);
  const int n = std::min(m_nCount, b.m_nCount);
  for (int i = 0; i < n; ++i) m_pElem[i] -= b.m_pElem[i];
  return *this;
}

VxVector VxVector::operator+(const VxVector& b) const {
  VxVector r(*this);
  r += b;
  return r;
}

VxVector VxVector::operator-(const VxVector& b) const {
  VxVector r(*this);
  r -= b;
  return r;
}

VxVector& VxVector::operator*=(double f) noexcept {
  for (int i = 0; i < m_nCount; ++i) m_pElem[i] *= f;
  return *this;
}

VxVector VxVector::operator*(double f) const {
  VxVector r(*this);
  r *= f;
  return r;
}

// Scaling by the reciprocal can differ from a true division in the last digit.
VxVector& VxVector::operator/=(double d) noexcept { return *this *= 1.0 / d; }

VxVector VxVector::operator/(double d) const {
  VxVector r(*this);
  r /= d;
  return r;
}

VxVector operator*(double f, const VxVector& v) { return v * f; }

double VxVector::operator*(const VxVector& b) const noexcept {
  // Callers may dot a homogeneous 4-vector with a 3-vector (the first three
  // elements count); a b longer than this is a caller error.
  assert(b.m_nCount <= m_nCount);
  const int n = std::min(m_nCount, b.m_nCount);
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += m_pElem[i] * b.m_pElem[i];
  return s;
}

VxVector VxVector::operator%(const VxVector& b) const noexcept {
  assert(m_nCount >= 3 && b.m_nCount >= 3);
  // In builds without assertions, operands that are too short give the zero vector instead of
  // reading past their count.
  if (m_nCount < 3 || b.m_nCount < 3) return VxVector(0.0, 0.0, 0.0);
  const double* a = m_pElem;
  const double* c = b.m_pElem;
  return VxVector(a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]);
}

// Every element counts, a homogeneous fourth one too: (2, 2, 1, 4) has length 5, not 3.
double VxVector::Abs() const noexcept {
  double s = 0.0;
  for (int i = 0; i < m_nCount; ++i) s += m_pElem[i] * m_pElem[i];
  return std::sqrt(s);
}

// The length is taken before any element changes: (3, 0, 4) has length 5 and becomes (0.6, 0,
// 0.8).
VxVector& VxVector::Normalize() noexcept { return *this *= 1.0 / Abs(); }

// A NaN length fails both comparisons and gives false.
bool VxVector::IsNormalized(double tol) const noexcept {
  const double a = Abs();
  return 1.0 - tol <= a && a <= 1.0 + tol;
}
