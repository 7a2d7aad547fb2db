// Coordinate import: merging an update list into the object points in two
// steps around the user's decision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model/VxCooListUpdateHelper.h"
#include "core/model/tests/ModelTestSupport.h"

using namespace modeltest;

namespace {

VxPoint Named(unsigned int id, double x, double y, double z, const char* name, short control = 0) {
  VxPoint p(id, x, y, z, control);
  p.SetName(name);
  return p;
}

}  // namespace

TEST(VxCooListUpdateHelper, StepOneMergesAddsAndSetsAside) {
  VxPointList objects;
  VxPoint* same = objects.Add(Named(1, 10, 20, 30, "old 1", 7));
  VxPoint* moved = objects.Add(Named(2, 10, 0, 0, "old 2", 3));
  VxPoint* nan = objects.Add(Named(3, 0, 0, 0, "old 3"));
  objects.Add(Named(2, 99, 99, 99, "second 2"));  // not the indexed one

  VxCooListUpdateHelper helper(&objects);
  VxPointList* in = helper.GetUpdateList();
  VxPoint incoming = Named(1, 10, 20, 30, "new 1", 1);
  incoming.SetFlag(0x8);
  incoming.Dx = 0.5;
  in->Add(incoming);
  in->Add(Named(2, 9.5, 0, 0, "new 2"));
  in->Add(Named(3, std::nan(""), 0, 0, "new 3"));
  in->Add(Named(9, 1, 1, 1, "first 9"));
  in->Add(Named(9, 2, 2, 2, "second 9"));

  EventLog objectLog(&objects);
  EventLog updateLog(in);
  EXPECT_EQ(helper.UpdateCooStep1(0, 0), 2);
  EXPECT_EQ(objectLog.kinds, "1");  // one changed notification each
  EXPECT_EQ(updateLog.kinds, "1");
  EXPECT_TRUE(in->IsEmpty());

  // The same position replaces the point with all fields of the incoming
  // one, name, flags and control flags included.
  EXPECT_STREQ(same->GetName().chars(), "new 1");
  EXPECT_EQ(same->ControlFlags, 1);
  EXPECT_EQ(same->GetFlag(), 0x8);
  EXPECT_EQ(same->Dx, 0.5);
  // Any difference sets the point aside with existing - incoming.
  EXPECT_STREQ(moved->GetName().chars(), "old 2");
  EXPECT_EQ(nan->X, 0);
  VxPointList* failed = helper.GetUpdateFailedList();
  EXPECT_EQ(Ids(*failed), "2 3");
  EXPECT_DOUBLE_EQ(failed->First()->Dx, 0.5);
  EXPECT_EQ(failed->First()->Dy, 0);
  EXPECT_TRUE(std::isnan(failed->Last()->Dx));
  // New ids are appended, both points of a repeated new id.
  EXPECT_EQ(Ids(objects), "1 2 3 2 9 9");
}

TEST(VxCooListUpdateHelper, StepOneAveragesWithinTheDistance) {
  VxPointList objects;
  VxPoint* e = objects.Add(Named(4, 10, 20, 30, "keep", 5));
  e->Dx = 0.02;
  VxCooListUpdateHelper helper(&objects);
  VxPoint p = Named(4, 11, 20, 31, "incoming", 2);
  p.Dx = 0.04;
  helper.GetUpdateList()->Add(p);
  EXPECT_EQ(helper.UpdateCooStep1(1.5, 1), 0);
  EXPECT_EQ(e->X, 10.5);
  EXPECT_EQ(e->Z, 30.5);
  EXPECT_DOUBLE_EQ(e->Dx, 0.03);  // step 1 keeps the averaged accuracies
  EXPECT_STREQ(e->GetName().chars(), "keep");
  EXPECT_EQ(e->ControlFlags, 5);
  EXPECT_EQ(objects.Count(), 1);
}

TEST(VxCooListUpdateHelper, StepTwoAppliesTheDecisionsAndSorts) {
  VxPointList objects;
  VxPoint* medium = objects.Add(Named(8, 10, 10, 10, "medium", 7));
  VxPoint* replaced = objects.Add(Named(3, 0, 0, 0, "replaced", 7));
  VxPoint* old = objects.Add(Named(5, 1, 2, 3, "old"));
  objects.Add(Named(3, 5, 5, 5, "second 3"));
  medium->Dx = 0.3;
  old->Dx = 0.7;

  VxCooListUpdateHelper helper(&objects);
  helper.GetMediumList()->Add(Named(8, 12, 10, 8, "m"));
  helper.GetMediumList()->Add(Named(77, 1, 1, 1, "gone"));
  VxPoint n = Named(3, 4, 4, 4, "n", 1);
  n.Dx = 0.9;
  helper.GetNewValueList()->Add(n);
  helper.GetNewValueList()->Add(Named(78, 1, 1, 1, "gone"));
  helper.GetOldValueList()->Add(Named(5, 9, 9, 9, "ignored"));

  EventLog log(&objects);
  EXPECT_EQ(helper.UpdateCooStep2(), 1);
  EXPECT_EQ(log.kinds, "1");  // the sort's notification only
  EXPECT_TRUE(helper.GetMediumList()->IsEmpty());
  EXPECT_TRUE(helper.GetNewValueList()->IsEmpty());
  EXPECT_EQ(helper.GetOldValueList()->Count(), 1);  // step 2 leaves it alone

  EXPECT_EQ(Ids(objects), "3 5 8");  // sorted, the first point of an id kept
  EXPECT_EQ(medium->X, 11);
  EXPECT_EQ(medium->Z, 9);
  EXPECT_EQ(medium->Dx, 0);
  EXPECT_STREQ(medium->GetName().chars(), "medium");
  EXPECT_EQ(replaced->X, 4);
  EXPECT_STREQ(replaced->GetName().chars(), "n");
  EXPECT_EQ(replaced->ControlFlags, 1);
  EXPECT_EQ(replaced->Dx, 0);
  EXPECT_EQ(old->X, 1);
  EXPECT_EQ(old->Dx, 0.7);
}

TEST(VxCooListUpdateHelper, WithoutAListToUpdate) {
  VxCooListUpdateHelper helper;
  EXPECT_EQ(helper.GetListToUpdate(), nullptr);
  helper.GetUpdateList()->Add(VxPoint(1));
  helper.GetMediumList()->Add(VxPoint(2));
  EXPECT_EQ(helper.UpdateCooStep1(0, 0), -1);
  EXPECT_EQ(helper.UpdateCooStep2(), -1);
  EXPECT_EQ(helper.GetUpdateList()->Count(), 1);
  EXPECT_EQ(helper.GetMediumList()->Count(), 1);
  // One of its own lists cannot be the list to update.
  helper.SetListToUpdate(helper.GetUpdateList());
  EXPECT_EQ(helper.UpdateCooStep1(0, 0), -1);
  EXPECT_EQ(helper.UpdateCooStep2(), -1);

  // Copies carry the pointer and copies of the lists.
  VxPointList objects;
  helper.SetListToUpdate(&objects);
  VxCooListUpdateHelper copy(helper);
  EXPECT_EQ(copy.GetListToUpdate(), &objects);
  EXPECT_EQ(Ids(*copy.GetUpdateList()), "1");
  EXPECT_NE(copy.GetUpdateList()->First(), helper.GetUpdateList()->First());
  VxCooListUpdateHelper assigned;
  assigned = helper;
  EXPECT_EQ(Ids(*assigned.GetMediumList()), "2");
  EXPECT_EQ(assigned.UpdateCooStep1(0, 0), 0);
  EXPECT_EQ(Ids(objects), "1");
  EXPECT_EQ(helper.GetUpdateList()->Count(), 1);
}
