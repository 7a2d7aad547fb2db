/*
 * Stores the window size with its aspect ratio and maps pixels to [-1, 1], flipping y: in a height
 * of 200, y = 50 gives 0.5.
 */
#include "opengl/CWindowInfo.h"

void CWindowInfo::SetSizeAspect(int width, int height) {
  m_Width = width;
  m_Height = height;
  m_Aspect = static_cast<double>(width) / height;
}

void CWindowInfo::GetNormPos(const QPoint& p, double& x, double& y) const {
  const double w = m_Width;
  const double h = m_Height;
  x = (2.0 * p.x() - w) / w;
  y = (2.0 * (h - p.y()) - h) / h;
}
