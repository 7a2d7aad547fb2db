/*
 * Computes button positions, scroll ranges and marker places of the thumbnail strip from sizes
 * alone, without any state.
 */
#include "gui/images/VxThumbnailStripGeometry.h"

#include <algorithm>

int VxThumbnailStripGeometry::ButtonsPerRow(int clientWidth, int thumbnailWidth) {
  // A width of 400 with thumbnails of 96 gives 400 / 100 = 4. Only whole cells count here, while
  // Layout may place one more.
  return std::max(0, clientWidth) / (thumbnailWidth + kSpacing);
}

VxStripLayout VxThumbnailStripGeometry::Layout(int count, int clientWidth, QSize thumbnail, QPoint offset) {
  VxStripLayout layout;
  const int cellWidth = thumbnail.width() + kSpacing;
  int x = 0, y = 0;
  for (int i = 0; i < count; ++i) {
    if (x == 0) ++layout.rows;
    layout.positions.emplace_back(x + offset.x() + kSpacing, y + offset.y() + kSpacing);
    x += cellWidth;
    // Wraps when less than 80 % of a cell is left. With cells of 100 and a client width of 385, 85
    // remain after three cells and a fourth is placed; at 370 only 70 remain and the line ends.
    if (cellWidth * 0.8 > clientWidth - x) {
      x = 0;
      y += thumbnail.height() + kSpacing;
    }
  }
  return layout;
}

namespace {
std::optional<VxStripScrollRange> RangeOfExcess(int excess) {
  // An excess up to 4 needs no bar. An excess of 46 gives maximum 75 and page 15, which differ by
  // the excess plus 14.
  if (excess <= 4) return std::nullopt;
  return VxStripScrollRange{int((excess + 14) * 1.25), int((excess + 14) * 0.25)};
}
}  // namespace

std::optional<VxStripScrollRange> VxThumbnailStripGeometry::HorizontalRange(QSize client, QSize thumbnail, int perRow,
                                                                            int count) {
  if (count < perRow) return std::nullopt;
  return RangeOfExcess((thumbnail.width() + kSpacing) * perRow - client.width() + 4);
}

std::optional<VxStripScrollRange> VxThumbnailStripGeometry::VerticalRange(QSize client, QSize thumbnail, int rows) {
  return RangeOfExcess((thumbnail.height() + kSpacing) * rows - client.height() + 8);
}

// The integer division comes first: 240 gives -10, 60 gives 0.
int VxThumbnailStripGeometry::WheelScroll(int angleDelta) { return -(angleDelta / 120) * 5; }

QSize VxThumbnailStripGeometry::MarkerThumbnailSize(QSize thumbnail) {
  // 300 by 200 becomes 150 by 100, then 75 by 50.
  while (thumbnail.width() > kMaxMarkerThumbnail || thumbnail.height() > kMaxMarkerThumbnail)
    thumbnail = QSize(thumbnail.width() / 2, thumbnail.height() / 2);
  return thumbnail;
}

QPoint VxThumbnailStripGeometry::MarkerPosition(const QRect& button, QSize thumbnail, QSizeF region, QPointF mark) {
  const double regionSide = std::max(region.width(), region.height());
  // An empty region would mean a division by zero below.
  if (regionSide <= 0) return button.topLeft();
  const double scale = std::max(button.width(), button.height()) / regionSide;
  const QSize shown = MarkerThumbnailSize(thumbnail);
  const int w = shown.width(), h = shown.height();
  // The thumbnail is drawn centred in the button.
  const double x = button.left() + button.width() / 2 - w / 2 + mark.x() * scale;
  // The mark's y grows upwards and the widget's downwards, hence the subtraction from h.
  const double y = button.top() + button.height() / 2 - h / 2 + (h - mark.y() * scale);
  return QPoint(int(x), int(y));
}

bool VxThumbnailStripGeometry::IsOnMarker(QPoint mouse, QPoint marker) {
  const QPoint d = mouse - marker;
  return d.x() * d.x() + d.y() * d.y() < kMarkerRadius * kMarkerRadius;
}
