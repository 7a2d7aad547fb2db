#pragma once
// Owning, observable, intrusive doubly linked lists: the collection type of
// every domain object. TVxBaseListHeader<T> chains elements through the links
// they carry (VxBaseListnode) and owns them; TVxListHeader<T> adds change
// notification (it is a VxStandardNotifier) and access by id and by name.
//
// The templates are thin typed shells over the non-template VxListChain, which
// does the linking, walking and sorting.

#include "core/base/VxObject.h"
#include "core/base/VxStandardNotifier.h"

#include <cassert>
#include <cstddef>

template <class T>
class VxSortHelper;

// What SortById does with elements whose id an earlier element already has.
// The default keeps them (in their former order). An element type specialises
// this to make SortById delete the later ones:
//   template <> struct VxSortByIdTraits<VxPoint> {
//     static constexpr bool kDeleteLaterDuplicates = true;
//   };
// The specialisation must be visible wherever SortById of that type is used.
template <class T>
struct VxSortByIdTraits {
  static constexpr bool kDeleteLaterDuplicates = false;
};

// The untyped chain beneath the list templates.
class VxListChain {
 public:
  // Comparison of an element in the list with another element.
  using CompareFn = int (*)(const VxBaseListnode* element, const VxBaseListnode* other);
  using DeleteFn = void (*)(VxBaseListnode* node);

 protected:
  VxListChain() = default;
  VxListChain(const VxListChain&) = delete;
  VxListChain& operator=(const VxListChain&) = delete;
  ~VxListChain() = default;

  void LinkLast(VxBaseListnode* node);
  void LinkBefore(VxBaseListnode* before, VxBaseListnode* node);
  // Unlinks node when it is in this list; false (nothing changed) for a node
  // in no list. An element in no list and the only element of a one-element
  // list both have null links: comparing with the head tells them apart.
  bool Unlink(VxBaseListnode* node);
  // Appends the whole chain of from to this list's tail; from becomes empty.
  void TakeChain(VxListChain& from);
  // Links exactly the given nodes (a permutation of the current elements) in
  // the given order.
  void Relink(VxBaseListnode* const* nodes, size_t count);

  VxBaseListnode* NodeAt(int index) const;
  int NodeCount() const;
  bool NodeCountMoreThan(int n) const;
  bool Contains(const VxBaseListnode* node) const;
  int IndexOf(const VxBaseListnode* node) const;
  // First element e with compare(e, node) > 0, or null.
  VxBaseListnode* FindInsertPosition(const VxBaseListnode* node, CompareFn compare) const;
  // Stable sort: a later element goes before an earlier one exactly when
  // compare(earlier, later) > 0, the order SortedInsert builds one by one.
  void SortChain(CompareFn compare);
  // Whether the links are consistent (debug checks).
  bool ChainIsValid() const;

  // For elements derived from VxListnode only.
  VxBaseListnode* FindId(unsigned int id) const;
  VxBaseListnode* FindName(const String& name, bool exact) const;
  unsigned int FreeId(unsigned int hint) const;
  int RenumberFrom(VxBaseListnode* from, unsigned int start, unsigned int step);
  // Stable sort by ascending unsigned id; with deleteNode, every element
  // whose id an earlier element has is unlinked and deleted.
  void SortChainById(DeleteFn deleteNode);

  static VxBaseListnode* NextOf(const VxBaseListnode* node) { return node->m_pNext; }

  VxBaseListnode* m_pHead = nullptr;
  VxBaseListnode* m_pTail = nullptr;
  int m_nNotifyLock = 0;  // events of kinds 1 to 3 are sent only while 0
};

template <class T>
class TVxBaseListHeader : protected VxListChain {
 public:
  TVxBaseListHeader() = default;
  // Copies the elements with T's copy constructor; sends nothing.
  TVxBaseListHeader(const TVxBaseListHeader& other) : VxListChain() {
    for (const VxBaseListnode* n = other.m_pHead; n; n = NextOf(n)) LinkLast(new T(*Elem(n)));
  }
  // Deletes every element; sends nothing.
  virtual ~TVxBaseListHeader() { DeleteAll(); }

  // Notification control. Calls nest; suspended events are dropped.
  virtual void SetNotify(bool on) {
    if (!on)
      ++m_nNotifyLock;
    else if (m_nNotifyLock > 0)
      --m_nNotifyLock;
  }
  virtual void ForceNotify() { m_nNotifyLock = 0; }
  int IsNotifyEnabled() const { return m_nNotifyLock == 0 ? 1 : 0; }

  // Announces an element changed in place (null: the whole list) to every
  // observer but skip.
  virtual void NotifyChanged(T* /*element*/, VxObserver* /*skip*/) {}

  // Replaces the contents by copies of other's elements: observers see one
  // event of kind 1. Assigning a list to itself does nothing.
  virtual TVxBaseListHeader& operator=(const TVxBaseListHeader& other) {
    if (&other == this) return *this;
    SetNotify(false);
    Destroy();
    other.CopyTo(this);
    SetNotify(true);
    NotifyMultiAdd();
    return *this;
  }
  // Appends copies of other's elements.
  virtual TVxBaseListHeader& operator+=(const TVxBaseListHeader& other) {
    other.CopyTo(this);
    return *this;
  }

  virtual T* First() const { return Elem(m_pHead); }
  virtual T* Last() const { return Elem(m_pTail); }
  // The element index steps from the head; null when out of range.
  virtual T* Get(int index) const { return Elem(NodeAt(index)); }

  // Appends element (null: nothing). The list owns it from now on.
  virtual T* Add(T* element) {
    if (!element) return nullptr;
    assert(!NodeInSomeList(element) && "element is already in a list");
    LinkLast(element);
    NotifyAdd(element);
    return element;
  }
  // Links element before before (on an empty list or without before: at the
  // tail). before must be an element of this list.
  virtual T* Insert(T* before, T* element) {
    if (!element) return nullptr;
    assert(!NodeInSomeList(element) && "element is already in a list");
    if (!m_pHead || !before)
      LinkLast(element);
    else
      LinkBefore(before, element);
    NotifyAdd(element);
    return element;
  }
  // Inserts before the first element e whose comparison with element is
  // positive, so equal elements keep their arrival order.
  virtual T* SortedInsert(T* element) {
    if (!element) return nullptr;
    VxBaseListnode* position = FindInsertPosition(element, &CompareNodes);
    return position ? Insert(Elem(position), element) : Add(element);
  }
  virtual T* InsertFirst(T* element) { return Insert(First(), element); }

  // Removal unlinks and hands the element to the caller. An event of kind 3
  // is sent in every case, with null when there was nothing to take out.
  virtual T* Subtract(int index) { return Subtract(Get(index)); }
  virtual T* Subtract(T* element) {
    if (element) Unlink(element);
    NotifySubtract(element);
    return element;
  }
  virtual T* SubtractFirst() { return Subtract(First()); }
  virtual T* SubtractLast() { return Subtract(Last()); }

  // Stable sort with the element type's comparison; returns the count.
  virtual int Sort() {
    SetNotify(false);
    SortChain(&CompareNodes);
    SetNotify(true);
    NotifySort();
    return NodeCount();
  }

  // Appends this list's whole chain to destination. Nothing happens for a
  // null destination, an empty list or destination == this.
  virtual void MoveTo(TVxBaseListHeader* destination) {
    if (!destination || destination == this || !m_pHead) return;
    destination->TakeChain(*this);
    destination->NotifyMultiAdd();
    NotifyChanged(nullptr, nullptr);
  }
  // Exchanges the contents through three moves, with their events.
  virtual void Swap(TVxBaseListHeader* other) {
    if (!other) return;
    TVxBaseListHeader temporary;
    MoveTo(&temporary);
    other->MoveTo(this);
    temporary.MoveTo(other);
  }
  // Appends copies of the elements present now to destination (itself
  // allowed); returns their number. Sends one event there unless empty.
  virtual int CopyTo(TVxBaseListHeader* destination) const {
    if (!destination || !m_pHead) return 0;
    const VxBaseListnode* last = m_pTail;
    int count = 0;
    destination->SetNotify(false);
    for (const VxBaseListnode* n = m_pHead;; n = NextOf(n)) {
      destination->Add(new T(*Elem(n)));
      ++count;
      if (n == last) break;
    }
    destination->SetNotify(true);
    destination->NotifyMultiAdd();
    return count;
  }
  // Deletes every element, then sends kind 1 (also when empty).
  virtual void Destroy() {
    SetNotify(false);
    DeleteAll();
    SetNotify(true);
    NotifyChanged(nullptr, nullptr);
  }
  // Unlinks every element (the caller holds them), then sends kind 1.
  virtual void SubtractAll() {
    SetNotify(false);
    while (m_pHead) Unlink(m_pHead);
    SetNotify(true);
    NotifyChanged(nullptr, nullptr);
  }

  virtual int Count() const { return NodeCount(); }
  // True when there are more than n elements (always for negative n).
  virtual bool CountMoreThan(int n) const { return NodeCountMoreThan(n); }
  virtual bool Exist(T* element) const { return element && Contains(element); }
  // Position of element, -1 when it is not in the list.
  virtual int Index(T* element) const { return element ? IndexOf(element) : -1; }
  virtual bool IsEmpty() const { return m_pHead == nullptr; }
  // First element whose comparison with pattern is nonzero: for types that
  // keep the id ordering, the first element whose id differs.
  virtual T* Find(const T& pattern) const {
    for (VxBaseListnode* n = m_pHead; n; n = NextOf(n)) {
      if (CompareNodes(n, &pattern) != 0) return Elem(n);
    }
    return nullptr;
  }
  // The tail is the top of the stack.
  virtual T* Push(T* element) { return Add(element); }
  virtual T* Pop() { return SubtractLast(); }

  bool IsPtrInList(const void* pointer) const {
    for (const VxBaseListnode* n = m_pHead; n; n = NextOf(n)) {
      if (static_cast<const void*>(Elem(n)) == pointer) return true;
    }
    return false;
  }
  static T* Cast(const void* pointer) { return static_cast<T*>(const_cast<void*>(pointer)); }

  // Consistency checks; active in debug builds only.
  void AssertInvalid() const { assert(ChainIsValid()); }
  void AssertPointNotInList([[maybe_unused]] T* element) const { assert(!Exist(element)); }

 protected:
  virtual void NotifyAdd(T* /*element*/) {}
  virtual void NotifyMultiAdd() {}
  virtual void NotifySubtract(T* /*element*/) {}
  virtual void NotifySort() {}
  virtual void NotifyDestroyed() {}

  static T* Elem(VxBaseListnode* node) { return node ? static_cast<T*>(node) : nullptr; }
  static const T* Elem(const VxBaseListnode* node) { return node ? static_cast<const T*>(node) : nullptr; }
  static int CompareNodes(const VxBaseListnode* element, const VxBaseListnode* other) {
    return Elem(element)->Compare(Elem(other));
  }
  static void DeleteNode(VxBaseListnode* node) { delete Elem(node); }

  // Cheap part of the caller limits: a linked node, or our own only element.
  bool NodeInSomeList(const VxBaseListnode* node) const { return node->Previous() || node->Next() || node == m_pHead; }

  void DeleteAll() {
    while (VxBaseListnode* n = m_pHead) {
      Unlink(n);
      DeleteNode(n);
    }
  }

 private:
  template <class U>
  friend class VxSortHelper;
};

template <class T>
class TVxListHeader : public TVxBaseListHeader<T>, public VxStandardNotifier {
  using Base = TVxBaseListHeader<T>;

 public:
  TVxListHeader() = default;
  // Copies the elements; the copy has no observers and sends nothing.
  TVxListHeader(const TVxListHeader& other) : Base(other), VxStandardNotifier() {}
  // Destroy (kind 1 when enabled), then kind 4 whatever the suspension, then
  // every observer is detached.
  ~TVxListHeader() override {
    this->Destroy();
    NotifyDestroyed();
    RemoveAllObservers();
  }

  using Base::operator=;
  TVxListHeader& operator=(const TVxListHeader& other) {
    Base::operator=(other);
    return *this;
  }

  using Base::Add;
  using Base::Find;
  using Base::Subtract;

  void NotifyChanged(T* element, VxObserver* skip) override {
    if (this->IsNotifyEnabled()) Send(eVxNotifyChanged, element, skip);
  }

  // Appends a copy of value made by T's copy constructor.
  virtual T* Add(const T& value) { return this->Add(new T(value)); }
  // Moves element to destination and returns its successor here, so that a
  // caller walking this list can move elements while it walks.
  virtual T* Move(T* element, TVxListHeader& destination) {
    if (!element) return nullptr;
    T* successor = Base::Elem(VxListChain::NextOf(element));
    this->Subtract(element);
    destination.Add(element);
    return successor;
  }
  // The element takes the place of the first one with its id, which is
  // deleted (kind 3 without element, then kind 2); a new id is appended.
  virtual T* Replace(const T& value) { return Replace(new T(value)); }
  virtual T* Replace(T* element) {
    if (!element) return nullptr;
    T* old = Find(element->GetId());
    if (!old) return this->Add(element);
    if (old == element) return element;
    this->SetNotify(false);
    this->Insert(old, element);
    this->Subtract(old);
    delete old;
    this->SetNotify(true);
    this->NotifySubtract(nullptr);
    this->NotifyAdd(element);
    return element;
  }
  // Like Replace, but a new id goes to its ordered position. Sends kind 2,
  // then kind 3 with the old element, which is deleted right after.
  virtual T* SortedReplace(const T& value) { return SortedReplace(new T(value)); }
  virtual T* SortedReplace(T* element) {
    if (!element) return nullptr;
    T* old = Find(element->GetId());
    if (!old) return this->SortedInsert(element);
    if (old == element) return element;
    this->Insert(old, element);
    this->Subtract(old);
    delete old;
    return element;
  }
  // Take out the first element with that name (ASCII case ignored) or id.
  virtual T* Subtract(const String& name) { return this->Subtract(Find(name, false)); }
  virtual T* Subtract(unsigned int id) { return this->Subtract(Find(id)); }
  // First element with that name: exact compares bytes, otherwise ASCII
  // letters match regardless of case.
  virtual T* Find(const String& name, bool exact) const { return Base::Elem(this->FindName(name, exact)); }
  virtual T* Find(unsigned int id) const { return Base::Elem(this->FindId(id)); }
  // hint 0: the largest id plus 1 (1 when empty). Otherwise hint when free,
  // else the first free id above it.
  virtual unsigned int GetFreeId(unsigned int hint) const { return this->FreeId(hint); }
  // Gives from (the head when null) the id start and every following element
  // its predecessor's id plus step; returns the number renumbered. No event.
  virtual int Renumber(unsigned int start, T* from, unsigned int step) {
    assert((!from || this->Exist(from)) && "Renumber from an element of another list");
    return this->RenumberFrom(from ? static_cast<VxBaseListnode*>(from) : this->m_pHead, start, step);
  }
  virtual void Dump() {
    for (VxBaseListnode* n = this->m_pHead; n; n = VxListChain::NextOf(n)) Base::Elem(n)->Dump();
  }

  // Rewrites the list in ascending id order (equal ids keep their order, see
  // VxSortByIdTraits for duplicates), then sends one event of kind 1.
  bool SortById() {
    this->SetNotify(false);
    this->SortChainById(VxSortByIdTraits<T>::kDeleteLaterDuplicates ? &Base::DeleteNode : nullptr);
    this->SetNotify(true);
    NotifyChanged(nullptr, nullptr);
    return true;
  }

 protected:
  void NotifyAdd(T* element) override {
    if (this->IsNotifyEnabled()) Send(eVxNotifyAdded, element, nullptr);
  }
  void NotifyMultiAdd() override {
    if (this->IsNotifyEnabled()) Send(eVxNotifyChanged, nullptr, nullptr);
  }
  void NotifySubtract(T* element) override {
    if (this->IsNotifyEnabled()) Send(eVxNotifySubtracted, element, nullptr);
  }
  void NotifySort() override {
    if (this->IsNotifyEnabled()) Send(eVxNotifyChanged, nullptr, nullptr);
  }
  void NotifyDestroyed() override { Send(eVxNotifyDestroyed, nullptr, nullptr); }

 private:
  void Send(int kind, T* element, VxObserver* skip) {
    VxNotifyEvent event(kind, this, element);
    NotifyObservers(&event, skip);
  }
};
