#pragma once
// The selection sets of a document: acedSSGet makes one, acedSSFree ends
// it; a set's name holds its number. Numbers are never reused.

#include <map>
#include <utility>
#include <vector>

#include "cadhost/arx/acdb.h"

namespace cadhost {

class SelectionSets {
 public:
  // A new set; its number.
  Adesk::Int64 add(std::vector<AcDbObjectId> ids) {
    const Adesk::Int64 number = mNext++;
    mSets.emplace(number, std::move(ids));
    return number;
  }
  // The set's entities, or null for an unknown or freed set.
  const std::vector<AcDbObjectId>* find(Adesk::Int64 number) const {
    const auto it = mSets.find(number);
    return it == mSets.end() ? nullptr : &it->second;
  }
  bool free(Adesk::Int64 number) { return mSets.erase(number) > 0; }
  // The sets not yet freed.
  int count() const noexcept { return static_cast<int>(mSets.size()); }

 private:
  std::map<Adesk::Int64, std::vector<AcDbObjectId>> mSets;
  Adesk::Int64 mNext = 1;
};

}  // namespace cadhost
