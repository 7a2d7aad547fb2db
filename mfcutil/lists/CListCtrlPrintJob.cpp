/*
 * Prints a list in slices of columns: the job measures the header's column widths, has them split
 * into ranges and prints one unit per range, one after another. Each unit goes through all rows
 * and puts list column 0 in front of its own range. DefineColumnHeadings sets up that order, and
 * Print relies on it when it turns a printed position back into a list column.
 */
#include "mfcutil/lists/CListCtrlPrintJob.h"

#include "mfcutil/lists/CListCtrlEx.h"
#include "mfcutil/print/VxPrintLayout.h"
#include "mfcutil/resources/VxMFCModule.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QScreen>

namespace {

// Screen pixels per centimetre where the list is shown.
double ScreenPixelsPerCm(const QWidget* list) {
  const QScreen* screen = list->screen();
  // The 96 dpi fallback gives about 37.8 pixels per centimetre and keeps the result above zero.
  const double dpi = screen != nullptr && screen->physicalDotsPerInchX() > 0 ? screen->physicalDotsPerInchX() : 96.0;
  return dpi / 2.54;
}

// The text is decoded before it is cut, so the limit counts UTF-16 units, not bytes.
QString Cut(const std::string& text) { return QString::fromStdString(text).left(199); }

}  // namespace

// The column count is fixed here; PrintBody measures that many columns even if the header changes
// later.
CListCtrlPrintJob::CListCtrlPrintJob(CListCtrlEx* list, int quickPrint)
    : m_pList(list), m_nColumns(list != nullptr ? list->GetHeaderCtrl()->count() : 0), m_bQuickPrint(quickPrint) {}

CListCtrlPrintJob::~CListCtrlPrintJob() = default;

void CListCtrlPrintJob::PrintBody() {
  if (m_pList == nullptr) return;
  std::vector<int> widths;
  for (int c = 0; c < m_nColumns; ++c) widths.push_back(m_pList->GetHeaderCtrl()->sectionSize(c));
  const double budget = VxPageBudget(GetPrintableRect().width(), ScreenPixelsPerCm(m_pList));
  for (const VxColumnPage& page : VxPageColumns(widths, budget)) {
    CListCtrlDataPage unit(this, m_pList, page.first, page.last);
    unit.Print();
  }
}

CListCtrlDataPage::CListCtrlDataPage(GPrintJob* job, CListCtrlEx* list, int first, int last)
    : GPrintUnit(job), m_pList(list), m_nFirst(first), m_nLast(last) {}

CListCtrlDataPage::~CListCtrlDataPage() = default;

void CListCtrlDataPage::CreateFonts() {
  m_HeadingFont = PrinterFont(QStringLiteral("Arial"), 9, true);
  m_RowFont = PrinterFont(QStringLiteral("Arial"), 9, false);
  m_HeaderFont = PrinterFont(QStringLiteral("Garamond"), 11, false);
  m_FooterFont = PrinterFont(QStringLiteral("Garamond"), 9, false);
}

// Needs the fonts from CreateFonts. Header and footer reserve two lines each but print on the
// outer one, which leaves a line's gap towards the table.
void CListCtrlDataPage::SetupMetrics() {
  m_nHeaderHeight = 2 * LineHeight(m_HeaderFont);
  m_nFooterHeight = 2 * LineHeight(m_FooterFont);
  m_nRowHeight = LineHeight(m_RowFont);
  m_nHeadingHeight = m_nRowHeight;
}

void CListCtrlDataPage::DefineColumnHeadings() {
  CHeaderCtrlEx* header = m_pList->GetHeaderCtrl();
  // Column 0 goes in front by itself, so a range that included it would print it twice.
  std::vector<int> columns = {0};
  for (int c = m_nFirst; c <= m_nLast; ++c) columns.push_back(c);
  double total = 0;
  for (int c : columns) total += header->sectionSize(c);
  for (int c : columns) {
    const QString heading = m_pList->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().left(200);
    // Each column gets its share of the total width: 100, 60 and 40 become 0.5, 0.3 and 0.2. If
    // all widths are 0, the shares are equal.
    AddColumn(heading, total > 0 ? header->sectionSize(c) / total : 1.0 / columns.size());
  }
}

void CListCtrlDataPage::PrintColumnHeadings() {
  Painter()->setFont(m_HeadingFont);
  GPrintUnit::PrintColumnHeadings();
}

void CListCtrlDataPage::PrintHeader() {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  const QString left = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       locale.toString(now.time(), QLocale::ShortFormat);
  CResourceDll resources(VxMFCModule());
  QString page = VxMFCModule().String(404);
  page.replace(QStringLiteral("%d"), QString::number(m_pJob->GetPageNumber()));
  // Character 31 ends the left part of the line and character 30 the centre part.
  const QString line = left + QChar(31) + VxMFCModule().String(403) + QChar(30) + page;
  PrintLine(line, m_HeaderFont, Printable().top(), m_nHeaderHeight / 2);
}

void CListCtrlDataPage::PrintFooter() {
  // Left and centre notices stay empty, the right part too.
  PrintLine(QString(QChar(31)) + QChar(30), m_FooterFont, Printable().bottom() - m_nFooterHeight / 2,
            m_nFooterHeight / 2);
}

void CListCtrlDataPage::Print() {
  BeginUnit();
  const int columns = static_cast<int>(m_Columns.size());
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    StartRow();
    std::string text;
    m_pList->GetItemTextEx(row, 0, text);
    PrintColumn(0, Cut(text), m_RowFont);
    // Position 0 is already printed. With m_nFirst 4 and m_nLast 6, positions 1 to 3 read list
    // columns 4 to 6.
    for (int i = 1; i < columns; ++i) {
      m_pList->GetItemTextEx(row, m_nFirst + i - 1, text);
      PrintColumn(i, Cut(text), m_RowFont);
    }
    EndRow();
  }
  EndUnit();
}
