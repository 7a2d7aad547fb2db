/*
 * Shows the rectification planes of a photo in columns that each dialog picks. The callbacks turn
 * a column index into a format code, and helper functions keyed by that code decide the text, the
 * check flag, the editability and the sort order. Clicks and edits write to the plane itself,
 * refresh its row and tell the other observers.
 */
#include "gui/rectify/CVxspListCtrl.h"

CVxspListCtrl::CVxspListCtrl(QWidget* parent) : TVxBoundListCtrl(parent) {}

CVxspListCtrl::~CVxspListCtrl() = default;

int CVxspListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  return VxListHeaderFromSpec(*this, VxVxspColumnOf(m_Format[column]), "", text, format, width);
}

int CVxspListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  // With the columns id, comment, index 1 yields VxVxspDispComment; another dialog's table may
  // give the same index another meaning.
  const int code = m_Format[column];
  if (object == nullptr || VxVxspColumnOf(code).stringId == 0) return 0;
  text = VxVxspCellText(*static_cast<VxVxspTrafo*>(object), code, Decimals(column));
  return 1;
}

int CVxspListCtrl::DisplayChecked(int row, int column, const VxListDrawItem*) {
  const VxVxspTrafo* plane = GetElement(row);
  // Flag 0 means the column has no check box, so it must be excluded before the plane is asked.
  const int flag = VxVxspCheckFlag(m_Format[column]);
  return plane != nullptr && flag != 0 && plane->IsFlagSet(flag) ? 1 : 0;
}

int CVxspListCtrl::NotifyCheckboxClicked(int row, int column) {
  VxVxspTrafo* plane = GetElement(row);
  const int flag = VxVxspCheckFlag(m_Format[column]);
  if (plane == nullptr || flag == 0) return 0;
  // Flips the one flag that belongs to the clicked column; the plane's other check box keeps its
  // state.
  plane->ToggleFlag(flag);
  ChangeUserData(plane);
  TellChanged(plane);
  return 1;
}

CListCtrlEx::eInplaceEdit CVxspListCtrl::NotifyInplaceEditStart(int row, int column) {
  if (GetElement(row) == nullptr) return eNoEdit;
  return VxVxspEditOf(m_Format[column]) == VxCellEdit::Text ? eEditField : eNoEdit;
}

int CVxspListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxVxspTrafo* plane = GetElement(row);
  // The helper decides whether the column and text are acceptable; on refusal neither the row nor
  // the observers are touched.
  if (plane == nullptr || !VxVxspApplyEdit(*plane, m_Format[column], text)) return 0;
  ChangeUserData(plane);
  TellChanged(plane);
  return 1;
}

int CVxspListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxVxspSortCompare(m_Format[column], *static_cast<const VxVxspTrafo*>(a), *static_cast<const VxVxspTrafo*>(b));
}
