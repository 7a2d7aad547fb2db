/*
 * Translates between dock bar identifiers and Qt's dock areas, and routes size questions and size
 * changes to the derived bar's virtual methods. Attach places the bar; after that its side is read
 * back from the main window instead of being stored. A resize goes to FloatingResized or
 * DockedResized by where the bar is, unless m_bRestoring marks it as the bar's own doing.
 */
#include "mfcutil/bars/VxDockBar.h"

#include "mfcutil/bars/VxBarTitle.h"

#include <QMainWindow>
#include <QResizeEvent>

namespace {

Qt::DockWidgetArea AreaOf(unsigned dockBar) {
  switch (dockBar) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
  }
}

}  // namespace

VxDockBar::VxDockBar(QWidget* parent) : QDockWidget(parent) {
  setTitleBarWidget(new VxBarTitle(this));
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) { OnTopLevelChanged(floating); });
}

VxDockBar::~VxDockBar() = default;

void VxDockBar::Attach(QMainWindow* frame, unsigned id, unsigned style) {
  m_nId = id;
  m_nStyle = style;
  // QMainWindow saves and restores dock positions by object name, so the id has to be unique
  // within a frame.
  setObjectName(QStringLiteral("VxDockBar%1").arg(id));
  if (frame != nullptr) frame->addDockWidget(AreaOf(VxDockBarOfStyle(style)), this);
}

unsigned VxDockBar::GetDockBarID() const {
  if (isFloating()) return 0;
  const auto* frame = qobject_cast<const QMainWindow*>(parentWidget());
  if (frame == nullptr) return 0;
  switch (frame->dockWidgetArea(const_cast<VxDockBar*>(this))) {
    case Qt::TopDockWidgetArea: return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return 0;
  }
}

bool VxDockBar::IsHorz() const {
  const unsigned side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
}

// The bits combine freely; 0 allows no side at all, so the user cannot dock the bar.
void VxDockBar::EnableDocking(unsigned alignBits) {
  Qt::DockWidgetAreas areas;
  if (alignBits & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (alignBits & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  if (alignBits & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (alignBits & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  setAllowedAreas(areas);
}

QSize VxDockBar::sizeHint() const {
  // A bar without a side, such as one attached to no frame, also asks for its floating size.
  if (isFloating() || GetDockBarID() == 0) return FloatingSize();
  return DockedSize(IsHorz());
}

QSize VxDockBar::minimumSizeHint() const { return MinimumBarSize().expandedTo(QDockWidget::minimumSizeHint()); }

void VxDockBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  if (m_bRestoring || !isVisible()) return;
  if (isFloating())
    FloatingResized(event->oldSize(), event->size());
  else if (GetDockBarID() != 0)
    DockedResized(IsHorz(), event->size());
}

void VxDockBar::OnTopLevelChanged(bool floating) {
  if (!floating) return;
  // A floating bar takes the size it had when it last floated.
  m_bRestoring = true;
  // On a visible bar resize() delivers resizeEvent before it returns, so the flag must be set
  // around the call or this size would be reported as the user's.
  resize(FloatingSize());
  m_bRestoring = false;
}
