/*
 * Shows a colour swatch and edits either the text or the background colour, chosen by
 * m_nSelectionMode. A click creates a CColourPopup, which reports back through signals:
 * OnSelChange while the user moves over the colours, then OnSelEndOk or OnSelEndCancel, which
 * clear m_pPopup and m_bActive and store the final colour. The pop-up deletes itself, so the
 * picker holds it only through a QPointer.
 */
#include "mfcutil/colour/CColourPicker.h"

#include "mfcutil/colour/CColourPopup.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CColourPicker::CColourPicker(QWidget* parent)
    : QAbstractButton(parent),
      m_crColourBk(GetSysColor(COLOR_BTNFACE)),
      m_crColourText(GetSysColor(COLOR_BTNTEXT)),
      m_DefaultBkColour(GetSysColor(COLOR_BTNFACE)),
      m_DefaultTextColour(GetSysColor(COLOR_BTNTEXT)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, &CColourPicker::OnClicked);
}

CColourPicker::~CColourPicker() {
  // The pop-up is a child widget and would be destroyed only after this class's part of the picker
  // is gone; cutting the connections now keeps a late signal from reaching the handlers.
  if (m_pPopup) m_pPopup->disconnect(this);
}

// Any mode other than CP_MODE_TEXT means the background colour.
COLORREF CColourPicker::GetColour() const { return m_nSelectionMode == CP_MODE_TEXT ? GetTextColour() : GetBkColour(); }

void CColourPicker::SetColour(COLORREF colour) {
  if (m_nSelectionMode == CP_MODE_TEXT)
    SetTextColour(colour);
  else
    SetBkColour(colour);
}

void CColourPicker::SetDefaultColour(COLORREF colour) {
  if (m_nSelectionMode == CP_MODE_TEXT)
    m_DefaultTextColour = colour;
  else
    m_DefaultBkColour = colour;
}

COLORREF CColourPicker::GetBkColour() const { return m_crColourBk == CLR_DEFAULT ? m_DefaultBkColour : m_crColourBk; }

void CColourPicker::SetBkColour(COLORREF colour) {
  // CLR_DEFAULT is stored as it is and resolved by the getter, so a later change of the default
  // takes effect.
  m_crColourBk = colour;
  repaint();
}

COLORREF CColourPicker::GetTextColour() const {
  return m_crColourText == CLR_DEFAULT ? m_DefaultTextColour : m_crColourText;
}

void CColourPicker::SetTextColour(COLORREF colour) {
  m_crColourText = colour;
  repaint();
}

int CColourPicker::Margin() const { return std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth)); }

int CColourPicker::ArrowSide() const {
  const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return std::max(thumb, 5 * Margin());
}

QSize CColourPicker::sizeHint() const {
  const int m = Margin(), side = ArrowSide();
  // Margin 2 and side 17 give 68 by 21 here, and 38 by 21 as the minimum.
  return QSize(std::max(4 * side, 2 * (m + side)), side + 2 * m);
}

QSize CColourPicker::minimumSizeHint() const {
  const int m = Margin(), side = ArrowSide();
  return QSize(2 * (m + side), side + 2 * m);
}

QRect CColourPicker::ArrowRect() const {
  const int m = Margin(), side = ArrowSide();
  // Both corners are inclusive, hence the - 1: width 100, margin 2 and side 17 give columns 81 to
  // 97, and SwatchRect ends at 80.
  return QRect(QPoint(width() - side - m, m), QPoint(width() - m - 1, height() - m - 1));
}

QRect CColourPicker::SwatchRect() const {
  const int m = Margin();
  return QRect(QPoint(m, m), QPoint(ArrowRect().left() - 1, height() - m - 1));
}

void CColourPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  // The sunken edge around the control.
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.state |= QStyle::State_Sunken;
  frame.lineWidth = Margin();
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);

  QStyleOptionButton arrowButton;
  arrowButton.initFrom(this);
  arrowButton.rect = ArrowRect();
  // isDown ends with the mouse release, so m_bActive keeps the arrow pressed while the pop-up is
  // open.
  if (isDown() || m_bActive) arrowButton.state |= QStyle::State_Sunken;
  if (!enabled) arrowButton.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &arrowButton, &painter, this);
  QStyleOption arrow = arrowButton;
  arrow.rect = ArrowRect().adjusted(3, 3, -3, -3);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

  const QRect swatch = SwatchRect();
  painter.fillRect(swatch, VxColor(enabled ? GetBkColour() : GetSysColor(COLOR_BTNFACE)));
  if (!text().isEmpty()) {
    if (enabled) {
      painter.setPen(VxColor(m_crColourText == CLR_DEFAULT ? RGB(0, 0, 0) : m_crColourText));
      painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, text());
    } else {
      // Disabled text looks embossed: a light copy one pixel down and right, then the dark one,
      // which has to come second to lie on top.
      painter.setPen(VxColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
      painter.drawText(swatch.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, text());
      painter.setPen(VxColor(GetSysColor(COLOR_BTNSHADOW)));
      painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = swatch.adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void CColourPicker::OnClicked() {
  if (m_pPopup) return;
  m_bActive = true;
  // The pop-up shows itself in its constructor; the point passed is the picker's lower left corner
  // on the screen.
  m_pPopup = new CColourPopup(mapToGlobal(QPoint(0, height())), GetColour(), this, m_strDefaultText, m_strCustomText);
  connect(m_pPopup, &CColourPopup::COLOURPICK_SELCHANGE, this, &CColourPicker::OnSelChange);
  connect(m_pPopup, &CColourPopup::COLOURPICK_SELENDOK, this, &CColourPicker::OnSelEndOk);
  connect(m_pPopup, &CColourPopup::COLOURPICK_SELENDCANCEL, this, &CColourPicker::OnSelEndCancel);
  emit COLOURPICK_DROPDOWN(GetColour(), m_nID);
}

void CColourPicker::OnSelChange(COLORREF colour) {
  // Without tracking the picker keeps its colour, while the owner still hears of the change.
  if (m_bTrackSelection) SetColour(colour);
  emit COLOURPICK_SELCHANGE(colour, m_nID);
}

void CColourPicker::OnSelEndOk(COLORREF colour) {
  m_bActive = false;
  m_pPopup = nullptr;  // it deletes itself
  // Stored before the signals, so an owner that calls GetColour in its slot gets the new colour.
  SetColour(colour);
  emit COLOURPICK_CLOSEUP(colour, m_nID);
  emit COLOURPICK_SELENDOK(colour, m_nID);
  if (colour != GetColour()) emit COLOURPICK_SELCHANGE(colour, m_nID);
  update();
}

void CColourPicker::OnSelEndCancel(COLORREF colour) {
  m_bActive = false;
  m_pPopup = nullptr;
  // The colour passed is the one the pop-up was opened with, so this undoes what tracking changed.
  SetColour(colour);
  emit COLOURPICK_CLOSEUP(colour, m_nID);
  emit COLOURPICK_SELENDCANCEL(colour, m_nID);
  update();
}
