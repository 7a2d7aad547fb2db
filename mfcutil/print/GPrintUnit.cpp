/*
 * Lays out rows in columns on the job's pages. BeginUnit prepares fonts, metrics and columns and
 * opens the first page; after that m_nY carries the vertical position through headings and rows,
 * and StartRow breaks the page when needed. The job must be printing, since the painter and the
 * printable area come from it.
 */
#include "mfcutil/print/GPrintUnit.h"

#include "mfcutil/print/VxPrintLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

GPrintUnit::GPrintUnit(GPrintJob* job) : m_pJob(job) {}

GPrintUnit::~GPrintUnit() = default;

QFont GPrintUnit::PrinterFont(const QString& family, int points, bool bold) {
  QFont font(family);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

// Measured for the printer, so the height is in its device units and not in screen pixels.
int GPrintUnit::LineHeight(const QFont& font) const { return QFontMetrics(font, m_pJob->GetPrinter()).height(); }

void GPrintUnit::BeginUnit() {
  // Fonts come first so that SetupMetrics can measure them; the columns must exist before their
  // positions are worked out.
  CreateFonts();
  SetupMetrics();
  DefineColumnHeadings();
  // Column positions: shares of the printable width.
  const QRect area = Printable();
  double x = area.left();
  for (Column& column : m_Columns) {
    column.left = static_cast<int>(x);
    x += column.share * area.width();
    // Taking the width from the rounded edges leaves no gaps: two halves of 1001 units become 500
    // and 501.
    column.width = static_cast<int>(x) - column.left;
  }
  m_pJob->BeginUnitPage();
  StartPage();
}

void GPrintUnit::AddColumn(const QString& heading, double share) { m_Columns.push_back({heading, share, 0, 0}); }

void GPrintUnit::StartPage() {
  m_bPageOpen = true;
  PrintHeader();
  m_nY = Printable().top() + m_nHeaderHeight;
  PrintColumnHeadings();
}

void GPrintUnit::PrintColumnHeadings() {
  QPainter* painter = Painter();
  for (const Column& column : m_Columns)
    painter->drawText(QRect(column.left, m_nY, column.width, m_nHeadingHeight),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, column.heading);
  m_nY += m_nHeadingHeight;
  painter->drawLine(Printable().left(), m_nY, Printable().right(), m_nY);
  m_nY += 10;
}

int GPrintUnit::BodyBottom() const { return Printable().bottom() - m_nFooterHeight; }

void GPrintUnit::BreakPage() {
  // The footer goes out before NewPage, so it lands on the old page and still sees that page's
  // number.
  PrintFooter();
  m_pJob->NewPage();
  StartPage();
}

void GPrintUnit::StartRow() {
  // With the body ending at 5800 and rows of 100, a row at 5700 fits and one at 5701 breaks. The
  // test runs once, so an oversized row is still printed.
  if (m_nY + m_nRowHeight > BodyBottom()) BreakPage();
}

void GPrintUnit::PrintColumn(int column, const QString& text, const QFont& font) {
  if (column < 0 || column >= static_cast<int>(m_Columns.size())) return;
  const Column& c = m_Columns[column];
  QPainter* painter = Painter();
  painter->setFont(font);
  // The 20 units held back keep neighbouring columns apart; longer text ends in an ellipsis.
  const QString shown = QFontMetrics(font, m_pJob->GetPrinter()).elidedText(text, Qt::ElideRight, c.width - 20);
  painter->drawText(QRect(c.left, m_nY, c.width - 20, m_nRowHeight),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// PrintColumn leaves m_nY alone, so a row's cells can be printed in any order before this.
void GPrintUnit::EndRow() { m_nY += m_nRowHeight; }

void GPrintUnit::EndUnit() {
  // Keeps a second call from printing the footer twice.
  if (!m_bPageOpen) return;
  PrintFooter();
  m_bPageOpen = false;
}

void GPrintUnit::PrintLine(const QString& line, const QFont& font, int top, int height) {
  const VxPrintLineParts parts = VxSplitPrintLine(line);
  QPainter* painter = Painter();
  painter->setFont(font);
  const QRect band(Printable().left(), top, Printable().width(), height);
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  // All three parts share the full band, so long ones can overlap.
  painter->drawText(band, flags | Qt::AlignLeft, parts.left);
  painter->drawText(band, flags | Qt::AlignHCenter, parts.centre);
  painter->drawText(band, flags | Qt::AlignRight, parts.right);
}
