// The rectification transformations of a photo: coverage, counting, ids and
// what copies of the photo keep.

#include <gtest/gtest.h>

#include <string>

#include "core/model/VxPhoto.h"

namespace {

// Active or not; with a square region [lo, hi]² or without a region.
VxVxspTrafo* MakeTrafo(unsigned int id, bool active, double lo = 0, double hi = -1) {
  auto* t = new VxVxspTrafo;
  t->SetId(id);
  t->SetActive(active);
  if (hi > lo) {
    t->GetRegion().AddPoint(VxPoint(0, lo, lo));
    t->GetRegion().AddPoint(VxPoint(0, hi, lo));
    t->GetRegion().AddPoint(VxPoint(0, hi, hi));
    t->GetRegion().AddPoint(VxPoint(0, lo, hi));
  }
  return t;
}

// Ids of the transformations that GetVxspTrafo walks through for p.
std::string Walk(const VxPhoto& photo, VxPoint* p, bool activeOnly) {
  std::string ids;
  for (VxVxspTrafo* t = photo.GetVxspTrafo(p, nullptr, activeOnly); t; t = photo.GetVxspTrafo(p, t, activeOnly))
    ids += std::to_string(t->GetId());
  return ids;
}

TEST(PhotoVxsp, CoverageWalkAndCount) {
  VxPhoto photo(1);
  photo.AddVxspTrafo(MakeTrafo(1, true, 0, 10), false);
  photo.AddVxspTrafo(MakeTrafo(2, false), false);  // no region: covers everything
  photo.AddVxspTrafo(MakeTrafo(3, true, 20, 30), false);
  photo.AddVxspTrafo(MakeTrafo(4, true, 0, 10), false);

  VxPoint inner(0, 5, 5), far(0, 25, 25), outside(0, 50, 50);
  struct Case {
    VxPoint* p;
    bool activeOnly;
    const char* walk;
    int count;
  } cases[] = {
      {&inner, false, "124", 3}, {&inner, true, "14", 2},   {&far, false, "23", 2},
      {&far, true, "3", 1},      {&outside, false, "2", 1}, {&outside, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p->X) + (c.activeOnly ? " active" : " all"));
    EXPECT_EQ(Walk(photo, c.p, c.activeOnly), c.walk);
    EXPECT_EQ(photo.CountVxspTrafo(c.p, c.activeOnly), c.count);
  }
  // The walk starts behind `after` and never returns it.
  EXPECT_EQ(photo.GetVxspTrafo(&inner, photo.FindVxspTrafo(4), false), nullptr);
  EXPECT_EQ(photo.GetVxspTrafo(&inner, photo.FindVxspTrafo(1), false)->GetId(), 2u);
}

TEST(PhotoVxsp, IdsThroughLastVxspId) {
  VxPhoto photo(1);
  EXPECT_EQ(photo.AddVxspTrafo(MakeTrafo(0, true), true)->GetId(), 1u);
  EXPECT_EQ(photo.GetLastVxspId(), 1u);
  // Without a new id the transformation keeps its own; LastVxspId stays.
  EXPECT_EQ(photo.AddVxspTrafo(MakeTrafo(7, true), false)->GetId(), 7u);
  EXPECT_EQ(photo.GetLastVxspId(), 1u);
  EXPECT_EQ(photo.AddVxspTrafo(MakeTrafo(0, true), true)->GetId(), 2u);
  EXPECT_EQ(photo.IncLastVxspId(5), 7u);
  EXPECT_EQ(photo.AddVxspTrafo(MakeTrafo(0, true), true)->GetId(), 8u);
  // A LastVxspId behind the ids in use never hands out a taken id.
  photo.SetLastVxspId(0);
  EXPECT_EQ(photo.AddVxspTrafo(MakeTrafo(0, true), true)->GetId(), 3u);
  EXPECT_EQ(photo.GetLastVxspId(), 3u);
  EXPECT_EQ(photo.AddVxspTrafo(static_cast<VxVxspTrafo*>(nullptr), true), nullptr);
  EXPECT_EQ(photo.GetLastVxspId(), 3u);

  // The copying form stores a copy under the original's or a fresh id.
  VxVxspTrafo original;
  original.SetId(40);
  original.SetName("Giebel");
  VxVxspTrafo* kept = photo.AddVxspTrafo(original, false);
  EXPECT_NE(kept, &original);
  EXPECT_EQ(kept->GetId(), 40u);
  EXPECT_STREQ(kept->GetName().chars(), "Giebel");
  EXPECT_EQ(photo.AddVxspTrafo(original, true)->GetId(), 4u);
  EXPECT_EQ(original.GetId(), 40u);
  EXPECT_EQ(photo.GetVxspList()->Count(), 7);

  VxVxspTrafo* out = photo.SubtractVxspTrafo(7);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(photo.FindVxspTrafo(7), nullptr);
  delete out;
  EXPECT_EQ(photo.SubtractVxspTrafo(7), nullptr);
}

TEST(PhotoVxsp, CopiesLeaveTheListEmpty) {
  VxPhoto photo(5, String("a.jpg"));
  photo.AddVxspTrafo(MakeTrafo(0, true, 0, 10), true);
  photo.AddVxspTrafo(MakeTrafo(0, true), true);

  VxPhoto copy(photo);
  EXPECT_EQ(copy.GetVxspList()->Count(), 0);
  EXPECT_EQ(copy.GetLastVxspId(), 2u);

  VxPhoto target(9);
  target.AddVxspTrafo(MakeTrafo(0, true), true);
  target = photo;
  EXPECT_EQ(target.GetVxspList()->Count(), 0);
  EXPECT_EQ(target.FirstVxspTrafo(), nullptr);
  EXPECT_EQ(photo.GetVxspList()->Count(), 2);
  EXPECT_EQ(photo.LastVxspTrafo()->GetId(), 2u);
}

}  // namespace
