/*
 * Holds the out-of-line parts of the 3D value types: angle reduction, a planar turn test and the
 * running centroid. The centroid stores a mean and a count, and each update rebuilds the sum from
 * them.
 */
#include "core/geometry/VxPoint3d.h"

#include <cmath>
#include <cstdarg>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"

double NormAngle(const double& angle) {
  constexpr double kTwoPi = 6.283185307179586;
  // Beyond this many turns the step-by-step reduction would take long (or,
  // for huge angles, never end): reduce by the exact remainder first.
  constexpr double kStepLimit = 8 * kTwoPi;
  double a = angle;
  if (!std::isfinite(a)) return a;
  // The remainder keeps the sign of a, so the loops below are still needed: -100 becomes about
  // -5.752, then about 0.531.
  if (std::fabs(a) > kStepLimit) a = std::fmod(a, kTwoPi);
  while (a < 0.0) a += kTwoPi;
  while (a > kTwoPi) a -= kTwoPi;
  return a;
}

int CounterClockwise(const VxPoint3d& p0, const VxPoint3d& p1, const VxPoint3d& p2) noexcept {
  const double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
  const double dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
  if (dx1 * dy2 > dy1 * dx2) return 1;
  if (dx1 * dy2 < dy1 * dx2) return -1;
  if (dx1 * dx2 < 0.0 || dy1 * dy2 < 0.0) return -1;
  // Reached only when p1 and p2 are not on opposite sides of p0. With p0 = (0, 0), p1 = (1, 0) and
  // p2 = (3, 0), 1 < 9 gives 1; swapping p1 and p2 gives 0.
  if (dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2) return 1;
  return 0;
}

VxCenterPoint3d& VxCenterPoint3d::Add(double x, double y, double z) noexcept {
  const double n = m_iCount;
  const double n1 = n + 1.0;
  // n * m_x restores the sum: mean 2 of 3 points plus 6 gives (6 + 6) / 4 = 3. With count 0 the
  // old position drops out.
  m_x = (n * m_x + x) / n1;
  m_y = (n * m_y + y) / n1;
  m_z = (n * m_z + z) / n1;
  ++m_iCount;
  return *this;
}

VxCenterPoint3d& VxCenterPoint3d::Subtract(double x, double y, double z) noexcept {
  // Removing the last point would divide by 0, hence the reset.
  if (m_iCount > 1) {
    const double n = m_iCount;
    const double n1 = n - 1.0;
    m_x = (n * m_x - x) / n1;
    m_y = (n * m_y - y) / n1;
    m_z = (n * m_z - z) / n1;
    --m_iCount;
  } else {
    Reset(0.0, 0.0, 0.0);
  }
  return *this;
}

VxCenterPoint3d& VxCenterPoint3d::Add(const VxCenterPoint3d& other) noexcept {
  const double a = m_iCount;
  const double b = other.m_iCount;
  // Two empty accumulators would give 0 / 0; the divisor 1 yields a mean of 0 instead.
  const double sum = (a + b == 0.0) ? 1.0 : a + b;
  m_x = (a * m_x + b * other.m_x) / sum;
  m_y = (a * m_y + b * other.m_y) / sum;
  m_z = (a * m_z + b * other.m_z) / sum;
  m_iCount += other.m_iCount;
  return *this;
}

void VxCenterPoint3d::DbgPrintf(const char* format, ...) const {
  if (!VxIsDebugOutputActive()) return;
  if (format) {
    va_list args;
    va_start(args, format);
    const std::string text = VxVFormatTextLimited(1500, format, args);
    va_end(args);
    if (!text.empty()) VxOutputDebugString(text.c_str());
  }
  dbgprintf("m_iCount: %d, m_x %f, m_y %f, m_z %f", m_iCount, m_x, m_y, m_z);
}
