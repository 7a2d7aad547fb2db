#pragma once
// CWindowInfo: the size of a scene's window in device pixels and the
// conversions of mouse positions into normalised and OpenGL window
// coordinates. The size starts at 1 x 1, so nothing divides by zero before
// the first resize.

#include <QPoint>

class CWindowInfo {
 public:
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  // Width / height.
  double GetAspect() const { return m_Aspect; }

 protected:
  void SetSizeAspect(int width, int height);
  // The window mapped onto [-1, 1] in both directions, y pointing up.
  void GetNormPos(const QPoint& p, double& x, double& y) const;
  // The position with y counted from the bottom, as OpenGL counts it.
  QPoint GetWndPos(const QPoint& p) const { return {p.x(), m_Height - p.y()}; }

  double m_Aspect = 1.0;
  int m_Width = 1;
  int m_Height = 1;
};
