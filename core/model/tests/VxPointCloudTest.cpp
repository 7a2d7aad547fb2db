// Scan points, cloud editing, normals and the cloud container.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/base/VxClock.h"
#include "core/geometry/Vx3dSelectVolume.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "core/model/tests/ModelTestSupport.h"

namespace {

// Selects 0 <= x <= x1 and 0 <= y <= 1 (any z).
Vx3dSelectVolume Slab(double x0, double x1) {
  Vx3dSelectVolume v;
  // A point is inside when A*x + B*y + C*z + D is not negative for each row. With Slab(0.5, 1.5),
  // x = 1 gives 0.5 for both x planes and is selected, while x = 3 gives -1.5 for the second and
  // is not.
  const double planes[4][4] = {{1, 0, 0, -x0}, {-1, 0, 0, x1}, {0, 1, 0, 0}, {0, -1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    v.planes[i].A() = planes[i][0];
    v.planes[i].B() = planes[i][1];
    v.planes[i].C() = planes[i][2];
    v.planes[i].D() = planes[i][3];
  }
  // Called last, once the four planes are set.
  v.StartPyramid();
  return v;
}

// Points (i, 0.5, 10 - i) for i = 0 .. n-1, colour i.
void Fill(VxPointCloud& c, int n) {
  for (int i = 0; i < n; ++i) c.AddPoint(VxScanPoint3d(i, 0.5, 10 - i, static_cast<uint32_t>(i)));
}

// Turns the point order into a short text such as "0 2 4 5", so that one comparison checks both
// which points are left and where they stand. The x values must be whole numbers, as fractions are
// cut off.
std::string Xs(const VxPointCloud& c) {
  std::string s;
  for (const VxScanPoint3d& p : c.Points()) s += (s.empty() ? "" : " ") + std::to_string(static_cast<int>(p.x));
  return s;
}

TEST(VxScanPoint3d, FlagsColourAndIntensity) {
  VxScanPoint3d p(1, 2, 3, 0x7F010203u);
  EXPECT_EQ(p.w, 1.0);
  EXPECT_EQ(p.GetIntensity(), 0x7F);
  EXPECT_EQ(p.GetColor(), 0x010203u);
  // The top byte 0xAA of the argument is dropped, because that byte of the colour word holds the
  // intensity.
  p.SetColor(0xAA0A0B0Cul);
  EXPECT_EQ(p.color, 0x7F0A0B0Cu) << "SetColor keeps the intensity";
  EXPECT_EQ(p.GetRed(), 0x0C);
  EXPECT_EQ(p.GetGreen(), 0x0B);
  EXPECT_EQ(p.GetBlue(), 0x0A);

  p.aux = 9;
  p.SetFlags(0x06);
  // Selecting leaves the flags at 1 and not at 7, so the bits set just before do not survive. The
  // neighbouring aux byte is untouched.
  p.SetSelected(true);
  EXPECT_EQ(p.GetFlags(), 1);
  EXPECT_EQ(p.aux, 9);
  p.SetSelected(false);
  EXPECT_EQ(p.GetFlags(), 0);

  // Intensity 0: the grey value of the colour, truncated.
  const struct {
    uint32_t colour;
    int intensity;
  } cases[] = {{0xFFFFFF, 254}, {0x00000A, 2}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(VxScanPoint3d(0, 0, 0, c.colour).GetIntensity(), c.intensity) << c.colour;

  VxScanPoint3d n;
  EXPECT_FALSE(n.HasNormVector());
  // Negative zero compares equal to zero, so it does not count as a normal. NaN compares unequal
  // to zero, so the next step does make one.
  n.nz = -0.0f;
  EXPECT_FALSE(n.HasNormVector());
  n.ny = std::nanf("");
  EXPECT_TRUE(n.HasNormVector());
}

TEST(VxPointCloud, SelectionsAccumulateAndDeleteUndoOrder) {
  VxPointCloud c;
  EXPECT_TRUE(c.IsActive());
  Fill(c, 6);
  EXPECT_EQ(c.Select(Slab(0.5, 1.5)), 1u);  // x = 1
  // The result is the number of points selected altogether, not the number added by this call.
  EXPECT_EQ(c.Select(Slab(2.5, 3.5)), 2u);  // x = 3, and 1 stays
  EXPECT_EQ(c.GetSelectionBox().GetCount(), 2u);

  // Taken before c has deleted anything, to compare with a cloud whose deletion removed nothing.
  // Such a deletion must not leave an undo step behind.
  const bool undoBefore = c.HasUndoData();
  VxPointCloud none;
  Fill(none, 3);
  EXPECT_EQ(none.DeleteSelected(), 0u);
  EXPECT_EQ(none.HasUndoData(), undoBefore);

  EXPECT_EQ(c.DeleteSelected(), 2u);
  EXPECT_EQ(Xs(c), "0 2 4 5");
  EXPECT_FALSE(c.GetSelectionBox().IsValid());
  EXPECT_EQ(c.GetBoundingBox().Xmax(), 5.0) << "boxes are not shrunk";
  // The centre still counts the two deleted points, just as the box still covers them. Transform
  // is what rebuilds both, as the next test shows.
  EXPECT_EQ(c.GetCenter().GetCount(), 6);

  c.Select(Slab(4.5, 5.5));
  EXPECT_EQ(c.DeleteSelected(), 1u);
  EXPECT_EQ(Xs(c), "0 2 4");
  // Undo works as a stack with one group for each deletion: first point 5 comes back, then 1 and 3
  // together, and the third attempt finds nothing.
  ASSERT_TRUE(c.UndoDelete());
  EXPECT_EQ(Xs(c), "0 2 4 5");
  ASSERT_TRUE(c.UndoDelete());
  EXPECT_EQ(Xs(c), "0 2 4 5 1 3") << "restored points come last, in their old order";
  // Points were selected when they were deleted. They must come back unselected, or the next
  // DeleteSelected would remove them again.
  for (const VxScanPoint3d& p : c.Points()) EXPECT_FALSE(p.IsSelected());
  EXPECT_FALSE(c.UndoDelete());

  c.Select(Slab(0.5, 1.5));
  c.Deselect();
  EXPECT_EQ(c.DeleteSelected(), 0u);
}

TEST(VxPointCloud, TransformMapsUndoEntriesAndRebuildsBox) {
  VxPointCloud c;
  Fill(c, 4);
  c.Select(Slab(2.5, 3.5));
  ASSERT_EQ(c.DeleteSelected(), 1u);
  ASSERT_TRUE(c.Transform(VxAffinMap3d::Translate(100, 0, 0)));
  EXPECT_EQ(c.GetBoundingBox().Xmin(), 100.0);
  // The deleted point x = 3 would have given 103. The box is built afresh from the points 0, 1 and
  // 2 that are left, and the centre is their mean, 101.
  EXPECT_EQ(c.GetBoundingBox().Xmax(), 102.0);
  EXPECT_DOUBLE_EQ(c.GetCenter().Point().x, 101.0);
  EXPECT_EQ(c.GetCenter().GetCount(), 3);
  ASSERT_TRUE(c.UndoDelete());
  // The undo store is transformed along with the cloud; otherwise the point would return at x = 3,
  // away from its neighbours.
  EXPECT_EQ(c.Points().back().x, 103.0) << "an undo after a transformation restores the moved point";

  VxBoundingBox3d all, selected;
  VxPointCloud empty;
  EXPECT_FALSE(empty.UpdateBoundingBoxes(all, selected, VxAffinMap3d()));
  c[0].SetSelected(true);
  EXPECT_TRUE(c.UpdateBoundingBoxes(all, selected, VxAffinMap3d::Scale(2, 2, 2)));
  // The matrix is applied to the coordinates only while the box is extended: 2 * 103 = 206. The
  // points keep their place, as the next box with an identity matrix still finds x = 100.
  EXPECT_EQ(all.Xmax(), 206.0);
  EXPECT_EQ(selected.GetCount(), 1u);
  VxBoundingBox3d sel;
  // The last argument restricts the box to selected points, here the single one at x = 100.
  EXPECT_TRUE(c.UpdateBoundingBox(sel, VxAffinMap3d(), true));
  EXPECT_EQ(sel.Xmax(), 100.0);
}

TEST(VxPointCloud, ZSortBothWays) {
  VxPointCloud c;
  // The values are neither ascending nor descending, so both calls have to move points.
  for (double z : {3.0, -1.0, 7.0, 0.0}) c.AddPoint(VxScanPoint3d(0, 0, z, 0));
  c.ZSort(true);
  EXPECT_EQ(c[0].z, -1.0);
  EXPECT_EQ(c[3].z, 7.0);
  c.ZSort(false);
  EXPECT_EQ(c[0].z, 7.0);
  EXPECT_EQ(c[3].z, -1.0);
}

TEST(VxPointCloud, NormalsTowardsTheViewpoint) {
  VxPointCloud c;
  c.AddPoint(VxScanPoint3d(0, 0, 0, 0));
  c.AddPoint(VxScanPoint3d(10, 0, 0, 0));
  c.AddPoint(VxScanPoint3d(0, 0, 5, 0));  // the viewpoint itself
  c.EstimateNormals(VxPoint3d(0, 0, 5));
  EXPECT_EQ(c.GetViewpoint().z, 5.0);
  EXPECT_FLOAT_EQ(c[0].nz, 1.0f);
  // The normal is the unit vector from the point to the viewpoint: (0, 0, 5) - (10, 0, 0) = (-10,
  // 0, 5), whose length is the root of 125.
  EXPECT_FLOAT_EQ(c[1].nx, static_cast<float>(-10 / std::sqrt(125.0)));
  EXPECT_FLOAT_EQ(c[1].nz, static_cast<float>(5 / std::sqrt(125.0)));
  EXPECT_FALSE(c[2].HasNormVector()) << "no direction at the viewpoint";
  unsigned long long with = 0, total = 0;
  c.CountNormals(with, total);
  EXPECT_EQ(with, 2u);
  EXPECT_EQ(total, 3u);
}

TEST(VxPointCloud, PlaneNormalFromSamplesKeepsColours) {
  // The sizes lie on both sides of the limit: 35 points are refused, 36 are just enough, and 700
  // is well beyond it.
  for (int n : {35, 36, 700}) {
    VxPointCloud c;
    for (int i = 0; i < n; ++i) {
      // A tilted plane z = 0.5 x, spread over x and y.
      const double x = i % 7, y = i / 7;
      c.AddPoint(VxScanPoint3d(x, y, 0.5 * x, 0x11223344u));
    }
    const bool ok = c.CalcEstimatedNormals();
    EXPECT_EQ(ok, n > 35) << n;
    // Checked after failure as well as success. The assertion ends the test at the first changed
    // colour and avoids hundreds of messages.
    for (const VxScanPoint3d& p : c.Points()) ASSERT_EQ(p.color, 0x11223344u) << n;
    if (!ok) {
      EXPECT_FALSE(c[0].HasNormVector());
      continue;
    }
    const double l = std::sqrt(1.25);
    // The plane z = 0.5 x has the normal (-0.5, 0, 1) divided by the root of 1.25. Its sign is
    // left open, so absolute values are compared. Looking at the first and the last point shows
    // that the result is spread over the whole cloud.
    EXPECT_NEAR(std::fabs(c[n - 1].nx), 0.5 / l, 1e-5) << n;
    EXPECT_NEAR(std::fabs(c[0].nz), 1.0 / l, 1e-5) << n;
    EXPECT_NEAR(c[0].ny, 0.0, 1e-5) << n;
  }
}

TEST(VxPointCloud, CopyStartsWithoutObservers) {
  VxPointCloud c;
  c.SetId(4);
  c.SetName("scan");
  Fill(c, 3);
  c.GetPhotoIds().push_back(17);
  c.SetColorMode(2);
  // Registers an observer on the source, so that a copy which took over the observer list would be
  // noticed.
  modeltest::EventLog log(&c);
  c.NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(log.kinds, "1");
  VxPointCloud copy(c);
  EXPECT_EQ(copy.GetId(), 4u);
  EXPECT_EQ(copy.Count(), 3u);
  EXPECT_EQ(copy.GetPhotoIds().size(), 1u);
  EXPECT_EQ(copy.GetColorMode(), 2);
  EXPECT_EQ(copy.GetObserverCount(), 0);
  VxPointCloud assigned;
  assigned = c;
  EXPECT_EQ(assigned.GetColorMode(), 2);
  // Shows that a fresh cloud starts with 0, so the values of 2 above were really copied.
  EXPECT_EQ(VxPointCloud().GetColorMode(), 0);
}

TEST(VxPointCloudContainer, IdsDirtyAndObserverOfTheLastCloud) {
  VxPointCloudContainer box;
  modeltest::EventLog listLog(&box.GetList());
  VxPointCloud* a = box.AddCloud();
  // The first argument reserves room for points but adds none.
  VxPointCloud* b = box.AddCloud(10, "named");
  EXPECT_EQ(a->GetId(), 1u);
  EXPECT_EQ(b->GetId(), 2u);
  EXPECT_EQ(b->GetName(), String("named"));
  EXPECT_GE(b->Points().capacity(), 10u);
  EXPECT_EQ(box.GetDirty(), 2);
  EXPECT_EQ(a->GetObserverCount(), 0) << "the container observes the cloud added last only";
  EXPECT_EQ(b->GetObserverCount(), 1);

  // The hint is a wish: 2 is in use and gives 3, while 10 is free and is taken as it is, leaving a
  // gap in the ids.
  box.SetIdHint(2);
  EXPECT_EQ(box.AddCloud()->GetId(), 3u) << "a hint in use gives the next free id";
  box.SetIdHint(10);
  VxPointCloud* d = box.AddCloud();
  EXPECT_EQ(d->GetId(), 10u);

  listLog.kinds.clear();
  d->NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(listLog.kinds, "1") << "a change of the observed cloud reaches the list's observers";
  // This cloud lost its observer when the next one was added, so its change does not reach the
  // list and the log stays at one entry.
  a->NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(listLog.kinds, "1");

  Fill(*a, 2);
  Fill(*d, 3);
  EXPECT_EQ(box.Size(), 5u);
  EXPECT_FALSE(box.Delete(nullptr));
  VxPointCloud stranger;
  const int dirty = box.GetDirty();
  // A cloud that is not in the list still gives true and raises the dirty count. It lives on the
  // stack, so Delete must not free it.
  EXPECT_TRUE(box.Delete(&stranger));
  EXPECT_TRUE(box.Delete(d));
  EXPECT_EQ(box.GetDirty(), dirty + 2);
  EXPECT_EQ(box.Size(), 2u);
  // Four clouds were added and one was removed; deleting the stranger changed nothing here.
  EXPECT_EQ(box.GetList().Count(), 3);
}

TEST(VxPointCloudContainer, TakeCloudsMovesThemWithFreeIds) {
  VxPointCloudContainer own, project;
  project.AddCloud(0, "existing");
  VxPointCloud* made = own.AddCloud(3, "Cloud 1");
  Fill(*made, 3);
  // The points were added to the cloud directly, so the container has to be told to bring its own
  // centre and box up to date.
  own.UpdateCenterAndBox(made);
  modeltest::EventLog ownLog(&own.GetList());
  modeltest::EventLog projectLog(&project.GetList());
  const int dirty = project.GetDirty();

  EXPECT_EQ(project.TakeClouds(own), 1);
  EXPECT_EQ(own.GetList().Count(), 0);
  ASSERT_EQ(project.GetList().Count(), 2);
  // The same pointer shows that the cloud itself is moved and not copied, so pointers held by
  // callers stay valid.
  EXPECT_EQ(project.GetList().Last(), made);
  EXPECT_EQ(made->GetId(), 2u) << "id 1 is taken in the project";
  EXPECT_EQ(project.Size(), 3u);
  EXPECT_EQ(project.GetDirty(), dirty + 1);
  EXPECT_TRUE(project.GetBoundingBox().IsValid()) << "the box took the cloud in";
  EXPECT_FALSE(projectLog.kinds.empty()) << "the project's list tells its observers";
  EXPECT_FALSE(ownLog.kinds.empty());
  // The old container must detach itself, or it would go on receiving changes of a cloud it no
  // longer holds.
  EXPECT_EQ(made->GetObserverCount(), 1) << "only the project's container observes it now";
  projectLog.kinds.clear();
  made->NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(projectLog.kinds, "1");

  EXPECT_EQ(project.TakeClouds(own), 0) << "nothing left";
  // Taking from itself must be refused, since the container would otherwise change the list it is
  // walking through.
  EXPECT_EQ(project.TakeClouds(project), 0);
}

TEST(VxPointCloudContainer, CloudFromObjectPoints) {
  VxManualClock clock;
  clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  // The clock is global. The previous one is kept and set again at the end, because the manual
  // clock lives on the stack of this test.
  VxClock* before = VxSetClock(&clock);

  VxPointCloudContainer box;
  EXPECT_EQ(box.AddCloud(static_cast<VxPointList*>(nullptr)), nullptr);
  VxPointList empty;
  // An empty list still gives a cloud with name and times, unlike the null pointer above; the cast
  // there selects the overload.
  VxPointCloud* e = box.AddCloud(&empty);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetName(), String("Coo Cloud"));
  EXPECT_EQ(e->GetDescriptor().TimeCreated, 1700000000);
  EXPECT_EQ(e->GetDescriptor().TimeEnded, 1700000000);
  EXPECT_EQ(e->Count(), 0u);

  VxPointList list;
  auto* p = new VxPoint;
  p->X = 1;
  p->Y = 2;
  p->Z = 3;
  p->Dx = 0.25;
  p->DirZ = 1;
  // The 16-bit value is split over two bytes of the scan point: the low byte 0x02 goes to aux and
  // the high byte 0x01 to flags.
  p->NImo = 0x0102;
  p->Color = 0x00FF8040;
  list.Add(p);
  VxPointCloud* c = box.AddCloud(&list);
  ASSERT_EQ(c->Count(), 1u);
  const VxScanPoint3d& s = (*c)[0];
  EXPECT_EQ(s.z, 3.0);
  EXPECT_EQ(s.dx, 0.25f);
  EXPECT_EQ(s.nz, 1.0f);
  EXPECT_EQ(s.aux, 0x02);
  EXPECT_EQ(s.flags, 0x01);
  EXPECT_EQ(s.color, 0x00FF8040u);
  EXPECT_EQ(box.GetBoundingBox().Zmax(), 3.0);
  VxSetClock(before);
}

TEST(VxScanPoint3d, RayEndPointOfAPhoto) {
  VxPhoto photo(3, String("o.jpg"));
  VxCamera cam;
  cam.c = 20.0;
  photo.SetCamera(cam);
  photo.SetRotAOR(0.0, 0.0, 0.0);
  photo.SetPosAOR(0.0, 0.0, 10.0);
  photo.SetHasAOR(true);
  const VxPoint image(1, 2.0, -1.0);
  VxScanPoint3d end(0, 0, 0, 0x01020304u);
  end.nz = 1.0f;
  // The length is that of the image vector (2, -1, -20), so the scale along the ray is exactly 1.
  // Without rotation the end point is (0, 0, 10) + (2, -1, -20) = (2, -1, -10).
  ASSERT_TRUE(photo.CalcRayEndPoint(&end, &image, std::sqrt(4.0 + 1.0 + 400.0)));
  EXPECT_NEAR(end.x, 2.0, 1e-12);
  EXPECT_NEAR(end.y, -1.0, 1e-12);
  EXPECT_NEAR(end.z, -10.0, 1e-12);
  EXPECT_EQ(end.color, 0x01020304u) << "only the coordinates change";
  EXPECT_EQ(end.nz, 1.0f);
  EXPECT_FALSE(photo.CalcRayEndPoint(static_cast<VxScanPoint3d*>(nullptr), &image, 1.0));
}

}  // namespace
