/*
 * Snaps a line to the coordinate axis it follows most closely.
 */
#include "core/geometry/VxCadOrthoLine.h"

#include <cmath>

VxCadOrthoLine::VxCadOrthoLine(const VxPoint3d& start, VxPoint3d& second)
    : m_End(second), m_Start(start), m_Second(second) {
  const VxVector3d d = second - start;
  if (!(d.Norm() > 0.0)) return;
  m_bValid = true;
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  // From (0, 0, 0) to (3, -4, 1) the y axis wins by absolute value, and the end is (0, -4, 0).
  if (ax >= ay && ax >= az) {
    m_End.y = start.y;
    m_End.z = start.z;
  } else if (ay >= az) {
    m_End.x = start.x;
    m_End.z = start.z;
  } else {
    m_End.x = start.x;
    m_End.y = start.y;
  }
}
