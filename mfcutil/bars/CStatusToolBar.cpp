/*
 * Wraps a dialog in a dock bar and keeps its docked and floating sizes in m_Layout. Create sets
 * the layout twice, around Attach, and the resize handlers then keep it up to date.
 */
#include "mfcutil/bars/CStatusToolBar.h"

#include <QMainWindow>

CStatusToolBar::CStatusToolBar(QWidget* parent) : VxDockBar(parent) {}

CStatusToolBar::~CStatusToolBar() = default;

int CStatusToolBar::Create(QMainWindow* parent, QWidget* content, unsigned style, unsigned id, int changeDockedSize) {
  if (content == nullptr) return 0;
  setWidget(content);
  // A first estimate from the dialog alone, so that Attach does not meet an empty layout.
  m_Layout = VxDialogBarLayout(content->sizeHint(), changeDockedSize);
  Attach(parent, id, style);
  // The bar's natural size where it is: the dialog with the bar's title
  // and frame.
  ensurePolished();
  // Naming the class calls QDockWidget's own hint and bypasses any override.
  m_Layout = VxDialogBarLayout(QDockWidget::sizeHint(), changeDockedSize);
  updateGeometry();
  return 1;
}

void CStatusToolBar::DockedResized(bool horizontal, const QSize& size) {
  if (horizontal)
    m_Layout.m_szDocked.setHeight(size.height());
  else
    m_Layout.m_szDocked.setWidth(size.width());
}

void CStatusToolBar::FloatingResized(const QSize& previous, const QSize& size) {
  // Mode 0 falls through to the last case of the layout, which stores the width.
  if (size.width() != previous.width()) CalcDynamicLayout(size.width(), 0);
  if (size.height() != previous.height()) CalcDynamicLayout(size.height(), LM_LENGTHY);
}
