/*
 * Gathers the controls of a dialog that lie within a frame's rectangle, so that Enable can switch
 * them as a group. Set takes a snapshot: controls moved or added afterwards are noticed only when
 * it runs again.
 */
#include "mfcutil/checks/CCheckFrame.h"

#include "mfcutil/resources/VxMessageSink.h"

bool VxIsRectContainedInRect(const QRect& inner, const QRect& outer) {
  // Right and bottom are exclusive in both: a corner at outer's right or
  // bottom edge lies outside.
  const int left = outer.x(), top = outer.y(), right = outer.x() + outer.width(), bottom = outer.y() + outer.height();
  auto inside = [&](int x, int y) { return x >= left && x < right && y >= top && y < bottom; };
  // QRect::right() is x + width - 1, so the exclusive edge is summed here. Against an outer right
  // edge of 100, an inner x of 10 passes with width 89 and fails with 90.
  const int r = inner.x() + inner.width(), b = inner.y() + inner.height();
  return inside(inner.x(), inner.y()) && inside(r, inner.y()) && inside(inner.x(), b) && inside(r, b);
}

void CCheckFrame::Set(QWidget* dialog, int frameId) {
  QWidget* frame = dialog ? dialog->findChild<QWidget*>(QString::number(frameId)) : nullptr;
  if (!frame) {
    VxShowMessage(QStringLiteral("Unable to find frame control"));
    return;
  }
  m_pDialog = dialog;
  m_pFrame = frame;
  m_FrameRect = QRect(frame->mapTo(dialog, QPoint(0, 0)), frame->size());
  m_Controls.clear();
  const QList<QWidget*> children = dialog->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (child == frame || child->isWindow()) continue;
    // Controls may be nested in other widgets, so dialog coordinates make the rectangles
    // comparable.
    const QRect rect(child->mapTo(dialog, QPoint(0, 0)), child->size());
    if (VxIsRectContainedInRect(rect, m_FrameRect)) m_Controls.append(child);
  }
}

void CCheckFrame::Enable(bool enable) {
  for (const QPointer<QWidget>& control : m_Controls)
    if (control) control->setEnabled(enable);
}
