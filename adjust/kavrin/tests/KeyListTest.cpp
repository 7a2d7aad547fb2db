#include "adjust/kavrin/KeyList.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kavrin {
namespace {

// A list of capacity 5: the header and four slots.
struct List5 {
  std::array<std::int32_t, 15> a{};
  List5() { KavrinKeyListInit(a, 5); }
  std::span<std::int32_t> s() { return a; }
  std::vector<std::int32_t> Keys() const {
    std::vector<std::int32_t> keys;
    std::int32_t pos = 0, key = 0;
    while (KavrinKeyListNext(pos, a, key) != 0) keys.push_back(key);
    return keys;
  }
};

TEST(KeyList, InitialState) {
  List5 l;
  const std::array<std::int32_t, 15> expected = {0, 0, 2, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 0, 0};
  EXPECT_EQ(l.a, expected);
  EXPECT_TRUE(l.Keys().empty());
}

TEST(KeyList, TouchFindRemove) {
  List5 l;
  const struct {
    char op;  // t touch, f find, r remove
    std::int32_t key;
    std::int32_t result;
    std::vector<std::int32_t> keys;
  } steps[] = {
      {'t', 50, 1, {50}},      // slot 1 (node 2)
      {'t', 50, -1, {50}},     // present: −slot
      {'t', 20, 2, {20, 50}},  // inserted before
      {'t', 70, 3, {20, 50, 70}},
      {'f', 20, 2, {20, 50, 70}},
      {'f', 30, 0, {20, 50, 70}},
      {'r', 30, 0, {20, 50, 70}},
      {'t', 40, 4, {20, 40, 50, 70}},
      {'t', 60, 0, {20, 40, 50, 70}},  // full
      {'r', 50, 1, {20, 40, 70}},
      {'t', 60, 1, {20, 40, 60, 70}},  // the freed node is taken again
      {'r', 20, 2, {40, 60, 70}},
      {'r', 70, 3, {40, 60}},
      {'t', 10, 3, {10, 40, 60}},  // last freed first
      {'t', 80, 2, {10, 40, 60, 80}},
  };
  std::int32_t counter = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.op << " " << s.key);
    std::int32_t r = 0;
    if (s.op == 't') r = KavrinKeyListTouch(s.key, l.s());
    if (s.op == 'f') r = KavrinKeyListFind(s.key, l.s());
    if (s.op == 'r') r = KavrinKeyListRemove(s.key, l.s());
    if (s.op != 'r') ++counter;
    EXPECT_EQ(r, s.result);
    EXPECT_EQ(l.Keys(), s.keys);
    EXPECT_EQ(l.a[0], counter);
  }
}

TEST(KeyList, FullListChangesOnlyItsCounter) {
  List5 l;
  for (std::int32_t k : {4, 3, 2, 1}) KavrinKeyListTouch(k, l.s());
  std::array<std::int32_t, 15> before = l.a;
  EXPECT_EQ(KavrinKeyListTouch(9, l.s()), 0);
  before[0] += 1;
  EXPECT_EQ(l.a, before);
}

TEST(KeyList, EvictOldest) {
  List5 l;
  for (std::int32_t k : {30, 10, 20}) KavrinKeyListTouch(k, l.s());  // stamps 1, 2, 3
  KavrinKeyListFind(30, l.s());                                      // 30 now newest
  std::int32_t key = -1;
  EXPECT_EQ(KavrinKeyListEvictOldest(l.s(), key), 2);  // 10, stamp 2, node 3
  EXPECT_EQ(key, 10);
  EXPECT_EQ(l.Keys(), (std::vector<std::int32_t>{20, 30}));
  // The evicted node is reused first.
  EXPECT_EQ(KavrinKeyListTouch(5, l.s()), 2);
  // Equal stamps: the first one in key order goes.
  List5 t;
  for (std::int32_t k : {7, 3, 5}) KavrinKeyListTouch(k, t.s());
  for (std::size_t node = 2; node <= 4; ++node) t.a[3 * (node - 1) + 2] = 1;
  EXPECT_EQ(KavrinKeyListEvictOldest(t.s(), key), 2);  // key 3 sits in node 3
  EXPECT_EQ(key, 3);
  EXPECT_EQ(KavrinKeyListEvictOldest(t.s(), key), 3);  // then key 5 in node 4
  EXPECT_EQ(key, 5);
  // A single node that was just touched still goes.
  EXPECT_EQ(KavrinKeyListEvictOldest(t.s(), key), 1);
  EXPECT_EQ(key, 7);
  EXPECT_EQ(KavrinKeyListEvictOldest(t.s(), key), 0);  // empty
  EXPECT_EQ(key, 0);
}

TEST(KeyList, ToAges) {
  List5 l;
  for (std::int32_t k : {1, 2, 3}) KavrinKeyListTouch(k, l.s());  // stamps 1, 2, 3; counter 3
  KavrinKeyListToAges(l.s());
  EXPECT_EQ(l.a[0], 2);
  EXPECT_EQ(l.a[3 * 1 + 2], 2);  // key 1: 3 − 1
  EXPECT_EQ(l.a[3 * 2 + 2], 1);
  EXPECT_EQ(l.a[3 * 3 + 2], 0);
}

TEST(KeyList, NextWalksInKeyOrder) {
  List5 l;
  for (std::int32_t k : {30, 10, 20}) KavrinKeyListTouch(k, l.s());
  std::int32_t pos = -3, key = 0;
  EXPECT_EQ(KavrinKeyListNext(pos, l.a, key), 2);
  EXPECT_EQ(key, 10);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(KavrinKeyListNext(pos, l.a, key), 3);
  EXPECT_EQ(key, 20);
  EXPECT_EQ(KavrinKeyListNext(pos, l.a, key), 1);
  EXPECT_EQ(key, 30);
  EXPECT_EQ(KavrinKeyListNext(pos, l.a, key), 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(pos, 0);
  // Position 0 starts again at the beginning.
  EXPECT_EQ(KavrinKeyListNext(pos, l.a, key), 2);
}

TEST(KeyList, DamagedLinksNeverLeaveTheArray) {
  List5 l;
  KavrinKeyListTouch(1, l.s());
  l.a[1 * 3 + 1] = 999;  // next of node 2 points far outside
  l.a[2] = -5;           // and the free list too
  EXPECT_EQ(KavrinKeyListTouch(2, l.s()), 0);
  std::int32_t key = 0;
  EXPECT_EQ(KavrinKeyListEvictOldest(l.s(), key), 1);
}

TEST(FindInVector, Cases) {
  const std::int32_t codes[16] = {1, 2, 12, 3, 13, 23, 123, 0, 5, 0, 0, 0, 0, 0, 0, 0};
  const std::int32_t full[4] = {4, 8, 15, 16};
  const std::int32_t empty[3] = {0, 7, 9};
  EXPECT_EQ(KavrinFindInVector(1, codes), 1);
  EXPECT_EQ(KavrinFindInVector(123, codes), 7);
  EXPECT_EQ(KavrinFindInVector(5, codes), 0);  // behind the first 0
  EXPECT_EQ(KavrinFindInVector(0, codes), 0);  // a new point is in no group
  EXPECT_EQ(KavrinFindInVector(16, full), 4);
  EXPECT_EQ(KavrinFindInVector(23, full), 0);  // never beyond the end
  EXPECT_EQ(KavrinFindInVector(7, empty), 0);
}

}  // namespace
}  // namespace kavrin
