// Image-measurement transfers between the project list and the photos, and
// the shift of selected photos.

#include <gtest/gtest.h>

#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/geometry/VxVector.h"

using namespace projecttest;

namespace {

// Photos 1, 2 and 3; project measurements 12 and 10 of photo 1, 5 of photo 2
// and 9 of photo 7, which does not exist.
class Transfers : public ::testing::Test {
 protected:
  // The counters are attached only after all lists are filled, so the filling is not counted. That
  // is why a test can expect projectEvents.total to be exactly 1 after a single move. The photos
  // start with empty measurement lists.
  void SetUp() override {
    for (unsigned int id = 1; id <= 3; ++id) project.GetPhotoList()->Add(NewPhoto(id, "p.jpg"));
    project.GetImoList()->Add(NewImo(1, 12));
    project.GetImoList()->Add(NewImo(1, 10));
    project.GetImoList()->Add(NewImo(2, 5));
    project.GetImoList()->Add(NewImo(7, 9));
    for (int i = 0; i < 3; ++i) Photo(i + 1)->GetImoList()->AddObserver(&events[i]);
    project.GetImoList()->AddObserver(&projectEvents);
  }
  void TearDown() override {
    // The counters are declared after the project and so are destroyed before it. Detaching them
    // here keeps the lists from holding pointers to counters that no longer exist.
    for (int i = 0; i < 3; ++i) Photo(i + 1)->GetImoList()->RemoveObserver(&events[i]);
    project.GetImoList()->RemoveObserver(&projectEvents);
  }
  // PhotoIds and the tests dereference the result unchecked, so pass only ids of photos that
  // exist: 1 to 3 from SetUp.
  VxPhoto* Photo(unsigned int id) { return project.FindPhoto(id); }
  std::string PhotoIds(unsigned int id) { return Ids(*Photo(id)->GetImoList()); }

  VxProject project;
  EventCounter events[3];
  EventCounter projectEvents;
};

}  // namespace

TEST_F(Transfers, CopyImoToPhoto) {
  Photo(3)->GetImoList()->Add(NewImo(3, 1));
  // Adding point 1 to photo 3 has already raised an event there, so totals are compared as
  // differences. The changed counter is compared without a baseline, because a single Add is not
  // expected to count in it.
  const int before[3] = {events[0].total, events[1].total, events[2].total};
  // Points 12, 10 and 5 find their photo. Point 9 names photo 7, so it is passed over and stays in
  // the project list.
  EXPECT_EQ(project.CopyImoToPhoto(true), 3);
  EXPECT_EQ(PhotoIds(1), "10 12");  // sorted by id
  EXPECT_EQ(PhotoIds(2), "5");
  EXPECT_EQ(PhotoIds(3), "");  // emptied first
  EXPECT_EQ(Ids(*project.GetImoList()), "12 10 5 9");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].total - before[i], 1) << i;  // one change notification per list
    EXPECT_EQ(events[i].changed, 1) << i;
  }
  // Index 2 is point 5 in the order 12 10 5 9. Different addresses show that the photo received an
  // object of its own.
  EXPECT_NE(Photo(2)->FirstImo(), project.GetImoList()->Get(2));

  // Without destroying first the copies come on top of what is there.
  Photo(2)->GetImoList()->Add(NewImo(2, 1));
  // Photo 2 holds 5 and 1 before this call. Copying 5 once more gives "1 5", not "1 5 5".
  EXPECT_EQ(project.CopyImoToPhoto(false), 3);
  EXPECT_EQ(PhotoIds(1), "10 12");  // a sorted list keeps one point per id
  EXPECT_EQ(PhotoIds(2), "1 5");
}

TEST_F(Transfers, MoveImoToPhoto) {
  // The pointer has to be taken before the move, since afterwards the project list holds only
  // point 9 and has no index 2.
  VxPoint* moved = project.GetImoList()->Get(2);
  EXPECT_EQ(project.MoveImoToPhoto(true), 3);
  EXPECT_EQ(Ids(*project.GetImoList()), "9");
  EXPECT_EQ(PhotoIds(1), "10 12");
  EXPECT_EQ(Photo(2)->FirstImo(), moved);  // the same object
  // Three points leave the list, yet its observers hear of it once.
  EXPECT_EQ(projectEvents.total, 1);
  EXPECT_EQ(events[0].total, 1);
}

TEST_F(Transfers, MoveToPhotoImoDeletesPointsWithoutPhoto) {
  VxPointList list;
  list.Add(NewImo(7, 9));
  list.Add(NewImo(3, 4));
  list.Add(NewImo(3, 2));
  // Only the list passed in is distributed. Photo 1 stays empty although the project list still
  // holds 12 and 10 for it. Point 9 has no photo and is deleted, so the caller's list ends up
  // empty in any case.
  project.MoveToPhotoImo(&list);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(PhotoIds(3), "2 4");
  EXPECT_EQ(PhotoIds(1), "");
  // A null list must be accepted and do nothing.
  project.MoveToPhotoImo(nullptr);
}

TEST_F(Transfers, PhotosToTheProjectList) {
  project.MoveImoToPhoto(true);
  // The move above has already raised an event on the project list, hence the baseline.
  const int before = projectEvents.total;
  // Copy: the number of photos, whatever the number of points.
  EXPECT_EQ(project.CopyPhotoImoToImo(true), 3);
  // The leftover point 9 is destroyed first. The points then arrive photo by photo, each photo in
  // its sorted order: 10 12 from photo 1, 5 from photo 2, nothing from photo 3.
  EXPECT_EQ(Ids(*project.GetImoList()), "10 12 5");
  EXPECT_EQ(PhotoIds(1), "10 12");
  EXPECT_EQ(projectEvents.total - before, 1);
  EXPECT_EQ(project.CopyPhotoImoToImo(false), 3);
  // Without destroying first, three points are added to the three already there. Unlike a photo's
  // sorted list, the project list keeps repeated ids.
  EXPECT_EQ(project.GetImoList()->Count(), 6);
  // Move empties the photos.
  EXPECT_EQ(project.MovePhotoImoToImo(true), 3);
  EXPECT_EQ(Ids(*project.GetImoList()), "10 12 5");
  EXPECT_EQ(Photo(1)->CountImo(), 0);
}

TEST_F(Transfers, BetweenImageMeasurementsAndMeasureLists) {
  project.CopyImoToPhoto(true);
  project.CopyPhotoImoToPhotoMeasure();
  EXPECT_EQ(Photo(1)->CountMeasure(), 2);
  EXPECT_EQ(Photo(1)->CountImo(), 2);
  // Emptying the measure lists first makes sure that the next count of 2 comes from the move
  // alone.
  project.DestroyPhotoMeasure();
  project.MovePhotoImoToPhotoMeasure();
  EXPECT_EQ(Photo(1)->CountMeasure(), 2);
  EXPECT_EQ(Photo(1)->CountImo(), 0);
  // With an id only that point travels: 12 goes back to the image measurements and 10 stays behind
  // in the measure list.
  project.MovePhotoMeasureToPhotoImo(12, NoBikoConversion);
  EXPECT_EQ(PhotoIds(1), "12");
  project.CopyPhotoMeasureToPhotoImo(10, NoBikoConversion);
  EXPECT_EQ(Photo(1)->CountMeasure(), 1);
  project.CopyPhotoMeasureToPhotoImo();
  project.MovePhotoMeasureToPhotoImo();
  EXPECT_EQ(Photo(1)->CountMeasure(), 0);
  // The call names no photo, so the id is looked for across photos: 5 is found in photo 2, and 12
  // in photo 1 on the next line.
  project.CopyPhotoImoToPhotoMeasure(5, NoBikoConversion);
  project.MovePhotoImoToPhotoMeasure(12, NoBikoConversion);
  EXPECT_EQ(Photo(2)->CountMeasure(), 1);
  EXPECT_EQ(Photo(1)->CountMeasure(), 1);
  project.DestroyPhotoImo();
  EXPECT_EQ(Photo(1)->CountImo() + Photo(2)->CountImo(), 0);
}

TEST_F(Transfers, AddPhotoHandsItItsMeasurements) {
  VxPhoto photo(7, String("seven.jpg"));
  VxPhoto* added = project.AddPhoto(photo);
  ASSERT_NE(added, &photo);
  EXPECT_EQ(project.LastPhoto(), added);
  // Point 9 waited in the project list for a photo 7 and is handed over as soon as one is added.
  // The other waiting points are distributed by the same call, as photo 1 shows.
  EXPECT_EQ(Ids(*added->GetImoList()), "9");
  EXPECT_EQ(PhotoIds(1), "10 12");
  EXPECT_TRUE(project.IsDirty());
}

TEST_F(Transfers, HandleForwardsDestroyFirst) {
  VxVirtualProject handle(&project);
  Photo(3)->GetImoList()->Add(NewImo(3, 1));
  // Called without an argument, the handle must destroy first: point 1 of photo 3 is gone
  // afterwards.
  EXPECT_EQ(handle.CopyImoToPhoto(), 3);
  EXPECT_EQ(PhotoIds(3), "");
  EXPECT_EQ(handle.MoveImoToPhoto(), 3);
  EXPECT_EQ(handle.CopyPhotoImoToImo(), 3);
  EXPECT_EQ(handle.MovePhotoImoToImo(), 3);
  EXPECT_EQ(Ids(*project.GetImoList()), "10 12 5");
}

TEST(VxProjectImo, MoveAORSelectedPhotos) {
  VxProject p;
  VxPhoto* a = p.GetPhotoList()->Add(NewPhoto(1, "a.jpg"));
  VxPhoto* b = p.GetPhotoList()->Add(NewPhoto(2, "b.jpg"));
  VxPhoto* c = p.GetPhotoList()->Add(NewPhoto(3, "c.jpg"));
  a->SetPosAOR(1, 2, 3);
  c->SetPosAOR(10, 20, 30);
  // Point 100 is measured in photos a and b, 200 only in b and 300 only in c. This separates
  // points shifted once, shared points and points left alone.
  a->GetImoList()->Add(NewImo(1, 100));
  b->GetImoList()->Add(NewImo(2, 100));
  b->GetImoList()->Add(NewImo(2, 200));
  c->GetImoList()->Add(NewImo(3, 300));
  p.GetCooList()->Add(new VxPoint(100, 1, 1, 1));
  p.GetCooList()->Add(new VxPoint(200, 2, 2, 2));
  p.GetCooList()->Add(new VxPoint(300, 3, 3, 3));
  EventCounter photos, coo;
  p.GetPhotoList()->AddObserver(&photos);
  p.GetCooList()->AddObserver(&coo);

  // Nothing selected: nothing changes, nobody is told.
  EXPECT_EQ(p.MoveAORSelectedPhotos(VxVector(1.0, 1.0, 1.0)), 0u);
  EXPECT_EQ(photos.total + coo.total, 0);
  EXPECT_EQ(p.GetCooList()->First()->X, 1.0);

  // Flag 1 marks a photo as selected. Photo b was given no position, so it must end up at the
  // shift itself.
  a->SetFlag(1);
  b->SetFlag(1);
  EXPECT_EQ(p.MoveAORSelectedPhotos(VxVector(0.5, -1.0, 2.0)), 2u);
  EXPECT_EQ(a->GetPosAOR(), VxVector(1.5, 1.0, 5.0));
  EXPECT_EQ(b->GetPosAOR(), VxVector(0.5, -1.0, 2.0));
  EXPECT_EQ(c->GetPosAOR(), VxVector(10.0, 20.0, 30.0));
  const VxPoint* p100 = p.GetCooList()->Find(100u);
  // 1 + 0.5 gives 1.5; a shift for each photo measuring the point would give 2.0.
  EXPECT_EQ(p100->X, 1.5);  // measured in two moved photos, shifted once
  EXPECT_EQ(p100->Y, 0.0);
  EXPECT_EQ(p100->Z, 3.0);
  // Shifted points carry flag 1 afterwards, while point 300, seen only in the unselected photo c,
  // does not.
  EXPECT_TRUE(p100->IsFlagSet(1));
  EXPECT_EQ(p.GetCooList()->Find(200u)->Z, 4.0);
  EXPECT_EQ(p.GetCooList()->Find(300u)->X, 3.0);
  EXPECT_FALSE(p.GetCooList()->Find(300u)->IsFlagSet(1));
  EXPECT_EQ(photos.changed, 1);
  EXPECT_EQ(coo.changed, 1);
  // The shift itself does not mark the project as changed.
  EXPECT_FALSE(p.IsDirty());
  p.GetPhotoList()->RemoveObserver(&photos);
  p.GetCooList()->RemoveObserver(&coo);
}
