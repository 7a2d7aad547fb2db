/*
 * Collects planar extents in doubles and in ints and answers containment and overlap questions on
 * them. Both classes start from sentinels that give way to ordinary coordinates, so growing a box
 * needs no special case for the first point. The box overlaps of both classes go through one
 * per-axis helper working on doubles. Integer sizes and adjustments are computed in 64 bits and
 * clamped on the way back.
 */
#include "core/geometry/VxBoundingBox2d.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------- doubles

VxBoundingBox2d::VxBoundingBox2d(double x1, double y1, double x2, double y2)
    : m_xMin(std::min(x1, x2)), m_yMin(std::min(y1, y2)), m_xMax(std::max(x1, x2)), m_yMax(std::max(y1, y2)) {}

void VxBoundingBox2d::Init() {
  m_xMin = m_yMin = kEmptyMin;
  m_xMax = m_yMax = kEmptyMax;
}

bool VxBoundingBox2d::IsValid() const {
  return !(m_xMin == kEmptyMin || m_yMin == kEmptyMin || m_xMax == kEmptyMax || m_yMax == kEmptyMax);
}

void VxBoundingBox2d::Update(double x, double y) {
  // Minimum and maximum are tested independently because the first point has to replace both: x =
  // 5 turns an empty axis into [5, 5]. A NaN coordinate fails the comparisons and leaves the
  // bounds alone.
  if (x < m_xMin) m_xMin = x;
  if (x > m_xMax) m_xMax = x;
  if (y < m_yMin) m_yMin = y;
  if (y > m_yMax) m_yMax = y;
}

void VxBoundingBox2d::Adjust(double dxMin, double dxMax, double dyMin, double dyMax) {
  // Growing takes a negative dxMin and a positive dxMax: [2, 8] with -1 and 1 becomes [1, 9].
  // Nothing is sorted afterwards, so a minimum can end above its maximum.
  m_xMin += dxMin;
  m_xMax += dxMax;
  m_yMin += dyMin;
  m_yMax += dyMax;
}

bool VxBoundingBox2d::Overlap(double x, double y, bool inclusive) const {
  if (inclusive) return m_xMin <= x && x <= m_xMax && m_yMin <= y && y <= m_yMax;
  // A box of zero width or height contains no point under the strict test.
  return m_xMin < x && x < m_xMax && m_yMin < y && y < m_yMax;
}

// One axis of the box overlap: [aMin, aMax] against [bMin, bMax].
static bool AxisOverlap(double aMin, double aMax, double bMin, double bMax, bool inclusive) {
  // The interval that starts later must start before the other one ends. [0, 5] and [5, 9] compare
  // 5 with 5, which passes only when inclusive.
  if (bMin >= aMin) return inclusive ? aMax >= bMin : aMax > bMin;
  return inclusive ? bMax >= aMin : bMax > aMin;
}

bool VxBoundingBox2d::Overlap(const VxBoundingBox2d& o, bool inclusive) const {
  return AxisOverlap(m_xMin, m_xMax, o.m_xMin, o.m_xMax, inclusive) &&
         AxisOverlap(m_yMin, m_yMax, o.m_yMin, o.m_yMax, inclusive);
}

void VxBoundingBox2d::DbgPrintf(const char* format, ...) const {
  char buffer[1500];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
}

// ---------------------------------------------------------------- ints

static int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

VxIntBoundingBox2d::VxIntBoundingBox2d(int x1, int y1, int x2, int y2)
    : m_xMin(std::min(x1, x2)), m_yMin(std::min(y1, y2)), m_xMax(std::max(x1, x2)), m_yMax(std::max(y1, y2)) {}

void VxIntBoundingBox2d::Reset() {
  m_xMin = m_yMin = kEmptyMin;
  m_xMax = m_yMax = kEmptyMax;
}

bool VxIntBoundingBox2d::IsValid() const {
  return !(m_xMin == kEmptyMin || m_yMin == kEmptyMin || m_xMax == kEmptyMax || m_yMax == kEmptyMax);
}

// From -2000000000 to 2000000000 the difference is 4000000000, which is returned as INT_MAX.
int VxIntBoundingBox2d::GetWidth() const { return ClampToInt(std::int64_t(m_xMax) - m_xMin); }
int VxIntBoundingBox2d::GetHeight() const { return ClampToInt(std::int64_t(m_yMax) - m_yMin); }

void VxIntBoundingBox2d::Update(int x, int y) {
  if (x < m_xMin) m_xMin = x;
  if (x > m_xMax) m_xMax = x;
  if (y < m_yMin) m_yMin = y;
  if (y > m_yMax) m_yMax = y;
}

void VxIntBoundingBox2d::Adjust(int dxMin, int dxMax, int dyMin, int dyMax) {
  // The sum is formed in 64 bits before clamping, because signed int overflow would be undefined
  // behaviour.
  m_xMin = ClampToInt(std::int64_t(m_xMin) + dxMin);
  m_xMax = ClampToInt(std::int64_t(m_xMax) + dxMax);
  m_yMin = ClampToInt(std::int64_t(m_yMin) + dyMin);
  m_yMax = ClampToInt(std::int64_t(m_yMax) + dyMax);
}

bool VxIntBoundingBox2d::Overlap(int x, int y, bool inclusive) const {
  if (inclusive) return m_xMin <= x && x <= m_xMax && m_yMin <= y && y <= m_yMax;
  return m_xMin < x && x < m_xMax && m_yMin < y && y < m_yMax;
}

bool VxIntBoundingBox2d::Overlap(const VxIntBoundingBox2d& o, bool inclusive) const {
  return AxisOverlap(m_xMin, m_xMax, o.m_xMin, o.m_xMax, inclusive) &&
         AxisOverlap(m_yMin, m_yMax, o.m_yMin, o.m_yMax, inclusive);
}

void VxIntBoundingBox2d::DbgPrintf(const char* format, ...) const {
  char buffer[1500];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
}
