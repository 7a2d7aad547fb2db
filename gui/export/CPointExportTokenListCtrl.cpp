/*
 * Supplies a token list control with the entries of the point export token table. The base class
 * handles entries as untyped pointers; the overrides here start at the table's first item, follow
 * Next() to the end and read kind, text and description from each item.
 */
#include "gui/export/CPointExportTokenListCtrl.h"

#include "gui/export/VxPointExportTokenTextTable.h"

namespace {

const VxPointExportTokenListItem* Item(const void* item) {
  return static_cast<const VxPointExportTokenListItem*>(item);
}

}  // namespace

CPointExportTokenListCtrl::CPointExportTokenListCtrl(QWidget* parent) : CVxTokenListCtrl(parent) {}

CPointExportTokenListCtrl::~CPointExportTokenListCtrl() = default;

const VxPointExportTokenListItem* CPointExportTokenListCtrl::GetStringItem(int row) const {
  return Item(GetItemData(row));
}

const VxPointExportTokenListItem* CPointExportTokenListCtrl::GetSelStringItem() const {
  return Item(GetLastSelectedElement());
}

void* CPointExportTokenListCtrl::FirstUserData() { return VxPointExportTokenTextTable::GetFirstTokenListItem(); }

// Null both ends the walk and is accepted as input.
void* CPointExportTokenListCtrl::GetNextUserData(void* object) {
  return object ? static_cast<VxPointExportTokenListItem*>(object)->Next() : nullptr;
}

// These three read the item without a null test, so they need a real entry.
int CPointExportTokenListCtrl::ItemKind(const void* item) const { return Item(item)->GetKind(); }
std::string CPointExportTokenListCtrl::ItemText(const void* item) const { return Item(item)->GetText(); }
std::string CPointExportTokenListCtrl::ItemDescription(const void* item) const { return Item(item)->GetDescription(); }
