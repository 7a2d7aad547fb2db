#pragma once
// The zoom mapping of the image views: nine power-of-two levels L from -6
// (1/64) to 2 (4×). The display shows image pixel (x, y) at device pixel
// (x, y) · 2^L; every conversion is an integer shift, so a zoomed pixel is
// always a square of whole device pixels and a device pixel below 1:1
// always names one image pixel.

#include <QPoint>
#include <QSize>

#include <optional>

class VxImageZoom {
 public:
  static constexpr int kMinLevel = -6;
  static constexpr int kMaxLevel = 2;

  // The level of a screen scale in percent: below 2 → -6, below 5 → -5,
  // below 10 → -4, below 25 → -3, below 50 → -2, below 100 → -1, above 200
  // → 2, above 100 → 1, everything else (100 and NaN) → 0.
  static int ZoomLevelFromScreenScale(double percent);
  // The nominal percent of a level (400, 200, 100, 50, 25, 10, 5, 2, 1);
  // 0 for a level outside -6 … 2.
  static int ZoomPercentFromLevel(int level);

  // A device length of image length v (shifted left by L, right by -L).
  static int ToDevice(int v, int level);
  // The image coordinate of device coordinate v (rounded down: a device
  // pixel left of or above the image gives a negative image pixel).
  static int ToImage(int v, int level);
  static QSize ZoomedSize(QSize image, int level);

  // The longer side below which a window opens one level larger.
  static constexpr int kSmallestOpening = 256;
  // The level a window without a zoom of its own opens at: level, raised
  // one step at a time while the zoomed image's longer side is below
  // kSmallestOpening device pixels and the next level's image still fits
  // room; never beyond kMaxLevel. An empty image keeps level.
  static int OpeningLevel(QSize image, int level, QSize room);

  // A point of the view's client area to an image pixel, with the view's
  // scroll position (device pixels).
  static QPoint ClientToImage(QPoint client, QPoint scroll, int level);
  // The client point at the top-left corner of image pixel p.
  static QPoint ImageToClient(QPoint p, QPoint scroll, int level);

  // The scroll position after a change from level `from` to level `to` that
  // keeps the image point under the client point where it is (as closely as
  // whole device pixels allow; never below 0).
  static QPoint ZoomAboutPointScroll(QPoint client, QPoint scroll, int from, int to);

  // A thumb dragged to pos: at L > 0 the scroll position stays a multiple
  // of 2^L so that zoomed pixels are never cut.
  static int ThumbTrackPosition(int pos, int level);

  // The scroll position that puts image pixel centre (the zoom centre, set
  // by a right click) into the middle of a window of size window, after
  // the display was scaled to displayWidth for an image imageWidth wide.
  // No scroll (nullopt) while either coordinate of centre is 0.
  static std::optional<QPoint> ZoomCentreScroll(QPoint centre, int displayWidth, int imageWidth, QSize window);
};

// The scroll geometry of an image view at one level: the zoomed image as
// the scrolled area (16 × 16 without an image), the arrow step (one zoomed
// pixel) and the page step (the client size, at L > 0 rounded down to
// whole zoomed pixels).
struct VxViewScrollSizes {
  QSize total;
  QSize line;
  QSize page;

  static VxViewScrollSizes Of(std::optional<QSize> image, QSize client, int level);
};
