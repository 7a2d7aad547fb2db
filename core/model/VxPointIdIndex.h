#pragma once
// VxPointIdIndex: an index of a point list by id, built once and queried
// many times. Of several points with one id the first in list order is the
// indexed one. The index holds plain pointers and does not follow the list:
// after the list gains, loses or renumbers points, build it again.

#include <utility>
#include <vector>

#include "core/base/TVxListHeader.h"
#include "core/model/VxPoint.h"

class VxPointIdIndex {
 public:
  VxPointIdIndex() = default;
  explicit VxPointIdIndex(const TVxListHeader<VxPoint>& list) { Build(list); }

  // Enters every point of the list under its id unless the id is already
  // present.
  void Build(const TVxListHeader<VxPoint>& list);
  void Clear() { m_Entries.clear(); }

  // The indexed point with that id, or null.
  VxPoint* Find(unsigned int id) const;
  // Number of distinct ids.
  int Count() const { return static_cast<int>(m_Entries.size()); }

 private:
  std::vector<std::pair<unsigned int, VxPoint*>> m_Entries;  // ascending ids, one each
};
