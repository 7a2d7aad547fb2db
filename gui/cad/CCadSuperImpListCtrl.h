#pragma once
// The superimposed drawing elements as a report list: name, a swatch of
// the element's own colour, and a check box that shows or hides the element
// in every photo view. Rows hold the elements of the list they show and
// follow it as its observer; deleting a row deletes its element.

#include "core/base/VxStandardNotifier.h"
#include "mfcutil/lists/CListCtrlEx.h"

class VxCadSuperimpDrawItem;
class VxCadSuperimpDrawItemList;

class CCadSuperImpListCtrl : public CListCtrlEx, public VxObserver {
  Q_OBJECT

 public:
  explicit CCadSuperImpListCtrl(QWidget* parent = nullptr);
  ~CCadSuperImpListCtrl() override;

  // Shows the list (null: none) and follows it.
  void SetList(VxCadSuperimpDrawItemList* list);
  VxCadSuperimpDrawItemList* GetList() const { return m_pList; }
  // Selects the element's row.
  void Select(const VxCadSuperimpDrawItem* item);
  // The last selected element, or null.
  VxCadSuperimpDrawItem* GetSel() const;
  // The element of a row, or null.
  VxCadSuperimpDrawItem* GetItem(int row) const;

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void DrawUserItem(QPainter* dc, const QRect& cell, int row, int column, const VxListDrawItem* item) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyCheckboxClicked(int row, int column) override;
  int SupportSortAtColumn(int) override { return 1; }
  int SortCompare(int column, const void* a, const void* b) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;
  int NotifyRowDeleted(int row) override;

  void Notify(VxNotifyEvent* event) override;

 private:
  VxCadSuperimpDrawItemList* m_pList = nullptr;
};
