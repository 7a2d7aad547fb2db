/*
 * Tests whether two id pairs share an id, and whether one group of ids holds two given ids.
 */
#include "compute/autoorient/VxIdPairList.h"

VxIdPairNode::~VxIdPairNode() = default;

int VxIdPairNode::Compare(const VxIdPairNode* other) const {
  if (!other) return 0;
  const VxIdPair& o = other->m_Pair;
  // (1, 2) and (3, 2) give 1; (1, 2) and (3, 4) give 0.
  return m_Pair.HasId(o.GetFirst()) || m_Pair.HasId(o.GetSecond()) ? 1 : 0;
}

VxIdPairList::~VxIdPairList() { Destroy(); }

VxIdSetVector::~VxIdSetVector() = default;

bool VxIdSetVector::InSameSet(unsigned int a, unsigned int b) const {
  for (const std::set<unsigned int>& ids : m_Sets)
    if (ids.count(a) && ids.count(b)) return true;
  return false;
}
