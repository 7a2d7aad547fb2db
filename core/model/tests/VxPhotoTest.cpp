// The photo record: construction, copies, point lists, attributes, lookups,
// region tiles and the display text.

#include <gtest/gtest.h>

#include "core/model/VxPhoto.h"

namespace {

// Checks how a photo record manages its data: what a copy or an assignment carries over, how
// points and attributes enter and leave its lists, and how ids are found or assigned.
// CountingAttribute and EventCounter record callbacks from outside, so a test can see that adding
// an attribute calls OnAdd and notifies observers exactly once. MakeFullPhoto fills a record with
// recognisable values for the copy test. The remaining tests build small photos and include null,
// empty and out-of-range input.
struct CountingAttribute : VxAttribute {
  explicit CountingAttribute(const String& name, int* adds) : VxAttribute(name), m_adds(adds) {}
  int OnAdd() override {
    ++*m_adds;
    return 1;
  }
  // Points to a counter owned by the test, which has to live as long as the attribute may still be
  // added to a list.
  int* m_adds;
};

struct EventCounter : VxObserver {
  int adds = 0;
  void Notify(VxNotifyEvent* e) override {
    if (e->GetKind() == eVxNotifyAdded) ++adds;
  }
};

// The values differ from the constructor defaults where the copy test compares them, so a field
// forgotten in the copy constructor or assignment shows up as a mismatch.
VxPhoto MakeFullPhoto() {
  VxPhoto p(7, String("/img/a.jpg"));
  p.SetComment("c");
  p.SetActiveFlag(0);
  p.SetLayer(3);
  p.SetRotation(2);
  p.SetScale(1.5);
  p.SetDigiRegion(VxRegion(0, 0, 399, 299));
  p.SetRotAOR(0.1, 0.2, 0.3);
  p.SetPosAOR(1, 2, 3);
  p.SetHasAOR(true);
  VxCamera cam;
  cam.SetId(4);
  cam.c = 35;
  p.SetCamera(cam);
  p.SetLastVxspId(9);
  p.GetGPSPosition().SetLatitude(48.5);
  // Copies are expected to drop the point lists, the attributes, the current id and the common
  // counts set here. Only m_NeighbourCount, the last entry, is carried over.
  p.AddImo(VxPoint(1, 10, 20), NoBikoConversion);
  p.AddMeasure(VxPoint(2, 10, 20), NoBikoConversion);
  p.AddAttribute(new VxAttribute(String("a")));
  p.AktBikoId() = 5;
  p.GetCommonImo()[3] = 4;
  p.m_NeighbourCount[6] = 5;
  return p;
}

}  // namespace

TEST(VxPhoto, ConstructionDefaults) {
  VxPhoto a(3, String("x.tif"));
  EXPECT_EQ(a.GetId(), 3u);
  // The constructor with a name yields a digital photo, the one with only an id an analog photo.
  // Both start inactive, since flag 1 means inactive.
  EXPECT_EQ(a.GetPhototype(), Digital);
  EXPECT_EQ(a.GetActiveFlag(), 1);
  EXPECT_TRUE(a.IsInactive());
  EXPECT_EQ(a.GetDigitizerId(), 1u);
  EXPECT_FALSE(a.HasAOR());
  EXPECT_FALSE(a.GetGPSPosition().IsSet());
  EXPECT_EQ(a.GetScale(), 0.0);
  EXPECT_EQ(a.GetRegionsOfInterest()->GetMask().Size(), 5);
  VxPhoto b(4);
  EXPECT_EQ(b.GetPhototype(), Analog);
  EXPECT_TRUE(b.IsAnalog());
  EXPECT_STREQ(VxPhoto::desc(), "VxPhoto");
  EXPECT_EQ(VxPhoto::cast(static_cast<VxObject*>(&b)), &b);
  EXPECT_EQ(VxPhoto::cast(nullptr), nullptr);
}

TEST(VxPhoto, CopyAndAssignmentLeaveListsBehind) {
  const VxPhoto src = MakeFullPhoto();
  VxPhoto copied(src);
  VxPhoto assigned(99, String("other"));
  // The target is filled first so that assignment has something to clear. Its points, attributes
  // and current id must vanish, while its own region of interest and temporary list must stay.
  assigned.AddImo(VxPoint(5), NoBikoConversion);
  assigned.AddMeasure(VxPoint(6), NoBikoConversion);
  assigned.AddAttribute(new VxAttribute(String("b")));
  assigned.GetRegionsOfInterest()->Add(new VxPoint(1));
  assigned.GetTempList()->Add(new VxPoint(2));
  assigned.AktBikoId() = 8;
  assigned = src;
  struct Case {
    const char* name;
    VxPhoto* p;
    // Expected list sizes differ by path: a new copy begins with 0 entries, whereas the assigned
    // photo keeps the 1 it had before.
    int roi;
    int temp;
  };
  for (const Case& c : {Case{"copy", &copied, 0, 0}, Case{"assign", &assigned, 1, 1}}) {
    SCOPED_TRACE(c.name);
    VxPhoto& p = *c.p;
    EXPECT_EQ(p.GetId(), 7u);
    EXPECT_STREQ(p.GetName().chars(), "/img/a.jpg");
    EXPECT_STREQ(p.GetComment().chars(), "c");
    EXPECT_EQ(p.GetActiveFlag(), 0);
    EXPECT_EQ(p.GetLayer(), 3);
    EXPECT_EQ(p.GetRotation(), 2);
    EXPECT_EQ(p.GetScale(), 1.5);
    EXPECT_TRUE(p.HasAOR());
    EXPECT_EQ(p.GetRotAOR()[2][3], src.GetRotAOR()[2][3]);
    EXPECT_EQ(p.GetPosAOR()[3], 3.0);
    EXPECT_EQ(p.GetCamera().GetId(), 4u);
    EXPECT_EQ(p.GetCamera().c, 35.0);
    EXPECT_EQ(p.GetDigiRegion().Right(), 399.0);
    EXPECT_EQ(p.GetLastVxspId(), 9u);
    EXPECT_TRUE(p.GetGPSPosition().IsSet());
    EXPECT_EQ(p.GetGPSPosition().GetLatitude(), 48.5);
    EXPECT_EQ(p.CountImo(), 0);
    EXPECT_EQ(p.CountMeasure(), 0);
    EXPECT_EQ(p.FirstAttribute(), nullptr);
    EXPECT_TRUE(p.GetCommonImo().empty());
    EXPECT_EQ(p.m_NeighbourCount, (std::map<unsigned int, int>{{6, 5}}));
    EXPECT_EQ(p.AktBikoId(), 0u);
    EXPECT_EQ(p.GetRegionsOfInterest()->Count(), c.roi);
    EXPECT_EQ(p.GetTempList()->Count(), c.temp);
  }
}

TEST(VxPhoto, AddImoReplacesAddImoFastAppends) {
  VxPhoto p(2);
  p.AddImo(VxPoint(1, 1.0), NoBikoConversion);
  // The same id replaces the earlier point, so the count stays 1 and a search returns the newly
  // stored point, stamped with the photo's id.
  VxPoint* second = p.AddImo(VxPoint(1, 2.0), NoBikoConversion);
  EXPECT_EQ(p.CountImo(), 1);
  EXPECT_EQ(p.FindImo(1), second);
  EXPECT_EQ(second->GetPhotoId(), 2u);
  // The fast form does not look for an existing id, so two points with id 1 now coexist. Callers
  // who need unique ids must ensure that themselves.
  p.AddImoFast(VxPoint(1, 3.0), NoBikoConversion);
  EXPECT_EQ(p.CountImo(), 2);
  EXPECT_EQ(p.AddImo(static_cast<VxPoint*>(nullptr), NoBikoConversion), nullptr);

  // Moves and copies by id.
  p.MoveImoToMeasure(1, NoBikoConversion);
  EXPECT_EQ(p.CountImo(), 1);
  EXPECT_EQ(p.CountMeasure(), 1);
  p.CopyMeasureToImo(1, NoBikoConversion);
  EXPECT_EQ(p.CountImo(), 1);  // replaced the remaining id 1
  EXPECT_EQ(p.SubtractImo(42), nullptr);
}

TEST(VxPhoto, SortedLookupsAndFreeBikoId) {
  VxPhoto p(1);
  for (unsigned id : {5u, 3u, 9u}) p.AddMeasure(VxPoint(id), NoBikoConversion);
  // The point is in the list, but the sorted search answers null until SetMeasureSorted has
  // prepared the index.
  EXPECT_EQ(p.FindSortedMeasure(3), nullptr);  // index not bound
  p.SetMeasureSorted();
  ASSERT_NE(p.FindSortedMeasure(3), nullptr);
  EXPECT_EQ(p.FindSortedMeasure(3)->GetId(), 3u);
  EXPECT_EQ(p.FindSortedMeasure(4), nullptr);
  // The free id is the highest one in use plus 1, here 9 + 1. Gaps such as 4 are not filled, and
  // an empty photo starts at 1.
  EXPECT_EQ(p.GetFreeBikoId(), 10u);
  VxPhoto empty(2);
  EXPECT_EQ(empty.GetFreeBikoId(), 1u);
}

TEST(VxPhoto, AttributesLinkedAtTailWithOneEventAndOnAdd) {
  VxPhoto p(1);
  EventCounter obs;
  p.GetAttributeList()->AddObserver(&obs);
  int onAdd = 0;
  VxAttribute* a = p.AddAttribute(new CountingAttribute(String("first"), &onAdd));
  VxAttribute* b = p.AddAttribute(new CountingAttribute(String("second"), &onAdd));
  EXPECT_EQ(onAdd, 2);
  EXPECT_EQ(obs.adds, 2);
  EXPECT_EQ(p.FirstAttribute(), a);
  EXPECT_EQ(a->Next(), b);
  EXPECT_EQ(b->GetParent(), static_cast<VxObject*>(&p));
  EXPECT_EQ(p.FindAttribute(String("second")), b);
  // Removing an unknown name returns null and leaves both attributes in place.
  EXPECT_EQ(p.SubtractAttribute(String("none")), nullptr);
  EXPECT_EQ(p.GetAttributeList()->Count(), 2);
  p.DelAttribute(String("first"));
  EXPECT_EQ(p.FirstAttribute(), b);
  // Locals are destroyed in reverse order, so obs dies before p. Without this call the photo's
  // list would keep a pointer to a dead observer.
  p.GetAttributeList()->RemoveObserver(&obs);
}

TEST(VxPhoto, RegionTiles) {
  VxPhoto p(1);
  p.SetBikoRegion(VxRegion(-20, -15, 20, 15));
  // The region is 40 x 30, so each of the 4 x 3 tiles measures 10 x 10. For (0.5, 0.5) the column
  // is 20.5 / 10, cut to 2, and the row 15.5 / 10, cut to 1.
  VxPhotoRegionTiles t(&p, 4, 3);
  EXPECT_EQ(t.Width, 40.0);
  EXPECT_EQ(t.HalfHeight, 15.0);
  struct Case {
    double x, y;
    int ix, iy;
  };
  // The last two cases lie far outside the region and are held at the nearest border tile instead
  // of giving an invalid index.
  for (const Case& c : {Case{-19, -14, 0, 0}, Case{0.5, 0.5, 2, 1}, Case{19.9, 14.9, 3, 2}, Case{1000, -1000, 3, 0},
                        Case{-1000, 1000, 0, 2}}) {
    int ix = -1, iy = -1;
    VxPoint q(0, c.x, c.y);
    t.GetFieldIndex(ix, iy, &q);
    EXPECT_EQ(ix, c.ix) << c.x;
    EXPECT_EQ(iy, c.iy) << c.y;
  }
  // Null photo and a region of zero height: all zero, field (0, 0).
  VxPhoto flat(2);
  // Equal lower and upper edges give height 0, which could not serve as a divisor for the row.
  flat.SetBikoRegion(VxRegion(-20, 5, 20, 5));
  for (VxPhoto* ph : {static_cast<VxPhoto*>(nullptr), &flat}) {
    VxPhotoRegionTiles z(ph, 4, 3);
    EXPECT_EQ(z.Width + z.Height + z.HalfWidth + z.HalfHeight + z.TilesX + z.TilesY, 0.0);
    int ix = -1, iy = -1;
    VxPoint q(0, 3, 3);
    z.GetFieldIndex(ix, iy, &q);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, 0);
  }
}

TEST(VxPhoto, DescAndGuiString) {
  VxPhoto d(12, String("dir/img.jpg"));
  VxPhoto a(13);
  a.SetComment("analog");
  VxPhotoDesc desc(&d);
  EXPECT_EQ(desc.PhotoId, 12u);
  // Setting null resets the id to 0.
  desc.Set(nullptr);
  EXPECT_EQ(desc.PhotoId, 0u);
  EXPECT_STREQ(VxPhotoGuiString(&d, true).chars(), "12 - dir/img.jpg");
  // An analog photo is shown by its comment, a digital one by its name.
  EXPECT_STREQ(VxPhotoGuiString(&a, false).chars(), "13 - analog");
  d.SetHasAOR(true);
  // The prefix appears only when the photo is oriented and the second argument asks for it.
  EXPECT_STREQ(VxPhotoGuiString(&d, true).chars(), ":: 12 - dir/img.jpg");
  EXPECT_STREQ(VxPhotoGuiString(&d, false).chars(), "12 - dir/img.jpg");
  EXPECT_STREQ(VxPhotoGuiString(nullptr, true).chars(), "??");
}

TEST(VxPhoto, PhotoListKeepsCopies) {
  VxPhotoList list;
  list.Add(new VxPhoto(1));
  list.Add(new VxPhoto(2));
  // The copied list must have the same count and order, with id 2 still last.
  VxPhotoList copy(list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Last()->GetId(), 2u);
}
