/*
 * Converts between image pixels and device pixels at a zoom level, and derives scroll positions
 * and scroll steps from that. ToDevice and ToImage carry the mapping; the size, point and
 * opening-level functions build on them. The functions keep no state, so the caller passes in the
 * level and the scroll position each time.
 */
#include "gui/images/VxImageZoom.h"

#include <algorithm>
#include <cmath>

int VxImageZoom::ZoomLevelFromScreenScale(double percent) {
  if (percent < 2) return -6;
  if (percent < 5) return -5;
  if (percent < 10) return -4;
  if (percent < 25) return -3;
  if (percent < 50) return -2;
  if (percent < 100) return -1;
  if (percent > 200) return 2;
  if (percent > 100) return 1;
  return 0;  // exactly 100, or a value that compares neither way
}

int VxImageZoom::ZoomPercentFromLevel(int level) {
  static constexpr int kPercent[] = {1, 2, 5, 10, 25, 50, 100, 200, 400};
  if (level < kMinLevel || level > kMaxLevel) return 0;
  return kPercent[level - kMinLevel];
}

// Enlarging multiplies because v may be negative; reducing shifts, which rounds down: -5 at level
// -1 gives -3, not -2.
int VxImageZoom::ToDevice(int v, int level) { return level > 0 ? v * (1 << level) : v >> -level; }

int VxImageZoom::ToImage(int v, int level) { return level > 0 ? v >> level : v * (1 << -level); }

QSize VxImageZoom::ZoomedSize(QSize image, int level) {
  return {ToDevice(image.width(), level), ToDevice(image.height(), level)};
}

int VxImageZoom::OpeningLevel(QSize image, int level, QSize room) {
  if (image.isEmpty()) return level;
  // A 100 × 80 image at level 0 in a room of 1000 × 800 goes to 200 × 160, still below 256, then
  // to 400 × 320 at level 2, where the loop ends.
  while (level < kMaxLevel) {
    const QSize zoomed = ZoomedSize(image, level);
    if (std::max(zoomed.width(), zoomed.height()) >= kSmallestOpening) break;
    const QSize next = ZoomedSize(image, level + 1);
    if (next.width() > room.width() || next.height() > room.height()) break;
    ++level;
  }
  return level;
}

QPoint VxImageZoom::ClientToImage(QPoint client, QPoint scroll, int level) {
  return {ToImage(client.x() + scroll.x(), level), ToImage(client.y() + scroll.y(), level)};
}

QPoint VxImageZoom::ImageToClient(QPoint p, QPoint scroll, int level) {
  return {ToDevice(p.x(), level) - scroll.x(), ToDevice(p.y(), level) - scroll.y()};
}

QPoint VxImageZoom::ZoomAboutPointScroll(QPoint client, QPoint scroll, int from, int to) {
  from = std::clamp(from, kMinLevel, kMaxLevel);
  to = std::clamp(to, kMinLevel, kMaxLevel);
  // Device pixels per image pixel times 64 (whole at every level); the
  // image position under the point is kept in 64ths of a pixel so that its
  // fraction survives the change.
  const long long scaleFrom = 1LL << (from - kMinLevel);
  const long long scaleTo = 1LL << (to - kMinLevel);
  const auto moved = [&](int clientCoordinate, int scrollCoordinate) {
    // Multiplying before dividing keeps the fraction, and long long leaves room for it. Client 100
    // with scroll 50 from level 0 to 1: 150 * 4096 / 64 = 9600, then 9600 * 128 / 4096 = 300, less
    // 100 gives scroll 200.
    const long long image64 = static_cast<long long>(clientCoordinate + scrollCoordinate) * 64 * 64 / scaleFrom;
    return std::max(0, static_cast<int>(image64 * scaleTo / (64 * 64)) - clientCoordinate);
  };
  return {moved(client.x(), scroll.x()), moved(client.y(), scroll.y())};
}

int VxImageZoom::ThumbTrackPosition(int pos, int level) {
  if (level <= 0) return pos;
  const int unit = 1 << level;
  // The remainder is made non-negative first, so that negative positions also round down: -3 with
  // unit 4 gives -4.
  return pos - ((pos % unit) + unit) % unit;
}

std::optional<QPoint> VxImageZoom::ZoomCentreScroll(QPoint centre, int displayWidth, int imageWidth, QSize window) {
  if (centre.x() == 0 || centre.y() == 0 || imageWidth <= 0) return std::nullopt;
  // The width ratio serves both axes. With ratio 2, centre (300, 200) and a 400 × 300 window the
  // scroll is (400, 250); near the image's edge it can be negative, as nothing is clamped here.
  const double ratio = double(displayWidth) / imageWidth;
  return QPoint(int(std::trunc(centre.x() * ratio)) - window.width() / 2,
                int(std::trunc(centre.y() * ratio)) - window.height() / 2);
}

VxViewScrollSizes VxViewScrollSizes::Of(std::optional<QSize> image, QSize client, int level) {
  VxViewScrollSizes sizes;
  sizes.total = image ? VxImageZoom::ZoomedSize(*image, level) : QSize(16, 16);
  const int unit = level > 0 ? 1 << level : 1;
  sizes.line = QSize(unit, unit);
  // At level 2 a client width of 403 gives a page of 400; a width of 3 would give 0 and is raised
  // to one unit, so that paging still moves.
  const auto down = [unit](int v) { return std::max(unit, v - v % unit); };
  sizes.page = QSize(down(client.width()), down(client.height()));
  return sizes;
}
