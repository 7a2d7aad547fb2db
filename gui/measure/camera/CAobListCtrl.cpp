/*
 * Shows the observations of a bound list as rows and maps each column to text, sort order and
 * edits. Rows come from FirstUserData and GetNextUserData, which both skip what the filter
 * rejects. The column methods look up a code in m_Format and leave the wording, comparison and
 * parsing to the VxAob functions. A check box click and a finished edit change the observation
 * first and announce it afterwards.
 */
#include "gui/measure/camera/CAobListCtrl.h"

#include "gui/images/VxPhotoListColumns.h"
#include "gui/measure/camera/VxCameraTexts.h"
#include "gui/measure/camera/VxListColumnWidth.h"

#include <QComboBox>

CAobListCtrl::CAobListCtrl(VxBundleAOBList* list, QWidget* parent) : TVxObservedListCtrl<VxBundleAOB>(parent) {
  BindList(list);
}

// Detaches from the observed list while the format table and the filter still exist; both are
// destroyed after this body.
CAobListCtrl::~CAobListCtrl() { RemoveFromNotifyParent(); }

void CAobListCtrl::SetFilter(VxFilter* filter) {
  m_pFilter.reset(filter);
  // Before the initial update the new filter is only stored; afterwards the rows picked by the old
  // one must be replaced.
  if (IsInitialUpdateDone()) RebuildList(0);
}

// Returns the given observation if the filter accepts it, else the next accepted one, or null at
// the end. With A and B rejected and C accepted, Passing(A) gives C.
VxBundleAOB* CAobListCtrl::Passing(VxBundleAOB* aob) const {
  while (aob != nullptr && m_pFilter != nullptr && m_pFilter->Test(aob) == 0) aob = aob->Next();
  return aob;
}

void* CAobListCtrl::FirstUserData() { return Passing(m_pList != nullptr ? m_pList->First() : nullptr); }

void* CAobListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? Passing(static_cast<VxBundleAOB*>(object)->Next()) : nullptr;
}

VxUnitPair CAobListCtrl::Units(int column) const { return m_Format.GetUnitPair(column); }

int CAobListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  const int code = m_Format[column];
  const VxAobColumn info = VxAobListColumn(code);
  if (info.text == 0) return 0;
  const eVxUnit display = m_Format.GetUnit(column);
  text = VxAobHeaderText(code, display);
  format = info.align;
  // The width is measured on a sample text, or on the column's name without one, plus the unit
  // suffix where a display unit is set.
  std::string sample = info.sample != nullptr ? info.sample : VxCameraGuiText(info.text);
  if (display != VxUnitNone) sample += VxUnitHeaderSuffix(display);
  width = VxListColumnWidth(*this, sample);
  return 1;
}

int CAobListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  const int code = m_Format[column];
  if (object == nullptr || VxAobListColumn(code).text == 0) return 0;
  text = VxAobCellText(*static_cast<const VxBundleAOB*>(object), code, Units(column));
  return 1;
}

int CAobListCtrl::DisplayChecked(int row, int column, const VxListDrawItem*) {
  // The whole && chain is the condition, so 1 needs an active observation in the VxAobDispActive
  // column.
  const VxBundleAOB* aob = GetElement(row);
  return aob != nullptr && m_Format[column] == VxAobDispActive && aob->IsActive() ? 1 : 0;
}

int CAobListCtrl::NotifyCheckboxClicked(int row, int column) {
  VxBundleAOB* aob = GetElement(row);
  if (aob == nullptr || m_Format[column] != VxAobDispActive) return 0;
  aob->SetActive(!aob->IsActive());
  // The flag is already switched here, so observers that react to the call read the new state.
  TellChanged(aob);
  ChangeUserData(aob);
  return 1;
}

int CAobListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxAobSortCompare(m_Format[column], *static_cast<const VxBundleAOB*>(a), *static_cast<const VxBundleAOB*>(b));
}

CListCtrlEx::eInplaceEdit CAobListCtrl::NotifyInplaceEditStart(int, int column) {
  switch (m_Format[column]) {
    case VxAobDispCode: return eComboBox;
    case VxAobDispPoint1:
    case VxAobDispPoint2:
    case VxAobDispValue:
    case VxAobDispSigma:
    case VxAobDispResult: return eEditField;
    default: return eNoEdit;
  }
}

int CAobListCtrl::InplaceEditFillComboBox(int, int column, QComboBox* combo) {
  if (combo == nullptr || m_Format[column] != VxAobDispCode) return 0;
  for (const char* text : {"X", "Y", "Z", "XYZ"}) combo->addItem(QString::fromLatin1(text));
  return 1;
}

int CAobListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxBundleAOB* aob = GetElement(row);
  if (aob == nullptr || text == nullptr) return 0;
  // The text is read with the same unit pair that GetUserDataText uses for display. A refused text
  // returns 0 before anything is announced.
  if (!VxAobApplyEdit(*aob, m_Format[column], text, Units(column))) return 0;
  TellChanged(aob);
  ChangeUserData(aob);
  return 1;
}
