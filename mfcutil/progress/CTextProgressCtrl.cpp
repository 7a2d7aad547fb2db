/*
 * Keeps a range and a position and paints them as a two-coloured bar with text. A position change
 * is turned into a pixel width, and only a different width leads to a repaint. Painting computes
 * the width afresh from the position, so the cached width serves only to detect changes.
 */
#include "mfcutil/progress/CTextProgressCtrl.h"

#include "mfcutil/gdi/CVexaMemDC.h"
#include "mfcutil/progress/VxProgressMath.h"

#include <QPainter>

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent)
    : QWidget(parent),
      m_crBarColour(GetSysColor(COLOR_HIGHLIGHT)),
      m_crBgColour(GetSysColor(COLOR_WINDOW)),
      m_crTextOverBg(GetSysColor(COLOR_HIGHLIGHT)),
      m_crTextOverBar(GetSysColor(COLOR_WINDOW)) {}

CTextProgressCtrl::~CTextProgressCtrl() = default;

void CTextProgressCtrl::SetRange(int lower, int upper) {
  m_nMin = lower;
  m_nMax = upper;
}

void CTextProgressCtrl::GetRange(int& lower, int& upper) const {
  lower = m_nMin;
  upper = m_nMax;
}

double CTextProgressCtrl::Fraction() const { return VxProgressFraction(m_nPos, m_nMin, m_nMax); }

int CTextProgressCtrl::SetPos(int position) {
  const int previous = m_nPos;
  m_nPos = position;
  // With an empty range the position is still stored, but no width is computed.
  if (m_nMin < m_nMax) {
    const int width = VxProgressBarWidth(rect().width(), Fraction());
    // In a bar 40 pixels wide, 25 and 26 percent both give 10 pixels, so going from one to the
    // other paints nothing.
    if (width != m_nBarWidth) {
      m_nBarWidth = width;
      // Unlike update(), this paints before returning, so progress shows even while the caller
      // keeps the event loop waiting.
      repaint();
    }
  }
  return previous;
}

int CTextProgressCtrl::OffsetPos(int delta) { return SetPos(m_nPos + delta); }

int CTextProgressCtrl::StepIt() { return SetPos(m_nPos + m_nStep); }

int CTextProgressCtrl::SetStep(int step) {
  const int previous = m_nStep;
  m_nStep = step;
  return previous;
}

void CTextProgressCtrl::SetShowText(bool show) {
  if (show == m_bShowText) return;
  m_bShowText = show;
  update();
}

void CTextProgressCtrl::SetWindowText(const QString& text) {
  if (text == m_strText) return;
  m_strText = text;
  update();
}

QSize CTextProgressCtrl::sizeHint() const { return QSize(200, fontMetrics().height() + 6); }

void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
  // A width computed for the old size can't be compared with one for the new size; the reset makes
  // the next computed width count as a change.
  m_nBarWidth = -1;
  QWidget::resizeEvent(event);
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
  if (m_nMin >= m_nMax) return;
  const double fraction = Fraction();
  const QRect client = rect();
  const int barRight = client.left() + VxProgressBarWidth(client.width(), fraction);
  QPainter painter(this);
  CVexaMemDC dc(&painter, client);
  // QRect built from two points includes both corners, hence the - 1: at 25% of 200 pixels the bar
  // covers 0 to 49 and the rest 50 to 199. Intersecting with the client area cuts off positions
  // outside the range, so at 500% the rest is empty.
  const QRect bar = QRect(QPoint(client.left(), client.top()), QPoint(barRight - 1, client.bottom())) & client;
  const QRect rest = QRect(QPoint(barRight, client.top()), client.bottomRight()) & client;
  if (!bar.isEmpty()) dc->fillRect(bar, VxColor(m_crBarColour));
  if (!rest.isEmpty()) dc->fillRect(rest, VxColor(m_crBgColour));
  if (!m_bShowText) return;
  const QString text = VxProgressText(m_strText, fraction);
  dc->setFont(font());
  // The same text is drawn at the same place twice, each time clipped to one area, so a character
  // crossing the edge changes colour there.
  if (!bar.isEmpty()) {
    dc->setClipRect(bar);
    dc->setPen(VxColor(m_crTextOverBar));
    dc->drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
  if (!rest.isEmpty()) {
    dc->setClipRect(rest);
    dc->setPen(VxColor(m_crTextOverBg));
    dc->drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
}
