#pragma once
// The edit field that edits a list cell in place. Enter ends with the text
// (also an empty one), Escape cancels, losing the focus ends with the text;
// the list hears of it once (InplaceEditEnd) and the field goes. It widens
// to its text, within the list.

#include <QLineEdit>

class CListCtrlEx;

class CInPlaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  CInPlaceEdit(CListCtrlEx* list, int row, int column, const QString& text);
  ~CInPlaceEdit() override;

  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  // Ends editing (cancelled: no text); later calls do nothing.
  void End(bool cancelled);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Widen();

  CListCtrlEx* m_pList;
  int m_nRow;
  int m_nColumn;
  bool m_bEnded = false;
};
