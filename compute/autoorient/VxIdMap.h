#pragma once
// VxIdMap<T>: an ordered map from element id to element over a point list
// or a photo list, for lookups by id, and the way to put the list itself
// into ascending id order.
//
//   VxIdMap<VxPoint> byId(&points);      // built at once
//   VxPoint* p = byId.Find(17);
//   byId.Rebuild();                     // after the list changed
//   byId.ResortList(&dropped);          // the list in id order, one per id
//
// The map holds pointers into the list and does not follow it: rebuild it
// after the list gains, loses or renumbers an element. When two elements
// carry one id, the first in list order is the one in the map; the count
// still counts both.

#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

#include <cstdint>
#include <map>

template <class T>
struct VxIdMapList;
template <>
struct VxIdMapList<VxPoint> {
  using Type = VxPointList;
};
template <>
struct VxIdMapList<VxPhoto> {
  using Type = VxPhotoList;
};

template <class T>
class VxIdMap {
 public:
  using TList = typename VxIdMapList<T>::Type;
  using Map = std::map<unsigned int, T*>;

  VxIdMap() : m_Cursor(m_Map.begin()) {}
  explicit VxIdMap(TList* list) : m_pList(list), m_Cursor(m_Map.begin()) { Rebuild(); }
  VxIdMap(const VxIdMap& other)
      : m_pList(other.m_pList),
        m_Map(other.m_Map),
        m_Cursor(m_Map.begin()),
        m_nCount(other.m_nCount),
        m_bFlag(other.m_bFlag) {}
  VxIdMap& operator=(const VxIdMap& other) {
    if (this != &other) {
      m_pList = other.m_pList;
      m_Map = other.m_Map;
      m_Cursor = m_Map.begin();
      m_nCount = other.m_nCount;
      m_bFlag = other.m_bFlag;
    }
    return *this;
  }
  virtual ~VxIdMap() = default;

  // Binds the map to the list (or none) and rebuilds it.
  bool Attach(TList* list) {
    m_pList = list;
    return Rebuild();
  }
  // Enters every element of the list under its id (the first one of an id
  // stays) and counts them all. False, with an empty map, without a list.
  bool Rebuild();
  // The element with that id; null when there is none or no list.
  T* Find(unsigned int id) const {
    if (!m_pList) return nullptr;
    const auto it = m_Map.find(id);
    return it == m_Map.end() ? nullptr : it->second;
  }
  // The number of list elements seen by the last rebuild.
  std::uint64_t GetCount() const { return m_nCount; }
  TList* GetList() const { return m_pList; }

  // Rewrites the list as the map's elements in ascending id order, the
  // same objects, without an event. Elements the map does not hold (a later
  // element of an id, an element added after the last rebuild) leave the
  // list: they are appended to dropped when it is given, otherwise
  // deleted. False without a list.
  bool ResortList(TList* dropped = nullptr);

 private:
  TList* m_pList = nullptr;
  Map m_Map;
  typename Map::iterator m_Cursor;
  std::uint64_t m_nCount = 0;
  bool m_bFlag = false;
};

extern template class VxIdMap<VxPoint>;
extern template class VxIdMap<VxPhoto>;

// Sorts the points by ascending id; points of one id keep their order and
// all stay in the list (SortById keeps the first of an id only). One change
// event for the whole list.
void VxStableSortById(VxPointList& points);
