#pragma once
// What the rectification plane, definition-line, constraint and spatial
// plane lists share: one row per element of an observable list (optionally
// filtered), the rows following the list as its observer (the shared rule
// of VxFollowListEvent), selections written into the elements' flag bit 1,
// and deletion of a row taking the element out of its list (the list
// announces the removal while the element still lives) before deleting it.
// Every change the list makes is announced to the list's other observers.

#include "core/base/VxFilter.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/rectify/VxRectifyListColumns.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <QHeaderView>

template <class Element, class List>
class TVxBoundListCtrl : public CListCtrlEx, public VxObserver {
 public:
  static constexpr int kSelectedFlag = 1;

  explicit TVxBoundListCtrl(QWidget* parent = nullptr) : CListCtrlEx(parent) {}
  ~TVxBoundListCtrl() override {
    RemoveFromNotifyParent();
    delete m_pFilter;
  }

  // Shows the list (null: none) and follows it.
  void SetList(List* list) {
    m_pList = list;
    ChangeNotifyParent(list);
    if (IsInitialUpdateDone()) RebuildList(0);
  }
  List* GetList() const { return m_pList; }
  // Takes ownership of the filter (null: every element) and rebuilds.
  void SetFilter(VxFilter* filter) {
    if (filter != m_pFilter) delete m_pFilter;
    m_pFilter = filter;
    if (IsInitialUpdateDone()) RebuildList(0);
  }
  bool TestFilter(const Element* element) const { return m_pFilter == nullptr || m_pFilter->Test(element) != 0; }

  // The element of a row; null beyond the rows.
  Element* GetElement(int row) const { return static_cast<Element*>(const_cast<void*>(GetItemData(row))); }
  Element* GetLastSelected() const { return static_cast<Element*>(const_cast<void*>(GetLastSelectedElement())); }
  void SelectElement(Element* element) { SelectItem(element, true); }

 protected:
  void* FirstUserData() override { return Passing(m_pList != nullptr ? m_pList->First() : nullptr); }
  void* GetNextUserData(void* object) override {
    return object != nullptr ? Passing(static_cast<Element*>(object)->Next()) : nullptr;
  }
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override {
    auto* element = static_cast<Element*>(const_cast<void*>(object));
    if (element != nullptr) {
      if (info == eSelected)
        element->SetFlag(kSelectedFlag);
      else
        element->ClearFlag(kSelectedFlag);
      if (kind == eSingle) TellChanged(element);
    } else if (kind == eBatchEnd) {
      TellChanged(nullptr);
    }
  }
  int NotifyRowDeleted(int row) override {
    Element* element = GetElement(row);
    if (element == nullptr || m_pList == nullptr) return 0;
    // The other observers (a dialog holding the element) learn of the
    // removal before the element is gone.
    if (m_pList->Subtract(element) != nullptr) delete element;
    return 0;
  }
  int SupportSortAtColumn(int) override { return 1; }

  void Notify(VxNotifyEvent* event) override {
    if (event->GetKind() == eVxNotifyDestroyed) {
      m_pList = nullptr;  // no row may keep an element of the destroyed list
      RemoveFromNotifyParent();
    }
    if (!IsInitialUpdateDone()) return;
    // An element the filter refuses gets no row.
    const auto* element = static_cast<const Element*>(event->GetObject());
    if (event->GetKind() == eVxNotifyAdded && element != nullptr && !TestFilter(element)) return;
    VxFollowListEvent(*this, *event);
  }

  // The decimals of a length column by its width in the list font.
  int Decimals(int column) const {
    return VxDecimalsForWidth(header()->sectionSize(column), fontMetrics().averageCharWidth());
  }

  // Tells the list's other observers (null element: the whole list).
  void TellChanged(Element* element) {
    if (m_pList != nullptr) m_pList->NotifyChanged(element, this);
  }

  List* m_pList = nullptr;

 private:
  Element* Passing(Element* element) const {
    while (element != nullptr && !TestFilter(element)) element = element->Next();
    return element;
  }

  VxFilter* m_pFilter = nullptr;
};
