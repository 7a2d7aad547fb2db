#pragma once
// The header of the extended list: keeps the sort column and its arrow
// (none, ascending, descending), shown with the style's sort indicator.

#include <QHeaderView>

enum eSortImg { eSortNone = 0, eSortAscending = 1, eSortDescending = 2 };

class CHeaderCtrlEx : public QHeaderView {
  Q_OBJECT

 public:
  explicit CHeaderCtrlEx(QWidget* parent = nullptr);
  ~CHeaderCtrlEx() override;

  // Returns the previous sort column.
  int SetSortImage(int column, eSortImg image);
  int GetSortColumn() const { return m_nSortColumn; }
  eSortImg GetSortImg() const { return m_eSortImg; }

 private:
  int m_nSortColumn = -1;
  eSortImg m_eSortImg = eSortNone;
};
