/*
 * Filters mouse input before QTabBar handles it, handing the owner what it must react to itself.
 */
#include "mfcutil/tabs/VxTabBar.h"

#include "mfcutil/tabs/CXTabCtrl.h"

#include <QMouseEvent>

// Without tracking, Qt sends move events only while a button is held, so plain hovering would go
// unnoticed.
VxTabBar::VxTabBar(CXTabCtrl* owner) : QTabBar(owner), m_pOwner(owner) { setMouseTracking(true); }

VxTabBar::~VxTabBar() = default;

void VxTabBar::mousePressEvent(QMouseEvent* event) {
  const int index = tabAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && !m_pOwner->IsTabEnabled(index)) {
    event->accept();
    m_pOwner->OnDisabledTabClicked(index);
    return;
  }
  QTabBar::mousePressEvent(event);
}

void VxTabBar::mouseMoveEvent(QMouseEvent* event) {
  m_pOwner->OnTabMouseMove(event->position().toPoint());
  QTabBar::mouseMoveEvent(event);
}
