#pragma once
// An overlay painter that records what it is asked to draw, for tests of the
// overlay drawers without a window.

#include "gui/images/overlays/VxOverlayPainter.h"

#include <string>
#include <vector>

struct VxRecordedFigure {
  enum Kind { Line, Polyline, Ellipse, Rectangle, Dot, Text, Polygon };
  Kind kind;
  COLORREF colour;                    // pen colour, or the text's colour
  int width;                          // pen width (0 for text)
  std::vector<VxDevicePoint> points;  // line: a, b; ellipse/rectangle: top-left, bottom-right
  std::string text;
  bool smallFont = false;
  COLORREF fill = 0;  // polygon: the brush colour
};

class VxRecordingPainter : public VxOverlayPainter {
 public:
  explicit VxRecordingPainter(bool printing = false, int textHeight = 40)
      : m_bPrinting(printing), m_nTextHeight(textHeight) {}

  void SetPen(COLORREF colour, int width) override {
    m_Colour = colour;
    m_Width = width;
  }
  void Line(VxDevicePoint a, VxDevicePoint b) override { Add(VxRecordedFigure::Line, {a, b}); }
  void Polyline(const std::vector<VxDevicePoint>& points) override { Add(VxRecordedFigure::Polyline, points); }
  void Polygon(const std::vector<VxDevicePoint>& points, COLORREF fill) override {
    Add(VxRecordedFigure::Polygon, points);
    figures.back().fill = fill;
  }
  void Ellipse(int l, int t, int r, int b) override { Add(VxRecordedFigure::Ellipse, {{l, t}, {r, b}}); }
  void Rectangle(int l, int t, int r, int b) override { Add(VxRecordedFigure::Rectangle, {{l, t}, {r, b}}); }
  void Dot(VxDevicePoint p) override { Add(VxRecordedFigure::Dot, {p}); }
  void Text(VxDevicePoint p, const std::string& text, COLORREF colour, bool smallFont) override {
    figures.push_back({VxRecordedFigure::Text, colour, 0, {p}, text, smallFont});
  }
  bool IsPrinting() const override { return m_bPrinting; }
  int TextHeight(const std::string&) const override { return m_nTextHeight; }

  // The recorded figures of one kind, in order.
  std::vector<VxRecordedFigure> Of(VxRecordedFigure::Kind kind) const {
    std::vector<VxRecordedFigure> out;
    for (const VxRecordedFigure& f : figures) {
      if (f.kind == kind) out.push_back(f);
    }
    return out;
  }

  std::vector<VxRecordedFigure> figures;

 private:
  void Add(VxRecordedFigure::Kind kind, std::vector<VxDevicePoint> points) {
    figures.push_back({kind, m_Colour, m_Width, std::move(points), {}, false});
  }

  bool m_bPrinting;
  int m_nTextHeight;
  COLORREF m_Colour = 0;
  int m_Width = 1;
};
