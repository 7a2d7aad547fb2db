#pragma once
// Photo-id pairs in a linked list (VxIdPairList of VxIdPairNode) and groups
// of photo ids (VxIdSetVector).
//
// A pair means "these two photos belong together", but the list keeps each
// pair as it was given: (a, b) and (b, a) are different entries. Only the
// comparison of two nodes treats the order alike: two nodes compare as
// "connected" (1) when they share an id. The list's Find(node) and
// SortedInsert(node) use that comparison, so Find returns the first node
// connected to the given one, and SortedInsert puts a node before the
// first node connected to it (at the end when none is). The model
// orientation grows chains of connected pairs with them.

#include "core/base/TVxListHeader.h"
#include "core/base/VxIdTable.h"

#include <set>
#include <vector>

class VxIdPairNode : public VxBaseListnode {
 public:
  explicit VxIdPairNode(const VxIdPair& pair) : m_Pair(pair) {}
  VxIdPairNode(const VxIdPairNode& other) : VxBaseListnode(), m_Pair(other.m_Pair) {}
  VxIdPairNode& operator=(const VxIdPairNode& other) {
    m_Pair = other.m_Pair;
    return *this;
  }
  ~VxIdPairNode() override;

  using VxBaseListnode::Compare;
  // 1 when the two pairs have an id in common (either id of one equals
  // either id of the other), otherwise 0.
  virtual int Compare(const VxIdPairNode* other) const;

  VxIdPairNode* Next() const { return static_cast<VxIdPairNode*>(VxBaseListnode::Next()); }

  VxIdPair m_Pair;
};

class VxIdPairList : public TVxBaseListHeader<VxIdPairNode> {
  using Base = TVxBaseListHeader<VxIdPairNode>;

 public:
  VxIdPairList() = default;
  // A copy holds heap copies of the nodes, in order.
  VxIdPairList(const VxIdPairList& other) : Base(other) {}
  VxIdPairList& operator=(const VxIdPairList& other) {
    Base::operator=(other);
    return *this;
  }
  ~VxIdPairList() override;

  // 0 for any node of the list, whatever its place (callers only test
  // for it); -1 for a node that is not in the list.
  int Index(VxIdPairNode* node) const override { return Exist(node) ? 0 : -1; }
};

// Groups of ids, in the order added. Two ids belong together when one
// group holds both.
class VxIdSetVector {
 public:
  VxIdSetVector() = default;
  VxIdSetVector(const VxIdSetVector&) = default;
  VxIdSetVector& operator=(const VxIdSetVector&) = default;
  virtual ~VxIdSetVector();

  void AddSet(const std::set<unsigned int>& ids) { m_Sets.push_back(ids); }
  // True when some group holds both a and b (for a == b: when some group
  // holds a); false while there is no group.
  bool InSameSet(unsigned int a, unsigned int b) const;

  const std::vector<std::set<unsigned int>>& GetSets() const { return m_Sets; }

 private:
  std::vector<std::set<unsigned int>> m_Sets;
};
