/*
 * Turns a cross type, zoom and pixel position into strokes in window coordinates, without painting
 * anything. Make settles the centre and pen first, because the free space around the centre and
 * the circle radii both depend on the pen width. Type 5 leaves early with a centre and pen but no
 * strokes.
 */
#include "gui/images/VxCrossHair.h"

#include <algorithm>

namespace {

constexpr int kTickSpacing = 20;
constexpr int kShortTick = 4;
constexpr int kLongTick = 24;

// Ticks along both axes out from the centre, the first kTickSpacing from it;
// with alternate every second tick is long.
void AddTicks(VxCrossHairShape& s, QSize window, bool alternate) {
  const QPoint c = s.centre;
  // Odd i is long, so with alternate the tick 20 pixels out is short and the one at 40 long.
  const auto length = [alternate](int i) { return alternate && i % 2 == 1 ? kLongTick : kShortTick; };
  for (int i = 0, x = c.x() + kTickSpacing; x < window.width(); ++i, x += kTickSpacing)
    s.lines.emplace_back(x, c.y() - length(i), x, c.y() + length(i));
  for (int i = 0, x = c.x() - kTickSpacing; x >= 0; ++i, x -= kTickSpacing)
    s.lines.emplace_back(x, c.y() - length(i), x, c.y() + length(i));
  for (int i = 0, y = c.y() + kTickSpacing; y < window.height(); ++i, y += kTickSpacing)
    s.lines.emplace_back(c.x() - length(i), y, c.x() + length(i), y);
  for (int i = 0, y = c.y() - kTickSpacing; y >= 0; ++i, y -= kTickSpacing)
    s.lines.emplace_back(c.x() - length(i), y, c.x() + length(i), y);
}

// Each radius is cut to int before the next is derived: first 15 with factor 2.5 gives 15, 37, 92.
void AddCircles(VxCrossHairShape& s, int count, int first, double factor) {
  int r = first;
  for (int i = 0; i < count; ++i, r = int(r * factor)) s.radii.push_back(r);
}

}  // namespace

VxCrossHairShape VxCrossHairShape::Make(int type, int zoom, QPoint p, bool halfX, bool halfY, QSize window) {
  VxCrossHairShape s;
  const int b = zoom > 0 ? 1 << zoom : 1;
  const int half = b / 2;
  // At zoom 2 a source pixel is 4 wide, so p.x() 10 gives 42, its middle, or 44 with halfX.
  int cx = (halfX ? b : half) + b * p.x();
  int cy = (halfY ? b : half) + b * p.y();
  if (zoom < 0) {
    cx >>= -zoom;
    cy >>= -zoom;
  }
  s.centre = QPoint(cx, cy);
  if (type >= 1 && type <= 4)
    s.pen = VxCrossPen::DashDot;
  else if (type == 6 || type == 7)
    s.pen = VxCrossPen::Dash;
  s.penWidth = s.pen == VxCrossPen::Solid ? b : 1;
  if (type == kNone) return s;

  // The gap shrinks from 4 to 2 as pixels grow; at zoom 2 the solid cross gets 2 + 2 + 4 = 8 as
  // reach.
  const int gap = std::max(4 - half, 2);
  const int reach = gap + half + s.penWidth;  // how far the lines stop short of the centre
  if (type == 6) {
    AddCircles(s, 3, 3 * reach, 2.5);
    return s;
  }
  if (type == 7) {
    AddCircles(s, 10, 6 * reach, 1.5);
    return s;
  }
  s.lines.emplace_back(0, cy, cx - reach, cy);
  s.lines.emplace_back(window.width(), cy, cx + reach, cy);
  s.lines.emplace_back(cx, 0, cx, cy - reach);
  s.lines.emplace_back(cx, window.height(), cx, cy + reach);
  if (type == 2) AddTicks(s, window, false);
  if (type == 3) AddTicks(s, window, true);
  return s;
}
