#pragma once
// VxImoIndex: the points of one list by point number and photo number, for
// lookups that give exactly what VxPointList::Find(id, photoId) gives (the
// first match in list order) without walking the list.
//
//   VxImoIndex index(observations);           // built once
//   if (VxPoint* p = index.Find(id, photoId)) {
//       index.Erase(p);                      // before the list loses it
//       observations.Subtract(p);
//   }
//
// The index holds plain pointers. Erase keeps it right while the list loses
// points; any other change (a point added, a point renumbered or moved to
// another photo, the list reordered) needs Build again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/TVxListHeader.h"
#include "core/model/VxPoint.h"

class VxImoIndex {
 public:
  VxImoIndex() = default;
  explicit VxImoIndex(const TVxListHeader<VxPoint>& list) { Build(list); }

  // Enters every point of the list under its point and photo number.
  void Build(const TVxListHeader<VxPoint>& list);
  void Clear();

  // The first point in list order with that point number and, when photoId
  // is not 0, that photo number; null when the index holds none.
  VxPoint* Find(unsigned int id, unsigned int photoId = 0) const;
  // Takes the point out of the index (call it while the point still carries
  // the numbers it had at Build). False when the index does not hold it.
  bool Erase(const VxPoint* point);
  // The points the index holds.
  std::size_t Count() const { return m_nCount; }

 private:
  struct Entry {
    unsigned int id;
    unsigned int photo;
    std::uint32_t order;  // place in the list at Build
    VxPoint* point;       // null once erased
  };
  // The first entry not below (id, photo).
  std::vector<Entry>::const_iterator LowerBound(unsigned int id, unsigned int photo) const;

  std::vector<Entry> m_Entries;  // by point number, photo number, list order
  std::size_t m_nCount = 0;
};
