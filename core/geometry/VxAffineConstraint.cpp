/*
 * Turns knowledge about angles and length ratios into circles in the (alpha, beta) plane, each
 * constructor computing centre and radius from the inverse slopes of GetK or directly from the
 * segment components. A constructor sets m_bValid after the circle is filled in, then passes it to
 * the trace. The trace switch is one atomic flag shared by the whole process.
 */
#include "core/geometry/VxAffineConstraint.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/base/VxDiagDir.h"

namespace {

std::atomic<bool> g_bTrace{false};

void AppendNumber(std::string& line, double v) {
  // Fixed notation of the largest double takes 309 digits before the point; with sign, point and 8
  // decimals that is 319 characters, so 400 suffice.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 8);
  line.append(buf, res.ptr);
}

}  // namespace

void VxAffineTraceLine(const char* fileName, const double* values, int count) {
  if (!g_bTrace.load(std::memory_order_relaxed)) return;
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i) line += ' ';
    AppendNumber(line, values[i]);
  }
  line += '\n';
  std::FILE* f = std::fopen(VxGetDiagFilePath(fileName).c_str(), "a");
  if (!f) return;
  std::fputs(line.c_str(), f);
  std::fclose(f);
}

void VxAffineConstraint::SetDbgTrace(bool on) { g_bTrace.store(on, std::memory_order_relaxed); }

bool VxAffineConstraint::IsDbgTrace() { return g_bTrace.load(std::memory_order_relaxed); }

double VxAffineConstraint::GetK(const VxVector3d& v) {
  if (v.x == 0.0) return std::numeric_limits<double>::lowest();
  return -v.y / v.x;
}

void VxAffineConstraint::WriteDbgLog(const char* /*name*/) const {
  const double values[3] = {m_dCa, m_dCb, m_dR};
  VxAffineTraceLine("AffinConstraint.txt", values, 3);
}

VxKnownAngleConstraint::VxKnownAngleConstraint(const VxVector3d& la, const VxVector3d& lb, double angle) {
  // Both tan and sin would be zero divisors at angle 0.
  if (angle == 0.0) return;
  const double ka = GetK(la), kb = GetK(lb);
  // Example: la = (1, -1) and lb = (1, 1) give ka = 1 and kb = -1; with angle pi / 2 the centre is
  // about (0, 0) and the radius 1.
  m_dCa = (ka + kb) / 2.0;
  m_dCb = (ka - kb) / (2.0 * std::tan(angle));
  m_dR = std::fabs((ka - kb) / (2.0 * std::sin(angle)));
  m_bValid = true;
  WriteDbgLog("VxKnownAngleConstraint");
}

VxUnknownAngleConstraint::VxUnknownAngleConstraint(const VxVector3d& la, const VxVector3d& lb, const VxVector3d& lc,
                                                   const VxVector3d& ld) {
  const double ka = GetK(la), kb = GetK(lb), kc = GetK(lc), kd = GetK(ld);
  const double q = ka - kb - kc + kd;
  m_dCa = (kd * ka - kc * kb) / q;
  m_dCb = 0.0;
  // Example: ka = 1, kb = -1, kc = 2, kd = -0.5 give q = -0.5, centre -3 and radius sqrt(10). Both
  // pairs are perpendicular in the undistorted plane, and the circle indeed passes through (0, 1).
  m_dR = std::sqrt(std::fabs((ka * kb - kc * kd) * (ka - kb) / q + m_dCa * m_dCa - ka * kb));
  m_bValid = true;
  WriteDbgLog("VxUnknownAngleConstraint");
}

VxLenghtRatioConstraint::VxLenghtRatioConstraint(const VxVector3d& d1, const VxVector3d& d2, double s) {
  const double x1 = d1.x, y1 = d1.y, x2 = d2.x, y2 = d2.y;
  // Example: d1 = (0, 2), d2 = (1, 0) and s = 2 give D = 4, centre 0 and radius 1.
  const double D = y1 * y1 - s * s * y2 * y2;
  m_dCa = (x1 * y1 - s * s * x2 * y2) / D;
  m_dCb = 0.0;
  m_dR = std::fabs(s * (x2 * y1 - y2 * x1) / D);
  m_bValid = true;
  WriteDbgLog("VxLenghtRatioConstraint");
}
