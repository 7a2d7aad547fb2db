/*
 * Keeps keys in ascending order as a linked list inside one flat int32 array, with the unused
 * nodes chained in a second list through the same next field. Touch, Find and Stamp advance the
 * counter in the header and write it into the node they reach, so a smaller stamp means a longer
 * unused key, which is what EvictOldest looks for. Init has to run first, because it builds the
 * free list that Touch takes its nodes from.
 */
#include "adjust/kavrin/KeyList.h"

namespace kavrin {

namespace {

// Field f (1 … 3) of node k (1-based).
inline std::size_t At(std::int32_t k, int f) {
  // Node 4, field 1 is element 3 · 3 + 0 = 9.
  return 3u * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(f - 1);
}

// A node number that lies inside the list; anything else ends a walk, so a
// damaged list can never lead outside its array.
inline std::int32_t Valid(std::int32_t k, std::span<const std::int32_t> list) {
  // Testing field 3, the last of the node, proves that the whole node fits. The header (1) and the
  // end mark 0 both give 0.
  return (k >= 2 && At(k, 3) < list.size()) ? k : 0;
}

inline std::int32_t& Counter(std::span<std::int32_t> l) { return l[0]; }
inline std::int32_t& First(std::span<std::int32_t> l) { return l[1]; }
inline std::int32_t& FreeHead(std::span<std::int32_t> l) { return l[2]; }
inline std::int32_t& Key(std::span<std::int32_t> l, std::int32_t k) { return l[At(k, 1)]; }
inline std::int32_t& Next(std::span<std::int32_t> l, std::int32_t k) { return l[At(k, 2)]; }
inline std::int32_t& Stamp(std::span<std::int32_t> l, std::int32_t k) { return l[At(k, 3)]; }

// Walks to the first node whose key is not smaller than `key`; `prev` is the
// node before it (1 = the header, whose field 2 is the first data node).
std::int32_t Search(std::int32_t key, std::span<std::int32_t> l, std::int32_t& prev) {
  prev = 1;
  std::int32_t cur = Valid(First(l), l);
  while (cur != 0 && Key(l, cur) < key) {
    prev = cur;
    cur = Valid(Next(l, cur), l);
  }
  return cur;
}

}  // namespace

void KavrinKeyListInit(std::span<std::int32_t> list, std::int32_t n) {
  if (n < 1 || list.size() < 3) return;
  // A size that is not a multiple of 3 loses its remainder: 10 elasticity-free elements hold 3
  // nodes, so 2 keys.
  if (static_cast<std::size_t>(n) * 3 > list.size()) n = static_cast<std::int32_t>(list.size() / 3);
  Counter(list) = 0;
  First(list) = 0;
  FreeHead(list) = n >= 2 ? 2 : 0;
  for (std::int32_t k = 2; k <= n; ++k) {
    Key(list, k) = 0;
    Next(list, k) = k < n ? k + 1 : 0;
    Stamp(list, k) = 0;
  }
}

std::int32_t KavrinKeyListTouch(std::int32_t key, std::span<std::int32_t> list) {
  const std::int32_t now = ++Counter(list);
  std::int32_t prev = 0;
  // On a miss, prev and cur are the neighbours between which the new key belongs, so the insertion
  // below keeps the order without a second walk.
  const std::int32_t cur = Search(key, list, prev);
  if (cur != 0 && Key(list, cur) == key) {
    Stamp(list, cur) = now;
    return -(cur - 1);
  }
  const std::int32_t node = Valid(FreeHead(list), list);
  // A full list is left unchanged except for the counter; a key has to be removed or evicted
  // before a new one fits.
  if (node == 0) return 0;
  // The free head must move on before the node's next field is reused for the key order, or the
  // rest of the free list would be lost.
  FreeHead(list) = Next(list, node);
  Key(list, node) = key;
  Next(list, node) = cur;
  Stamp(list, node) = now;
  if (prev == 1) {
    First(list) = node;
  } else {
    Next(list, prev) = node;
  }
  return node - 1;
}

std::int32_t KavrinKeyListFind(std::int32_t key, std::span<std::int32_t> list) {
  const std::int32_t now = ++Counter(list);
  std::int32_t prev = 0;
  const std::int32_t cur = Search(key, list, prev);
  if (cur == 0 || Key(list, cur) != key) return 0;
  Stamp(list, cur) = now;
  return cur - 1;
}

void KavrinKeyListStamp(std::int32_t slot, std::span<std::int32_t> list) {
  const std::int32_t now = ++Counter(list);
  if (const std::int32_t node = Valid(slot + 1, list)) Stamp(list, node) = now;
}

namespace {

void Unlink(std::span<std::int32_t> list, std::int32_t prev, std::int32_t node) {
  if (prev == 1) {
    First(list) = Next(list, node);
  } else {
    Next(list, prev) = Next(list, node);
  }
  // The next field is overwritten only after the predecessor has taken it over. As the freed node
  // becomes the free head, the next insertion gets this same slot.
  Next(list, node) = FreeHead(list);
  FreeHead(list) = node;
}

}  // namespace

std::int32_t KavrinKeyListRemove(std::int32_t key, std::span<std::int32_t> list) {
  std::int32_t prev = 0;
  const std::int32_t cur = Search(key, list, prev);
  if (cur == 0 || Key(list, cur) != key) return 0;
  Unlink(list, prev, cur);
  return cur - 1;
}

std::int32_t KavrinKeyListEvictOldest(std::span<std::int32_t> list, std::int32_t& key) {
  key = 0;
  std::int32_t best = 0;
  std::int32_t bestPrev = 0;
  std::int32_t prev = 1;
  for (std::int32_t cur = Valid(First(list), list); cur != 0; cur = Valid(Next(list, cur), list)) {
    // Strictly smaller: among equal stamps the first one in key order stays.
    if (best == 0 || Stamp(list, cur) < Stamp(list, best)) {
      best = cur;
      bestPrev = prev;
    }
    prev = cur;
  }
  if (best == 0) return 0;
  key = Key(list, best);
  Unlink(list, bestPrev, best);
  return best - 1;
}

// With counter 9 and stamps 4, 9, 7 the ages are 5, 0, 2 and the counter becomes 5. A second call
// gives 0, 5, 3, the old order of use in small numbers. Between the two calls the smallest value
// marks the latest use, so an eviction there would take the wrong end.
void KavrinKeyListToAges(std::span<std::int32_t> list) {
  const std::int32_t now = Counter(list);
  std::int32_t largest = 0;
  for (std::int32_t cur = Valid(First(list), list); cur != 0; cur = Valid(Next(list, cur), list)) {
    Stamp(list, cur) = now - Stamp(list, cur);
    if (Stamp(list, cur) > largest) largest = Stamp(list, cur);
  }
  Counter(list) = largest;
}

std::int32_t KavrinKeyListNext(std::int32_t& position, std::span<const std::int32_t> list, std::int32_t& key) {
  std::int32_t next = 0;
  if (position < 2) {
    next = Valid(list[1], list);
  } else if (Valid(position, list) != 0) {
    // The step reads the next field of the previous node, so that node must still be linked: once
    // removed, its next field leads into the free list.
    next = Valid(list[At(position, 2)], list);
  }
  if (next == 0) {
    position = 0;
    key = 0;
    return 0;
  }
  position = next;
  key = list[At(next, 1)];
  return next - 1;
}

std::int32_t KavrinFindInVector(std::int32_t key, std::span<const std::int32_t> vector) {
  for (std::size_t i = 0; i < vector.size(); ++i) {
    // The end test comes before the comparison, so key 0 is never found. In {5, 7, 0, 9} key 7
    // gives 2 and key 9 gives 0.
    if (vector[i] == 0) return 0;
    if (vector[i] == key) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

}  // namespace kavrin
