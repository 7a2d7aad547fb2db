/*
 * Supplies a token list with the items of VxCadTokenTextTable for the current mode. FirstUserData
 * gives the head of the table's chain, GetNextUserData follows Next until null, and the Item
 * functions read kind, text and description from the same untyped pointers.
 */
#include "gui/cad/CPointTextTokenListCtrl.h"

#include "gui/cad/VxCadTokenTextTable.h"

namespace {

const VxCadTokenListItem* Item(const void* item) { return static_cast<const VxCadTokenListItem*>(item); }

}  // namespace

CPointTextTokenListCtrl::CPointTextTokenListCtrl(QWidget* parent) : CVxTokenListCtrl(parent) {}

CPointTextTokenListCtrl::~CPointTextTokenListCtrl() = default;

const VxCadTokenListItem* CPointTextTokenListCtrl::GetStringItem(int row) const { return Item(GetItemData(row)); }

const VxCadTokenListItem* CPointTextTokenListCtrl::GetSelStringItem() const { return Item(GetLastSelectedElement()); }

void* CPointTextTokenListCtrl::FirstUserData() {
  // The check keeps the cast within the known modes; with mode 3 there is no first item.
  if (m_nMode < 0 || m_nMode > 2) return nullptr;
  return VxCadTokenTextTable::GetFirstListItem(static_cast<eVxCadPointTextFormaterMode>(m_nMode));
}

void* CPointTextTokenListCtrl::GetNextUserData(void* object) {
  return object ? static_cast<VxCadTokenListItem*>(object)->Next() : nullptr;
}

// Needs a real item: unlike GetNextUserData, these three dereference without a null test.
int CPointTextTokenListCtrl::ItemKind(const void* item) const { return Item(item)->GetKind(); }
std::string CPointTextTokenListCtrl::ItemText(const void* item) const { return Item(item)->GetText(); }
std::string CPointTextTokenListCtrl::ItemDescription(const void* item) const { return Item(item)->GetDescription(); }
