/*
 * Fills a property and value list from one orthophoto and writes an edited comment back to the
 * photo, the row and the list's observers.
 */
#include "gui/ortho/COrthoPhotoDetailsCtrl.h"

#include "core/model/VxOrthoPhoto.h"
#include "gui/ortho/VxOrthoListColumns.h"

COrthoPhotoDetailsCtrl::COrthoPhotoDetailsCtrl(QWidget* parent) : CPropValueListCtrl(parent) { EnableInplaceEdit(1); }

COrthoPhotoDetailsCtrl::~COrthoPhotoDetailsCtrl() = default;

void COrthoPhotoDetailsCtrl::SetPhoto(VxPhoto* photo) {
  if (photo == nullptr || !photo->IsOrthoPhoto()) return;
  m_pPhoto = static_cast<VxOrthoPhoto*>(photo);
  // Rows are added to those already there, so the caller empties the list before showing another
  // photo.
  for (const auto& [property, value] : VxOrthoDetailRows(*m_pPhoto)) AddItem(property, value);
}

CListCtrlEx::eInplaceEdit COrthoPhotoDetailsCtrl::NotifyInplaceEditStart(int row, int column) {
  return row == kVxOrthoCommentRow && column == 1 ? eEditField : eNoEdit;
}

int COrthoPhotoDetailsCtrl::InplaceEditEnd(int row, int column, const char* text) {
  if (row != kVxOrthoCommentRow || column != 1 || text == nullptr || m_pPhoto == nullptr) return 0;
  m_pPhoto->SetComment(String(text));
  // This control does not observe the list, so it updates its own row.
  SetItemValue(row, text);
  // The list and the other views show the new comment at once.
  if (m_pList != nullptr) m_pList->NotifyChanged(m_pPhoto, nullptr);
  return 1;
}
