#pragma once
// The constraints between definition lines (the two line numbers, edited in
// place, and the sentence of the constraint), and the combo box of the
// constraint types a user may assign: parallel, perpendicular, equal
// length. Angles and length ratios come only from stored definitions.

#include "core/model/VxVxspParallelDef.h"
#include "gui/rectify/TVxBoundListCtrl.h"

#include <QComboBox>

class CVxspConstraintCtrl : public TVxBoundListCtrl<VxVxspDefLineConstraint, VxVxspDefLineConstraintList> {
  Q_OBJECT

 public:
  explicit CVxspConstraintCtrl(QWidget* parent = nullptr);
  ~CVxspConstraintCtrl() override;

  // Shows the definition's constraints (null: none).
  void SetVxspDef(VxVxspParallelDef* definition);
  VxVxspParallelDef* GetVxspDef() const { return m_pDef; }
  VxVxspDefLineConstraint* GetItemLine(int row) const { return GetElement(row); }
  VxVxspDefLineConstraint* GetSelLine() const { return GetLastSelected(); }
  using CListCtrlEx::SelectItem;
  void SelectItem(VxVxspDefLineConstraint* constraint) { SelectElement(constraint); }

 protected:
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
  int SortCompare(int column, const void* a, const void* b) override;

 private:
  VxVxspParallelDef* m_pDef = nullptr;
};

class CVxspConstraintComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CVxspConstraintComboBox(QWidget* parent = nullptr);
  ~CVxspConstraintComboBox() override;

  // Adds the three texts (parallel, perpendicular, equal length).
  void FillConstraintTypes();
  // 2 and 3 select their entries, any other type the first.
  void SelectConstraintType(int type);
  // 2 or 3 for their entries; 1 for the first entry and without a selection.
  int GetConstraintType() const;
};
