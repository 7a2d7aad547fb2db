/*
 * Finds points by id and photo through binary search in a sorted vector of entries. Build copies
 * the keys and keeps plain pointers to the list's points, so the index must be rebuilt when points
 * are added or change their id or photo, and a point must be erased before it is deleted.
 */
#include "core/model/VxImoIndex.h"

#include <algorithm>

namespace {

template <class E>
bool KeyLess(const E& a, const E& b) {
  // The id decides first, so the entries of one point lie side by side, ordered by photo.
  return a.id != b.id ? a.id < b.id : a.photo < b.photo;
}

}  // namespace

void VxImoIndex::Build(const TVxListHeader<VxPoint>& list) {
  Clear();
  std::uint32_t order = 0;
  // order keeps the list position, which sorting would otherwise lose and the search for any photo
  // needs.
  for (VxPoint* p = list.First(); p; p = p->Next()) m_Entries.push_back(Entry{p->GetId(), p->GetPhotoId(), order++, p});
  m_nCount = m_Entries.size();
  // Lists are often in this order already (by point, then photo); stable,
  // so entries of one key stay in list order.
  const auto less = [](const Entry& a, const Entry& b) { return KeyLess(a, b); };
  if (!std::is_sorted(m_Entries.begin(), m_Entries.end(), less))
    std::stable_sort(m_Entries.begin(), m_Entries.end(), less);
}

void VxImoIndex::Clear() {
  m_Entries.clear();
  m_nCount = 0;
}

std::vector<VxImoIndex::Entry>::const_iterator VxImoIndex::LowerBound(unsigned int id, unsigned int photo) const {
  const Entry key{id, photo, 0, nullptr};
  return std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                          [](const Entry& a, const Entry& b) { return KeyLess(a, b); });
}

VxPoint* VxImoIndex::Find(unsigned int id, unsigned int photoId) const {
  if (photoId != 0) {
    for (auto it = LowerBound(id, photoId); it != m_Entries.end() && it->id == id && it->photo == photoId; ++it)
      if (it->point) return it->point;
    return nullptr;
  }
  // Any photo: the point's entries span several photos, the earliest in
  // the list wins.
  const Entry* best = nullptr;
  // Photo 0 is the smallest key, so the run starts at the point's first entry. If photo 9 has
  // order 0 and photo 2 has order 3, photo 9 is returned although photo 2 sorts first.
  for (auto it = LowerBound(id, 0); it != m_Entries.end() && it->id == id; ++it)
    if (it->point && (!best || it->order < best->order)) best = &*it;
  return best ? best->point : nullptr;
}

bool VxImoIndex::Erase(const VxPoint* point) {
  if (!point) return false;
  // The entry is searched by the point's current id and photo, so both must still be those it was
  // indexed with.
  const unsigned int id = point->GetId(), photo = point->GetPhotoId();
  for (auto it = LowerBound(id, photo); it != m_Entries.end() && it->id == id && it->photo == photo; ++it)
    if (it->point == point) {
      // Only the pointer is cleared: the entry keeps its key, the vector stays sorted and nothing
      // shifts. Find skips such entries, and m_nCount counts the remaining ones.
      m_Entries[static_cast<std::size_t>(it - m_Entries.begin())].point = nullptr;
      --m_nCount;
      return true;
    }
  return false;
}
