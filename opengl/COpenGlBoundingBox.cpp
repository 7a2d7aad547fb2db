/*
 * Feeds the same points to the box and to the running mean, and skips a point with a NaN or
 * infinite coordinate entirely, since it would spoil the mean for good.
 */
#include "opengl/COpenGlBoundingBox.h"

#include <cmath>

void COpenGlBoundingBox::GlInitCenterBound() {
  m_BoundingBox.Reset();
  m_CenterPoint.Reset(0.0, 0.0, 0.0);
}

void COpenGlBoundingBox::GlAddCenterBound(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  m_BoundingBox.Update(x, y, z);
  m_CenterPoint.Add(x, y, z);
}

void COpenGlBoundingBox::GlSubtractCenterBound(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  m_CenterPoint.Subtract(x, y, z);
}
