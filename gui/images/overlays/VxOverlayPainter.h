#pragma once
// The drawing surface of the photo overlays. Every overlay drawer takes a
// painter, the overlay matrix (image pixels, y upwards, to device
// coordinates) and the photo. Device coordinates are whole pixels with the
// origin at the top-left. Colours are COLORREF values (0x00BBGGRR); only
// the Qt painter turns them into Qt colours.
//
// Drawing happens only inside a paint (of a view, the magnifier or a printed
// page); nothing draws with XOR or outside a paint.

#include "mfcutil/gdi/VxColorRef.h"

#include <string>
#include <vector>

struct VxDevicePoint {
  int x = 0;
  int y = 0;
  bool operator==(const VxDevicePoint&) const = default;
};

class VxOverlayPainter {
 public:
  virtual ~VxOverlayPainter();

  // The solid pen of the following figures: colour and width in device
  // pixels (at least 1).
  virtual void SetPen(COLORREF colour, int width) = 0;
  // A line from a to b; b itself is left out, as with a device line.
  virtual void Line(VxDevicePoint a, VxDevicePoint b) = 0;
  // Joined lines through the points in order.
  virtual void Polyline(const std::vector<VxDevicePoint>& points) = 0;
  // The polygon through the points (closed back to the first), filled with
  // a solid brush in fill and outlined with the pen.
  virtual void Polygon(const std::vector<VxDevicePoint>& points, COLORREF fill) = 0;
  // The outline of the ellipse in the box (left, top) - (right, bottom).
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // The outline of the rectangle (left, top) - (right, bottom).
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // A dot as wide as the pen at p (a line of length zero).
  virtual void Dot(VxDevicePoint p) = 0;
  // Text on a transparent background with its top-left corner at p; with
  // smallFont in "arial" of 12 pixels, else in the surface's own font.
  virtual void Text(VxDevicePoint p, const std::string& text, COLORREF colour, bool smallFont) = 0;

  // True while a page is printed: symbols take their size from the text
  // height of the printer's font and line pens are doubled.
  virtual bool IsPrinting() const = 0;
  // The height in device pixels of text in the surface's own font.
  virtual int TextHeight(const std::string& text) const = 0;
};
