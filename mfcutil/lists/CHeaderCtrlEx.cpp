/*
 * Keeps the sort column and arrow beside Qt's indicator, and sorts nothing itself.
 */
#include "mfcutil/lists/CHeaderCtrlEx.h"

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSortIndicatorShown(false);
  setHighlightSections(false);
  setStretchLastSection(false);
  setMinimumSectionSize(0);  // columns may be narrowed to nothing
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CHeaderCtrlEx::~CHeaderCtrlEx() = default;

int CHeaderCtrlEx::SetSortImage(int column, eSortImg image) {
  const int previous = m_nSortColumn;
  // The column is stored even for eSortNone, so GetSortColumn can name a column without an arrow;
  // callers must check GetSortImg as well.
  m_nSortColumn = column;
  m_eSortImg = image;
  if (image == eSortNone) {
    setSortIndicatorShown(false);
  } else {
    setSortIndicatorShown(true);
    setSortIndicator(column, image == eSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  viewport()->update();
  return previous;
}
