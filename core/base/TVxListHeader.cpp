/*
 * Does the pointer work beneath the typed lists: linking, walking, sorting and id handling on bare
 * nodes that carry their own links. The linking functions keep m_pHead, m_pTail and both links of
 * the nodes in step, and the sorts rebuild that state once a new order is known. No notification
 * is sent from here; the templates do that around these calls. Nodes stay where they are in
 * memory, so a sort changes links only, and the one place that destroys elements is SortChainById,
 * through the function passed to it.
 */
#include "core/base/TVxListHeader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The cast is unchecked, so the functions that use it, those working on ids and names, need
// elements derived from VxListnode.
const VxListnode* AsListnode(const VxBaseListnode* node) { return static_cast<const VxListnode*>(node); }
VxListnode* AsListnode(VxBaseListnode* node) { return static_cast<VxListnode*>(node); }

}  // namespace

// Overwrites both links without reading them, so node must be in no list at this point.
void VxListChain::LinkLast(VxBaseListnode* node) {
  node->m_pNext = nullptr;
  node->m_pPrevious = m_pTail;
  if (m_pTail)
    m_pTail->m_pNext = node;
  else
    m_pHead = node;
  m_pTail = node;
}

void VxListChain::LinkBefore(VxBaseListnode* before, VxBaseListnode* node) {
  assert((before->m_pPrevious || before == m_pHead) && "Insert position is not in this list");
  node->m_pNext = before;
  // Copy the predecessor before it is overwritten below; it is null when before is the head, and
  // node then becomes the new head.
  node->m_pPrevious = before->m_pPrevious;
  if (before->m_pPrevious)
    before->m_pPrevious->m_pNext = node;
  else
    m_pHead = node;
  before->m_pPrevious = node;
}

bool VxListChain::Unlink(VxBaseListnode* node) {
  // A node without a predecessor is in this list only as its head, one
  // without a successor only as its tail. Anything else is in no list (or,
  // against the caller limits, the end of another list): leave it alone.
  if (!node->m_pPrevious && node != m_pHead) return false;
  if (!node->m_pNext && node != m_pTail) return false;
  if (node->m_pPrevious)
    node->m_pPrevious->m_pNext = node->m_pNext;
  else
    m_pHead = node->m_pNext;
  if (node->m_pNext)
    node->m_pNext->m_pPrevious = node->m_pPrevious;
  else
    m_pTail = node->m_pPrevious;
  // Null links mark the node as free: a second Unlink then returns false, and the node can be
  // added to a list again.
  node->m_pPrevious = node->m_pNext = nullptr;
  return true;
}

void VxListChain::TakeChain(VxListChain& from) {
  // Taking from itself would tie the tail to the head and then clear both, losing every element.
  if (&from == this || !from.m_pHead) return;
  from.m_pHead->m_pPrevious = m_pTail;
  if (m_pTail)
    m_pTail->m_pNext = from.m_pHead;
  else
    m_pHead = from.m_pHead;
  m_pTail = from.m_pTail;
  from.m_pHead = from.m_pTail = nullptr;
}

// Old links need no clearing because LinkLast overwrites both. A node left out of the array keeps
// its stale links, so the caller must reset those.
void VxListChain::Relink(VxBaseListnode* const* nodes, size_t count) {
  m_pHead = m_pTail = nullptr;
  for (size_t i = 0; i < count; ++i) LinkLast(nodes[i]);
}

VxBaseListnode* VxListChain::NodeAt(int index) const {
  if (index < 0) return nullptr;
  VxBaseListnode* n = m_pHead;
  while (n && index-- > 0) n = n->m_pNext;
  return n;
}

int VxListChain::NodeCount() const {
  int count = 0;
  for (const VxBaseListnode* n = m_pHead; n; n = n->m_pNext) ++count;
  return count;
}

// Stops at element n + 1 instead of counting the whole list: for n = 0 the first element already
// answers.
bool VxListChain::NodeCountMoreThan(int n) const {
  if (n < 0) return true;
  int count = 0;
  for (const VxBaseListnode* p = m_pHead; p; p = p->m_pNext) {
    if (++count > n) return true;
  }
  return false;
}

bool VxListChain::Contains(const VxBaseListnode* node) const { return IndexOf(node) >= 0; }

int VxListChain::IndexOf(const VxBaseListnode* node) const {
  int index = 0;
  for (const VxBaseListnode* n = m_pHead; n; n = n->m_pNext, ++index) {
    if (n == node) return index;
  }
  return -1;
}

VxBaseListnode* VxListChain::FindInsertPosition(const VxBaseListnode* node, CompareFn compare) const {
  for (VxBaseListnode* e = m_pHead; e; e = e->m_pNext) {
    // Elements that compare equal are passed over: for 1, 3, 3, 5 and a new 3 the result is 5.
    // Null means that the new element belongs at the tail.
    if (compare(e, node) > 0) return e;
  }
  return nullptr;
}

void VxListChain::SortChain(CompareFn compare) {
  // Bottom-up merge sort over the next links; allocates nothing and stays
  // in bounds whatever the comparison answers.
  VxBaseListnode* list = m_pHead;
  if (!list || !list->m_pNext) return;
  // Each pass merges neighbouring runs of width elements: 4 2 3 1 becomes 2 4 1 3 at width 1, then
  // 1 2 3 4 at width 2.
  for (size_t width = 1;; width *= 2) {
    VxBaseListnode* p = list;
    VxBaseListnode* head = nullptr;
    VxBaseListnode* tail = nullptr;
    size_t merges = 0;
    while (p) {
      ++merges;
      VxBaseListnode* q = p;
      size_t psize = 0;
      for (size_t i = 0; i < width && q; ++i) {
        ++psize;
        q = q->m_pNext;
      }
      // The later run may be shorter than width or missing, which is why the loop tests q as well
      // as qsize.
      size_t qsize = width;
      while (psize > 0 || (qsize > 0 && q)) {
        VxBaseListnode* e;
        // Take from the later run only when its element goes before the
        // earlier run's: equal elements keep their order.
        if (psize == 0) {
          e = q;
          q = q->m_pNext;
          --qsize;
        } else if (qsize == 0 || !q || compare(p, q) <= 0) {
          e = p;
          p = p->m_pNext;
          --psize;
        } else {
          e = q;
          q = q->m_pNext;
          --qsize;
        }
        if (tail)
          tail->m_pNext = e;
        else
          head = e;
        tail = e;
      }
      // q has passed the later run and stands at the start of the next pair.
      p = q;
    }
    // The last element taken may still point at a node placed earlier, which would close a loop.
    tail->m_pNext = nullptr;
    list = head;
    // A single merge covered the whole list, so it is sorted.
    if (merges <= 1) break;
  }
  // Restore the previous links.
  VxBaseListnode* previous = nullptr;
  for (VxBaseListnode* n = list; n; n = n->m_pNext) {
    n->m_pPrevious = previous;
    previous = n;
  }
  m_pHead = list;
  m_pTail = previous;
}

bool VxListChain::ChainIsValid() const {
  if (!m_pHead || !m_pTail) return !m_pHead && !m_pTail;
  if (m_pHead->m_pPrevious || m_pTail->m_pNext) return false;
  const VxBaseListnode* previous = nullptr;
  for (const VxBaseListnode* n = m_pHead; n; n = n->m_pNext) {
    // This also ends the walk on a looping chain, since a node reached a second time has a
    // different predecessor.
    if (n->m_pPrevious != previous) return false;
    previous = n;
  }
  return previous == m_pTail;
}

VxBaseListnode* VxListChain::FindId(unsigned int id) const {
  for (VxBaseListnode* n = m_pHead; n; n = n->m_pNext) {
    if (AsListnode(n)->GetId() == id) return n;
  }
  return nullptr;
}

VxBaseListnode* VxListChain::FindName(const String& name, bool exact) const {
  for (VxBaseListnode* n = m_pHead; n; n = n->m_pNext) {
    const String& own = AsListnode(n)->GetName();
    if ((exact ? compare(own, name) : fcompare(own, name)) == 0) return n;
  }
  return nullptr;
}

unsigned int VxListChain::FreeId(unsigned int hint) const {
  const unsigned int kMax = 0xFFFFFFFFu;
  if (hint == 0) {
    if (!m_pHead) return 1;
    unsigned int largest = 0;
    for (const VxBaseListnode* n = m_pHead; n; n = n->m_pNext) largest = std::max(largest, AsListnode(n)->GetId());
    if (largest < kMax) return largest + 1;
    hint = 1;  // the largest id is taken: look for a gap instead of wrapping to 0
  }
  // One walk collects the ids in use; the candidates hint, hint + 1, ... are
  // then checked against them. Past 2^32 - 1 the search goes on from 1, never
  // giving 0.
  std::vector<unsigned int> used;
  for (const VxBaseListnode* n = m_pHead; n; n = n->m_pNext) used.push_back(AsListnode(n)->GetId());
  std::sort(used.begin(), used.end());
  // Duplicates would end the search early: with 2, 3, 3, 4 and candidate 4, the second 3 does not
  // match and 4 would pass as free.
  used.erase(std::unique(used.begin(), used.end()), used.end());
  auto firstFreeFrom = [&used](unsigned int from, unsigned int& result) {
    auto it = std::lower_bound(used.begin(), used.end(), from);
    unsigned int candidate = from;
    for (; it != used.end() && *it == candidate; ++it) {
      // Stop before the increment wraps to 0.
      if (candidate == kMax) return false;
      ++candidate;
    }
    result = candidate;
    return true;
  };
  unsigned int result = 0;
  if (firstFreeFrom(hint, result)) return result;
  // Ids below hint are considered only now, after everything from hint upwards proved taken.
  if (firstFreeFrom(1, result)) return result;
  return 0;  // every id from 1 to 2^32 - 1 is taken: cannot happen in memory
}

int VxListChain::RenumberFrom(VxBaseListnode* from, unsigned int start, unsigned int step) {
  int count = 0;
  unsigned int id = start;
  // Start 10 and step 5 give 10, 15, 20; the unsigned sum wraps past 2^32 - 1. A null from changes
  // nothing and returns 0.
  for (VxBaseListnode* n = from; n; n = n->m_pNext, id += step) {
    AsListnode(n)->SetId(id);
    ++count;
  }
  return count;
}

void VxListChain::SortChainById(DeleteFn deleteNode) {
  std::vector<std::pair<unsigned int, VxBaseListnode*>> entries;
  for (VxBaseListnode* n = m_pHead; n; n = n->m_pNext) entries.emplace_back(AsListnode(n)->GetId(), n);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VxBaseListnode*> order;
  std::vector<VxBaseListnode*> doomed;
  order.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // After the stable sort, equal ids are adjacent in list order, so comparing with the previous
    // entry keeps the first of each group: ids 3, 1, 3 keep 1 and the first 3.
    if (deleteNode && i > 0 && entries[i].first == entries[i - 1].first)
      doomed.push_back(entries[i].second);
    else
      order.push_back(entries[i].second);
  }
  for (VxBaseListnode* n : doomed) n->m_pPrevious = n->m_pNext = nullptr;
  Relink(order.data(), order.size());
  // Delete only after the relink, when the list no longer reaches these nodes.
  for (VxBaseListnode* n : doomed) deleteNode(n);
}
