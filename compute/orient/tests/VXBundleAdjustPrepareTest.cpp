// The bundle driver's preparation on the block of 8 photos, 300 points, 6
// control points and one distance: the working project and the photo
// selection, the control counts, the forward intersection with its
// rejections and the control check, the review of rejected points, the
// control of the working coordinates and the local system.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "compute/orient/tests/BundleTestSupport.h"
#include "core/geometry/VxLokalSystem.h"

namespace orient_test {
namespace {

std::vector<unsigned int> SelectedPhotos(VXBundleAdjust& bundle) {
  std::vector<unsigned int> ids;
  for (const VxPhoto* p = bundle.GetOrientPhotos()->First(); p; p = p->Next())
    if (p->IsFlagSet(VXBundleAdjust::kPhotoSelected)) ids.push_back(p->GetId());
  return ids;
}

std::vector<unsigned int> Ids(const VxPointList& list) {
  std::vector<unsigned int> ids;
  for (const VxPoint* p = list.First(); p; p = p->Next()) ids.push_back(p->GetId());
  return ids;
}

// Keeps the first n image measurements of a project photo (in the photo and
// in the project's list).
void KeepImos(VxProject& project, unsigned int photoId, int n) {
  VxPhoto* photo = project.FindPhoto(photoId);
  std::set<unsigned int> kept;
  for (VxPoint* p = photo->FirstImo(); p;) {
    VxPoint* next = p->Next();
    if (static_cast<int>(kept.size()) < n)
      kept.insert(p->GetId());
    else
      delete photo->GetImoList()->Subtract(p);
    p = next;
  }
  VxPointList* imos = project.GetImoList();
  for (VxPoint* p = imos->First(); p;) {
    VxPoint* next = p->Next();
    if (p->GetPhotoId() == photoId && !kept.count(p->GetId())) delete imos->Subtract(p);
    p = next;
  }
}

TEST(BundlePrepare, WorkingProjectAndSelection) {
  PrepBlock block;
  VxProject& project = block.Project();
  project.FindPhoto(3)->SetHasAOR(false);  // not oriented: not taken
  KeepImos(project, 5, 3);                 // 3 measurements: not taken
  KeepImos(project, 6, 4);                 // 4 measurements: taken

  ScriptedBundle bundle(&project);
  ASSERT_TRUE(bundle.CopyProjectDataToLocalProject());
  EXPECT_EQ(bundle.GetOrientProject()->GetProjectFilename(), project.GetProjectFilename());
  std::vector<unsigned int> photos;
  for (const VxPhoto* p = bundle.GetOrientPhotos()->First(); p; p = p->Next()) photos.push_back(p->GetId());
  EXPECT_EQ(photos, std::vector<unsigned int>({1, 2, 4, 6, 7, 8}));
  EXPECT_EQ(bundle.GetOrientPhotos()->Find(6)->CountImo(), 4);
  // The measurements of photos that are not taken stay unassigned.
  EXPECT_EQ(bundle.GetOrientProject()->GetImoList()->Count(),
            project.FindPhoto(3)->CountImo() + project.FindPhoto(5)->CountImo());
  EXPECT_EQ(bundle.GetAobList()->Count(), project.GetAobList()->Count());

  struct Case {
    const char* what;
    std::vector<unsigned int> lastRun;  // bundle photo table
    int operation;                      // 0 restore, 1 flip after restore, 2 deselect, 3 select
    std::vector<unsigned int> selected;
  };
  const Case cases[] = {
      {"no earlier run: all", {}, 0, {1, 2, 4, 6, 7, 8}},
      {"the photos of the last run", {2, 6, 9}, 0, {2, 6}},
      {"flipped", {2, 6}, 1, {1, 4, 7, 8}},
      {"deselect all", {2}, 2, {}},
      {"select all", {2}, 3, {1, 2, 4, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    VxIdTable& table = bundle.GetOrientProject()->GetBundleIdTable();
    table.Clear();
    for (unsigned int id : c.lastRun) table.Add(id);
    bundle.DoRestoreLastSelection();
    if (c.operation == 1) bundle.DoFlipPhotoSelection();
    if (c.operation == 2) bundle.DoDeselectAllPhotos();
    if (c.operation == 3) bundle.DoSelectAllPhotos();
    EXPECT_EQ(SelectedPhotos(bundle), c.selected) << c.what;
  }
  EXPECT_FALSE(VXBundleAdjust(nullptr).CopyProjectDataToLocalProject());
}

TEST(BundlePrepare, RemoveDeselPhotos) {
  PrepBlock block;
  ScriptedBundle bundle(&block.Project());
  ASSERT_TRUE(bundle.CopyProjectDataToLocalProject());
  // Working photo 2 keeps 3 measurements, photo 4 keeps 4; photo 7 is not
  // selected.
  for (auto [id, keep] : {std::pair<unsigned int, int>{2, 3}, {4, 4}}) {
    VxPhoto* photo = bundle.GetOrientPhotos()->Find(id);
    while (photo->CountImo() > keep) delete photo->GetImoList()->SubtractLast();
  }
  bundle.GetOrientPhotos()->Find(7)->ClearFlag(VXBundleAdjust::kPhotoSelected);
  const int unassigned = bundle.GetOrientProject()->GetImoList()->Count();
  const int moved = bundle.GetOrientPhotos()->Find(2)->CountImo() + bundle.GetOrientPhotos()->Find(7)->CountImo();

  EXPECT_EQ(bundle.RemoveDeselPhotos(), 6);
  std::vector<unsigned int> left;
  for (const VxPhoto* p = bundle.GetOrientPhotos()->First(); p; p = p->Next()) left.push_back(p->GetId());
  EXPECT_EQ(left, std::vector<unsigned int>({1, 3, 4, 5, 6, 8}));
  ASSERT_EQ(bundle.Count(BundleStatusPhotoTooFewImos), 1);  // photo 2 only; 7 was not selected
  EXPECT_EQ(bundle.GetOrientProject()->GetImoList()->Count(), unassigned + moved);
  const VxIdTable& table = bundle.GetOrientProject()->GetBundleIdTable();
  ASSERT_EQ(table.Size(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table[i], left[static_cast<size_t>(i)]);
}

TEST(BundlePrepare, ControlCounts) {
  struct Case {
    int x, y, z, xyz, distances;  // control points with X, Y, Z only, with all three; active distances
    bool enough;
  };
  const Case cases[] = {
      {2, 2, 1, 0, 0, false},  // sum 5
      {2, 2, 2, 0, 0, false},  // sum 6, total 6
      {2, 2, 2, 0, 1, true},   // total 7
      {0, 3, 3, 0, 5, false},  // no X
      {0, 0, 0, 2, 1, true},   // 2 full points: 6 and one distance
      {0, 0, 0, 3, 0, true},
  };
  for (const Case& c : cases) {
    VxProject project;
    VxPointList points;
    unsigned int id = 1;
    auto add = [&](int n, short flags) {
      for (int i = 0; i < n; ++i) points.Add(VxPoint(id++, 0, 0, 0, flags));
    };
    add(c.x, 1);
    add(c.y, 2);
    add(c.z, 4);
    add(c.xyz, 7);
    add(3, 0);  // new points do not count
    ScriptedBundle bundle(&project);
    for (int i = 0; i < c.distances; ++i) {
      VxBundleAOB d;
      d.SetActive(true);
      bundle.GetAobList()->Add(d);
    }
    bundle.GetAobList()->Add(VxBundleAOB());  // inactive
    ASSERT_TRUE(bundle.CollectPPoints(&points));
    EXPECT_EQ(bundle.GetControlPointList().Count(), c.x + c.y + c.z + c.xyz);
    EXPECT_EQ(bundle.TestPInfos(), c.enough) << c.x << c.y << c.z << c.xyz << c.distances;
    EXPECT_EQ(bundle.CountAndTestPInfos(), c.enough ? 1 : 0);
    EXPECT_EQ(bundle.CanDoLokalSystem(), c.enough ? 0 : 1);
    EXPECT_EQ(bundle.CountNbrKnown(), c.x + c.y + c.z + 3 * c.xyz + c.distances);
  }
}

// A pair of photos (normal case) with the given two-ray points and one-ray
// points, without noise; every point in front of both.
struct SmallPair {
  KitProject kit;
  explicit SmallPair(int twoRay, int oneRay) : kit(StereoPair(PairKind::Normal, twoRay, 3)) {
    for (int i = 0; i < oneRay; ++i) {
      const double X[3] = {0.5 * i, 10.0, 0.5};
      kit.AddSingleRayPoint(1, 100 + i, X);
    }
  }
};

TEST(BundlePrepare, ForwardIntersection) {
  PrepBlock block;
  const double X[3] = {1.0, -1.0, 4.0};
  ASSERT_TRUE(block.kit.AddSingleRayPoint(2, 500, X));
  ScriptedBundle bundle(&block.Project());
  ASSERT_TRUE(bundle.CopyProjectDataToLocalProject());
  bundle.CollectPPoints(block.Project().GetCooList());
  const int measurements = block.Project().GetImoList()->Count();
  std::map<unsigned int, int> rays;
  for (const VxPoint* m = block.Project().GetImoList()->First(); m; m = m->Next()) ++rays[m->GetId()];
  int multi = 0, single = 0;
  for (auto& r : rays) (r.second > 1 ? multi : single) += 1;
  ASSERT_GT(single, 1);
  ASSERT_TRUE(bundle.CalcVWS());

  // Every point seen twice or more is valid; every one-ray point is
  // rejected with status 1 and its measurement becomes unassigned.
  EXPECT_EQ(bundle.GetValidPointList().Count(), multi);
  EXPECT_EQ(bundle.GetRejectedPointList().Count(), single);
  for (const VxPoint* p = bundle.GetRejectedPointList().First(); p; p = p->Next()) {
    EXPECT_EQ(rays[p->GetId()], 1);
    EXPECT_EQ(p->Mark, VxVorwartsschnittBase::VwsWarningToLessPoints);
    EXPECT_EQ(p->X, 0.0);
  }
  EXPECT_EQ(bundle.GetBundleImoList().Count(), measurements - single);
  EXPECT_EQ(bundle.GetOrientProject()->GetImoList()->Count(), single);
  EXPECT_EQ(bundle.GetOrientPhotos()->Find(2)->FindImo(500), nullptr);
  EXPECT_TRUE(bundle.GetRemovedImoList().IsEmpty());
  // Intersected near the truth; observations reduced and of their photo.
  for (const VxPoint* p = bundle.GetValidPointList().First(); p; p = p->Next()) {
    const KitPoint* t = block.kit.Truth().FindPoint(p->GetId());
    EXPECT_NEAR(p->X, t->X[0], 0.01);
    EXPECT_NEAR(p->Z, t->X[2], 0.01);
  }
  const VxPoint* o = bundle.GetBundleImoList().First();
  EXPECT_EQ(o->OwnerPhoto, bundle.GetOrientPhotos()->Find(o->GetPhotoId()));
  VxPoint reduced(*block.Project().FindPhoto(o->GetPhotoId())->FindImo(o->GetId()));
  block.Project().FindPhoto(o->GetPhotoId())->ConvertBiko(&reduced, BikoToCorrBiko);
  EXPECT_NEAR(o->X, reduced.X, 1e-12);
  EXPECT_EQ(bundle.Count(BundleStatusLoadImos), 1);
  EXPECT_EQ(bundle.Count(BundleStatusVwsStart), 1);
  ASSERT_EQ(bundle.Count(BundleStatusVwsDone), 1);
  EXPECT_EQ(bundle.statuses.back().m_nCount1, multi);
  EXPECT_EQ(bundle.statuses.back().m_nCount2, single);

  // A sigma limit below every intersection rejects all of them (status 0),
  // keeping their observations apart.
  ASSERT_TRUE(bundle.CopyProjectDataToLocalProject());
  bundle.GetOrientProject()->GetProjectSettings().m_dBundleMaxSigma = 1e-12;
  bundle.CalcVWS();
  EXPECT_EQ(bundle.GetValidPointList().Count(), 0);
  EXPECT_EQ(bundle.GetRejectedPointList().Count(), multi + single);
  EXPECT_EQ(bundle.GetRemovedImoList().Count(), measurements - single);
  EXPECT_TRUE(bundle.GetBundleImoList().IsEmpty());
  int refused = 0;
  for (const VxPoint* p = bundle.GetRejectedPointList().First(); p; p = p->Next()) refused += p->Mark == 0 ? 1 : 0;
  EXPECT_EQ(refused, multi);
}

TEST(BundlePrepare, ProgressEvents) {
  struct Case {
    int twoRay, oneRay, expected;
    std::vector<int> positions;
  };
  // 40 measurements: every 2; 15: every one.
  std::vector<int> every2;
  for (int p = 2; p <= 38; p += 2) every2.push_back(p);
  every2.push_back(40);
  const Case cases[] = {{19, 2, 40, every2}, {7, 1, 15, {2, 4, 6, 8, 10, 12, 14, 15}}};
  for (const Case& c : cases) {
    SmallPair pair(c.twoRay, c.oneRay);
    ASSERT_EQ(pair.kit->GetImoList()->Count(), c.expected);
    ScriptedBundle bundle(&pair.kit.Project());
    ASSERT_TRUE(bundle.CopyProjectDataToLocalProject());
    bundle.CalcVWS();
    std::vector<int> positions;
    for (const VxBundleStatusInfo& s : bundle.statuses)
      if (s.m_eStatus == BundleStatusVwsProgress) {
        positions.push_back(s.m_nPosition);
        EXPECT_EQ(s.m_nTotal, c.expected);
      }
    EXPECT_EQ(positions, c.positions) << c.expected;
  }
  // Without the progress option no event at all.
  SmallPair pair(7, 1);
  ScriptedBundle quiet(&pair.kit.Project());
  quiet.SetProgressOption(false);
  quiet.CopyProjectDataToLocalProject();
  quiet.CalcVWS();
  EXPECT_TRUE(quiet.statuses.empty());
}

// Control points 1 and 2 exchange their ids in the project: with the
// control sufficient for the datum, both intersections are rejected with
// status 5 and their differences (one kept in the review starts from its
// intersection); with the check off (too little control) they are valid.
TEST(BundlePrepare, ControlCheck) {
  for (bool enough : {true, false}) {
    PrepBlock block;
    VxPointList* coo = block.Project().GetCooList();
    VxPoint* a = coo->Find(1);
    VxPoint* b = coo->Find(2);
    std::swap(a->X, b->X);
    std::swap(a->Y, b->Y);
    std::swap(a->Z, b->Z);
    if (!enough)
      for (unsigned int id = 2; id <= 6; ++id) coo->Find(id)->SetControlFlags(0);
    ScriptedBundle bundle(&block.Project());
    bundle.CopyProjectDataToLocalProject();
    bundle.CollectPPoints(coo);
    bundle.CalcVWS();
    std::set<unsigned int> deviating;
    for (const VxPoint* p = bundle.GetRejectedPointList().First(); p; p = p->Next()) {
      if (p->Mark != VXBundleAdjust::kControlDeviation) continue;
      deviating.insert(p->GetId());
      const KitPoint* t = block.kit.Truth().FindPoint(p->GetId());
      const VxPoint* given = coo->Find(p->GetId());
      EXPECT_NEAR(p->X, std::fabs(given->X - t->X[0]), 0.01);
      EXPECT_NEAR(p->Z, std::fabs(given->Z - t->X[2]), 0.01);
    }
    if (enough) {
      EXPECT_EQ(deviating, std::set<unsigned int>({1, 2}));
      EXPECT_EQ(bundle.GetValidPointList().Find(1), nullptr);
      int removed = 0;
      for (const VxPoint* m = bundle.GetRemovedImoList().First(); m; m = m->Next())
        removed += m->GetId() == 1 || m->GetId() == 2 ? 1 : 0;
      EXPECT_EQ(removed, bundle.GetRemovedImoList().Count());
      EXPECT_GT(removed, 0);
      // Kept in the review, point 1 starts from its intersection.
      bundle.GetRejectedPointList().Find(1)->SetFlag(VXBundleAdjust::kKeepPoint);
      ASSERT_TRUE(bundle.TestNotValidVWS());
      const VxPoint* kept = bundle.GetValidPointList().Find(1);
      ASSERT_NE(kept, nullptr);
      const KitPoint* t = block.kit.Truth().FindPoint(1);
      EXPECT_NEAR(kept->X, t->X[0], 0.01);
      EXPECT_NEAR(kept->Y, t->X[1], 0.01);
      EXPECT_NEAR(kept->Z, t->X[2], 0.01);
      EXPECT_EQ(kept->Redu1, 0.0);
    } else {
      EXPECT_TRUE(deviating.empty());
      EXPECT_NE(bundle.GetValidPointList().Find(1), nullptr);
    }
  }
}

TEST(BundlePrepare, TestNotValidVWS) {
  struct Case {
    bool answer;
    bool result;
    int validAfter;  // of the three rejected points: kept ones back in the valid points
  };
  const Case cases[] = {{false, false, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    ScriptedBundle bundle(nullptr);
    bundle.acceptNotValid = c.answer;
    // Point 1: refused but successful (status 0); point 2: failed (3);
    // point 3: off its control point (5).
    short marks[] = {0, 3, VXBundleAdjust::kControlDeviation};
    for (unsigned int id = 1; id <= 3; ++id) {
      VxPoint p(id);
      p.Mark = marks[id - 1];
      bundle.GetRejectedPointList().Add(p);
      for (unsigned int photo = 1; photo <= 2; ++photo) {
        VxPoint m(id, 0.1 * id, 0.2);
        m.SetPhotoId(photo);
        bundle.GetRemovedImoList().Add(m);
      }
    }
    EXPECT_EQ(bundle.TestNotValidVWS(), c.result);
    EXPECT_EQ(bundle.Count("notvalid"), 1);
    EXPECT_EQ(bundle.GetValidPointList().Count(), c.validAfter);
    EXPECT_EQ(bundle.GetBundleImoList().Count(), 2 * c.validAfter);
    EXPECT_EQ(bundle.GetRemovedImoList().Count(), 6 - 2 * c.validAfter);
    // Only the refused but successful point carries the keep flag.
    for (const VxPoint* p = bundle.GetRejectedPointList().First(); p; p = p->Next())
      EXPECT_EQ(p->IsFlagSet(VXBundleAdjust::kKeepPoint) != 0, p->GetId() == 1);
  }
  ScriptedBundle none(nullptr);
  EXPECT_TRUE(none.TestNotValidVWS());
  EXPECT_EQ(none.Count("notvalid"), 0);
}

TEST(BundlePrepare, CollectControlPoints) {
  struct Case {
    std::vector<short> controlFlags;  // of the collected points 1, 2, 3 ...
    bool datum;
  };
  const Case cases[] = {{{7, 7, 1, 2}, true}, {{1, 2}, false}};
  for (const Case& c : cases) {
    ScriptedBundle bundle(nullptr);
    VxPointList control;
    for (size_t i = 0; i < c.controlFlags.size(); ++i)
      control.Add(VxPoint(static_cast<unsigned int>(i + 1), 100.0 + i, 200.0, 300.0, c.controlFlags[i]));
    // An unobserved control point 50.
    control.Add(VxPoint(50, 1, 2, 3, 7));
    bundle.CollectPPoints(&control);
    // Intersected points 4, 3, 2, 1, 9 (out of order).
    for (unsigned int id : {4u, 3u, 2u, 1u, 9u}) bundle.GetValidPointList().Add(VxPoint(id, 1.0 * id, 2.0, 3.0));
    ASSERT_TRUE(bundle.CollectControlPoints());
    EXPECT_TRUE(bundle.GetValidPointList().IsEmpty());
    const VxPointList& coo = *bundle.GetCooList();
    if (c.datum) {
      EXPECT_EQ(Ids(coo), std::vector<unsigned int>({1, 2, 3, 4, 9}));
      EXPECT_EQ(coo.Find(1)->GetControlFlags(), 7);
      EXPECT_DOUBLE_EQ(coo.Find(1)->X, 100.0);
      EXPECT_DOUBLE_EQ(coo.Find(1)->Z, 300.0);
      // X control only: X taken, Y and Z stay intersected.
      EXPECT_EQ(coo.Find(3)->GetControlFlags(), 1);
      EXPECT_DOUBLE_EQ(coo.Find(3)->X, 102.0);
      EXPECT_DOUBLE_EQ(coo.Find(3)->Y, 2.0);
      EXPECT_DOUBLE_EQ(coo.Find(4)->Y, 200.0);
      EXPECT_DOUBLE_EQ(coo.Find(4)->X, 4.0);
    } else {
      // Too little control: nothing taken over, the unobserved control
      // point joins as a copy without control flags.
      EXPECT_EQ(Ids(coo), std::vector<unsigned int>({1, 2, 3, 4, 9, 50}));
      EXPECT_EQ(coo.Find(1)->GetControlFlags(), 0);
      EXPECT_DOUBLE_EQ(coo.Find(1)->X, 1.0);
      EXPECT_EQ(coo.Find(50)->GetControlFlags(), 0);
      EXPECT_DOUBLE_EQ(coo.Find(50)->X, 1.0);
    }
  }
}

TEST(BundlePrepare, AddLokalPPoints) {
  struct Case {
    int axisMode, planeMode;
    short origin, axis, plane;  // flags afterwards (5 before)
  };
  const Case cases[] = {
      {1, 4, 7, 6, 4},
      {2, 5, 7, 5, 1},
      {3, 6, 7, 3, 2},
      {0, 7, 7, 5, 5},
  };
  for (const Case& c : cases) {
    ScriptedBundle bundle(nullptr);
    for (unsigned int id = 1; id <= 4; ++id) bundle.GetCooList()->Add(VxPoint(id, 0, 0, 0, 5));
    VxLokalSystem& system = bundle.GetOrientProject()->GetLokalSystem();
    system.m_nOriginId = 1;
    system.m_nFirstId = 1;
    system.m_nSecondId = 2;
    system.m_nThirdId = 3;
    system.m_nAxisMode = c.axisMode;
    system.m_nPlaneMode = c.planeMode;
    bundle.AddLokalPPoints();
    const VxPointList& coo = *bundle.GetCooList();
    EXPECT_EQ(coo.Find(1)->GetControlFlags(), c.origin) << c.axisMode;
    EXPECT_EQ(coo.Find(2)->GetControlFlags(), c.axis) << c.axisMode;
    EXPECT_EQ(coo.Find(3)->GetControlFlags(), c.plane) << c.planeMode;
    EXPECT_EQ(coo.Find(4)->GetControlFlags(), 5);
    bundle.RemoveLokalPPoints(bundle.GetCooList());
    for (unsigned int id = 1; id <= 3; ++id) EXPECT_EQ(coo.Find(id)->GetControlFlags(), 0);
  }
}

// The block without control points, moved into a local system of points 9
// (origin at (10, 20, 30)), 10 (X axis) and 11 (XY plane): the definition
// holds and the photos still see every point where it was measured.
TEST(BundlePrepare, CalcLokalSystem) {
  PrepBlock block;
  for (VxPoint* p = block.Project().GetCooList()->First(); p; p = p->Next()) p->SetControlFlags(0);
  ScriptedBundle bundle(&block.Project());
  bundle.CopyProjectDataToLocalProject();
  bundle.CollectPPoints(block.Project().GetCooList());
  bundle.CalcVWS();
  bundle.CollectControlPoints();
  VxLokalSystem& system = bundle.GetOrientProject()->GetLokalSystem();
  const VxPointList& coo = *bundle.GetCooList();
  ASSERT_TRUE(coo.Find(9) && coo.Find(10) && coo.Find(11));
  system.m_nOriginId = system.m_nFirstId = 9;
  system.m_nSecondId = 10;
  system.m_nThirdId = 11;
  system.m_nAxisMode = VxLokalSystem::AxisX;
  system.m_nPlaneMode = VxLokalSystem::PlaneXY;
  system.m_dOriginX = 10;
  system.m_dOriginY = 20;
  system.m_dOriginZ = 30;
  const double base = coo.Find(9)->Distance(*coo.Find(10));

  ASSERT_TRUE(bundle.CalcLokalSystem());
  EXPECT_EQ(bundle.Count(BundleStatusLokalSystemStart), 1);
  EXPECT_EQ(bundle.Count(BundleStatusLokalSystemDone), 1);
  const VxPoint* origin = coo.Find(9);
  const VxPoint* axis = coo.Find(10);
  const VxPoint* plane = coo.Find(11);
  EXPECT_NEAR(origin->X, 10, 1e-9);
  EXPECT_NEAR(origin->Y, 20, 1e-9);
  EXPECT_NEAR(origin->Z, 30, 1e-9);
  EXPECT_NEAR(axis->X - 10, base, 1e-9);  // scale 1
  EXPECT_NEAR(axis->Y, 20, 1e-9);
  EXPECT_NEAR(axis->Z, 30, 1e-9);
  EXPECT_NEAR(plane->Z, 30, 1e-9);
  EXPECT_EQ(origin->GetControlFlags(), 7);
  EXPECT_EQ(axis->GetControlFlags(), 6);
  EXPECT_EQ(plane->GetControlFlags(), 4);
  // Every working point projects into every working photo where its
  // observation lies (the same transformation on both).
  for (const VxPoint* o = bundle.GetBundleImoList().First(); o; o = o->Next()) {
    VxPoint projected(*coo.Find(o->GetId()));
    ASSERT_TRUE(o->OwnerPhoto->ConvertBiko(&projected, ObjectToCorrBiko));
    EXPECT_NEAR(projected.X, o->X, 0.005) << o->GetId();
    EXPECT_NEAR(projected.Y, o->Y, 0.005) << o->GetId();
  }

  // Definition points that coincide: false, nothing changed.
  system.m_nSecondId = 9;
  const double before = coo.Find(12)->X;
  EXPECT_FALSE(bundle.CalcLokalSystem());
  EXPECT_EQ(coo.Find(12)->X, before);
  EXPECT_EQ(bundle.Count(BundleStatusLokalSystemDone), 1);
}

}  // namespace
}  // namespace orient_test
