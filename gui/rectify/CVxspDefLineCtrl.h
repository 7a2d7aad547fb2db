#pragma once
// The definition lines of a plane defined by parallel lines: number, the
// two point numbers, the given length, the x-axis mark (a check box, on at
// most one line) and the deviation the computation wrote. Point numbers and
// length are edited in place; a deleted row deletes its line.

#include "core/model/VxVxspParallelDef.h"
#include "gui/rectify/TVxBoundListCtrl.h"

class CVxspDefLineCtrl : public TVxBoundListCtrl<VxVxspDefLine, VxVxspDefLineList> {
  Q_OBJECT

 public:
  explicit CVxspDefLineCtrl(QWidget* parent = nullptr);
  ~CVxspDefLineCtrl() override;

  // Shows the definition's lines (null: none).
  void SetVxspDef(VxVxspParallelDef* definition);
  VxVxspParallelDef* GetVxspDef() const { return m_pDef; }
  VxVxspDefLine* GetItemVxspDefLine(int row) const { return GetElement(row); }
  VxVxspDefLine* GetSelVxspDefLine() const { return GetLastSelected(); }
  using CListCtrlEx::SelectItem;
  void SelectItem(VxVxspDefLine* line) { SelectElement(line); }

 protected:
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyCheckboxClicked(int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
  int SortCompare(int column, const void* a, const void* b) override;

 private:
  static constexpr int kXAxisColumn = 4;
  VxVxspParallelDef* m_pDef = nullptr;
};
