/*
 * Turns a table of candidate photo pairs into the largest set of pairs linked by common photos,
 * the photos in that set, and a chain through its pairs. Calc runs the steps in a fixed order,
 * because both the photo table and the chain are read from the pairs that FindMaxRelor selects.
 * The grouping and chaining move list nodes about, and tables are used for input and results.
 */
#include "compute/autoorient/VxAutoRelorModel.h"

#include <memory>
#include <set>
#include <vector>

namespace {

bool SharesPhotoWith(const VxIdPairList& group, const VxIdPairNode& node) { return group.Find(node) != nullptr; }

bool Connected(const VxIdPairList& a, const VxIdPairList& b) {
  for (VxIdPairNode* n = b.First(); n; n = n->Next())
    if (SharesPhotoWith(a, *n)) return true;
  return false;
}

void AppendTable(VxIdPairTable& table, const VxIdPairList& list) {
  for (VxIdPairNode* n = list.First(); n; n = n->Next()) table.Add(n->m_Pair);
}

}  // namespace

VxAutoRelorModel::~VxAutoRelorModel() = default;

// m_BestPair and m_Ids are left as they are, so a caller that wants them fresh resets them itself.
// The tables are cleared first because the steps append to them or return early on empty input; an
// empty pair table therefore ends with empty tables and zero counts.
void VxAutoRelorModel::Calc(const VxIdPairTable& pairs) {
  m_MaxRelorPairs.Clear();
  m_ModelChain.Clear();
  m_ModelPhotos.Clear();
  VxIdTable inputPhotos;
  GetPhotos(inputPhotos, pairs);
  m_NbrInputPhotos = static_cast<std::uint64_t>(inputPhotos.Size());
  FindMaxRelor(pairs);
  GetPhotos(m_ModelPhotos, m_MaxRelorPairs);
  FindModels();
  m_NbrModelPhotos = static_cast<std::uint64_t>(m_ModelPhotos.Size());
}

void VxAutoRelorModel::GetPhotos(VxIdTable& ids, const VxIdPairTable& pairs) {
  if (pairs.IsEmpty()) return;
  // The set drops duplicates and sorts: pairs 3-1 and 1-2 give 1, 2, 3.
  std::set<unsigned int> photos;
  for (int i = 0; i < pairs.Size(); ++i) {
    photos.insert(pairs[i].GetFirst());
    photos.insert(pairs[i].GetSecond());
  }
  ids.Clear();
  for (unsigned int id : photos) ids.Add(id);
}

void VxAutoRelorModel::CreateList(VxIdPairList& list, const VxIdPairTable& pairs) {
  for (int i = 0; i < pairs.Size(); ++i) list.Add(new VxIdPairNode(pairs[i]));
}

void VxAutoRelorModel::FindMaxRelor(const VxIdPairTable& pairs) {
  if (pairs.IsEmpty()) return;
  VxIdPairList nodes;
  CreateList(nodes, pairs);
  std::vector<std::unique_ptr<VxIdPairList>> groups;
  groups.push_back(std::make_unique<VxIdPairList>());
  groups.front()->Add(nodes.SubtractFirst());
  // A pair goes into the first group it touches, even if it touches two. With 1-2, 3-4, 2-3 the
  // last joins 1-2, and 3-4 stays apart until the merge below.
  while (VxIdPairNode* node = nodes.SubtractFirst()) {
    VxIdPairList* home = nullptr;
    for (auto& group : groups)
      if (SharesPhotoWith(*group, *node)) {
        home = group.get();
        break;
      }
    if (!home) {
      groups.push_back(std::make_unique<VxIdPairList>());
      home = groups.back().get();
    }
    home->Add(node);
  }
  // Groups joined only through a later pair: merge them into the earlier.
  if (groups.size() > 1)
    for (std::size_t pass = 0; pass < groups.size(); ++pass)
      for (std::size_t r = 0; r < groups.size(); ++r) {
        // Groups emptied by a merge stay in the vector, so they are skipped here. The passes
        // repeat because a merge can connect a group that was compared before it.
        if (groups[r]->IsEmpty()) continue;
        for (std::size_t s = r + 1; s < groups.size(); ++s)
          if (Connected(*groups[r], *groups[s])) groups[s]->MoveTo(groups[r].get());
      }
  const VxIdPairList* largest = groups.front().get();
  for (const auto& group : groups)
    if (group->Count() > largest->Count()) largest = group.get();
  AppendTable(m_MaxRelorPairs, *largest);
}

void VxAutoRelorModel::FindModels() {
  VxIdPairList remaining, chain;
  CreateList(remaining, m_MaxRelorPairs);
  VxIdPairNode* current = remaining.SubtractFirst();
  if (!current) return;
  chain.Add(current);
  while (!remaining.IsEmpty()) {
    // Follow the chain from the current node.
    while (current) {
      VxIdPairNode* next = remaining.Find(*current);
      if (!next) break;
      remaining.Subtract(next);
      chain.Add(next);
      current = current->Next();
    }
    // Else continue from the first chain node that still has a partner.
    current = nullptr;
    // Starting at 2-3 with 3-4 and 1-2 left, taking either one leads to a dead end, and this scan
    // finds the other through 2-3.
    for (VxIdPairNode* n = chain.First(); n && !current; n = n->Next())
      if (VxIdPairNode* next = remaining.Find(*n)) {
        remaining.Subtract(next);
        chain.Add(next);
        current = next;
      }
    // Without this exit, a remaining pair that has no partner in the chain would keep the outer
    // loop running for ever.
    if (!current) break;
  }
  AppendTable(m_ModelChain, chain);
}
