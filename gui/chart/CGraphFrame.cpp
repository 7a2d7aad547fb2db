/*
 * Lays out a chart's plot panel with a ruler at the left and one at the top, and puts that
 * container beside a dockable bar. Resizing runs Arrange for the screen, while DrawToDC computes a
 * like layout from the ruler thickness on the target device. The frame passes notices on to panel
 * and bar, and its menu entry toggles the bar through the command that comes back to
 * OnGraphCommand.
 */
#include "gui/chart/CGraphFrame.h"

#include "gui/chart/CGraphPanel.h"
#include "gui/chart/CPointViewBar.h"
#include "gui/chart/FRuler.h"

#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

// Container.

CGraphContainer::CGraphContainer(QWidget* parent)
    : QWidget(parent), m_pVRuler(new FVRuler(this)), m_pHRuler(new FHRuler(this)) {
  setObjectName(QStringLiteral("11001"));
  m_pVRuler->SetRange(0, 10, false);
  m_pHRuler->SetRange(0, 10, false);
  m_pPanel = new CGraphPanel(m_pVRuler, m_pHRuler, this);
  Arrange();
}

void CGraphContainer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void CGraphContainer::Arrange() {
  // Children of a window not yet shown are invisible but do not count as hidden, so the rulers get
  // their space from the start. With thicknesses 40 and 20 in 400 by 300, the panel gets 360 by
  // 280 at (40, 20).
  const int vt = m_pVRuler->isHidden() ? 0 : m_pVRuler->GetThickness(this);
  const int ht = m_pHRuler->isHidden() ? 0 : m_pHRuler->GetThickness(this);
  m_pVRuler->setGeometry(0, 0, vt, height());
  m_pHRuler->setGeometry(0, 0, width(), ht);
  m_pPanel->setGeometry(vt, ht, std::max(0, width() - vt), std::max(0, height() - ht));
}

void CGraphContainer::DrawToDC(QPainter& painter, const QRect& rectangle) {
  const QPaintDevice* device = painter.device();
  const int ht = m_pHRuler->GetThickness(device);
  const int vt = m_pVRuler->GetThickness(device);
  const QRect top(rectangle.left(), rectangle.top(), rectangle.width(), ht);
  const QRect left(rectangle.left(), rectangle.top(), vt, rectangle.height());
  const QRect plot(rectangle.left() + vt, rectangle.top() + ht, std::max(0, rectangle.width() - vt),
                   std::max(0, rectangle.height() - ht));
  m_pPanel->DrawContent(painter, plot);
  m_pVRuler->Draw(painter, left);
  // Both strips share the top left corner; drawn last, the horizontal ruler comes out on top
  // there.
  m_pHRuler->Draw(painter, top);
}

// Frame.

CGraphFrame::CGraphFrame(QWidget* parent) : QMainWindow(parent), m_pContainer(new CGraphContainer(this)) {
  // QMainWindow makes itself a top-level window even with a parent; this turns it back into an
  // embedded child.
  setWindowFlags(Qt::Widget);
  // Between centre and bar (the splitter, the bar's title) the frame shows
  // its own background.
  setAutoFillBackground(true);
  setObjectName(QStringLiteral("GraphFrame"));
  setCentralWidget(m_pContainer);
  m_pBar = new CPointViewBar(this);
  setDockOptions(QMainWindow::AnimatedDocks);
  addDockWidget(Qt::RightDockWidgetArea, m_pBar);
  resizeDocks({m_pBar}, {150}, Qt::Horizontal);
}

CGraphPanel* CGraphFrame::Panel() const { return m_pContainer->Panel(); }

// Asks for the bar's own state, which stays right while the chart as a whole is not shown.
bool CGraphFrame::IsBarVisible() const { return !m_pBar->isHidden(); }

void CGraphFrame::ShowBar(bool show) { m_pBar->setVisible(show); }

void CGraphFrame::Notify(const GraphNotice& notice) {
  if (notice.code != eGraphPointViewOn && notice.code != eGraphPointViewOff) Panel()->OnGraphNotice(notice);
  m_pBar->OnGraphNotice(notice);
}

void CGraphFrame::AppendMenuItems(QMenu* menu) {
  if (!menu->isEmpty()) menu->addSeparator();
  QMenu* view = menu->addMenu(QStringLiteral("View"));
  QAction* points = view->addAction(QStringLiteral("Points"));
  points->setData(static_cast<int>(eGraphCmdPoints));
  points->setCheckable(true);
  points->setChecked(IsBarVisible());
}

void CGraphFrame::OnGraphCommand(int command) {
  if (command == eGraphCmdPoints) ShowBar(!IsBarVisible());
}
