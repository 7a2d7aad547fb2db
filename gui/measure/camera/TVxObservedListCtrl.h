#pragma once
// What the camera, réseau and observation lists share: one row per element
// of an observed list (not owned), the rows following the list's events,
// the selection written into the elements' flag bit 1 with the list's
// other observers told, and a deleted row's element taken out of its list
// and deleted.

#include "core/base/TVxListHeader.h"
#include "core/base/VxStandardNotifier.h"
#include "mfcutil/lists/CListCtrlEx.h"

template <class T>
class TVxObservedListCtrl : public CListCtrlEx, public VxObserver {
 public:
  using List = TVxListHeader<T>;
  static constexpr int kSelectedFlag = 1;

  explicit TVxObservedListCtrl(QWidget* parent = nullptr) : CListCtrlEx(parent) {}

  // The row's element; null for a row outside the list.
  T* GetElement(int row) const { return static_cast<T*>(GetUserDataPtr(row)); }
  // The last selected element.
  T* GetLastSelected() const { return static_cast<T*>(const_cast<void*>(GetLastSelectedElement())); }
  List* GetBoundList() const { return m_pList; }

 protected:
  // Binds the list (null: none) and follows it.
  void BindList(List* list) {
    m_pList = list;
    ChangeNotifyParent(list);
    if (IsInitialUpdateDone()) RebuildList(0);
  }

  void* FirstUserData() override { return m_pList != nullptr ? m_pList->First() : nullptr; }
  void* GetNextUserData(void* object) override { return object != nullptr ? static_cast<T*>(object)->Next() : nullptr; }
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override {
    auto* element = static_cast<T*>(const_cast<void*>(object));
    if (element != nullptr) {
      if constexpr (requires { element->SetFlag(kSelectedFlag); }) {
        if (info == eSelected)
          element->SetFlag(kSelectedFlag);
        else
          element->ClearFlag(kSelectedFlag);
      }
      if (kind == eSingle) TellChanged(element);
    } else if (kind == eBatchEnd) {
      TellChanged(nullptr);
    }
  }
  int NotifyRowDeleted(int row) override {
    T* element = GetElement(row);
    if (element != nullptr && m_pList != nullptr && m_pList->Exist(element)) {
      m_pList->Subtract(element);
      delete element;
    }
    return 0;
  }
  int SupportSortAtColumn(int) override { return 1; }

  // The rows follow the list.
  void Notify(VxNotifyEvent* event) override {
    if (event->GetKind() == eVxNotifyDestroyed) {
      m_pList = nullptr;
      RemoveFromNotifyParent();
      OnListDestroyed();
      if (IsInitialUpdateDone()) RebuildList(0);
      return;
    }
    if (!IsInitialUpdateDone()) return;
    auto* element = static_cast<T*>(event->GetObject());
    switch (event->GetKind()) {
      case eVxNotifyChanged:
        if (element != nullptr && FindItem(element) >= 0)
          ChangeUserData(element);
        else
          RebuildList(0);
        break;
      case eVxNotifyAdded:
        if (element == nullptr)
          RebuildList(0);
        else if (FindItem(element) < 0)
          AddUserData(element);
        break;
      case eVxNotifySubtracted:
        if (element != nullptr)
          DeleteUserData(element);
        else
          RebuildList(0);
        break;
      default: RebuildList(0); break;
    }
  }
  virtual void OnListDestroyed() {}

  // Tells the list's other observers (null element: the whole list).
  void TellChanged(T* element) {
    if (m_pList != nullptr) m_pList->NotifyChanged(element, this);
  }

  List* m_pList = nullptr;
};
