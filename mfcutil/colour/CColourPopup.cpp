/*
 * Presents a table of colours, with optional default and custom entries, in a pop-up window that
 * shows itself when constructed. Mouse moves and arrow keys lead to ChangeSelection, which sets
 * m_nCurrentSel and announces a colour; a left click, Enter, Space, Escape or a close from outside
 * leads to EndSelection. That emits one OK or cancel signal and then deletes the object, so it has
 * to be created with new and not be kept after its end signal.
 */
#include "mfcutil/colour/CColourPopup.h"

#include "mfcutil/resources/VxMFCModule.h"

#include <QColorDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr int kCellSize = 18;

QColor Sys(int index) { return VxColor(GetSysColor(index)); }

std::optional<QSize> TextSize(const QFontMetrics& metrics, const QString& text) {
  // An entry without text is handed to the layout as no size at all, not as a width of zero.
  if (text.isEmpty()) return std::nullopt;
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// A one-pixel frame: light above and left, dark below and right (raised),
// or the other way round (sunken).
void Edge(QPainter& painter, const QRect& rect, bool raised) {
  const QColor light = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_BTNSHADOW);
  painter.setPen(raised ? light : dark);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  // Drawn second, so the top right and bottom left corners take the colour of the lower edge.
  painter.setPen(raised ? dark : light);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

CColourPopup::CColourPopup(const QPoint& position, COLORREF colour, QWidget* resultWindow, const QString& defaultText,
                           const QString& customText)
    : QWidget(resultWindow, Qt::Popup | Qt::FramelessWindowHint),
      m_strDefaultText(defaultText),
      m_strCustomText(customText),
      m_crInitialColour(colour),
      m_crColour(colour) {
  // Without tracking Qt sends moves only while a button is held, and cells would not light up
  // under the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  const int margin = std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  const QFontMetrics metrics(font());
  m_Layout =
      VxLayoutColourPopup(margin, kCellSize, TextSize(metrics, m_strDefaultText), TextSize(metrics, m_strCustomText));
  QRect frame(position, m_Layout.window);
  QScreen* screen = resultWindow ? resultWindow->screen() : QGuiApplication::primaryScreen();
  if (screen) frame = VxPlaceColourPopup(frame, screen->geometry(), resultWindow ? resultWindow->height() : 0);
  setGeometry(frame);
  // The chosen cell marks the opening colour and stays put; the current one starts there and
  // follows mouse and keys. Both are set before show, so the first painting has them.
  m_nChosenColourSel = VxChosenColourCell(colour, HasDefault(), HasCustom());
  m_nCurrentSel = m_nChosenColourSel;
  show();
  setFocus();
}

CColourPopup::~CColourPopup() = default;

QString CColourPopup::ColourName(int index) {
  if (index < 0 || index >= kColourCount) return {};
  return VxMFCModule().String(VxColourTable()[static_cast<std::size_t>(index)].nNameId);
}

bool CColourPopup::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int cell = m_Layout.CellAt(help->pos());
    // The cell's rectangle goes along so that Qt hides the tip once the pointer leaves the cell.
    if (cell >= 0)
      QToolTip::showText(help->globalPos(), ColourName(cell), this, m_Layout.CellRect(cell));
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void CColourPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Sys(COLOR_BTNFACE));
  if (m_Layout.defaultRect)
    DrawEntry(painter, *m_Layout.defaultRect, m_strDefaultText, m_nChosenColourSel == kColourCellDefault,
              m_nCurrentSel == kColourCellDefault, true);
  for (int i = 0; i < kColourCount; ++i) DrawCell(painter, i);
  if (m_Layout.customRect) {
    const QRect band = *m_Layout.customRect;
    const int m = m_Layout.margin;
    painter.setPen(Sys(COLOR_BTNSHADOW));
    // A dark line above a light one reads as a groove; the entry starts 3 pixels down, clear of
    // both.
    painter.drawLine(band.left() + 2 * m, band.top(), band.right() - 2 * m, band.top());
    painter.setPen(Sys(COLOR_BTNHIGHLIGHT));
    painter.drawLine(band.left() + 2 * m, band.top() + 1, band.right() - 2 * m, band.top() + 1);
    DrawEntry(painter, band.adjusted(1, 3, -1, -1), m_strCustomText, m_nChosenColourSel == kColourCellCustom,
              m_nCurrentSel == kColourCellCustom, false);
  }
  Edge(painter, rect(), true);
}

void CColourPopup::DrawCell(QPainter& painter, int cell) const {
  const QRect rect = m_Layout.CellRect(cell);
  const bool chosen = cell == m_nChosenColourSel, hot = cell == m_nCurrentSel;
  painter.fillRect(rect, Sys(chosen && !hot ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
  // This frame lies one pixel inside the chosen one, so a cell that is both shows both.
  if (hot) Edge(painter, rect.adjusted(1, 1, -1, -1), true);
  if (chosen) Edge(painter, rect, false);
  const int inset = m_Layout.margin + 1;
  const QRect swatch = rect.adjusted(inset, inset, -inset, -inset);
  painter.fillRect(swatch, VxColor(VxColourTable()[static_cast<std::size_t>(cell)].crColour));
  painter.setPen(Sys(COLOR_BTNSHADOW));
  painter.setBrush(Qt::NoBrush);
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's size in each
  // direction, hence the - 1.
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CColourPopup::DrawEntry(QPainter& painter, const QRect& rect, const QString& text, bool chosen, bool hot,
                             bool outline) const {
  painter.fillRect(rect, Sys(chosen && !hot ? COLOR_3DLIGHT : COLOR_BTNFACE));
  if (hot) Edge(painter, rect.adjusted(1, 1, -1, -1), true);
  if (chosen) Edge(painter, rect, false);
  if (outline) {
    const int m = 2 * m_Layout.margin;
    painter.setPen(Sys(COLOR_BTNSHADOW));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(m, m, -m - 1, -m - 1));
  }
  painter.setPen(Sys(COLOR_BTNTEXT));
  painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CColourPopup::mouseMoveEvent(QMouseEvent* event) {
  const int cell = m_Layout.CellAt(event->position().toPoint());
  // Over a gap or the border the last cell stays current, so a release there still accepts it.
  if (cell != kColourCellNone && cell != m_nCurrentSel) ChangeSelection(cell);
}

void CColourPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A release inside the window accepts, one outside cancels. If no cell was ever current,
  // m_crColour still holds the opening colour and that is what gets accepted.
  EndSelection(rect().contains(event->position().toPoint()));
}

void CColourPopup::keyPressEvent(QKeyEvent* event) {
  std::optional<VxColourKey> move;
  switch (event->key()) {
    case Qt::Key_Up: move = VxColourKey::Up; break;
    case Qt::Key_Down: move = VxColourKey::Down; break;
    case Qt::Key_Left: move = VxColourKey::Left; break;
    case Qt::Key_Right: move = VxColourKey::Right; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: EndSelection(true); return;
    case Qt::Key_Escape:
      m_crColour = m_crInitialColour;
      EndSelection(false);
      return;
    default: QWidget::keyPressEvent(event); return;
  }
  // move is set by now, since the keys that do not set it have returned above.
  ChangeSelection(VxColourPopupMove(*move, m_nCurrentSel, HasDefault(), HasCustom()));
}

void CColourPopup::ChangeSelection(int cell) {
  if (cell > kColourCount) cell = kColourCellCustom;
  const int old = m_nCurrentSel;
  m_nCurrentSel = cell;
  if (old >= 0) update(m_Layout.CellRect(old));
  update();
  if (cell == kColourCellCustom) {
    // There is no custom colour until the dialog has run, so the opening colour is announced and
    // m_crColour stays as it was.
    emit COLOURPICK_SELCHANGE(m_crInitialColour);
  } else if (cell == kColourCellDefault) {
    // The marker itself is passed on, not a colour; the picker's getters resolve it with their own
    // default.
    m_crColour = CLR_DEFAULT;
    emit COLOURPICK_SELCHANGE(CLR_DEFAULT);
  } else if (cell >= 0) {
    m_crColour = VxColourTable()[static_cast<std::size_t>(cell)].crColour;
    emit COLOURPICK_SELCHANGE(m_crColour);
  }
}

void CColourPopup::EndSelection(bool accept) {
  if (m_bEnded) return;
  // Set at once, because the hide at the end runs hideEvent, which would otherwise end the
  // selection a second time as a cancel.
  m_bEnded = true;
  if (accept && m_nCurrentSel == kColourCellCustom) {
    // The dialog is modal; the pop-up steps aside while it is open.
    m_bChildWindowVisible = true;
    hide();
    // Its parent is the owner's widget, as the pop-up itself is hidden by now.
    QColorDialog dialog(VxColor(m_crInitialColour), parentWidget());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted)
      m_crColour = VxColorRef(dialog.selectedColor());
    else
      accept = false;
    m_bChildWindowVisible = false;
  }
  if (!accept) m_crColour = m_crInitialColour;
  if (accept)
    emit COLOURPICK_SELENDOK(m_crColour);
  else
    emit COLOURPICK_SELENDCANCEL(m_crColour);
  hide();
  // Deferred, since the event handler that led here may still be running on this object.
  deleteLater();
}

// Hiding done by EndSelection finds m_bEnded set and passes straight through. A close from
// elsewhere ends as a cancel, so the owner still gets its signal and the object is deleted.
void CColourPopup::hideEvent(QHideEvent* event) {
  // Closed from outside (a click elsewhere, another application active).
  if (!m_bChildWindowVisible && !m_bEnded) {
    m_crColour = m_crInitialColour;
    EndSelection(false);
  }
  QWidget::hideEvent(event);
}
