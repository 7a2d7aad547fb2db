/*
 * Shows an orthophoto list as rows by walking its linked photos and skipping those the filter
 * rejects. The format table maps each column to a code, which decides the header, text, sorting
 * and whether editing is allowed. Edits go into the photo and out through the list's notification,
 * while changes made elsewhere come back through Notify.
 */
#include "gui/ortho/COrthoPhotoListCtrl.h"

#include "core/base/VxFilter.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/images/CPhotoListCtrl.h"

COrthoPhotoListCtrl::COrthoPhotoListCtrl(QWidget* parent) : CListCtrlEx(parent) {}

COrthoPhotoListCtrl::~COrthoPhotoListCtrl() {
  RemoveFromNotifyParent();
  delete m_pFilter;
}

void COrthoPhotoListCtrl::SetPhotoList(VxOrthoPhotoList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
  // Before the initial update there are no rows to rebuild.
  if (IsInitialUpdateDone()) RebuildList(0);
}

void COrthoPhotoListCtrl::SetFilter(VxFilter* filter) {
  // Setting the same filter again must not delete it, since it stays in use.
  if (filter != m_pFilter) delete m_pFilter;
  m_pFilter = filter;
  if (IsInitialUpdateDone()) RebuildList(0);
}

unsigned COrthoPhotoListCtrl::TestFilter(const VxOrthoPhoto* photo) const {
  return m_pFilter == nullptr ? 1 : m_pFilter->Test(photo);
}

VxOrthoPhoto* COrthoPhotoListCtrl::GetItemPhoto(int row) const {
  return static_cast<VxOrthoPhoto*>(const_cast<void*>(GetItemData(row)));
}

// Gives the given photo or the next one after it that passes the filter; null at the end of the
// list stops the walk.
void* COrthoPhotoListCtrl::Passing(VxOrthoPhoto* photo) const {
  while (photo != nullptr && TestFilter(photo) == 0) photo = photo->Next();
  return photo;
}

void* COrthoPhotoListCtrl::FirstUserData() { return Passing(m_pList != nullptr ? m_pList->First() : nullptr); }

void* COrthoPhotoListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? Passing(static_cast<VxOrthoPhoto*>(object)->Next()) : nullptr;
}

int COrthoPhotoListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  return VxListHeaderFromSpec(*this, VxOrthoColumnOf(m_Format[column]), "", text, format, width);
}

int COrthoPhotoListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  const int code = m_Format[column];
  if (object == nullptr || VxOrthoColumnOf(code).stringId == 0) return 0;
  text = VxOrthoCellText(*static_cast<VxOrthoPhoto*>(object), code);
  return 1;
}

CListCtrlEx::eInplaceEdit COrthoPhotoListCtrl::NotifyInplaceEditStart(int row, int column) {
  return GetItemPhoto(row) != nullptr && VxOrthoEditable(m_Format[column]) ? eEditField : eNoEdit;
}

int COrthoPhotoListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxOrthoPhoto* photo = GetItemPhoto(row);
  if (photo == nullptr || text == nullptr || !VxOrthoEditable(m_Format[column])) return 0;
  photo->SetComment(String(text));
  ChangeUserData(photo);
  // The row is already up to date, so this control names itself as the sender.
  if (m_pList != nullptr) m_pList->NotifyChanged(photo, this);
  return 1;
}

int COrthoPhotoListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxOrthoSortCompare(m_Format[column], *static_cast<VxOrthoPhoto*>(const_cast<void*>(a)),
                            *static_cast<VxOrthoPhoto*>(const_cast<void*>(b)));
}

void COrthoPhotoListCtrl::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_pList = nullptr;  // no row may keep an orthophoto of the destroyed list
    RemoveFromNotifyParent();
  }
  if (!IsInitialUpdateDone()) return;
  const auto* photo = static_cast<const VxOrthoPhoto*>(event->GetObject());
  // A new photo that the filter rejects gets no row; events of other kinds are passed on.
  if (event->GetKind() == eVxNotifyAdded && photo != nullptr && TestFilter(photo) == 0) return;
  VxFollowListEvent(*this, *event);
}
