/*
 * Builds the id lookup by one walk over the list, and sorts lists by emptying them and adding the
 * same objects back in id order. ResortList relies on the map of the last Rebuild to choose what
 * stays; VxStableSortById works without a map.
 */
#include "compute/autoorient/VxIdMap.h"

#include <algorithm>
#include <vector>

template <class T>
bool VxIdMap<T>::Rebuild() {
  m_Map.clear();
  m_Cursor = m_Map.begin();
  m_nCount = 0;
  if (!m_pList) return false;
  for (T* e = m_pList->First(); e; e = e->Next()) {
    m_Map.insert(typename Map::value_type(e->GetId(), e));
    ++m_nCount;
  }
  m_Cursor = m_Map.begin();
  return true;
}

template <class T>
bool VxIdMap<T>::ResortList(TList* dropped) {
  if (!m_pList) return false;
  // Only elements that are in the list now are touched: a map entry whose
  // element left the list since the last rebuild is passed over.
  std::vector<T*> kept, others;
  for (T* e = m_pList->First(); e; e = e->Next()) {
    // Comparing the pointer as well as the id sorts out duplicates: ids 5, 3, 5 give the list 3,
    // 5, and the second 5 goes to others.
    const auto it = m_Map.find(e->GetId());
    (it != m_Map.end() && it->second == e ? kept : others).push_back(e);
  }
  std::sort(kept.begin(), kept.end(), [](const T* a, const T* b) { return a->GetId() < b->GetId(); });
  m_pList->SetNotify(false);
  while (T* e = m_pList->First()) m_pList->Subtract(e);
  for (T* e : kept) m_pList->Add(e);
  m_pList->SetNotify(true);
  // By now these elements are out of the list, so they can join another list or be deleted.
  for (T* e : others) {
    if (dropped)
      dropped->Add(e);
    else
      delete e;
  }
  return true;
}

template class VxIdMap<VxPoint>;
template class VxIdMap<VxPhoto>;

void VxStableSortById(VxPointList& points) {
  std::vector<VxPoint*> order;
  // Collected first, because the list is emptied before it is refilled.
  for (VxPoint* p = points.First(); p; p = p->Next()) order.push_back(p);
  std::stable_sort(order.begin(), order.end(),
                   [](const VxPoint* a, const VxPoint* b) { return a->GetId() < b->GetId(); });
  points.SetNotify(false);
  while (VxPoint* p = points.First()) points.Subtract(p);
  for (VxPoint* p : order) points.Add(p);
  points.SetNotify(true);
  points.NotifyChanged(nullptr, nullptr);
}
