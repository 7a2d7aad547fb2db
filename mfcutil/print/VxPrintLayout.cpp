/*
 * Splits a marked-up line into three strings and, separately, spreads column widths over pages.
 * The budget and the widths must share one unit, because the pager adds and compares them
 * directly.
 */
#include "mfcutil/print/VxPrintLayout.h"

VxPrintLineParts VxSplitPrintLine(const QString& line) {
  VxPrintLineParts parts;
  QString* current = &parts.left;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QChar(31) || c == QChar(30)) {
      // Three equal separators in a row give one literal character and then a switch of part.
      if (i + 1 < line.size() && line[i + 1] == c) {
        current->append(c);
        ++i;
        continue;
      }
      current = c == QChar(31) ? &parts.centre : &parts.right;
      continue;
    }
    current->append(c);
  }
  return parts;
}

double VxPageBudget(int printableWidth, double screenPixelsPerCm) {
  return (printableWidth / 100.0) * screenPixelsPerCm / 1.5;
}

std::vector<VxColumnPage> VxPageColumns(const std::vector<int>& widths, double budget) {
  std::vector<VxColumnPage> pages;
  const int count = static_cast<int>(widths.size());
  if (count == 0) return pages;
  if (count == 1) return {VxColumnPage{1, 0}};
  int first = 1;
  double used = widths[0];
  for (int i = 1; i < count; ++i) {
    bool full = false;
    // Widths 10, 30, 40, 50 with budget 60 give pages {1, 2} and {3, 3}: column 2 overflows at 80,
    // then column 3 fits exactly but ends the list.
    if (widths[i] + used > budget)
      full = true;
    else if (i == count - 1)
      full = true;
    else
      used += widths[i];
    if (full) {
      pages.push_back({first, i});
      first = i + 1;
      used = widths[0];
    }
  }
  return pages;
}
