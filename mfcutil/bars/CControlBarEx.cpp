/*
 * Connects a dock bar to the size rules in m_Layout, which holds the remembered sizes. The size
 * queries answer from it, and the two resize handlers write the user's changes back. The layout
 * knows no window, so the frame's width and height are measured here and passed in.
 */
#include "mfcutil/bars/CControlBarEx.h"

#include <QMainWindow>

CControlBarEx::CControlBarEx(QWidget* parent) : VxDockBar(parent) { setMinimumSize(m_Layout.m_szMin); }

CControlBarEx::~CControlBarEx() = default;

int CControlBarEx::Create(QMainWindow* parent, const QSize& size, unsigned id, unsigned style) {
  // Stored before Attach, so that a size query made while joining the frame already finds the new
  // size.
  m_Layout.m_szHorz = m_Layout.m_szVert = m_Layout.m_szFloat = size;
  Attach(parent, id, style);
  return 1;
}

// A bar without a parent measures itself instead.
int CControlBarEx::FrameWidth() const {
  const QWidget* frame = parentWidget();
  return frame != nullptr ? frame->width() : width();
}

int CControlBarEx::FrameHeight() const {
  const QWidget* frame = parentWidget();
  return frame != nullptr ? frame->height() : height();
}

QSize CControlBarEx::CalcFixedLayout(bool stretch, bool horizontal) const {
  return m_Layout.CalcFixedLayout(stretch, horizontal, FrameWidth(), FrameHeight());
}

QSize CControlBarEx::CalcDynamicLayout(int length, unsigned mode) {
  return m_Layout.CalcDynamicLayout(length, mode, FrameWidth(), FrameHeight());
}

QSize CControlBarEx::DockedSize(bool horizontal) const {
  return horizontal ? QSize(m_Layout.m_szHorz.width(), m_Layout.m_szHorz.height())
                    : QSize(m_Layout.m_szVert.width(), m_Layout.m_szVert.height());
}

// Stores only the depth; the extent along the side is dropped. A height of 20 is kept as 32, the
// minimum.
void CControlBarEx::DockedResized(bool horizontal, const QSize& size) {
  // The depth: the height at the top and bottom, the width at the sides.
  if (horizontal)
    m_Layout.m_szHorz.setHeight(std::max(size.height(), m_Layout.m_szMin.height()));
  else
    m_Layout.m_szVert.setWidth(std::max(size.width(), m_Layout.m_szMin.width()));
}

void CControlBarEx::FloatingResized(const QSize& previous, const QSize& size) {
  // Without LM_COMMIT the layout would answer with a size but not remember the width.
  if (size.width() != previous.width()) CalcDynamicLayout(size.width(), LM_COMMIT);
  if (size.height() != previous.height()) CalcDynamicLayout(size.height(), LM_LENGTHY);
}
