/*
 * Supplies headers, cell texts and sort order of the réseau file list, while the base class binds
 * the list and its rows.
 */
#include "gui/measure/camera/CReseauListCtrl.h"

#include "core/base/TextConversion.h"
#include "gui/measure/camera/VxListColumnWidth.h"
#include "gui/measure/camera/VxReseauTexts.h"

CReseauListCtrl::CReseauListCtrl(VxReseaufileList* list, QWidget* parent) : TVxObservedListCtrl<VxReseauFile>(parent) {
  BindList(list);
}

// Done here, while the overrides of this class still exist; in the base destructor they would be
// gone.
CReseauListCtrl::~CReseauListCtrl() { RemoveFromNotifyParent(); }

int CReseauListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  const VxReseauColumn info = VxReseauListColumn(column);
  // An empty header means there is no such column.
  if (info.header.empty()) return 0;
  text = info.header;
  format = info.align;
  // Measured on the doubled header, to leave room for longer cell texts.
  width = VxListColumnWidth(*this, info.header + info.header);
  return 1;
}

int CReseauListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr || column < 0 || column >= kReseauColumnCount) return 0;
  text = VxCp1252ToUtf8(VxReseauCellText(*static_cast<const VxReseauFile*>(object), column));
  return 1;
}

int CReseauListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxReseauSortCompare(column, *static_cast<const VxReseauFile*>(a), *static_cast<const VxReseauFile*>(b));
}
