/*
 * Draws label elements around the centre of the control and lets the user select and drag them.
 * Items work in pixels relative to the centre, so painting translates the painter there and the
 * mouse handlers subtract the centre from the event position. A press selects an item and stores
 * the click point, and each move shifts the frame, writes the offset to the element and then calls
 * the owner's link. The current item is a pointer into the item list.
 */
#include "mfcutil/stamp/CStempelCtrl.h"

#include "core/base/VxSystemChecks.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/stamp/CAutoFont.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

CStempelCtrlItem::CStempelCtrlItem(CStempelElemBase* element) : m_pElem(element) {
  if (m_pElem) SetDrawPosition(m_pElem->GetPos());
}

void CStempelCtrlItem::SetDrawPosition(const VxPoint& position) {
  // Y changes sign because widget coordinates grow downwards: at scale 10 the offset (2, 1.5)
  // becomes pixel (20, -15). The casts drop fractions of a pixel.
  SetDrawPosition(QPoint(static_cast<int>(position.X * m_dScale), static_cast<int>(-position.Y * m_dScale)));
}

void CStempelCtrlItem::SetDrawPosition(const QPoint& corner) { m_Rect.moveTopLeft(corner); }

VxPoint CStempelCtrlItem::GetCadCoord() const {
  // The inverse of SetDrawPosition: a corner at (25, -15) with scale 10 gives X 2.5 and Y 1.5.
  // Offsets read back from the frame are therefore whole multiples of 1/scale.
  return VxPoint(0, m_Rect.left() / m_dScale, -m_Rect.top() / m_dScale, 0);
}

bool CStempelCtrlItem::Test(const QPoint& point) {
  if (!m_Rect.contains(point)) return false;
  m_ptClick = point;
  return true;
}

void CStempelCtrlItem::MoveDrawPosTo(const QPoint& point) {
  m_Rect.translate(point - m_ptClick);
  // The click point follows the mouse, so each call adds only the latest step: a press at x 5 and
  // moves to 8 and 10 shift the frame by 3, then 2.
  m_ptClick = point;
  if (m_pElem) m_pElem->SetPos(GetCadCoord());
}

void CStempelCtrlItem::SetScale(double scale) {
  m_dScale = scale;
  // Starts from the element's offset and not from the old frame, so rounding to pixels does not
  // add up over several zoom changes.
  if (m_pElem) SetDrawPosition(m_pElem->GetPos());
}

void CStempelCtrlItem::Draw(QPainter& painter, bool selected) {
  if (m_pElem) {
    const CAutoFont font(QStringLiteral("Arial"));
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(VxColor(RGB(16, 16, 16)));
    const QString text = m_pElem->GetText();
    const QFontMetrics metrics(font);
    // The frame gets its real size only here; until the first paint, hit tests use the initial 15
    // x 15 pixels.
    m_Rect.setSize(QSize(metrics.horizontalAdvance(text), metrics.height()));
    painter.drawText(m_Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  const QRect grown = m_Rect.adjusted(-2, -1, 2, 1);
  painter.setBrush(Qt::NoBrush);
  if (selected) {
    const QColor green = VxColor(RGB(64, 175, 0));
    painter.setPen(QPen(green, 1));
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence the
    // -1.
    painter.drawRect(grown.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(green, 2));
    painter.drawEllipse(QPointF(grown.topLeft()), 2.0, 2.0);
  } else {
    painter.setPen(QPen(VxColor(RGB(239, 239, 239)), 1));
    painter.drawRect(grown.adjusted(0, 0, -1, -1));
  }
}

CStempelCtrl::CStempelCtrl(QWidget* parent) : QWidget(parent) {}

CStempelCtrl::~CStempelCtrl() = default;

void CStempelCtrl::AddStempelElem(CStempelElemBase* element) { m_Items.emplace_back(element); }

void CStempelCtrl::ClearStempelElem() {
  // The pointer refers to a list node, so it is reset before the nodes go. The elements themselves
  // are not deleted.
  m_pCurItem = nullptr;
  m_Items.clear();
}

void CStempelCtrl::SelectFirst(bool notify) {
  m_pCurItem = m_Items.empty() ? nullptr : &m_Items.front();
  if (m_pCurItem) m_pCurItem->ResetClickPoint();
  Redraw();
  if (notify) NotifyElemSelected();
}

void CStempelCtrl::SelectLast(bool notify) {
  m_pCurItem = m_Items.empty() ? nullptr : &m_Items.back();
  if (m_pCurItem) m_pCurItem->ResetClickPoint();
  Redraw();
  if (notify) NotifyElemSelected();
}

void CStempelCtrl::SelectNext(bool notify) {
  if (!m_pCurItem) return SelectLast(notify);
  for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
    if (&*it != m_pCurItem) continue;
    // At the last item the selection stays where it is; it does not wrap round.
    if (std::next(it) != m_Items.end()) m_pCurItem = &*std::next(it);
    break;
  }
  m_pCurItem->ResetClickPoint();
  if (notify) NotifyElemSelected();
}

void CStempelCtrl::SelectPrev(bool notify) {
  if (!m_pCurItem) return SelectFirst(notify);
  for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
    if (&*it != m_pCurItem) continue;
    if (it != m_Items.begin()) m_pCurItem = &*std::prev(it);
    break;
  }
  m_pCurItem->ResetClickPoint();
  if (notify) NotifyElemSelected();
}

QPoint CStempelCtrl::GetCurElemCtrlDrawPos() const { return m_pCurItem ? m_pCurItem->Frame().topLeft() : QPoint(0, 0); }

bool CStempelCtrl::SetCurElemCtrlDrawPos(const QPoint& corner) {
  if (m_pCurItem) m_pCurItem->SetDrawPosition(corner);
  return false;
}

void CStempelCtrl::SetZoom(double zoom) {
  // GetCadCoord divides by the scale, so it must not be 0. Only items already in the list are
  // scaled; one added later starts at 10.
  if (zoom == 0.0) zoom = 0.1;
  for (CStempelCtrlItem& item : m_Items) item.SetScale(zoom);
  update();
}

int CStempelCtrl::NotifyElemSelected() { return m_SelectLink.Call(this); }

int CStempelCtrl::NotifyElemMoved() { return m_MoveLink.Call(this); }

void CStempelCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), isEnabled() ? QColor(Qt::white) : VxColor(GetSysColor(COLOR_BTNFACE)));
  m_ptOrigin = rect().center();
  painter.translate(m_ptOrigin);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPoint(0, 0), 5, 5);
  for (CStempelCtrlItem& item : m_Items) item.Draw(painter, &item == m_pCurItem);
}

void CStempelCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // In a control of 200 x 100 pixels the centre is (99, 49), so a press at (120, 40) becomes
    // (21, -9).
    const QPoint point = event->position().toPoint() - rect().center();
    m_pCurItem = nullptr;
    // From the last to the first: among overlapping items the first added wins.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
      if (it->Test(point)) m_pCurItem = &*it;
    if (!m_pCurItem) VexaBeep(1000, 50);
    // Also called when the press hit nothing; the current item is then null.
    NotifyElemSelected();
    update();
  }
  QWidget::mousePressEvent(event);
}

void CStempelCtrl::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier) && m_pCurItem) {
    m_pCurItem->MoveDrawPosTo(event->position().toPoint() - rect().center());
    update();
    NotifyElemMoved();
  }
  QWidget::mouseMoveEvent(event);
}
