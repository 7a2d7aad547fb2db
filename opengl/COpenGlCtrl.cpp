/*
 * Puts a scene control in the place of a dialog's placeholder widget and ties its set-up and left
 * clicks to the scene window below it. The initialised flag outlives a context, while the user
 * set-up runs again for a new one.
 */
#include "opengl/COpenGlCtrl.h"

#include <QLayout>
#include <QLayoutItem>

COpenGlCtrl::COpenGlCtrl(QWidget* parent, int id) : COpenGlSceneWindow(parent), m_CtrlId(id) {}

COpenGlCtrl::~COpenGlCtrl() = default;

bool COpenGlCtrl::ReplacePlaceholder(QWidget* placeholder) {
  if (!placeholder || placeholder == this) return false;
  QWidget* parent = placeholder->parentWidget();
  setObjectName(placeholder->objectName());
  setSizePolicy(placeholder->sizePolicy());
  setMinimumSize(placeholder->minimumSize());
  setMaximumSize(placeholder->maximumSize());
  setParent(parent);
  setGeometry(placeholder->geometry());
  bool replaced = false;
  if (parent && parent->layout()) {
    // replaceWidget hands the placeholder's layout item to the caller, so it is deleted here; the
    // widget itself is deleted further down.
    if (QLayoutItem* old = parent->layout()->replaceWidget(placeholder, this)) {
      delete old;
      replaced = true;
    }
  }
  if (!replaced && parent) stackUnder(placeholder);
  // Read before the placeholder is deleted. isHidden reports an explicit hide, whereas isVisible
  // would also be false in a dialog not shown yet. setParent has hidden this control, so the state
  // is applied again afterwards.
  const bool visible = !placeholder->isHidden();
  delete placeholder;
  if (parent) setVisible(visible);
  return true;
}

void COpenGlCtrl::OpenGlCtrlInit() { m_Initialized = 1; }

void COpenGlCtrl::OpenGlCtrlUserInit() {}

void COpenGlCtrl::GlOnContextReady() {
  if (!m_Initialized) OpenGlCtrlInit();
  OpenGlCtrlUserInit();
}

void COpenGlCtrl::OnLeftButtonDown(unsigned int flags, const QPoint& point) {
  setFocus(Qt::MouseFocusReason);
  GlOnMouseLButtonDown(flags, point);
  emit clicked(m_CtrlId);
}
