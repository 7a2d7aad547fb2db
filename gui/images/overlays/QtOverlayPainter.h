#pragma once
// The overlay painter over a QPainter (a view's paint, the magnifier, a
// printed page). Pens are solid with round caps, so a line of length zero
// leaves a dot as wide as the pen; figures other than polygons are not
// filled; drawing is not
// antialiased.

#include "gui/images/overlays/VxOverlayPainter.h"

class QPainter;

class QtOverlayPainter : public VxOverlayPainter {
 public:
  // printing: the painter draws a printed page.
  explicit QtOverlayPainter(QPainter& painter, bool printing = false);
  ~QtOverlayPainter() override;

  void SetPen(COLORREF colour, int width) override;
  void Line(VxDevicePoint a, VxDevicePoint b) override;
  void Polyline(const std::vector<VxDevicePoint>& points) override;
  void Polygon(const std::vector<VxDevicePoint>& points, COLORREF fill) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Dot(VxDevicePoint p) override;
  void Text(VxDevicePoint p, const std::string& text, COLORREF colour, bool smallFont) override;
  bool IsPrinting() const override { return m_bPrinting; }
  int TextHeight(const std::string& text) const override;

 private:
  QPainter& m_Painter;
  bool m_bPrinting;
};
