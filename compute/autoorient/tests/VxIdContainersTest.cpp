// Photo-id pair lists, id groups, id maps over point and photo lists, the
// stable sort by id and the names of the 3D transformation statuses.

#include "compute/autoorient/VxIdMap.h"
#include "compute/autoorient/VxIdPairList.h"
#include "compute/autoorient/VxTrafo3DStatusName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Flattening to plain values lets one EXPECT_EQ check content and order together. Node addresses
// drop out, so a copied list with nodes of its own compares equal to its source.
std::vector<std::pair<unsigned, unsigned>> Pairs(const VxIdPairList& list) {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (VxIdPairNode* n = list.First(); n; n = n->Next()) out.emplace_back(n->m_Pair.GetFirst(), n->m_Pair.GetSecond());
  return out;
}

std::vector<unsigned> Ids(const VxPointList& list) {
  std::vector<unsigned> out;
  for (VxPoint* p = list.First(); p; p = p->Next()) out.push_back(p->GetId());
  return out;
}

// The nodes come from new and are not deleted here: the list takes them over on Add. Returning by
// value works because a copied list gets its own nodes.
VxIdPairList ListOf(std::initializer_list<std::pair<unsigned, unsigned>> pairs) {
  VxIdPairList list;
  for (const auto& p : pairs) list.Add(new VxIdPairNode(VxIdPair(p.first, p.second)));
  return list;
}

}  // namespace

TEST(VxIdPairList, FindAndSortedInsertFollowSharedIds) {
  // The list holds (1, 2), (3, 4), (5, 5); each probe is found at the first
  // node it shares an id with, and a new node goes before that node.
  struct Case {
    unsigned a, b;
    int found;  // index of the node Find returns, -1: none
  };
  const Case cases[] = {
      {1, 2, 0},  {2, 1, 0},  // the pair itself, and reversed
      {2, 9, 0},  {9, 1, 0},  // one id in either place
      {4, 3, 1},  {4, 5, 1},  // the first node in list order wins
      {5, 5, 2},  {5, 7, 2},  // a node (a, a)
      {7, 8, -1},             // disjoint
  };
  for (const Case& c : cases) {
    // SortedInsert changes the list further down, so each probe starts from a fresh one.
    VxIdPairList list = ListOf({{1, 2}, {3, 4}, {5, 5}});
    const VxIdPairNode probe(VxIdPair(c.a, c.b));
    VxIdPairNode* found = list.Find(probe);
    // The node pointers are collected before the insert, so that c.found counts positions in the
    // original three-node list.
    std::vector<VxIdPairNode*> nodes;
    for (VxIdPairNode* n = list.First(); n; n = n->Next()) nodes.push_back(n);
    EXPECT_EQ(found, c.found < 0 ? nullptr : nodes[static_cast<std::size_t>(c.found)]) << c.a << "," << c.b;
    auto* added = new VxIdPairNode(VxIdPair(c.a, c.b));
    list.SortedInsert(added);
    std::vector<std::pair<unsigned, unsigned>> expected = {{1, 2}, {3, 4}, {5, 5}};
    // Found at index 1, the probe (4, 5) gives (1, 2), (4, 5), (3, 4), (5, 5); with -1 the new
    // pair goes to the end, index 3. The pair keeps its own order of ids, so (2, 1) is stored as
    // (2, 1).
    expected.insert(expected.begin() + (c.found < 0 ? 3 : c.found), {c.a, c.b});
    EXPECT_EQ(Pairs(list), expected) << c.a << "," << c.b;
  }
  // Compare answers 1 for a shared id and 0 for none; it gives no order. It is not transitive
  // either: (5, 5) matches (6, 5) and (6, 5) matches (6, 7), yet (5, 5) and (6, 7) have nothing in
  // common.
  const VxIdPairNode aa(VxIdPair(5, 5)), ab(VxIdPair(6, 5)), cd(VxIdPair(6, 7));
  EXPECT_EQ(aa.Compare(&ab), 1);
  EXPECT_EQ(aa.Compare(&cd), 0);
  EXPECT_EQ(cd.Compare(&ab), 1);
}

TEST(VxIdPairList, CopiesOwnTheirNodesAndIndexIsZero) {
  VxIdPairList list = ListOf({{1, 2}, {2, 1}, {4, 4}});
  VxIdPairList copy(list);
  EXPECT_EQ(Pairs(copy), Pairs(list));
  EXPECT_NE(copy.First(), list.First());
  // The target already holds (9, 9), so the assignment has to replace old content and not append
  // to it.
  VxIdPairList assigned = ListOf({{9, 9}});
  assigned = list;
  EXPECT_EQ(Pairs(assigned), Pairs(list));
  // Emptying the assigned list must leave the source at three nodes, which fails if the two share
  // any.
  assigned.Destroy();
  EXPECT_TRUE(assigned.IsEmpty());
  EXPECT_EQ(Pairs(list).size(), 3u);

  // Index tells presence only.
  EXPECT_EQ(list.Index(list.Last()), 0);
  // The stranger carries the ids of the first node and is still not found: Index goes by the
  // node's address, whereas Find goes by ids.
  VxIdPairNode stranger(VxIdPair(1, 2));
  EXPECT_EQ(list.Index(&stranger), -1);

  // SubtractFirst and Subtract unlink a node without freeing it, so the caller has to delete it.
  // With (1, 2) gone, First is (2, 1), and removing that leaves (4, 4).
  delete list.SubtractFirst();
  VxIdPairNode* middle = list.First();
  list.Subtract(middle);
  delete middle;
  EXPECT_EQ(Pairs(list), (std::vector<std::pair<unsigned, unsigned>>{{4, 4}}));
}

TEST(VxIdSetVector, InSameSet) {
  VxIdSetVector none;
  EXPECT_FALSE(none.InSameSet(1, 1));
  VxIdSetVector groups;
  groups.AddSet({1, 2});
  // Sets that overlap are not merged. Id 2 is in both {1, 2} and {2, 3}, but 1 and 3 share no set
  // and so are not together.
  groups.AddSet({2, 3});
  groups.AddSet({7});
  struct Case {
    unsigned a, b;
    bool same;
  };
  // An id is in the same set as itself only when some set holds it: (7, 7) and (2, 2) are true,
  // (8, 8) is false.
  const Case cases[] = {{1, 2, true}, {2, 1, true}, {2, 3, true},  {1, 3, false},
                        {7, 7, true}, {2, 2, true}, {8, 8, false}, {1, 7, false}};
  for (const Case& c : cases) EXPECT_EQ(groups.InSameSet(c.a, c.b), c.same) << c.a << "," << c.b;
  const VxIdSetVector copy(groups);
  EXPECT_TRUE(copy.InSameSet(2, 3));
}

TEST(VxIdMap, LookupsAndCounts) {
  VxIdMap<VxPoint> unbound;
  EXPECT_FALSE(unbound.Rebuild());
  EXPECT_EQ(unbound.Find(1), nullptr);
  EXPECT_EQ(unbound.GetCount(), 0u);

  VxPointList empty;
  VxIdMap<VxPoint> onEmpty(&empty);
  EXPECT_TRUE(onEmpty.Rebuild());
  EXPECT_EQ(onEmpty.GetCount(), 0u);

  VxPointList points;
  VxPoint* first4 = points.Add(new VxPoint(4));
  points.Add(new VxPoint(2));
  VxPoint* second4 = points.Add(new VxPoint(4));
  // The constructor fills the map, so lookups work without a call to Rebuild.
  VxIdMap<VxPoint> map(&points);
  EXPECT_EQ(map.GetCount(), 3u);  // both points of id 4 are counted
  EXPECT_EQ(map.Find(4), first4);
  EXPECT_NE(map.Find(4), second4);
  EXPECT_EQ(map.Find(3), nullptr);
  // A map without its list finds nothing, although it was filled.
  VxIdMap<VxPoint> copy(map);
  EXPECT_EQ(copy.Find(2)->GetId(), 2u);
  copy.Attach(nullptr);
  EXPECT_EQ(copy.Find(2), nullptr);

  VxPhotoList photos;
  VxPhoto* seven = photos.Add(new VxPhoto(7));
  photos.Add(new VxPhoto(3));
  VxIdMap<VxPhoto> byId(&photos);
  EXPECT_EQ(byId.Find(7), seven);
  // Sorting relinks the photos that are there: the pointer kept from before still names photo 7,
  // now at the end.
  EXPECT_TRUE(byId.ResortList());
  EXPECT_EQ(photos.First()->GetId(), 3u);
  EXPECT_EQ(photos.Last(), seven);
}

TEST(VxIdMap, ResortListKeepsTheObjectsAndHandsBackTheRest) {
  for (bool giveBack : {false, true}) {
    VxPointList points;
    VxPoint* p7 = points.Add(new VxPoint(7));
    VxPoint* p3 = points.Add(new VxPoint(3));
    VxPoint* p5 = points.Add(new VxPoint(5));
    // The map leads to the first point of id 3, so this second one has no place in the sorted list
    // and is taken out. The X of 1.0 tells the two apart.
    VxPoint* later3 = points.Add(new VxPoint(3, 1.0));
    VxIdMap<VxPoint> map(&points);
    VxPoint* added = points.Add(new VxPoint(1));  // after the rebuild
    VxPointList dropped;
    EXPECT_TRUE(map.ResortList(giveBack ? &dropped : nullptr));
    EXPECT_EQ(Ids(points), (std::vector<unsigned>{3, 5, 7}));
    EXPECT_EQ(points.First(), p3);
    EXPECT_EQ(points.First()->Next(), p5);
    EXPECT_EQ(points.Last(), p7);
    if (giveBack) {
      // The elements taken out, in their list order; without a list they
      // are deleted (LeakSanitizer checks).
      EXPECT_EQ(dropped.First(), later3);
      EXPECT_EQ(dropped.Last(), added);
      EXPECT_EQ(dropped.Count(), 2);
    }
  }
  // An element deleted after the rebuild is passed over.
  VxPointList points;
  points.Add(new VxPoint(2));
  VxPoint* gone = points.Add(new VxPoint(1));
  VxIdMap<VxPoint> map(&points);
  // The map was built while point 1 still existed. ResortList must find out whether an element is
  // still in the list before it reads from it, or it would touch freed memory.
  delete points.Subtract(gone);
  EXPECT_TRUE(map.ResortList());
  EXPECT_EQ(Ids(points), (std::vector<unsigned>{2}));
  EXPECT_FALSE(VxIdMap<VxPoint>().ResortList());
}

TEST(VxIdMap, StableSortKeepsEveryPointOfAnId) {
  // X marks the order of entry within an id, so a sort that swaps equal ids shows up as 2.0 before
  // 1.0. Unlike ResortList, this sort keeps duplicates: five points go in and five come out.
  VxPointList points;
  points.Add(new VxPoint(5, 1.0));
  points.Add(new VxPoint(2, 1.0));
  points.Add(new VxPoint(5, 2.0));
  points.Add(new VxPoint(2, 2.0));
  points.Add(new VxPoint(1, 1.0));
  VxStableSortById(points);
  std::vector<std::pair<unsigned, double>> order;
  for (VxPoint* p = points.First(); p; p = p->Next()) order.emplace_back(p->GetId(), p->X);
  EXPECT_EQ(order, (std::vector<std::pair<unsigned, double>>{{1, 1.0}, {2, 1.0}, {2, 2.0}, {5, 1.0}, {5, 2.0}}));
}

TEST(GetTrafo3DStatusName, Table) {
  // The values 7 and -1 lie on either side of the named statuses and check that both ends fall
  // back to the same text.
  const std::pair<int, const char*> names[] = {{0, "Trafo3D Ok"},
                                               {1, "ErrorLessThanMinTrafo3DPoint"},
                                               {2, "ErrorNotExistentPoint"},
                                               {3, "ErrorInvPointNr"},
                                               {4, "ErrorInvPointComb"},
                                               {5, "ErrorScale"},
                                               {6, "ErrorAOB"},
                                               {7, "Unknown eTrafo3DError"},
                                               {-1, "Unknown eTrafo3DError"}};
  for (const auto& [status, name] : names)
    EXPECT_STREQ(GetTrafo3DStatusName(static_cast<eTrafo3DStatus>(status)), name) << status;
}
