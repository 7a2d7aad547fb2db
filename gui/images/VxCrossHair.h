#pragma once
// The eight cross hairs of the magnifier as geometry: pen, the four lines
// from the window edges toward the centre, circles and ticks. The window
// strokes what this returns with the cross-hair colour.
//
// 0 solid lines as wide as a magnified pixel, 1 and 4 dash-dot lines,
// 2 dash-dot lines with short ticks every 20 pixels, 3 with ticks
// alternating short and long, 5 nothing, 6 three and 7 ten dashed circles.

#include <QLine>
#include <QPoint>
#include <QSize>

#include <vector>

enum class VxCrossPen { Solid, DashDot, Dash };

struct VxCrossHairShape {
  QPoint centre;
  VxCrossPen pen = VxCrossPen::Solid;
  int penWidth = 1;
  std::vector<QLine> lines;  // edge lines and ticks
  std::vector<int> radii;    // circles around the centre

  static constexpr int kTypes = 8;
  static constexpr int kNone = 5;
  static int Next(int type) { return (type + 1) % kTypes; }

  // The cross of type at source pixel p (relative to the shown region's
  // corner) at zoom z in a window of the given size; halfX / halfY put the
  // centre on the pixel's right / lower edge (a position ending in .5).
  static VxCrossHairShape Make(int type, int zoom, QPoint p, bool halfX, bool halfY, QSize window);
};
