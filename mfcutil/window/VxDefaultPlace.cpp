#include "mfcutil/window/VxDefaultPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace {
QSize ThreeQuarters(const QSize& size) { return QSize(size.width() * 3 / 4, size.height() * 3 / 4); }

// Three quarters of the area's visible part, at least the child's minimum.
void SizeToArea(QMdiSubWindow* child, QMdiArea* area) {
  const QSize visible = area->viewport()->size();
  if (!visible.isEmpty()) child->resize(ThreeQuarters(visible).expandedTo(child->minimumSizeHint()));
}
}  // namespace

void VxPlaceMainWindowByDefault(QWidget* window) {
  if (window == nullptr) return;
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QSize size = ThreeQuarters(available.size()).expandedTo(window->minimumSizeHint());
  window->resize(size);
  window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

namespace {
// Sizes a child once its area has its real size: a project opened at
// start-up is added before the main window is shown and laid out.
class SizeWhenAreaShown : public QObject {
 public:
  SizeWhenAreaShown(QMdiArea* area, QMdiSubWindow* child) : QObject(child), m_pArea(area), m_pChild(child) {
    area->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && m_pArea->isVisible()) {
      m_pArea->removeEventFilter(this);
      SizeToArea(m_pChild, m_pArea);
      deleteLater();
    }
    return false;
  }

 private:
  QMdiArea* m_pArea;
  QMdiSubWindow* m_pChild;
};
}  // namespace

void VxAddMdiChildSizedByDefault(QMdiArea* area, QMdiSubWindow* child) {
  if (area == nullptr || child == nullptr) return;
  // A child resized before has its place from an earlier run.
  if (!child->testAttribute(Qt::WA_Resized)) {
    if (area->isVisible())
      SizeToArea(child, area);
    else
      new SizeWhenAreaShown(area, child);
  }
  area->addSubWindow(child);
}
