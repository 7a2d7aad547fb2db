#include "core/base/VxSortHelper.h"

#include "ListTestTypes.h"

#include <gtest/gtest.h>

namespace {

using listtest::Cam;
using listtest::Ids;
using listtest::Names;

class SortHelperTest : public ::testing::Test {
 protected:
  void TearDown() override {
    list.Destroy();
    listtest::FreeLeftovers<Cam>();
  }
  void Fill(std::initializer_list<std::pair<unsigned, const char*>> elements) {
    for (const auto& [id, name] : elements) list.Add(new Cam(id, name));
  }
  TVxListHeader<Cam> list;
};

TEST_F(SortHelperTest, SortByIdSendsOneEvent) {
  std::string log;
  listtest::Recorder<Cam> observer("", &log);
  observer.SetNotifyParent(&list);
  EXPECT_TRUE(list.SortById());  // empty: still one event
  EXPECT_EQ(log, "1-");
  Fill({{9, "a"}, {2, "b"}, {5, "c"}});
  log.clear();
  EXPECT_TRUE(list.SortById());
  EXPECT_EQ(Ids(list), (std::vector<unsigned>{2, 5, 9}));
  EXPECT_EQ(log, "1-");
}

TEST_F(SortHelperTest, BuildFindAndApply) {
  Fill({{0x80000000u, "a"}, {4, "b"}, {5, "c"}, {4, "d"}, {1, "e"}});
  VxSortHelper<Cam> index(&list);
  EXPECT_EQ(index.Find(4), nullptr);  // not built yet
  EXPECT_TRUE(index.Build());
  EXPECT_EQ(index.GetCount(), 5);
  EXPECT_EQ(index.Find(4)->GetName(), "b");  // the first of equal ids
  EXPECT_EQ(index.Find(0x80000000u)->GetName(), "a");
  EXPECT_EQ(index.Find(3), nullptr);

  std::string log;
  listtest::Recorder<Cam> observer("", &log);
  observer.SetNotifyParent(&list);
  EXPECT_TRUE(index.ApplyToList());
  EXPECT_EQ(Names(list), "ebdca");  // ascending, 2^31 after 5, equal ids in list order
  EXPECT_EQ(log, "");               // ApplyToList itself sends nothing
  EXPECT_TRUE(list.IsNotifyEnabled());
  list.AssertInvalid();

  // The index does not follow the list.
  Cam* added = list.Add(new Cam(7, "f"));
  EXPECT_EQ(index.Find(7), nullptr);
  EXPECT_TRUE(index.Build());
  EXPECT_EQ(index.Find(7), added);
}

TEST_F(SortHelperTest, EraseKeepsTheIndexOfAnUnlinkedElement) {
  Fill({{4, "a"}, {4, "b"}, {6, "c"}});
  VxSortHelper<Cam> index(&list);
  ASSERT_TRUE(index.Build());
  Cam* first = index.Find(4);
  list.Subtract(first);
  EXPECT_TRUE(index.Erase(first));
  EXPECT_EQ(index.GetCount(), 2);
  EXPECT_EQ(index.Find(4)->GetName(), "b");  // the other element of that id
  EXPECT_FALSE(index.Erase(first));          // not twice
  delete first;
  EXPECT_FALSE(index.Erase(nullptr));
  Cam* last = index.Find(6);
  EXPECT_TRUE(index.Erase(last));
  EXPECT_EQ(index.Find(6), nullptr);
  EXPECT_EQ(index.First()->GetName(), "b");
  EXPECT_EQ(index.Next(), nullptr);
}

TEST_F(SortHelperTest, UnboundIndex) {
  VxSortHelper<Cam> index;
  EXPECT_FALSE(index.Build());
  EXPECT_FALSE(index.ApplyToList());
  EXPECT_EQ(index.Find(0), nullptr);
  EXPECT_EQ(index.First(), nullptr);
  EXPECT_EQ(index.Next(), nullptr);

  // Binding later.
  Fill({{3, "a"}});
  index.SetList(&list);
  EXPECT_EQ(index.GetList(), &list);
  EXPECT_TRUE(index.Build());
  EXPECT_EQ(index.Find(3), list.First());
}

TEST_F(SortHelperTest, IterationAndCopies) {
  Fill({{6, "a"}, {2, "b"}, {6, "c"}, {2, "d"}, {9, "e"}});
  VxSortHelper<Cam> index(&list);
  index.Build();
  auto walk = [](VxSortHelper<Cam>& ix) {
    std::string s;
    for (Cam* e = ix.First(); e; e = ix.Next()) s += e->GetName().chars();
    return s;
  };
  EXPECT_EQ(walk(index), "bdace");
  EXPECT_EQ(index.Next(), nullptr);  // stays at the end

  // Next before First starts at the smallest id.
  VxSortHelper<Cam> copy(index);
  EXPECT_EQ(copy.GetList(), &list);
  EXPECT_EQ(copy.GetCount(), 5);
  EXPECT_EQ(copy.Next()->GetName(), "b");
  EXPECT_EQ(copy.Next()->GetName(), "d");

  // The copy keeps its map when the original is rebuilt over another list.
  TVxListHeader<Cam> other;
  other.Add(new Cam(1, "z"));
  index.SetList(&other);
  index.Build();
  EXPECT_EQ(walk(index), "z");
  EXPECT_EQ(walk(copy), "bdace");
  VxSortHelper<Cam> assigned;
  assigned = copy;
  EXPECT_EQ(assigned.Find(9)->GetName(), "e");
  EXPECT_EQ(walk(assigned), "bdace");
}

TEST_F(SortHelperTest, ApplyingAStaleIndexLosesNothing) {
  Fill({{3, "a"}, {1, "b"}, {2, "c"}});
  VxSortHelper<Cam> index(&list);
  index.Build();
  list.Add(new Cam(0, "d"));            // added after Build: kept, at the end
  delete list.Subtract(list.Find(1u));  // deleted after Build: must not come back
  EXPECT_TRUE(index.ApplyToList());
  EXPECT_EQ(Names(list), "cad");
  list.AssertInvalid();
}

}  // namespace
