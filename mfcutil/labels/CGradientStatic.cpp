/*
 * Paints the whole label itself: gradient first, then the text, then the marker, without calling
 * QLabel's own painting. The colours start from the system colours read at construction and are
 * taken from the members at each paint. DrawGradRect is a separate, banded way to fill a rectangle
 * and is not used by paintEvent.
 */
#include "mfcutil/labels/CGradientStatic.h"

#include "mfcutil/labels/VxGradientBands.h"

#include <QLinearGradient>
#include <QPainter>

CGradientStatic::CGradientStatic(QWidget* parent)
    : QLabel(parent),
      m_crStart(GetSysColor(COLOR_ACTIVECAPTION)),
      m_crEnd(GetSysColor(COLOR_BTNFACE)),
      m_crText(GetSysColor(COLOR_CAPTIONTEXT)) {}

CGradientStatic::~CGradientStatic() = default;

void CGradientStatic::SetWindowText(const QString& text) {
  setText(text);
  update();
}

// Only the two members are swapped; the strip changes at its next paint.
void CGradientStatic::SetReverseGradient() { std::swap(m_crStart, m_crEnd); }

void CGradientStatic::DrawGradRect(QPainter* painter, const QRect& rect, COLORREF start, COLORREF end, int vertical) {
  const int extent = vertical ? rect.height() : rect.width();
  for (const VxGradientBand& band : VxGradientBands(extent, start, end)) {
    // Below 255 pixels some bands are empty: at an extent of 100, band 0 runs from 0 to 0.
    if (band.to <= band.from) continue;
    const QRect area = vertical ? QRect(rect.left(), rect.top() + band.from, rect.width(), band.to - band.from)
                                : QRect(rect.left() + band.from, rect.top(), band.to - band.from, rect.height());
    painter->fillRect(area, VxColor(band.colour));
  }
}

void CGradientStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect();
  QLinearGradient gradient(client.topLeft(), m_bVertical ? client.bottomLeft() : client.topRight());
  gradient.setColorAt(0.0, VxColor(m_crStart));
  gradient.setColorAt(1.0, VxColor(m_crEnd));
  painter.fillRect(client, gradient);

  QRect textRect = client;
  int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  if (m_nAlign == 1) {
    flags |= Qt::AlignHCenter;
  } else if (m_nAlign == 0) {
    flags |= Qt::AlignLeft;
    textRect.setLeft(textRect.left() + m_nLeftSpacing);
  } else {
    flags |= Qt::AlignRight;
    textRect.setRight(textRect.right() - m_nLeftSpacing);
  }
  painter.setPen(VxColor(m_crText));
  painter.setFont(font());
  painter.drawText(textRect, flags, text());

  // The clamped value is written back here, so GetMarkerPos gives 1.0 for a larger position only
  // after a paint. At width 200 and position 0.5, x is 100 and the line covers pixels 99 and 100.
  if (m_dMarkerPos > 0.0) {
    if (m_dMarkerPos > 1.0) m_dMarkerPos = 1.0;
    // A line 2 pixels wide centred on x, from y 2 down to height − 3.
    const int x = static_cast<int>(client.width() * m_dMarkerPos);
    painter.fillRect(QRect(x - 1, 2, 2, client.height() - 5), Qt::white);
  }
}
