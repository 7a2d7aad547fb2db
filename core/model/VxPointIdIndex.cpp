#include "core/model/VxPointIdIndex.h"

#include <algorithm>

void VxPointIdIndex::Build(const TVxListHeader<VxPoint>& list) {
  m_Entries.clear();
  for (VxPoint* p = list.First(); p; p = p->Next()) m_Entries.emplace_back(p->GetId(), p);
  // Stable: of equal ids the first in list order stays in front and is kept.
  // Lists sorted by id already need no sort.
  const auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(m_Entries.begin(), m_Entries.end(), less))
    std::stable_sort(m_Entries.begin(), m_Entries.end(), less);
  m_Entries.erase(
      std::unique(m_Entries.begin(), m_Entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
      m_Entries.end());
}

VxPoint* VxPointIdIndex::Find(unsigned int id) const {
  auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id,
                             [](const auto& e, unsigned int v) { return e.first < v; });
  return it != m_Entries.end() && it->first == id ? it->second : nullptr;
}
