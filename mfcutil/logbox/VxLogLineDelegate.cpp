/*
 * Paints log rows and reports their size, reading text and colour indexes from the model and the
 * gutter, tab and font settings from the log widget. GutterPixels and TabStop serve both painting
 * and measuring, so the two agree on where text starts and how far tabs reach. A change to the
 * horizontal offsets in one has to be repeated in the other.
 */
#include "mfcutil/logbox/VxLogLineDelegate.h"

#include "mfcutil/logbox/CXListBox.h"
#include "mfcutil/logbox/VxLogListModel.h"
#include "mfcutil/logbox/VxLogRules.h"

#include <QPainter>
#include <QTextOption>

#include <vector>

VxLogLineDelegate::VxLogLineDelegate(CXListBox* log) : QStyledItemDelegate(log), m_pLog(log) {}

VxLogLineDelegate::~VxLogLineDelegate() = default;

int VxLogLineDelegate::GutterPixels() const {
  if (!m_pLog->LineNumbersShown()) return 0;
  // The digit count is at least 1, and the 6 extra pixels leave room around the number: five
  // digits of 8 pixels give 46.
  return m_pLog->fontMetrics().horizontalAdvance(QString(std::max(1, m_pLog->GutterWidth()), QLatin1Char('9'))) + 6;
}

double VxLogLineDelegate::TabStop() const {
  return static_cast<double>(m_pLog->fontMetrics().horizontalAdvance(QLatin1Char('c'))) * m_pLog->TabPosition();
}

void VxLogLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  QRect area = option.rect;
  const int gutter = GutterPixels();
  if (gutter > 0) {
    const QRect strip(area.left(), area.top(), gutter, area.height());
    painter->fillRect(strip, VxColor(m_pLog->GutterColor()));
    painter->setPen(VxColor(m_pLog->LineNoColor()));
    // Numbers follow the current row, so they shift down when old lines are dropped.
    painter->drawText(strip.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(index.row() + 1));
    // QRect::right is the last pixel inside, hence the + 1; the 2 is a gap after the gutter. A
    // gutter of 46 from 0 ends at 45, and the line's background starts at 48.
    area.setLeft(strip.right() + 1 + 2);
  }
  const bool selected = option.state & QStyle::State_Selected;
  const QColor back = selected ? option.palette.color(QPalette::Highlight)
                               : VxLogColour(index.data(VxLogListModel::BackColourIndexRole).toInt());
  const QColor text = selected ? option.palette.color(QPalette::HighlightedText)
                               : VxLogColour(index.data(VxLogListModel::TextColourIndexRole).toInt());
  painter->fillRect(area, back);
  painter->setPen(text);
  QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
  layout.setWrapMode(QTextOption::NoWrap);
  layout.setTabStopDistance(TabStop());
  painter->drawText(QRectF(area.adjusted(2, 0, 0, 0)), index.data(Qt::DisplayRole).toString(), layout);
  // The focus frame takes the full row, gutter included, while the highlight fills only the text
  // area.
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.rect = option.rect;
    focus.state = option.state;
    focus.backgroundColor = back;
    m_pLog->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_pLog);
  }
  painter->restore();
}

QSize VxLogLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QFontMetrics metrics(option.font);
  const int tab = std::max(1, static_cast<int>(TabStop()));
  std::vector<int> stops;
  for (int i = 1; i <= 100; ++i) stops.push_back(i * tab);
  const QRect bounds = metrics.boundingRect(QRect(0, 0, 1000000, 1000), Qt::AlignLeft | Qt::TextExpandTabs,
                                            index.data(Qt::DisplayRole).toString(), 100, stops.data());
  // Adds up what paint uses: the gutter, its gap of 2, the text's inset of 2, the text, and 2
  // spare pixels at the right.
  return QSize(GutterPixels() + 2 + 2 + bounds.width() + 2, metrics.height());
}
