/*
 * Shows superimposed drawing elements as table rows and writes the user's edits straight back into
 * them. The base list control pulls the rows by walking First() and Next(), then calls back for
 * titles, cell texts, painting, sorting and selection; each row's data is the element pointer
 * itself, so no copy has to be kept in step. Changes made here go out through the list's
 * NotifyChanged with this control as sender, and events from the list come back through Notify.
 * Rows are built or followed only once the initial update is done.
 */
#include "gui/cad/CCadSuperImpListCtrl.h"

#include "gui/cad/VxCadSuperimposition.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/VxImageListStrings.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace {
constexpr unsigned kColumnTitles[] = {1151, 1152, 1153};
// Bounds the index into kColumnTitles, so it must equal the length of that array.
constexpr int kColumns = 3;
// The cell buffer of a name.
constexpr size_t kCellChars = 255;

// Reduces a difference to -1, 0 or 1: for -7 it is 0 - 1 = -1.
int Sign(long long d) { return (d > 0) - (d < 0); }
}  // namespace

CCadSuperImpListCtrl::CCadSuperImpListCtrl(QWidget* parent) : CListCtrlEx(parent) {}

// Detaches from the list, which could otherwise notify a control that is gone.
CCadSuperImpListCtrl::~CCadSuperImpListCtrl() { RemoveFromNotifyParent(); }

void CCadSuperImpListCtrl::SetList(VxCadSuperimpDrawItemList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
  // Before the initial update the list is just remembered.
  if (IsInitialUpdateDone()) RebuildList(0);
}

void CCadSuperImpListCtrl::Select(const VxCadSuperimpDrawItem* item) { SelectItem(item, true); }

VxCadSuperimpDrawItem* CCadSuperImpListCtrl::GetSel() const {
  return static_cast<VxCadSuperimpDrawItem*>(const_cast<void*>(GetLastSelectedElement()));
}

VxCadSuperimpDrawItem* CCadSuperImpListCtrl::GetItem(int row) const {
  return static_cast<VxCadSuperimpDrawItem*>(const_cast<void*>(GetItemData(row)));
}

void* CCadSuperImpListCtrl::FirstUserData() { return m_pList != nullptr ? m_pList->First() : nullptr; }

void* CCadSuperImpListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? static_cast<VxCadSuperimpDrawItem*>(object)->Next() : nullptr;
}

// Returns 0 outside columns 0 to 2. The width is that of the title plus three X as a margin, both
// in the control's current font.
int CCadSuperImpListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  if (column < 0 || column >= kColumns) return 0;
  const QFontMetrics metrics = fontMetrics();
  text = VxGuiText(kColumnTitles[column]);
  format = 0;
  width = metrics.horizontalAdvance(QString::fromStdString(text)) + metrics.horizontalAdvance(QStringLiteral("XXX"));
  return 1;
}

int CCadSuperImpListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr) return 0;
  const auto* item = static_cast<const VxCadSuperimpDrawItem*>(object);
  switch (column) {
    case 0: {
      const String& name = item->GetName();
      text.assign(name.chars(), std::min<size_t>(name.length(), kCellChars));
      // The name is 8-bit text from the drawing; keep it readable when it
      // is not UTF-8.
      const QByteArray bytes(text.data(), qsizetype(text.size()));
      // Invalid UTF-8 does not survive the round trip: a lone byte FC decodes to the replacement
      // character and comes back as EF BF BD. The name is then read as Latin-1 and stored as C3
      // BC.
      if (QString::fromUtf8(bytes).toUtf8() != bytes) text = QString::fromLatin1(bytes).toStdString();
      return 1;
    }
    // Columns 1 and 2 return markers instead of text; DrawUserItem paints the swatch and
    // DisplayChecked supplies the check state.
    case 1: text = USERDRAWNITEM; return 1;
    case 2: text = CHECKBOX; return 1;
    default: return 0;
  }
}

void CCadSuperImpListCtrl::DrawUserItem(QPainter* dc, const QRect& cell, int row, int column, const VxListDrawItem*) {
  const VxCadSuperimpDrawItem* item = GetItem(row);
  if (dc == nullptr || item == nullptr || column != 1) return;
  dc->fillRect(cell.adjusted(1, 1, -1, -1), VxColor(item->m_Color));
}

int CCadSuperImpListCtrl::DisplayChecked(int row, int column, const VxListDrawItem*) {
  const VxCadSuperimpDrawItem* item = GetItem(row);
  return column == 2 && item != nullptr && item->IsVisible() ? 1 : 0;
}

int CCadSuperImpListCtrl::NotifyCheckboxClicked(int row, int column) {
  VxCadSuperimpDrawItem* item = GetItem(row);
  if (column != 2 || item == nullptr) return 0;
  // The element changes first, so that the row update and the other observers both see the new
  // state.
  item->SetVisible(!item->IsVisible());
  ChangeUserData(item);
  if (m_pList != nullptr) m_pList->NotifyChanged(item, this);
  return 1;
}

int CCadSuperImpListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  const auto* ia = static_cast<const VxCadSuperimpDrawItem*>(a);
  const auto* ib = static_cast<const VxCadSuperimpDrawItem*>(b);
  switch (column) {
    case 0: return Sign(std::strcmp(ia->GetName().chars(), ib->GetName().chars()));
    case 1:
      // The top byte is masked off, so 0x01000010 and 0x00000010 sort as equal.
      return Sign(static_cast<long long>(ia->m_Color & 0xFFFFFF) - static_cast<long long>(ib->m_Color & 0xFFFFFF));
    case 2: return Sign(static_cast<int>(ia->IsVisible()) - static_cast<int>(ib->IsVisible()));
    default: return 0;
  }
}

// Mirrors the row selection into the element's own flag. During a batch the flags still change,
// but the list is not told for each row.
void CCadSuperImpListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) {
  auto* item = static_cast<VxCadSuperimpDrawItem*>(const_cast<void*>(object));
  if (item != nullptr) {
    if (info == eSelected)
      item->SetFlag(VxCadSuperimpDrawItem::kSelected);
    else
      item->ClearFlag(VxCadSuperimpDrawItem::kSelected);
  }
  if (kind != eBatch && m_pList != nullptr) m_pList->NotifyChanged(item, this);
}

int CCadSuperImpListCtrl::NotifyRowDeleted(int row) {
  VxCadSuperimpDrawItem* item = GetItem(row);
  // An element no longer in the list must not be deleted through its row.
  if (item == nullptr || m_pList == nullptr || !m_pList->Exist(item)) return 0;
  // The row goes through the list's announcement.
  delete m_pList->Subtract(item);
  return 1;
}

void CCadSuperImpListCtrl::Notify(VxNotifyEvent* event) {
  // This has to come before the initial-update test, or a list destroyed early would stay
  // referenced in m_pList.
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_pList = nullptr;
    RemoveFromNotifyParent();
  }
  if (!IsInitialUpdateDone()) return;
  VxFollowListEvent(*this, *event);
}
