#pragma once
// The geometry of the thumbnail strip, apart from its widgets: cells of
// thumbnail size + 4 laid out in lines (a line takes one more cell when at
// least 80 % of it fits), the scroll ranges of the excess, the scroll steps,
// and where a button draws the marker of a point of its photo.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

struct VxStripLayout {
  std::vector<QPoint> positions;  // top-left corner of each button, in order
  int rows = 0;
};

// The range and page of a scroll bar that has something to scroll.
struct VxStripScrollRange {
  int maximum = 0;
  int page = 0;
  bool operator==(const VxStripScrollRange&) const = default;
};

class VxThumbnailStripGeometry {
 public:
  static constexpr int kSpacing = 4;
  static constexpr int kLineStep = 1;
  static constexpr int kPageStep = 20;
  static constexpr int kMarkerRadius = 8;
  static constexpr int kMaxMarkerThumbnail = 128;

  // Whole cells of one row of the client width (at least 0).
  static int ButtonsPerRow(int clientWidth, int thumbnailWidth);
  // The positions of count buttons with the strip's scroll offsets (minus
  // the scroll positions).
  static VxStripLayout Layout(int count, int clientWidth, QSize thumbnail, QPoint offset);

  // The horizontal bar for count buttons, perRow of them in a row; nullopt
  // when nothing sticks out (the bar is then left as it is).
  static std::optional<VxStripScrollRange> HorizontalRange(QSize client, QSize thumbnail, int perRow, int count);
  static std::optional<VxStripScrollRange> VerticalRange(QSize client, QSize thumbnail, int rows);
  // The vertical position change of a wheel turn: five positions per notch,
  // a part notch does nothing.
  static int WheelScroll(int angleDelta);

  // The thumbnail size the marker is placed on: halved until both sides are
  // at most 128.
  static QSize MarkerThumbnailSize(QSize thumbnail);
  // The marker of a point (image pixels, y upwards) of a photo whose
  // digitizing region has the given size, in a button of the given
  // rectangle showing a thumbnail of the given size.
  static QPoint MarkerPosition(const QRect& button, QSize thumbnail, QSizeF region, QPointF mark);
  // The mouse is on the marker within 8 pixels (squared distance below 64).
  static bool IsOnMarker(QPoint mouse, QPoint marker);
};
