#include "core/base/VxObject.h"

#include <gtest/gtest.h>

namespace {

TEST(VxObject, CompareTable) {
  const unsigned kMax = 0xFFFFFFFFu;
  // VxObject::Compare(id): the sign of (argument - Id), unsigned.
  const struct {
    unsigned id, argument;
    int expected;
  } byId[] = {
      {7, 5, -1}, {7, 9, 1}, {7, 7, 0}, {1, kMax, 1}, {kMax, 1, -1}, {0x80000000u, 5, -1}, {5, 0x80000000u, 1},
  };
  for (const auto& c : byId) {
    VxObject o(c.id);
    VxObject other(c.argument);
    EXPECT_EQ(o.Compare(c.argument), c.expected) << c.id << " vs " << c.argument;
    EXPECT_EQ(o.Compare(&other), c.expected) << c.id << " vs object " << c.argument;
    // VxListnode's comparison has the same sense.
    VxListnode n(c.id), m(c.argument);
    EXPECT_EQ(n.Compare(&m), c.expected) << c.id << " vs node " << c.argument;
  }
  VxListnode three(3), eight(8), one(1);
  EXPECT_EQ(three.Compare(&eight), 1);
  EXPECT_EQ(three.Compare(&one), -1);

  // The base list node comparison is always 1, also for null.
  VxBaseListnode base;
  EXPECT_EQ(base.Compare(&base), 1);
  EXPECT_EQ(base.Compare(static_cast<const VxBaseListnode*>(nullptr)), 1);
  EXPECT_EQ(static_cast<const VxBaseListnode&>(three).Compare(&eight), 1);
}

// A class overriding the id comparison changes the object comparison too.
class Reversed : public VxObject {
 public:
  using VxObject::Compare;
  using VxObject::VxObject;
  int Compare(unsigned int id) const override { return -VxObject::Compare(id); }
};

TEST(VxObject, ObjectComparisonGoesThroughTheIdOverload) {
  Reversed r(7);
  VxObject five(5);
  EXPECT_EQ(r.Compare(&five), 1);
}

TEST(VxObject, IdsNamesAndFlags) {
  VxObject o(0xFFFFFFFFu, "P1");
  o.OffsetId(1);
  EXPECT_EQ(o.GetId(), 0u);
  o.OffsetId(0xFFFFFFFFu);  // minus one
  EXPECT_EQ(o.GetId(), 0xFFFFFFFFu);
  EXPECT_EQ(o.GetName(), "P1");
  VxObject named(String("abc"));
  EXPECT_EQ(named.GetId(), 0u);
  EXPECT_EQ(named.GetName(), "abc");
  VxObject copy(o);
  EXPECT_EQ(copy.GetId(), o.GetId());
  EXPECT_EQ(copy.GetName(), "P1");
  o.SetName("changed");
  EXPECT_EQ(copy.GetName(), "P1");

  VxFlag f;
  EXPECT_EQ(f.GetFlag(), 0);
  EXPECT_EQ(f.SetFlag(4), 4);
  EXPECT_EQ(f.IsFlagSet(6), 4);  // the masked bits, not 1
  EXPECT_EQ(f.IsFlagSet(2), 0);
  EXPECT_EQ(f.ClearFlag(2), 4);  // clearing an unset bit changes nothing
  EXPECT_EQ(f.ToggleFlag(5), 1);
  EXPECT_EQ(f.SetFlag(0x80000000), static_cast<int>(0x80000001u));
  VxFlag g(f);
  EXPECT_EQ(g.GetFlag(), f.GetFlag());
}

// Assignment inside a list is checked with the list tests.
TEST(VxListnode, CopiesStartUnlinkedAndAssignmentKeepsLinks) {
  VxListnode a(1, "a"), b(2, "b");
  VxListnode copy(a);
  EXPECT_EQ(copy.Next(), nullptr);
  EXPECT_EQ(copy.Previous(), nullptr);
  EXPECT_EQ(copy.GetId(), 1u);
  EXPECT_EQ(copy.GetName(), "a");

  VxListnode fromName(String("n"));
  EXPECT_EQ(fromName.GetId(), 0u);
  EXPECT_EQ(fromName.GetName(), "n");
}

}  // namespace
