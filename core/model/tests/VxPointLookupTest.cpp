// Points: control flags, small helpers, and the lookups of point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/model/VxPointIdIndex.h"
#include "core/model/VxPointList.h"
#include "core/model/tests/ModelTestSupport.h"

using namespace modeltest;

// The setters are tried on points that already carry flags, and then the readers and the two text
// forms on one point.
TEST(VxPointFlags, ControlFlagsFromCodesAndTexts) {
  struct IntCase {
    int code;
    int flags;
  };
  // Each digit from 1 to 3 sets one bit (1, 2 or 4), whatever its order or repetition: 31 gives 4
  // + 1 = 5, and 1111 gives 1. The sign is ignored, so -21 gives 2 + 1 = 3. Other digits add
  // nothing, so 456 gives 0.
  const IntCase ints[] = {{31, 5}, {12, 3}, {123, 7}, {3, 4}, {0, 0}, {-21, 3}, {456, 0}, {1111, 1}};
  for (const IntCase& c : ints) {
    // Starting at 7 shows that the setter replaces the flags; a setter that merged bits would
    // return 7 for every row.
    VxPoint p(1, 0, 0, 0, 7);
    EXPECT_EQ(p.SetAsControlFlag(c.code), c.flags) << c.code;
    EXPECT_EQ(p.ControlFlags, c.flags) << c.code;
  }
  struct TextCase {
    const char* text;
    int flags;
  };
  // Letters of either case and digits may be mixed: Z1Y is 4 + 1 + 2 = 7. A text without any of
  // these characters, such as "ohne", yields 0.
  const TextCase texts[] = {{"y", 2}, {"XY", 3},   {"123", 7}, {"0", 0},   {"zx", 5},
                            {"", 0},  {"ohne", 0}, {"xyz", 7}, {"Z1Y", 7}, {"13", 5}};
  for (const TextCase& c : texts) {
    VxPoint p(1, 0, 0, 0, 7);
    EXPECT_EQ(p.SetAsControlFlag(c.text), c.flags) << c.text;
  }
  VxPoint p(1, 0, 0, 0, 7);
  // The cast makes this a call with a null text, which counts as no flags.
  EXPECT_EQ(p.SetAsControlFlag(static_cast<const char*>(nullptr)), 0);

  // Bit values, not booleans.
  p.SetControlFlags(6);
  EXPECT_EQ(p.IsXControlPoint(), 0);
  EXPECT_EQ(p.IsYControlPoint(), 2);
  EXPECT_EQ(p.IsZControlPoint(), 4);
  p.SetControlFlags(-1);  // stored unchanged, widened with its sign
  EXPECT_EQ(p.GetControlFlags(), -1);
  // The text depends on the low three bits only: -1 & 7 is 7, hence all three letters.
  EXPECT_STREQ(p.GetControlFlagsAsXYZ(), "XYZ");

  // Texts of (flags & 7).
  const char* xyz[] = {" N ", "X  ", " Y ", "XY ", "  Z", "X Z", " YZ", "XYZ"};
  // Digits are packed to the right, while in the XYZ text each letter keeps its own column: 5
  // gives " 13" here but "X Z" there. Every text is three characters long, so columns of them line
  // up.
  const char* n123[] = {"  0", "  1", "  2", " 12", "  3", " 13", " 23", "123"};
  // Sixteen codes pass through both tables twice, which shows that bit 8 has no influence.
  for (int code = 0; code < 16; ++code) {
    EXPECT_STREQ(VxPoint::GetControlCodeAsXYZ(code), xyz[code & 7]) << code;
    EXPECT_STREQ(VxPoint::GetControlCodeAs123(code), n123[code & 7]) << code;
  }
  EXPECT_STREQ(VxPoint::GetControlCodeAsXYZ(8), " N ");
  VxPoint q(1, 0, 0, 0, 5);
  EXPECT_STREQ(q.GetControlFlagsAs123(), " 13");
  // Constants: the pointer stays valid and the same.
  EXPECT_EQ(q.GetControlFlagsAs123(), VxPoint::GetControlCodeAs123(5));
}

TEST(VxPointHelpers, InitEqualityDistanceAndFlagWalks) {
  VxPointList list;
  VxPoint* a = list.Add(VxPoint(4, 1, 2, 3, 7));
  a->SetName("a");
  a->SetFlag(0x10);
  a->PhotoId = 2;
  a->Dx = 5;
  a->DirY = 1.5f;
  a->Color = 9;
  a->Mark = 3;
  // The second point gives a a successor, so that the link can be checked after init.
  VxPoint* b = list.Add(VxPoint(5));
  // init clears the data fields but must spare id, name, flag and links; a point that lost its
  // links here would break the list it stands in.
  a->init();
  EXPECT_EQ(a->GetId(), 4u);
  EXPECT_STREQ(a->GetName().chars(), "a");
  EXPECT_EQ(a->GetFlag(), 0x10);
  EXPECT_EQ(a->Next(), b);  // the links stay
  EXPECT_EQ(a->PhotoId, 0u);
  EXPECT_EQ(a->ControlFlags, 0);
  EXPECT_EQ(a->X, 0);
  EXPECT_EQ(a->Dx, 0);
  EXPECT_EQ(a->DirY, 0);
  EXPECT_EQ(a->Color, 0);
  EXPECT_EQ(a->Mark, 0);

  // == compares X, Y, Z only; NaN never equals.
  VxPoint p(1, 1, 2, 3), q(2, 1, 2, 3);
  q.Dx = 4;
  q.SetName("other");
  EXPECT_TRUE(p == q);
  // There is no tolerance: a difference in the seventh decimal is enough to make the points
  // unequal.
  q.Z = 3.0000001;
  EXPECT_FALSE(p == q);
  VxPoint n(1, std::nan(""), 0, 0);
  // Even a point compared with itself fails here, so == cannot be used to test for identity.
  EXPECT_FALSE(n == n);

  // The differences are 3, 4 and 12, so the squares add up to 9 + 16 + 144 = 169, whose root is
  // 13.
  VxPoint o(0, 1, 2, 3), r(0, 4, 6, 15);
  EXPECT_DOUBLE_EQ(o.Distance(r), 13);
  EXPECT_DOUBLE_EQ(o.Distance(&r), 13);
  EXPECT_DOUBLE_EQ(o.DistanceSq(r), 169);
  // A null point gives 0, the same result as a coinciding point; callers that need the difference
  // must test the pointer themselves.
  EXPECT_EQ(o.Distance(static_cast<const VxPoint*>(nullptr)), 0);
  EXPECT_EQ(o.DistanceSq(static_cast<const VxPoint*>(nullptr)), 0);

  // Walks by flag mask.
  VxPointList marked;
  VxPoint* m[5];
  const int flags[] = {0, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) {
    m[i] = marked.Add(VxPoint(i + 1));
    m[i]->SetFlag(flags[i]);
  }
  // First includes the point it is called on, while Next and Previous begin at the neighbour. Mask
  // 1 matches positions 1 and 3, mask 2 matches positions 2 and 3.
  EXPECT_EQ(m[0]->First(1), m[1]);
  EXPECT_EQ(m[1]->First(1), m[1]);
  EXPECT_EQ(m[1]->Next(1), m[3]);
  EXPECT_EQ(m[3]->Next(1), nullptr);
  EXPECT_EQ(m[4]->Previous(2), m[3]);
  EXPECT_EQ(m[3]->Previous(2), m[2]);
  EXPECT_EQ(m[2]->Previous(2), nullptr);
  EXPECT_EQ(m[0]->First(4), nullptr);
}

TEST(VxPointHelpers, DebugLine) {
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it has to be reset before that vector goes out of
  // scope.
  VxSetDebugSink([&lines](const char* t) { lines.emplace_back(t); });
  VxPoint p(12, 1, 2.5, -3, 3);
  p.SetName("P");
  p.Dx = 0.001;
  p.DbgPrintf("title");
  p.DbgPrintf();
  VxResetDebugSink();
  ASSERT_EQ(lines.size(), 2u);
  // The coordinates come first, then Dx, Dy and Dz, all with four decimals. Flags 3 appear as "XY
  // " with its trailing blank, and the colon belongs to the title, so it is missing in the second
  // line.
  EXPECT_EQ(lines[0], "title: 12-P XY  1.0000 2.5000 -3.0000  0.0010 0.0000 0.0000 ");
  EXPECT_EQ(lines[1], "12-P XY  1.0000 2.5000 -3.0000  0.0010 0.0000 0.0000 ");
}

TEST(VxPointList, FindInSortedListAndByName) {
  VxPointList list;
  // The ids are out of order on purpose: the search gives up at the first larger id, so 7 behind 9
  // stays hidden.
  for (unsigned int id : {5u, 9u, 7u}) list.Add(VxPoint(id))->SetName(String("N") + String(std::to_string(id).c_str()));
  EXPECT_EQ(list.FindInSortedList(7), nullptr);  // stops at 9
  EXPECT_EQ(list.FindInSortedList(9), list.Get(1));
  EXPECT_EQ(list.FindInSortedList(5), list.First());
  EXPECT_EQ(list.FindInSortedList(1), nullptr);
  EXPECT_EQ(list.FindInSortedList(10), nullptr);
  list.Add(VxPoint(0xFFFFFFFFu));  // compared unsigned: larger than 9
  // Taken as signed, this id would be -1 and the search would already end at 5.
  EXPECT_EQ(list.FindInSortedList(0xFFFFFFFFu), list.Last());
  VxPointList empty;
  EXPECT_EQ(empty.FindInSortedList(5), nullptr);

  // Find by name: exact, from the head.
  list.Add(VxPoint(11))->SetName("N7");
  // Ids 7 and 11 now share the name N7; the earlier point wins.
  EXPECT_EQ(list.Find(String("N7")), list.Get(2));
  EXPECT_EQ(list.Find(String("n7")), nullptr);
  EXPECT_EQ(list.Find(String("n7"), false), list.Get(2));
  EXPECT_EQ(list.Find(String("")), list.Get(3));  // the unnamed point
}

TEST(VxPointList, FindNearest) {
  VxPointList list;
  // No distance can be negative, so -1 reveals whether the output was written.
  double distance = -1;
  EXPECT_EQ(list.FindNearest(VxPoint(0, 1, 1, 1), &distance), nullptr);
  EXPECT_EQ(distance, -1);  // untouched for an empty list

  VxPoint* far = list.Add(VxPoint(1, 10, 0, 0));
  VxPoint* tieA = list.Add(VxPoint(2, 0, 3, 4));
  VxPoint* tieB = list.Add(VxPoint(3, 0, -3, -4));
  EXPECT_EQ(list.FindNearest(VxPoint(0, 0, 0, 0), &distance), tieA);  // the first of a tie
  EXPECT_DOUBLE_EQ(distance, 5);
  // From x = 9 the first point is 1 away and the others more than 10. The distance pointer may be
  // null.
  EXPECT_EQ(list.FindNearest(VxPoint(0, 9, 0, 0), nullptr), far);
  EXPECT_EQ(list.FindNearest(VxPoint(0, 0, -3, -4), &distance), tieB);
  EXPECT_EQ(distance, 0);

  // A point with a NaN coordinate is never nearer than a real one.
  VxPointList withNaN;
  withNaN.Add(VxPoint(1, std::nan(""), 0, 0));
  VxPoint* real = withNaN.Add(VxPoint(2, 1e300, 0, 0));
  EXPECT_EQ(withNaN.FindNearest(VxPoint(0, 0, 0, 0), &distance), real);
  // The square of 1e300 exceeds the range of double, so the distance becomes infinite. The point
  // must still win over the NaN point ahead of it.
  EXPECT_TRUE(std::isinf(distance));
  VxPointList onlyNaN;
  VxPoint* nanPoint = onlyNaN.Add(VxPoint(1, std::nan(""), 0, 0));
  // With nothing better in the list the NaN point itself is returned, so a non-null result does
  // not promise a usable distance.
  EXPECT_EQ(onlyNaN.FindNearest(VxPoint(0, 0, 0, 0), &distance), nanPoint);
}

TEST(VxPointList, ControlInformation) {
  VxPointList empty;
  // Even an empty list sends its notification when control information is removed.
  EventLog emptyLog(&empty);
  EXPECT_FALSE(empty.HasControlPoints());
  empty.RemoveControlInformation();
  EXPECT_EQ(emptyLog.kinds, "1");

  VxPointList list;
  list.Add(VxPoint(1));
  list.Add(VxPoint(2, 0, 0, 0, 3));
  list.Add(VxPoint(3, 0, 0, 0, 4));
  EXPECT_TRUE(list.HasControlPoints());
  EventLog log(&list);
  list.RemoveControlInformation();
  EXPECT_EQ(log.kinds, "1");  // one notification for all points
  EXPECT_FALSE(list.HasControlPoints());
  list.Last()->ControlFlags = -8;  // any value other than 0 counts
  // -8 & 7 is 0, so this looks at the whole value and not just at the three axis bits.
  EXPECT_TRUE(list.HasControlPoints());
  list.SetNotify(false);
  list.RemoveControlInformation();
  list.SetNotify(true);
  // Switching notification on again does not deliver the suppressed event later.
  EXPECT_EQ(log.kinds, "1");  // suspended notifications stay suspended
  EXPECT_FALSE(list.HasControlPoints());
}

TEST(VxPointList, AssertDoubleIdLeavesTheListAlone) {
  VxPointList list;
  EXPECT_TRUE(list.AssertDoubleId());
  list.Add(VxPoint(4));
  list.Add(VxPoint(2));
  EXPECT_TRUE(list.AssertDoubleId());
  // The repeated id is not next to its first occurrence, so comparing neighbours would miss it.
  // The coordinates mark the later point for the check that it was neither removed nor changed.
  list.Add(VxPoint(4, 1, 1, 1));
  EventLog log(&list);
  EXPECT_FALSE(list.AssertDoubleId());
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Last()->X, 1.0);
  EXPECT_EQ(log.kinds, "");
}

TEST(VxPointList, FindCommonVxPointById) {
  VxPointList a, b, out;
  for (unsigned int id : {1u, 2u, 3u, 2u, 4u}) a.Add(VxPoint(id))->PhotoId = 5;
  a.Get(3)->SetName("second 2");
  for (unsigned int id : {2u, 2u, 4u, 4u, 9u}) b.Add(VxPoint(id));
  out.Add(VxPoint(77));
  EventLog log(&out);
  // Each point of a whose id occurs in b is copied once: both 2s and the 4 match. The repetitions
  // in b do not multiply the result.
  EXPECT_EQ(FindCommonVxPointById(a, b, &out), 3);
  EXPECT_EQ(Ids(out), "77 2 2 4");  // a's points in a's order, appended
  EXPECT_STREQ(out.Get(2)->GetName().chars(), "second 2");
  EXPECT_EQ(out.Get(1)->PhotoId, 5u);  // a's copies; photo ids play no part
  EXPECT_NE(out.Get(1), a.Get(1));
  EXPECT_EQ(log.count, 3);

  // Without an output list the result is 0, although three ids match.
  EXPECT_EQ(FindCommonVxPointById(a, b, nullptr), 0);
  VxPointList none;
  EXPECT_EQ(FindCommonVxPointById(a, none, &out), 0);
  // out may be one of the inputs.
  EXPECT_EQ(FindCommonVxPointById(a, b, &a), 3);
  // The appended 2 2 4 also have partners in b. The walk must not run on into them, or the list
  // would keep growing.
  EXPECT_EQ(Ids(a), "1 2 3 2 4 2 2 4");
}

TEST(VxPointList, IdIndexAndSortById) {
  VxPointList list;
  const unsigned int ids[] = {7, 3, 7, 1, 3, 0xFFFFFFFFu, 0};
  // Each point is named after its position, which later tells which of two equal ids survived.
  for (int i = 0; i < 7; ++i) list.Add(VxPoint(ids[i]))->SetName(String(std::to_string(i).c_str()));

  VxPointIdIndex index(list);
  // Seven points with 7 and 3 occurring twice leave five distinct ids.
  EXPECT_EQ(index.Count(), 5);
  EXPECT_EQ(index.Find(7), list.Get(0));  // the first of an id
  EXPECT_EQ(index.Find(3), list.Get(1));
  EXPECT_EQ(index.Find(0xFFFFFFFFu), list.Get(5));
  EXPECT_EQ(index.Find(0), list.Get(6));
  EXPECT_EQ(index.Find(2), nullptr);
  VxPointList empty;
  // Build replaces the former content, so 7 is no longer found. It also means that the index holds
  // no pointers to the points that SortById deletes below.
  index.Build(empty);
  EXPECT_EQ(index.Find(7), nullptr);
  EXPECT_EQ(VxPointIdIndex().Find(0), nullptr);

  // Point lists sorted by id keep the first point of each id and delete
  // the others, with one changed notification.
  EventLog log(&list);
  EXPECT_TRUE(list.SortById());
  EXPECT_EQ(Ids(list), "0 1 3 7 4294967295");
  std::string names;
  for (const VxPoint* p = list.First(); p; p = p->Next()) names += p->GetName().chars();
  // Read by ascending id, the survivors stood at positions 6, 3, 1, 0 and 5; the later 3 at
  // position 4 and the later 7 at position 2 are gone.
  EXPECT_EQ(names, "63105");
  EXPECT_EQ(log.kinds, "1");
  EXPECT_TRUE(empty.SortById());
}
