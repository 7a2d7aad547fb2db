/*
 * Calculates what a magnifier window shows, how it moves and how it sizes itself, and sorts key
 * numbers into actions. The zoom exponent links the parts: SourceRect divides the window by the
 * magnification, while ResizeDelta and FitClientToZoom keep its size on whole magnified pixels. No
 * state is kept; position, zoom and cursor come from the caller, who stores the results.
 */
#include "gui/images/VxMagnifierGeometry.h"

#include <algorithm>

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }
// Turns a window length into image pixels: 300 gives 75 at zoom 2 and 600 at zoom -1.
int ShiftByZoom(int v, int zoom) { return zoom > 0 ? v >> zoom : v * (1 << -zoom); }
}  // namespace

double VxMagnifierGeometry::Step(bool ctrl, bool shift) {
  if (ctrl) return kCtrlStep;
  if (shift) return kShiftStep;
  return 1.0;
}

std::optional<QPointF> VxMagnifierGeometry::MouseStep(QPoint last, QPoint now, double step) {
  // The difference is last minus now, so the sign is turned round again below: from 10 to 17 gives
  // -7 / 4 = -1 and a move of +step.
  const int dx = (last.x() - now.x()) / 4;  // truncated toward zero
  const int dy = (last.y() - now.y()) / 4;
  if (dx == 0 && dy == 0) return std::nullopt;
  return QPointF(-Sign(dx) * step, -Sign(dy) * step);
}

std::optional<QPoint> VxMagnifierGeometry::WrapCursor(QPoint cursor, const QRect& clip) {
  const int left = clip.left(), top = clip.top();
  const int right = clip.left() + clip.width(), bottom = clip.top() + clip.height();
  QPoint to = cursor;
  // For a clip from 0 with width 100, cursor 99 jumps to 1 and cursor 0 to 98; neither target
  // meets a condition here again.
  if (cursor.x() >= right - 1)
    to.setX(left + 1);
  else if (cursor.x() <= left)
    to.setX(right - 2);
  if (cursor.y() <= top)
    to.setY(bottom - 2);
  else if (cursor.y() >= bottom - 1)
    to.setY(top + 1);
  if (to == cursor) return std::nullopt;
  return to;
}

QRect VxMagnifierGeometry::SourceRect(QSize client, int zoom, QPoint position, QSize image) {
  const auto axis = [](int window, int centre, int extent) {
    // Window 100 around centre 480 in an extent of 500 starts at 430, would end at 530 and is
    // moved back to 400. With an extent of 60 the start becomes -40, is raised to 0, and the
    // length is cut to 60.
    int left = std::max(0, centre - window / 2);
    if (left + window >= extent) left = extent - window;
    left = std::max(0, left);
    return std::pair(left, std::min(window, extent - left));
  };
  const auto [left, w] = axis(ShiftByZoom(client.width(), zoom), position.x(), image.width());
  const auto [top, h] = axis(ShiftByZoom(client.height(), zoom), position.y(), image.height());
  if (w <= 0 || h <= 0) return {};
  return QRect(left, top, w, h);
}

int VxMagnifierGeometry::ZoomAfterKey(int zoom, int vk) {
  if (vk == VxVk::kAdd && zoom < kMaxZoom) return zoom + 1;
  // Zoom 0 may still go down, which reaches kMinZoom (-1); from there the key changes nothing.
  if (vk == VxVk::kSubtract && zoom >= 0) return zoom - 1;
  return zoom;
}

int VxMagnifierGeometry::ResizeDelta(int n, int zoom) { return n * (zoom > 0 ? 1 << zoom : 1); }

QSize VxMagnifierGeometry::FitClientToZoom(QSize client, int zoom) {
  if (zoom <= 0) return client;
  const int unit = 1 << zoom;
  // Rounds up to the next multiple: 301 at zoom 2 gives 304, and 304 stays.
  const auto up = [unit](int v) { return (v + unit - 1) / unit * unit; };
  return {up(client.width()), up(client.height())};
}

QString VxMagnifierGeometry::StaticCaption(const QString& title, int zoom, QPointF position) {
  // The exponent is negated for the shift below 1:1, as a negative shift count is undefined; zoom
  // -1 gives 50.
  const double percent = zoom >= 0 ? 100.0 * (1 << zoom) : 100.0 / (1 << -zoom);
  return title + QString::asprintf(" %g%%", percent) +
         QString::asprintf("             %.1f  %.1f", position.x(), position.y());
}

VxMagnifierKeyAction VxMagnifierKeys::Classify(int vk) {
  using A = VxMagnifierKeyAction;
  // The ranges leave out 107 and 109, so that keypad add and subtract reach the switch as zoom
  // keys.
  if (vk == 0 || vk == VxVk::kReturn || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
      (vk >= 96 && vk <= VxVk::kMultiply) || vk == VxVk::kSeparator || (vk >= VxVk::kDecimal && vk <= VxVk::kF11))
    return A::Measure;
  switch (vk) {
    case VxVk::kPrior: return A::Grow;
    case VxVk::kNext: return A::Shrink;
    case VxVk::kDelete: return A::DeleteSuggestion;
    case VxVk::kAdd: return A::ZoomIn;
    case VxVk::kSubtract: return A::ZoomOut;
    default: return A::NotHandled;
  }
}

std::optional<QPointF> VxMagnifierKeys::ArrowOffset(int vk, double step) {
  switch (vk) {
    case VxVk::kLeft: return QPointF(-step, 0);
    case VxVk::kUp: return QPointF(0, -step);
    case VxVk::kRight: return QPointF(step, 0);
    case VxVk::kDown: return QPointF(0, step);
    default: return std::nullopt;
  }
}
