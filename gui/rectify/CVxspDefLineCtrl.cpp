/*
 * Lists the definition lines of one parallel-line definition and lets the user edit them and mark
 * the x-axis line. The control is bound to the definition's own line list, so changes take effect
 * there at once. Text edits concern a single line and refresh its row, whereas the x-axis mark
 * involves the whole list and is announced for all of it.
 */
#include "gui/rectify/CVxspDefLineCtrl.h"

CVxspDefLineCtrl::CVxspDefLineCtrl(QWidget* parent) : TVxBoundListCtrl(parent) {}

CVxspDefLineCtrl::~CVxspDefLineCtrl() = default;

void CVxspDefLineCtrl::SetVxspDef(VxVxspParallelDef* definition) {
  // Held without a copy: the definition must outlive its use here, or null must be set first.
  m_pDef = definition;
  SetList(definition != nullptr ? &definition->GetDefLines() : nullptr);
}

int CVxspDefLineCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  return VxListHeaderFromSpec(*this, VxDefLineColumnOf(column), "", text, format, width);
}

int CVxspDefLineCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr || VxDefLineColumnOf(column).stringId == 0) return 0;
  // The number of decimals is a setting of the column, not of the line, so all rows of a column
  // are written alike.
  text = VxDefLineCellText(*static_cast<VxVxspDefLine*>(object), column, Decimals(column));
  return 1;
}

int CVxspDefLineCtrl::DisplayChecked(int row, int column, const VxListDrawItem*) {
  const VxVxspDefLine* line = GetElement(row);
  return line != nullptr && column == kXAxisColumn && line->xAxis != 0 ? 1 : 0;
}

int CVxspDefLineCtrl::NotifyCheckboxClicked(int row, int column) {
  VxVxspDefLine* line = GetElement(row);
  if (line == nullptr || column != kXAxisColumn || m_pList == nullptr) return 0;
  VxToggleXAxis(*m_pList, *line);
  // Every line may have changed, and the dialog recomputes: no one skipped.
  m_pList->NotifyChanged(nullptr, nullptr);
  return 1;
}

CListCtrlEx::eInplaceEdit CVxspDefLineCtrl::NotifyInplaceEditStart(int row, int column) {
  return GetElement(row) != nullptr && VxDefLineEditOf(column) == VxCellEdit::Text ? eEditField : eNoEdit;
}

int CVxspDefLineCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxVxspDefLine* line = GetElement(row);
  // Text that cannot be applied returns 0, and observers hear nothing of it.
  if (line == nullptr || !VxDefLineApplyEdit(*line, column, text)) return 0;
  ChangeUserData(line);
  TellChanged(line);
  return 1;
}

int CVxspDefLineCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxDefLineSortCompare(column, *static_cast<const VxVxspDefLine*>(a), *static_cast<const VxVxspDefLine*>(b));
}
