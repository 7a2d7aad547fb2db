// The index of image measurements by point and photo number answers every
// lookup as the list's own search does, while the list loses points (Erase)
// and after additions and renumbering (Build).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/model/VxImoIndex.h"
#include "core/model/VxPointList.h"

namespace {

using Key = std::pair<unsigned int, unsigned int>;  // point, photo

enum class OpKind {
  EraseAt,     // index.Erase, then the list loses the point at `at`
  Append,      // the list gains (id, photo) at its end, then Build
  InsertAt,    // the list gains (id, photo) before `at`, then Build
  RenumberAt,  // the point at `at` gets (id, photo), then Build
};

struct Op {
  OpKind kind;
  int at;
  unsigned int id = 0;
  unsigned int photo = 0;
};

struct Case {
  const char* name;
  std::vector<Key> points;
  std::vector<Op> ops;
};

VxPoint* NewPoint(Key key) {
  auto* p = new VxPoint(key.first, key.first * 10.0, key.second * 10.0);
  p->SetPhotoId(key.second);
  return p;
}

// Every point number 0 ... 9 and the largest, with every photo number 0 ... 4
// (0: any photo), against the list's own search.
void ExpectSameAsList(const VxPointList& list, const VxImoIndex& index, const std::string& where) {
  std::vector<unsigned int> ids{0xFFFFFFFFu};
  for (unsigned int id = 0; id < 10; ++id) ids.push_back(id);
  for (unsigned int id : ids)
    for (unsigned int photo = 0; photo < 5; ++photo)
      EXPECT_EQ(index.Find(id, photo), list.Find(id, photo)) << where << ": point " << id << " photo " << photo;
  EXPECT_EQ(index.Count(), static_cast<std::size_t>(list.Count())) << where;
}

}  // namespace

TEST(VxImoIndex, FollowsTheListThroughRemovalsAdditionsAndRenumbering) {
  const Case cases[] = {
      {"empty list", {}, {{OpKind::Append, 0, 3, 1}}},
      {"sorted, one point per key",
       {{1, 1}, {1, 2}, {2, 1}, {3, 2}, {3, 3}},
       {{OpKind::EraseAt, 0}, {OpKind::EraseAt, 2}, {OpKind::EraseAt, 0}}},
      {"unsorted, the earliest photo of a point wins for photo 0",
       {{5, 3}, {2, 1}, {5, 1}, {2, 4}, {0, 2}, {5, 2}},
       {{OpKind::EraseAt, 0}, {OpKind::EraseAt, 1}, {OpKind::EraseAt, 3}}},
      {"one key twice: the later takes over when the first goes",
       {{4, 2}, {7, 1}, {4, 2}, {4, 1}, {4, 2}},
       {{OpKind::EraseAt, 0}, {OpKind::EraseAt, 2}, {OpKind::EraseAt, 2}}},
      {"erased from the back",
       {{1, 1}, {2, 1}, {3, 1}, {1, 2}},
       {{OpKind::EraseAt, 3}, {OpKind::EraseAt, 2}, {OpKind::EraseAt, 1}, {OpKind::EraseAt, 0}}},
      {"photo number 0 in the list", {{6, 0}, {6, 3}, {8, 0}}, {{OpKind::EraseAt, 0}, {OpKind::Append, 0, 6, 0}}},
      {"additions at the end and inside",
       {{2, 2}, {3, 3}},
       {{OpKind::Append, 0, 2, 2}, {OpKind::InsertAt, 0, 3, 1}, {OpKind::InsertAt, 2, 2, 1}, {OpKind::EraseAt, 1}}},
      {"renumbered point and photo",
       {{1, 1}, {2, 1}, {2, 2}, {9, 4}},
       {{OpKind::RenumberAt, 0, 2, 1},
        {OpKind::RenumberAt, 3, 9, 1},
        {OpKind::EraseAt, 0},
        {OpKind::RenumberAt, 1, 0xFFFFFFFFu, 3}}},
  };

  for (const Case& c : cases) {
    VxPointList list;
    for (const Key& key : c.points) list.Add(NewPoint(key));
    VxImoIndex index(list);
    ExpectSameAsList(list, index, std::string(c.name) + ", built");
    int step = 0;
    for (const Op& op : c.ops) {
      const std::string where = std::string(c.name) + ", step " + std::to_string(++step);
      switch (op.kind) {
        case OpKind::EraseAt: {
          VxPoint* p = list.Get(op.at);
          ASSERT_NE(p, nullptr) << where;
          EXPECT_TRUE(index.Erase(p)) << where;
          EXPECT_FALSE(index.Erase(p)) << where << ": erased twice";
          delete list.Subtract(p);
          break;
        }
        case OpKind::Append:
          list.Add(NewPoint({op.id, op.photo}));
          index.Build(list);
          break;
        case OpKind::InsertAt:
          list.Insert(list.Get(op.at), NewPoint({op.id, op.photo}));
          index.Build(list);
          break;
        case OpKind::RenumberAt: {
          VxPoint* p = list.Get(op.at);
          ASSERT_NE(p, nullptr) << where;
          p->SetId(op.id);
          p->SetPhotoId(op.photo);
          index.Build(list);
          break;
        }
      }
      ExpectSameAsList(list, index, where);
    }
  }
}

TEST(VxImoIndex, EraseOfAPointItDoesNotHold) {
  VxPointList list;
  list.Add(NewPoint({1, 1}));
  VxImoIndex index(list);
  VxPoint outside(1);
  outside.SetPhotoId(1);
  EXPECT_FALSE(index.Erase(&outside));
  EXPECT_FALSE(index.Erase(nullptr));
  EXPECT_EQ(index.Find(1, 1), list.First());
  index.Clear();
  EXPECT_EQ(index.Find(1, 1), nullptr);
  EXPECT_EQ(index.Count(), 0u);
}
