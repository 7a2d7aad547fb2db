#pragma once
// Draws a line of the coloured log: the gutter with the line number (when
// shown), the line's background and its text in its colour (highlight
// colours when selected), tabs expanded to the log's tab stops.

#include <QStyledItemDelegate>

class CXListBox;

class VxLogLineDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit VxLogLineDelegate(CXListBox* log);
  ~VxLogLineDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The gutter's width in pixels (0 without line numbers).
  int GutterPixels() const;
  // The distance of the tab stops.
  double TabStop() const;

 private:
  CXListBox* m_pLog;
};
