/*
 * Shows spatial planes as rows whose columns are chosen by a format table. Display, check box,
 * edit and sort callbacks first translate the column index through m_Format and then act on the
 * resulting code, so the same code works for any column order. User changes go straight into the
 * plane and are then announced to the list's other observers.
 */
#include "gui/rectify/CSipListCtrl.h"

CSipListCtrl::CSipListCtrl(QWidget* parent) : TVxBoundListCtrl(parent) {}

CSipListCtrl::~CSipListCtrl() = default;

int CSipListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  return VxListHeaderFromSpec(*this, VxSipColumnOf(m_Format[column]), "", text, format, width);
}

// Returns 0 when no text was supplied: for a missing object or a code without a column
// description.
int CSipListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  const int code = m_Format[column];
  if (object == nullptr || VxSipColumnOf(code).stringId == 0) return 0;
  text = VxSipCellText(*static_cast<VxPlane*>(object), code);
  return 1;
}

int CSipListCtrl::DisplayChecked(int row, int column, const VxListDrawItem*) {
  const VxPlane* plane = GetElement(row);
  return plane != nullptr && m_Format[column] == VxSipDispActive && plane->IsActive() != 0 ? 1 : 0;
}

// Flips the flag of this plane alone and leaves the others active. With the columns name, active,
// a click in column 1 toggles, while one in column 0 returns 0 and changes nothing.
int CSipListCtrl::NotifyCheckboxClicked(int row, int column) {
  VxPlane* plane = GetElement(row);
  if (plane == nullptr || m_Format[column] != VxSipDispActive) return 0;
  plane->ToggleFlag(VxPlane::FlagActive);
  ChangeUserData(plane);
  TellChanged(plane);
  return 1;
}

CListCtrlEx::eInplaceEdit CSipListCtrl::NotifyInplaceEditStart(int row, int column) {
  return GetElement(row) != nullptr && m_Format[column] == VxSipDispName ? eEditField : eNoEdit;
}

int CSipListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxPlane* plane = GetElement(row);
  if (plane == nullptr || text == nullptr || m_Format[column] != VxSipDispName) return 0;
  // An empty text is accepted as a name; just a null pointer is refused above.
  plane->SetName(String(text));
  ChangeUserData(plane);
  // Combo boxes and other views show the new name at once.
  TellChanged(plane);
  return 1;
}

int CSipListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxSipSortCompare(m_Format[column], *static_cast<const VxPlane*>(a), *static_cast<const VxPlane*>(b));
}
