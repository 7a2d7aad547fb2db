/*
 * Presents the line constraints of one parallel-line definition for editing, and offers the
 * constraint types in a combo box. The list control works on the definition's own constraint list,
 * so an accepted edit changes the definition directly and is then announced. Here the column index
 * itself selects the cell's meaning, without a format table. The combo box must be filled before a
 * type can be selected in it.
 */
#include "gui/rectify/CVxspConstraintCtrl.h"

CVxspConstraintCtrl::CVxspConstraintCtrl(QWidget* parent) : TVxBoundListCtrl(parent) {}

CVxspConstraintCtrl::~CVxspConstraintCtrl() = default;

void CVxspConstraintCtrl::SetVxspDef(VxVxspParallelDef* definition) {
  // The definition is not copied, and m_pDef changes nowhere else, so the definition has to stay
  // alive until another one or null is set.
  m_pDef = definition;
  SetList(definition != nullptr ? &definition->GetConstraints() : nullptr);
}

int CVxspConstraintCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  return VxListHeaderFromSpec(*this, VxConstraintColumnOf(column), "", text, format, width);
}

int CVxspConstraintCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr || VxConstraintColumnOf(column).stringId == 0) return 0;
  text = VxConstraintCellText(*static_cast<VxVxspDefLineConstraint*>(object), column);
  return 1;
}

CListCtrlEx::eInplaceEdit CVxspConstraintCtrl::NotifyInplaceEditStart(int row, int column) {
  return GetElement(row) != nullptr && VxConstraintEditOf(column) == VxCellEdit::Text ? eEditField : eNoEdit;
}

int CVxspConstraintCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxVxspDefLineConstraint* constraint = GetElement(row);
  // A refused edit ends here with 0, before the row is refreshed or anyone is told.
  if (constraint == nullptr || !VxConstraintApplyEdit(*constraint, column, text)) return 0;
  ChangeUserData(constraint);
  TellChanged(constraint);
  return 1;
}

int CVxspConstraintCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxConstraintSortCompare(column, *static_cast<const VxVxspDefLineConstraint*>(a),
                                 *static_cast<const VxVxspDefLineConstraint*>(b));
}

// ---------------------------------------------------------------- combo

CVxspConstraintComboBox::CVxspConstraintComboBox(QWidget* parent) : QComboBox(parent) {}

CVxspConstraintComboBox::~CVxspConstraintComboBox() = default;

void CVxspConstraintComboBox::FillConstraintTypes() {
  // The 0.0 stands in for an angle or ratio, which the offered types do not have. Entries are
  // appended without clearing, so a second call would double them.
  for (int type : VxOfferedConstraintTypes()) addItem(QString::fromStdString(GetVxspConstraintString(type, 0.0)));
}

void CVxspConstraintComboBox::SelectConstraintType(int type) { setCurrentIndex(VxConstraintTypeEntry(type)); }

// A round trip does not keep types that are not offered: selecting type 7 picks the first entry,
// and reading it back gives 1.
int CVxspConstraintComboBox::GetConstraintType() const { return VxConstraintEntryType(currentIndex()); }
