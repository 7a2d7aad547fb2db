#pragma once
// Small sorted key lists in plain int32 arrays, without allocation, with a
// use counter for least-recently-used eviction and a free list.
//
// A list of capacity n is n nodes of three int32 (node k at 3·(k − 1)):
//   node 1 (header): use counter, first data node (0 = empty), first free node;
//   node k ≥ 2:      key, next node in ascending key order (or next free
//                    node), time stamp (the use counter at the last access).
// A slot is the node number minus 1 (slots 1 … n − 1).

#include <cstdint>
#include <span>

namespace kavrin {

// Header (0, 0, 2) and nodes 2 … n in the free list, n = list.size() / 3.
void KavrinKeyListInit(std::span<std::int32_t> list, std::int32_t n);
// +slot when the key was inserted, −slot when it was present, 0 when full.
std::int32_t KavrinKeyListTouch(std::int32_t key, std::span<std::int32_t> list);
// slot of a present key (stamped), 0 when absent.
std::int32_t KavrinKeyListFind(std::int32_t key, std::span<std::int32_t> list);
// What Find does once the slot is known (from an index kept beside the
// list): the use counter advances, and a slot above 0 is stamped with it.
void KavrinKeyListStamp(std::int32_t slot, std::span<std::int32_t> list);
// slot of the removed key, 0 when absent; the node goes to the front of the free list.
std::int32_t KavrinKeyListRemove(std::int32_t key, std::span<std::int32_t> list);
// Removes the node with the smallest stamp (the first in key order among
// equal stamps); its slot and key, or 0 (and key 0) when the list is empty.
std::int32_t KavrinKeyListEvictOldest(std::span<std::int32_t> list, std::int32_t& key);
// Every stamp := counter − stamp; counter := the largest of these.
void KavrinKeyListToAges(std::span<std::int32_t> list);
// Walks the list in key order. `position` is the previous node (slot + 1);
// below 2 starts at the beginning. Slot and key of the next node, or 0,
// key 0 and position 0 at the end.
std::int32_t KavrinKeyListNext(std::int32_t& position, std::span<const std::int32_t> list, std::int32_t& key);
// 1-based index of the first element equal to the key, scanning until the
// first 0 element or the end of the vector; 0 when not found.
std::int32_t KavrinFindInVector(std::int32_t key, std::span<const std::int32_t> vector);

}  // namespace kavrin
