#pragma once
// The drop-down list that edits a list cell in place (five rows shown).
// Enter or choosing an entry ends with the chosen text, Escape cancels,
// losing the focus ends with the text; the list hears of it once
// (InplaceEditEnd) and the box goes.

#include <QComboBox>

class CListCtrlEx;

class CInPlaceList : public QComboBox {
  Q_OBJECT

 public:
  CInPlaceList(CListCtrlEx* list, int row, int column);
  ~CInPlaceList() override;

  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  void End(bool cancelled);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showPopup() override;
  void hidePopup() override;
  bool event(QEvent* event) override;

 private:
  CListCtrlEx* m_pList;
  int m_nRow;
  int m_nColumn;
  bool m_bEnded = false;
  bool m_bPopupOpen = false;  // the drop-down part has the focus meanwhile
};
