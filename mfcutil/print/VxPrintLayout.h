#pragma once
// The arithmetic of printed lists, apart from any printer: the three-part
// header and footer lines, the column budget of a page and the split of a
// list's columns into pages.

#include <QString>

#include <vector>

// A header or footer line: the first part left-aligned; character 31 makes
// the next part centred, character 30 right-aligned; a doubled separator
// stands for the character itself.
struct VxPrintLineParts {
  QString left, centre, right;
};
VxPrintLineParts VxSplitPrintLine(const QString& line);

// The width a page offers the list's columns, in the list's screen pixels:
// (printable width in device units / 100) × screen pixels per centimetre
// / 1.5.
double VxPageBudget(int printableWidth, double screenPixelsPerCm);

// The columns of one page: column 0 and first … last (first > last: only
// column 0).
struct VxColumnPage {
  int first = 1;
  int last = 0;
  bool operator==(const VxColumnPage&) const = default;
};
// Fills pages from column 1 on while column 0 plus the page's columns fit
// the budget; the column that overflows still goes on the page, and the
// last column ends the last page. One column: one page with column 0.
std::vector<VxColumnPage> VxPageColumns(const std::vector<int>& widths, double budget);
