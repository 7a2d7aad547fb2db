#include "ListTestTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using listtest::Cam;
using listtest::Err;
using listtest::Ids;
using listtest::Names;
using listtest::Pic;

class ListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    listtest::FreeLeftovers<Cam>();
    listtest::FreeLeftovers<Pic>();
    listtest::FreeLeftovers<Err>();
  }
};

TEST_F(ListTest, DefaultTypesSortDescendingOwnCompareAscending) {
  TVxListHeader<Cam> cams;
  TVxListHeader<Pic> pics;
  for (unsigned id : {5u, 9u, 7u}) {
    cams.SortedInsert(new Cam(id, "c"));
    pics.SortedInsert(new Pic(id, "p"));
  }
  EXPECT_EQ(Ids(cams), (std::vector<unsigned>{9, 7, 5}));
  EXPECT_EQ(Ids(pics), (std::vector<unsigned>{5, 7, 9}));

  // Sort gives the same orders from any start.
  TVxListHeader<Cam> cams2;
  TVxListHeader<Pic> pics2;
  for (unsigned id : {5u, 9u, 7u, 1u, 8u}) {
    cams2.Add(new Cam(id, "c"));
    pics2.Add(new Pic(id, "p"));
  }
  EXPECT_EQ(cams2.Sort(), 5);
  EXPECT_EQ(pics2.Sort(), 5);
  EXPECT_EQ(Ids(cams2), (std::vector<unsigned>{9, 8, 7, 5, 1}));
  EXPECT_EQ(Ids(pics2), (std::vector<unsigned>{1, 5, 7, 8, 9}));
  // SortById is ascending for every type.
  cams2.SortById();
  EXPECT_EQ(Ids(cams2), (std::vector<unsigned>{1, 5, 7, 8, 9}));
}

TEST_F(ListTest, EqualElementsKeepArrivalOrder) {
  // SortedInsert: a new element goes after the equal ones already there.
  TVxListHeader<Cam> cams;
  TVxListHeader<Pic> pics;
  const struct {
    unsigned id;
    const char* name;
  } input[] = {{4, "a"}, {6, "b"}, {4, "c"}, {6, "d"}, {4, "e"}, {5, "f"}};
  for (const auto& in : input) {
    cams.SortedInsert(new Cam(in.id, in.name));
    pics.SortedInsert(new Pic(in.id, in.name));
  }
  EXPECT_EQ(Names(cams), "bdface");
  EXPECT_EQ(Names(pics), "acefbd");

  // Sort keeps the existing order of equal elements.
  TVxListHeader<Cam> c2;
  TVxListHeader<Pic> p2;
  for (const auto& in : input) {
    c2.Add(new Cam(in.id, in.name));
    p2.Add(new Pic(in.id, in.name));
  }
  c2.Sort();
  p2.Sort();
  EXPECT_EQ(Names(c2), "bdface");
  EXPECT_EQ(Names(p2), "acefbd");
  c2.SortById();
  EXPECT_EQ(Names(c2), "acefbd");
}

TEST_F(ListTest, SortAgreesWithRepeatedSortedInsert) {
  // The sort is defined as inserting every element in turn with
  // SortedInsert; check that on random lists with many equal keys.
  unsigned seed = 99;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 50; ++round) {
    TVxListHeader<Pic> sorted, inserted;
    int n = static_cast<int>(next() % 200);
    for (int i = 0; i < n; ++i) {
      unsigned id = next() % 20;
      std::string name = std::to_string(i) + ",";
      sorted.Add(new Pic(id, name.c_str()));
      inserted.SortedInsert(new Pic(id, name.c_str()));
    }
    sorted.Sort();
    ASSERT_EQ(Names(sorted), Names(inserted));
    sorted.AssertInvalid();
  }
}

TEST_F(ListTest, GetFreeIdAndRenumberTable) {
  const unsigned kMax = 0xFFFFFFFFu;
  const struct {
    std::vector<unsigned> ids;
    unsigned hint, expected;
  } freeIds[] = {
      {{}, 0, 1},
      {{}, 5, 5},
      {{1, 3, 4, 7}, 3, 5},
      {{1, 3, 4, 7}, 2, 2},
      {{1, 3, 4, 7}, 0, 8},
      {{1, 3, 4, 7}, 7, 8},
      {{kMax - 1}, 0, kMax},
      {{kMax, 1, 2}, 0, 3},             // largest + 1 would wrap to 0: first gap from 1
      {{kMax - 1, kMax}, kMax - 1, 1},  // the hint walk passes 2^32 - 1: go on from 1
      {{kMax - 1, kMax, 1}, kMax, 2},
      {{0, 0}, 0, 1},
  };
  for (const auto& c : freeIds) {
    TVxListHeader<Cam> list;
    for (unsigned id : c.ids) list.Add(new Cam(id, "e"));
    EXPECT_EQ(list.GetFreeId(c.hint), c.expected) << "hint " << c.hint;
  }

  const struct {
    unsigned start;
    int from;  // index of the first element renumbered, -1 for null
    unsigned step;
    std::vector<unsigned> expected;
    int count;
  } renumbers[] = {
      {10, -1, 10, {10, 20, 30}, 3},
      {10, 1, 10, {1, 10, 20}, 2},
      {kMax - 1, -1, 1, {kMax - 1, kMax, 0}, 3},  // modulo 2^32
      {5, -1, kMax, {5, 4, 3}, 3},                // a step of 2^32 - 1 counts down
      {7, 2, 3, {1, 2, 7}, 1},
  };
  for (const auto& c : renumbers) {
    TVxListHeader<Cam> list;
    for (unsigned id : {1u, 2u, 3u}) list.Add(new Cam(id, "e"));
    EXPECT_EQ(list.Renumber(c.start, c.from < 0 ? nullptr : list.Get(c.from), c.step), c.count);
    EXPECT_EQ(Ids(list), c.expected);
  }
  TVxListHeader<Cam> empty;
  EXPECT_EQ(empty.Renumber(1, nullptr, 1), 0);
}

TEST_F(ListTest, FindByNameExactAndFolded) {
  TVxListHeader<Cam> list;
  Cam* abc = list.Add(new Cam(1, "ABC"));
  Cam* umlaut = list.Add(new Cam(2,
                                 "\xC3\xBC"
                                 "ber"));  // "über"
  list.Add(new Cam(3, "abcd"));
  const struct {
    const char* name;
    bool exact;
    Cam* expected;
  } cases[] = {
      {"abc", false, abc},
      {"abc", true, nullptr},
      {"ABC", true, abc},
      {"ab", false, nullptr},
      {"\xC3\xBC"
       "BER",
       false, umlaut},
      {"\xC3\x9C"
       "ber",
       false, nullptr},  // only ASCII letters fold
      {"", false, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Find(String(c.name), c.exact), c.expected) << c.name;
}

TEST_F(ListTest, MoveWhileWalking) {
  TVxListHeader<Cam> source, destination;
  for (unsigned id = 1; id <= 7; ++id) source.Add(new Cam(id, "e"));
  std::vector<unsigned> visited;
  bool move = false;
  for (Cam* e = source.First(); e;) {
    visited.push_back(e->GetId());
    if (move) {
      e = source.Move(e, destination);
    } else {
      e = static_cast<Cam*>(e->Next());
    }
    move = !move;
  }
  EXPECT_EQ(visited, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Ids(source), (std::vector<unsigned>{1, 3, 5, 7}));
  EXPECT_EQ(Ids(destination), (std::vector<unsigned>{2, 4, 6}));
  EXPECT_EQ(source.Move(nullptr, destination), nullptr);
}

TEST_F(ListTest, NestedSuspensionAndForceNotify) {
  std::string log;
  TVxListHeader<Cam> list;
  listtest::Recorder<Cam> observer("", &log);
  observer.SetNotifyParent(&list);

  list.SetNotify(false);
  list.SetNotify(false);
  list.Add(new Cam(1, "a"));
  list.SetNotify(true);  // still suspended once
  EXPECT_FALSE(list.IsNotifyEnabled());
  list.Add(new Cam(2, "b"));
  list.SetNotify(true);
  EXPECT_TRUE(list.IsNotifyEnabled());
  list.Add(new Cam(3, "c"));
  list.SetNotify(true);  // stays at 0
  list.Add(new Cam(4, "d"));
  EXPECT_EQ(log, "2c 2d");  // suspended events are dropped, not queued

  log.clear();
  list.SetNotify(false);
  list.SetNotify(false);
  list.SetNotify(false);
  list.NotifyChanged(nullptr, nullptr);
  list.ForceNotify();  // ends every suspension at once
  list.NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(log, "1-");

  // The count belongs to the list: copies and assignment leave it alone.
  list.SetNotify(false);
  TVxListHeader<Cam> copy(list);
  EXPECT_TRUE(copy.IsNotifyEnabled());
  TVxListHeader<Cam> other;
  other = list;
  EXPECT_TRUE(other.IsNotifyEnabled());
  EXPECT_FALSE(list.IsNotifyEnabled());
  EXPECT_EQ(Ids(copy), (std::vector<unsigned>{1, 2, 3, 4}));
  EXPECT_EQ(copy.GetObserverCount(), 0);
}

TEST_F(ListTest, EventsAreSentAfterTheChange) {
  // An observer that looks at the list while handling the event sees the
  // new state.
  struct Inspector : VxObserver {
    TVxListHeader<Cam>* list = nullptr;
    std::vector<std::string> seen;
    void Notify(VxNotifyEvent* event) override {
      auto* e = static_cast<Cam*>(event->GetObject());
      seen.push_back(std::to_string(event->GetKind()) + (e && list->Exist(e) ? "in" : "out") +
                     std::to_string(list->Count()));
    }
  } inspector;
  TVxListHeader<Cam> list;
  inspector.list = &list;
  inspector.SetNotifyParent(&list);
  Cam* a = list.Add(new Cam(1, "a"));
  list.Subtract(a);
  delete a;
  EXPECT_EQ(inspector.seen, (std::vector<std::string>{"2in1", "3out0"}));
}

TEST_F(ListTest, AssignmentInsideAListKeepsTheLinks) {
  TVxListHeader<Cam> list;
  Cam* a = list.Add(new Cam(1, "a"));
  Cam* b = list.Add(new Cam(2, "b"));
  Cam* c = list.Add(new Cam(3, "c"));
  Cam outside(9, "z");
  *b = outside;
  EXPECT_EQ(Names(list), "azc");
  EXPECT_EQ(b->GetId(), 9u);
  EXPECT_EQ(b->Previous(), a);
  EXPECT_EQ(b->Next(), c);
  EXPECT_EQ(outside.Next(), nullptr);

  // A copy of an element in a list is in no list.
  Cam copy(*b);
  EXPECT_EQ(copy.Next(), nullptr);
  EXPECT_EQ(copy.Previous(), nullptr);
  list.AssertInvalid();
}

TEST_F(ListTest, ElementsWithTheNodeAsSecondBase) {
  std::string log;
  TVxListHeader<Err> list;
  listtest::Recorder<Err> observer("", &log);
  observer.SetNotifyParent(&list);
  Err* a = list.Add(new Err(2, "a"));
  a->value = 1.5;
  list.Add(new Err(1, "b"));
  list.Add(Err(3, "c"));
  EXPECT_EQ(list.First(), a);
  EXPECT_EQ(list.First()->value, 1.5);
  EXPECT_TRUE(list.IsPtrInList(a));
  EXPECT_EQ(list.Cast(static_cast<void*>(a)), a);
  list.SortById();
  EXPECT_EQ(Names(list), "bac");
  EXPECT_EQ(list.Subtract(2u), a);
  EXPECT_EQ(log, "2a 2b 2c 1- 3a");
  delete a;
  TVxListHeader<Err> copy(list);
  EXPECT_EQ(Names(copy), "bc");
}

// The duplicate policy of SortById is chosen per element type.
class Dup : public Cam {
 public:
  using Cam::Cam;
};

}  // namespace

template <>
struct VxSortByIdTraits<Dup> {
  static constexpr bool kDeleteLaterDuplicates = true;
};

namespace {

TEST_F(ListTest, SortByIdDuplicatePolicy) {
  TVxListHeader<Cam> keep;
  TVxListHeader<Dup> firstWins;
  std::string log;
  listtest::Recorder<Cam> observer("", &log);
  const struct {
    unsigned id;
    const char* name;
  } input[] = {{4, "a"}, {2, "b"}, {4, "c"}, {0x80000000u, "d"}, {2, "e"}, {5, "f"}};
  for (const auto& in : input) {
    keep.Add(new Cam(in.id, in.name));
    firstWins.Add(new Dup(in.id, in.name));
  }
  observer.SetNotifyParent(&firstWins);
  EXPECT_TRUE(keep.SortById());
  EXPECT_TRUE(firstWins.SortById());
  EXPECT_EQ(Names(keep), "beacfd");  // 2^31 sorts after 5
  EXPECT_EQ(Names(firstWins), "bafd");
  EXPECT_EQ(log, "1-");  // one summarizing event, no event per deleted duplicate
  firstWins.AssertInvalid();
  // The later duplicates were deleted (Dup counts as Cam in the live set).
  EXPECT_EQ(Cam::Live().size(), 6u + 4u);
}

// A node type with links only and a comparison of its own that is no order
// ("shares an id"): the base list works on it, and sorted insertion and Find
// follow that comparison.
class PairNode : public VxBaseListnode {
 public:
  PairNode(unsigned first, unsigned second) : a(first), b(second) {}
  using VxBaseListnode::Compare;
  int Compare(const PairNode* other) const {
    return a == other->a || a == other->b || b == other->a || b == other->b ? 1 : 0;
  }
  unsigned a, b;
};

TEST(TVxBaseListHeader, WorksOnNodesWithoutIdOrName) {
  TVxBaseListHeader<PairNode> list;
  list.Add(new PairNode(1, 2));
  list.Add(new PairNode(3, 4));
  list.Add(new PairNode(5, 6));
  list.SortedInsert(new PairNode(4, 7));  // before the first node sharing an id
  std::string order;
  for (PairNode* n = list.First(); n; n = static_cast<PairNode*>(n->Next())) order += std::to_string(n->a);
  EXPECT_EQ(order, "1435");
  EXPECT_EQ(list.Find(PairNode(6, 9))->a, 5u);
  EXPECT_EQ(list.Find(PairNode(8, 9)), nullptr);
  TVxBaseListHeader<PairNode> copy(list);
  EXPECT_EQ(copy.Count(), 4);
  delete list.SubtractFirst();
  EXPECT_EQ(list.First()->a, 4u);
}

}  // namespace
