#pragma once
// The geometry of the magnifier windows, apart from any widget: its zoom
// range, the image region it shows, how the measuring position moves by
// mouse steps and arrow keys, how the captured cursor wraps at the view's
// edges, and the window sizes that keep magnified pixels whole.
//
// Positions are image pixels with y downwards (rows); a position may hold
// halves (steps of 0.5 with Shift).

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class VxMagnifierGeometry {
 public:
  // Zoom exponent z, magnification 2^z.
  static constexpr int kMinZoom = -1;
  static constexpr int kMaxZoom = 5;
  static constexpr int kStartZoom = 1;
  static constexpr double kCtrlStep = 10.0;
  static constexpr double kShiftStep = 0.5;

  // The step of one move: 10 pixels with Ctrl, 0.5 with Shift (Ctrl wins),
  // else 1.
  static double Step(bool ctrl, bool shift);

  // One mouse move of the captured (floating) magnifier from image pixel
  // last to now: the position moves by one step per axis where the mouse
  // went at least 4 image pixels, independent of how far it went. nullopt
  // when neither axis moved far enough.
  static std::optional<QPointF> MouseStep(QPoint last, QPoint now, double step);

  // The cursor jump that keeps the hidden cursor inside clip (a window
  // rectangle; right and bottom are excluded, as QRect's left + width):
  // at or beyond the right (bottom) edge it goes to the left (top) one and
  // back. The targets lie one pixel inside the opposite edge so that the
  // pointer event the jump itself causes does not jump back. nullopt when
  // the cursor stays.
  static std::optional<QPoint> WrapCursor(QPoint cursor, const QRect& clip);

  // The image region shown in a client area of the given size around
  // integer position (X, Y) at zoom z, kept inside the image. An image
  // smaller than the window gives a region clipped to the image (the rest
  // of the window is background); empty for an empty image.
  static QRect SourceRect(QSize client, int zoom, QPoint position, QSize image);

  // The zoom after numeric-pad add (107) or subtract (109); other keys
  // leave it.
  static int ZoomAfterKey(int zoom, int vk);
  // The pixels a window grows by for n resize steps: n · max(2^z, 1).
  static int ResizeDelta(int n, int zoom);
  // The client size enlarged to whole magnified pixels (multiples of 2^z
  // for z > 0).
  static QSize FitClientToZoom(QSize client, int zoom);

  // The caption of the static window: title, the magnification and the
  // position, e.g. "Lupe 200%             12.5  40.0".
  static QString StaticCaption(const QString& title, int zoom, QPointF position);
};

// What the magnifier does with a key of the Windows virtual-key numbers.
enum class VxMagnifierKeyAction {
  Measure,           // key 0 (left click), Return, 0-9, A-Z, keypad digits, * , separator, 110-122
  Grow,              // Page Up
  Shrink,            // Page Down
  DeleteSuggestion,  // Delete
  ZoomIn,            // keypad +
  ZoomOut,           // keypad -
  NotHandled,        // left to the window (arrows, Escape, Space, …)
};

namespace VxVk {
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPrior = 33;
constexpr int kNext = 34;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kDelete = 46;
constexpr int kMultiply = 106;
constexpr int kAdd = 107;
constexpr int kSeparator = 108;
constexpr int kSubtract = 109;
constexpr int kDecimal = 110;
constexpr int kF11 = 122;
}  // namespace VxVk

class VxMagnifierKeys {
 public:
  static VxMagnifierKeyAction Classify(int vk);
  // The move of an arrow key by step (left, up, right, down); nullopt for
  // other keys.
  static std::optional<QPointF> ArrowOffset(int vk, double step);
};
