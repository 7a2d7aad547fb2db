/*
 * Shows photos and Spheron pairs as rows whose user data are the model objects themselves.
 * FirstUserData and GetNextUserData walk the list past objects the filter rejects, and the code
 * that m_Format holds for a column decides what its cells show, how they sort and whether they can
 * be edited. Edits are written straight into the object and announced through the list, with the
 * control named as sender. Events of the list come back through Notify to VxFollowListEvent, which
 * updates single rows or rebuilds them.
 */
#include "gui/images/CPhotoListCtrl.h"

#include "core/base/VxFilter.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxSpheron.h"
#include "gui/images/VxImageListStrings.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>

// ---------------------------------------------------------------- shared

void VxFollowListEvent(CListCtrlEx& list, const VxNotifyEvent& event) {
  void* object = event.GetObject();
  if (object == nullptr) {
    list.RebuildList(0);
    return;
  }
  switch (event.GetKind()) {
    case eVxNotifyChanged: list.ChangeUserData(object); break;
    case eVxNotifyAdded:
      // An object that already has a row must not get a second one.
      if (list.FindItem(object) < 0) list.AddUserData(object);
      break;
    case eVxNotifySubtracted: list.DeleteUserData(object); break;
    default: list.RebuildList(0); break;
  }
}

// A spec with string id 0 returns 0 and leaves the outputs untouched. The sample sets the width in
// place of the title when there is one: sample "0000" with suffix "m" gives the widths of "0000",
// "XXX" and " m" added up, while the text becomes the title followed by " m".
int VxListHeaderFromSpec(const CListCtrlEx& list, const VxListColumnSpec& menuDef, const std::string& suffix,
                         std::string& text, int& format, int& width) {
  if (menuDef.stringId == 0) return 0;
  const QFontMetrics metrics = list.fontMetrics();
  text = VxGuiText(menuDef.stringId);
  format = menuDef.align;
  width = metrics.horizontalAdvance(QString::fromStdString(menuDef.sample.empty() ? text : menuDef.sample)) +
          metrics.horizontalAdvance(QStringLiteral("XXX"));
  if (!suffix.empty()) {
    text += " " + suffix;
    width += metrics.horizontalAdvance(QString::fromStdString(" " + suffix));
  }
  return 1;
}

namespace {
// Looks at the disk at each call, and the drawing methods call it for each path cell they draw.
bool FileMissing(const String& path) { return !VxExistFile(path); }
}  // namespace

// ---------------------------------------------------------------- photos

CPhotoListCtrl::CPhotoListCtrl(VxPhotoList* list, QWidget* parent) : CListCtrlEx(parent) { SetPhotoList(list); }

CPhotoListCtrl::~CPhotoListCtrl() {
  RemoveFromNotifyParent();
  delete m_pFilter;
}

void CPhotoListCtrl::SetPhotoList(VxPhotoList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
}

void CPhotoListCtrl::SetFilter(VxFilter* filter) {
  if (filter == m_pFilter) return;
  delete m_pFilter;
  m_pFilter = filter;
  // Before the initial update there are no rows to renew; the first fill uses the new filter
  // anyway.
  if (IsInitialUpdateDone()) RebuildList(0);
}

// Rows keep their photo as a void pointer. The cast holds only while what goes in is a VxPhoto
// pointer, not a pointer to one of its base classes.
VxPhoto* CPhotoListCtrl::GetItemPhoto(int row) const { return static_cast<VxPhoto*>(GetUserDataPtr(row)); }

VxPhoto* CPhotoListCtrl::GetSelPhoto() const {
  return static_cast<VxPhoto*>(const_cast<void*>(GetLastSelectedElement()));
}

void CPhotoListCtrl::SelectPhoto(VxPhoto* photo, bool select) {
  const int row = photo != nullptr ? FindItem(photo) : -1;
  if (row >= 0) SelectLine(row, select);
}

// Returns the given photo if it passes, else the next one that does, and null at the end of the
// list. With photos 1, 2 and 3 and a filter that rejects 1 and 2, the walk starts at 3.
void* CPhotoListCtrl::Passing(VxPhoto* photo) const {
  while (photo != nullptr && m_pFilter != nullptr && !m_pFilter->Test(photo)) photo = photo->Next();
  return photo;
}

void* CPhotoListCtrl::FirstUserData() { return m_pList != nullptr ? Passing(m_pList->First()) : nullptr; }

// The next photo is read from the object itself, so it must still be alive and linked in the list.
void* CPhotoListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? Passing(static_cast<VxPhoto*>(object)->Next()) : nullptr;
}

int CPhotoListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  return VxListHeaderFromSpec(*this, VxPhotoColumnOf(m_Format[column]), VxUnitHeaderSuffix(m_Format.GetUnit(column)),
                              text, format, width);
}

int CPhotoListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr) return 0;
  VxPhotoCellContext context{&VxGuiText, &m_Format, column, m_eAngleUnit};
  return VxPhotoCellText(*static_cast<VxPhoto*>(object), m_Format[column], context, text) ? 1 : 0;
}

void CPhotoListCtrl::ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column,
                                       const VxListDrawItem* item) {
  const VxPhoto* photo = GetItemPhoto(row);
  QColor colour(0, 0, 0);
  if (photo != nullptr && m_Format[column] == VxPhotoDispPath && FileMissing(photo->GetName()))
    colour = QColor(159, 0, 0);
  dc->setPen(colour);
  CListCtrlEx::ModifyDrawTextCDC(dc, rect, row, column, item);
}

// A null photo stands for a change to many photos; a list that follows events with
// VxFollowListEvent then rebuilds its rows.
void CPhotoListCtrl::TellChanged(VxPhoto* photo) {
  if (m_pList != nullptr) m_pList->NotifyChanged(photo, this);
}

// Keeps flag 1 of a photo equal to its row's selection. A single selection is announced at once;
// in a batch the photos change silently and the closing call with a null object sends one event,
// so selecting 200 rows does not cause 200 events.
void CPhotoListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) {
  auto* photo = static_cast<VxPhoto*>(const_cast<void*>(object));
  if (photo != nullptr) {
    if (info == eSelected)
      photo->SetFlag(1);
    else
      photo->ClearFlag(1);
    if (kind == eSingle) TellChanged(photo);
  } else if (kind == eBatchEnd) {
    TellChanged(nullptr);
  }
}

int CPhotoListCtrl::DisplayChecked(int row, int column, const VxListDrawItem*) {
  const VxPhoto* photo = GetItemPhoto(row);
  const int flag = VxPhotoCheckFlag(m_Format[column]);
  return photo != nullptr && flag != 0 && photo->IsFlagSet(flag) ? 1 : 0;
}

int CPhotoListCtrl::NotifyCheckboxClicked(int row, int column) {
  VxPhoto* photo = GetItemPhoto(row);
  if (photo == nullptr || VxPhotoCheckFlag(m_Format[column]) == 0) return 0;
  // The toggle itself says whether observers must hear of it. The own row is refreshed either way,
  // but only an announced change returns 1.
  const bool announce = VxPhotoToggleCheck(*photo, m_Format[column]);
  ChangeUserData(photo);
  if (!announce) return 0;
  TellChanged(photo);
  return 1;
}

CListCtrlEx::eInplaceEdit CPhotoListCtrl::NotifyInplaceEditStart(int row, int column) {
  if (GetItemPhoto(row) == nullptr) return eNoEdit;
  const int code = m_Format[column];
  if (code == VxPhotoDispComment) return eEditField;
  // Without a camera list there would be nothing to choose from, so the camera cell then stays
  // fixed.
  if (code == VxPhotoDispCameraIdName && m_pCameras != nullptr) return eComboBox;
  return eNoEdit;
}

int CPhotoListCtrl::InplaceEditFillComboBox(int row, int column, QComboBox* combo) {
  const VxPhoto* photo = GetItemPhoto(row);
  const int code = m_Format[column];
  if (combo == nullptr || photo == nullptr || m_pCameras == nullptr ||
      (code != VxPhotoDispCameraIdName && code != VxPhotoDispCameraIdFocal))
    return 1;
  for (const VxCamera* camera = m_pCameras->First(); camera != nullptr; camera = camera->Next()) {
    // The entry must begin with the camera's id, because InplaceEditEnd finds the camera again
    // from the leading id of the chosen text.
    combo->addItem(QString::fromStdString(VxCameraText(*camera, true, true)));
    if (camera->GetId() == photo->GetCamera().GetId()) combo->setCurrentIndex(combo->count() - 1);
  }
  return 1;
}

// Returns 0 with nothing changed or announced for a null text, a row without a photo or a column
// that cannot be edited. For a camera entry that begins with 12, camera 12 is looked up in the
// camera list.
int CPhotoListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxPhoto* photo = GetItemPhoto(row);
  if (text == nullptr || photo == nullptr) return 0;
  switch (m_Format[column]) {
    case VxPhotoDispComment: photo->SetComment(text); break;
    case VxPhotoDispCameraIdName:
      if (m_pCameras == nullptr) return 0;
      photo->SetCamera(m_pCameras->Find(VxLeadingId(text)));  // an unknown id keeps the camera
      break;
    default: return 0;
  }
  TellChanged(photo);
  ChangeUserData(photo);
  return 1;
}

int CPhotoListCtrl::NotifyRowDeleted(int row) {
  VxPhoto* photo = GetItemPhoto(row);
  if (photo == nullptr || m_pList == nullptr) return 0;
  // Removes the photo from the model, not just from view. It must leave the list before it is
  // deleted, since observers told of the removal still read the object.
  m_pList->Subtract(photo);
  delete photo;
  return 0;
}

int CPhotoListCtrl::SupportSortAtColumn(int) { return 1; }

// Goes by the column's code, not its position, so sorting stays right when the owner chooses other
// columns.
int CPhotoListCtrl::SortCompare(int column, const void* a, const void* b) {
  return VxPhotoSortCompare(m_Format[column], static_cast<const VxPhoto*>(a), static_cast<const VxPhoto*>(b));
}

// Once the list is destroyed m_pList is null, so the rebuild that follows finds no first photo and
// ends with no rows. Events that arrive before the initial update are dropped, as there are no
// rows to follow them.
void CPhotoListCtrl::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_pList = nullptr;  // no row may keep a photo of the destroyed list
    RemoveFromNotifyParent();
  }
  if (IsInitialUpdateDone()) VxFollowListEvent(*this, *event);
}

// ---------------------------------------------------------------- Spherons

CSpheronListCtrl::CSpheronListCtrl(VxSpheronList* list, QWidget* parent) : CListCtrlEx(parent) { SetSpheronList(list); }

CSpheronListCtrl::~CSpheronListCtrl() {
  RemoveFromNotifyParent();
  delete m_pFilter;
}

void CSpheronListCtrl::SetSpheronList(VxSpheronList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
}

void CSpheronListCtrl::SetFilter(VxFilter* filter) {
  if (filter == m_pFilter) return;
  delete m_pFilter;
  m_pFilter = filter;
  if (IsInitialUpdateDone()) RebuildList(0);
}

VxSpheron* CSpheronListCtrl::GetItemSpheron(int row) const { return static_cast<VxSpheron*>(GetUserDataPtr(row)); }

VxSpheron* CSpheronListCtrl::GetSelSpheron() const {
  return static_cast<VxSpheron*>(const_cast<void*>(GetLastSelectedElement()));
}

void CSpheronListCtrl::SelectSpheron(VxSpheron* spheron, bool select) {
  const int row = spheron != nullptr ? FindItem(spheron) : -1;
  if (row >= 0) SelectLine(row, select);
}

// Works like its photo counterpart: the walk ends with null when no further pair passes.
void* CSpheronListCtrl::Passing(VxSpheron* spheron) const {
  while (spheron != nullptr && m_pFilter != nullptr && !m_pFilter->Test(spheron)) spheron = spheron->Next();
  return spheron;
}

void* CSpheronListCtrl::FirstUserData() { return m_pList != nullptr ? Passing(m_pList->First()) : nullptr; }

void* CSpheronListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? Passing(static_cast<VxSpheron*>(object)->Next()) : nullptr;
}

int CSpheronListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  // The suffix is empty because the columns of pairs carry no unit.
  return VxListHeaderFromSpec(*this, VxSpheronColumnOf(m_Format[column]), "", text, format, width);
}

int CSpheronListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr) return 0;
  return VxSpheronCellText(*static_cast<VxSpheron*>(object), m_Format[column], &VxGuiText, text) ? 1 : 0;
}

void CSpheronListCtrl::ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column,
                                         const VxListDrawItem* item) {
  const VxSpheron* spheron = GetItemSpheron(row);
  const int code = m_Format[column];
  // Each file column tests its own file, so a pair that lacks only its second photo is red in that
  // cell alone.
  if (spheron != nullptr && ((code == VxSpheronDispFile1 && FileMissing(spheron->GetFilePhoto1())) ||
                             (code == VxSpheronDispFile2 && FileMissing(spheron->GetFilePhoto2()))))
    dc->setPen(QColor(255, 0, 0));
  CListCtrlEx::ModifyDrawTextCDC(dc, rect, row, column, item);
}

// Flag 1 follows the selection even when no list is set; only the announcement needs the list.
void CSpheronListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) {
  auto* spheron = static_cast<VxSpheron*>(const_cast<void*>(object));
  if (spheron != nullptr) {
    if (info == eSelected)
      spheron->SetFlag(1);
    else
      spheron->ClearFlag(1);
    if (kind == eSingle && m_pList != nullptr) m_pList->NotifyChanged(spheron, this);
  } else if (kind == eBatchEnd && m_pList != nullptr) {
    m_pList->NotifyChanged(nullptr, this);
  }
}

CListCtrlEx::eInplaceEdit CSpheronListCtrl::NotifyInplaceEditStart(int row, int column) {
  return GetItemSpheron(row) != nullptr && m_Format[column] == VxSpheronDispComment ? eEditField : eNoEdit;
}

int CSpheronListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxSpheron* spheron = GetItemSpheron(row);
  if (text == nullptr || spheron == nullptr || m_Format[column] != VxSpheronDispComment) return 0;
  // What the comment column edits is stored as the pair's name.
  spheron->SetName(text);
  if (m_pList != nullptr) m_pList->NotifyChanged(spheron, this);
  ChangeUserData(spheron);
  return 1;
}

int CSpheronListCtrl::NotifyRowDeleted(int row) {
  VxSpheron* spheron = GetItemSpheron(row);
  if (spheron == nullptr || m_pList == nullptr) return 0;
  // Same order as for photos: out of the list first, then deleted, so no observer is handed a dead
  // pointer.
  m_pList->Subtract(spheron);
  delete spheron;
  return 0;
}

int CSpheronListCtrl::SortCompare(int column, const void* a, const void* b) {
  return VxSpheronSortCompare(m_Format[column], static_cast<const VxSpheron*>(a), static_cast<const VxSpheron*>(b));
}

void CSpheronListCtrl::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    // Has to be cleared before the rebuild below, which would otherwise walk the destroyed list.
    m_pList = nullptr;
    RemoveFromNotifyParent();
  }
  if (IsInitialUpdateDone()) VxFollowListEvent(*this, *event);
}
