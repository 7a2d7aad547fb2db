#pragma once
// Id index beside one observable list: an ordered map from id to element,
// built once and queried many times, and able to rewrite the list in
// ascending id order. It holds plain pointers and does not follow the list:
// after the list gains, loses or renumbers an element, build it again.

#include "core/base/TVxListHeader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

template <class T>
class VxSortHelper {
  using Map = std::multimap<unsigned int, T*>;

 public:
  explicit VxSortHelper(TVxListHeader<T>* list = nullptr) : m_pList(list), m_cursor(m_map.end()) {}
  // Copies the list pointer, the map and the count; iteration starts afresh.
  VxSortHelper(const VxSortHelper& other)
      : m_pList(other.m_pList), m_map(other.m_map), m_nCount(other.m_nCount), m_cursor(m_map.end()) {}
  VxSortHelper& operator=(const VxSortHelper& other) {
    if (this != &other) {
      m_pList = other.m_pList;
      m_map = other.m_map;
      m_nCount = other.m_nCount;
      m_cursor = m_map.end();
      m_bStarted = false;
    }
    return *this;
  }
  ~VxSortHelper() = default;

  // Binds the index to another list (or none); build it before lookups.
  void SetList(TVxListHeader<T>* list) {
    m_pList = list;
    Reset();
  }
  TVxListHeader<T>* GetList() const { return m_pList; }
  // Number of elements entered by the last Build.
  int GetCount() const { return m_nCount; }

  // Enters every element of the list under its id, equal ids in list order.
  // False when no list is bound.
  bool Build() {
    Reset();
    if (!m_pList) return false;
    for (T* e = m_pList->First(); e; e = NextInList(e)) {
      m_map.insert(typename Map::value_type(e->GetId(), e));
      ++m_nCount;
    }
    return true;
  }

  // The element with that id (the first in list order when several share
  // it), or null. Never walks the list.
  T* Find(unsigned int id) const {
    auto it = m_map.lower_bound(id);
    return it == m_map.end() || it->first != id ? nullptr : it->second;
  }

  // Takes the element out of the index (every entry of its id that points
  // to it), so a caller that unlinks it from the list keeps the index valid
  // without a rebuild. Call it before the element is deleted (it reads the
  // id). True when the index held it.
  bool Erase(const T* element) {
    if (!element) return false;
    bool erased = false;
    auto range = m_map.equal_range(element->GetId());
    for (auto it = range.first; it != range.second;) {
      if (it->second == element) {
        if (it == m_cursor) m_cursor = m_map.end();
        it = m_map.erase(it);
        --m_nCount;
        erased = true;
      } else {
        ++it;
      }
    }
    return erased;
  }

  // Iteration from the smallest id upward, every element once, equal ids in
  // list order; null at the end. Next before First starts at the smallest id.
  T* First() {
    m_cursor = m_map.begin();
    m_bStarted = true;
    return m_cursor == m_map.end() ? nullptr : m_cursor->second;
  }
  T* Next() {
    if (!m_bStarted) return First();
    if (m_cursor == m_map.end()) return nullptr;
    ++m_cursor;
    return m_cursor == m_map.end() ? nullptr : m_cursor->second;
  }

  // Rewrites the list in map order without copying or deleting elements and
  // without sending an event. Build must directly precede it; should the
  // list have changed since, elements no longer in the list are left out
  // and elements the map does not know go to the end in their list order.
  // False when no list is bound.
  bool ApplyToList() {
    if (!m_pList) return false;
    TVxBaseListHeader<T>* list = m_pList;
    list->SetNotify(false);
    std::vector<VxBaseListnode*> members;
    for (VxBaseListnode* n = list->m_pHead; n; n = TVxBaseListHeader<T>::NextOf(n)) members.push_back(n);
    std::vector<VxBaseListnode*> sorted(members);
    std::sort(sorted.begin(), sorted.end(), std::less<VxBaseListnode*>());
    std::vector<bool> placed(sorted.size(), false);
    std::vector<VxBaseListnode*> order;
    order.reserve(members.size());
    auto take = [&](VxBaseListnode* n) {
      auto it = std::lower_bound(sorted.begin(), sorted.end(), n, std::less<VxBaseListnode*>());
      if (it == sorted.end() || *it != n) return;
      size_t i = static_cast<size_t>(it - sorted.begin());
      if (placed[i]) return;
      placed[i] = true;
      order.push_back(n);
    };
    for (const auto& entry : m_map) take(entry.second);
    for (VxBaseListnode* n : members) take(n);
    list->Relink(order.data(), order.size());
    list->SetNotify(true);
    return true;
  }

 private:
  static T* NextInList(T* e) {
    return TVxBaseListHeader<T>::Elem(TVxBaseListHeader<T>::NextOf(static_cast<VxBaseListnode*>(e)));
  }
  void Reset() {
    m_map.clear();
    m_nCount = 0;
    m_cursor = m_map.end();
    m_bStarted = false;
  }

  TVxListHeader<T>* m_pList = nullptr;
  Map m_map;
  int m_nCount = 0;
  typename Map::iterator m_cursor;
  bool m_bStarted = false;
};
