// The working project of an automatic orientation and the transfer of its
// result into the user's project.

#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxDiagDir.h"
#include "core/model/VxPhoto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using autoorient_test::FeatureWorld;

namespace {

// A set drops order and repeats, so an id stored twice in a list goes unnoticed here. Where that
// matters, a test has to check the list's Count as well.
std::set<unsigned int> IdsOf(const VxPointList* list) {
  std::set<unsigned int> ids;
  for (const VxPoint* p = list->First(); p; p = p->Next()) ids.insert(p->GetId());
  return ids;
}

class OrientAutoBaseTest : public ::testing::Test {
 protected:
  OrientAutoBaseTest() : world(orient_test::Facade(6, 40, 5), folder.dir), handle(&world.Project()) {}
  VxProject& User() { return world.Project(); }

  // The order of these members matters. The world is built in folder.dir and the handle takes the
  // address of the world's project, so each must be declared after what it uses. Destruction runs
  // backwards, and the folder goes last.
  projecttest::TempFolder folder;
  FeatureWorld world;
  VxVirtualProject handle;
};

TEST_F(OrientAutoBaseTest, WorkingFileNamesAndFolder) {
  // Making the working project must not move the process to another folder; the path is compared
  // again after the later SetMeasure calls.
  const std::filesystem::path before = std::filesystem::current_path();
  User().SetProjectFilename(folder.Path("Bridge.pro").c_str());
  VxOrientAuto orient(&handle);
  EXPECT_EQ(orient.GetWorkingProject().GetProjectFilename(), String(folder.Path("Bridge_auto.pro").c_str()));
  EXPECT_EQ(orient.GetWorkingFolder(), folder.dir);
  EXPECT_EQ(std::filesystem::current_path(), before);

  // SetMeasure makes the working project, and so does the constructor when it gets a handle.
  // Starting from null leaves room to set the flag first, so that it can affect the file name and
  // the choice of photos.
  VxOrientAuto withImos(nullptr);
  withImos.m_bUseExistingImos = true;
  withImos.SetMeasure(&handle);
  EXPECT_EQ(withImos.GetWorkingProject().GetProjectFilename(), String(folder.Path("Bridge_autoImo.pro").c_str()));

  // An unsaved project takes the first photo's name, the whole stored name compared.
  User().SetProjectFilename("Vexametric.pro");
  orient.SetMeasure(&handle);
  const std::string first = (std::filesystem::path(folder.dir) / "img_1_auto.pro").string();
  EXPECT_EQ(orient.GetWorkingProject().GetProjectFilename(), String(first.c_str()));
  // This name merely begins like the one of an unsaved project, so it counts as saved. Only the
  // last extension is replaced: "Vexametric.pro.old" becomes "Vexametric.pro" plus "_auto.pro".
  User().SetProjectFilename(folder.Path("Vexametric.pro.old").c_str());
  orient.SetMeasure(&handle);
  EXPECT_EQ(orient.GetWorkingProject().GetProjectFilename(), String(folder.Path("Vexametric.pro_auto.pro").c_str()));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(OrientAutoBaseTest, UnsavedProjectWithoutPhotosGoesToTheDiagnosticsFolder) {
  projecttest::TempFolder diag;
  ::setenv("VEXA_DIAG_DIR", diag.dir.c_str(), 1);
  VxProject empty;
  VxVirtualProject emptyHandle(&empty);
  // The folder is settled while the constructor runs, so the variable has to be set before this
  // line and can be removed right after it, before any check could end the test early.
  VxOrientAuto orient(&emptyHandle);
  ::unsetenv("VEXA_DIAG_DIR");
  EXPECT_EQ(orient.GetWorkingProject().GetProjectFilename(), String(diag.Path("OrientTemp_auto.pro").c_str()));
  EXPECT_EQ(orient.GetWorkingFolder(), diag.dir);
}

TEST_F(OrientAutoBaseTest, WorkingPhotosAreCopiesWithoutResults) {
  // The flag takes photo 2 out of the working project, leaving 5 of 6. Photo 3 stays although it
  // has no measurements, because existing ones are not used in this run.
  User().FindPhoto(2)->SetActiveFlag(1);
  User().FindPhoto(3)->DestroyImo();  // 0 measurements
  VxOrientAuto orient(&handle);
  VxProject& working = orient.GetWorkingProject();
  EXPECT_EQ(working.GetPhotoList()->Count(), 5);
  EXPECT_EQ(working.FindPhoto(2), nullptr);
  for (VxPhoto* p = working.FirstPhoto(); p; p = p->Next()) {
    EXPECT_TRUE(p->GetImoList()->IsEmpty());
    EXPECT_FALSE(p->HasAOR());
    EXPECT_TRUE(VxOrientAutoBase::IsUsablePhoto(p, true));
  }
  EXPECT_EQ(orient.CountUsablePhotos(), 5);
  EXPECT_EQ(orient.m_StartId, 10000u);

  // Existing measurements: 4 are not enough, 5 are.
  VxPointList* imos4 = User().FindPhoto(4)->GetImoList();
  while (imos4->Count() > 4) delete imos4->SubtractLast();
  VxPointList* imos5 = User().FindPhoto(5)->GetImoList();
  while (imos5->Count() > 5) delete imos5->SubtractLast();
  VxOrientAuto withImos(nullptr);
  withImos.m_bUseExistingImos = true;
  // The start id is read from the user's settings during SetMeasure, so it has to be changed
  // before that call. The first run showed 10000 without such a change.
  User().GetProjectSettings().m_nAutoOrientStartId = 20000;
  withImos.SetMeasure(&handle);
  EXPECT_EQ(withImos.m_StartId, 20000u);
  EXPECT_EQ(withImos.GetWorkingProject().FindPhoto(4), nullptr);
  ASSERT_NE(withImos.GetWorkingProject().FindPhoto(5), nullptr);
  // With existing measurements in use they come along with the photo copy; in the first run the
  // copies had none.
  EXPECT_EQ(withImos.GetWorkingProject().FindPhoto(5)->GetImoList()->Count(), 5);
}

TEST_F(OrientAutoBaseTest, TurnedPhotoCopyGoesBackToRotationZero) {
  VxPhoto* user = User().FindPhoto(1);
  user->SetRotation(1);
  user->SetDigPictRot(1);
  VxOrientAuto orient(&handle);
  const VxPhoto* copy = orient.GetWorkingProject().FindPhoto(1);
  EXPECT_EQ(copy->GetRotation(), 0);
  EXPECT_EQ(copy->GetDigPictRot(), 0);
  // The pre-transformed frame stays: a point of the image keeps its image
  // coordinates, so measurements of the copy go back unchanged.
  const VxRegion& a = user->GetDigiRegion();
  const VxRegion& b = copy->GetDigiRegion();
  // A quarter turn swaps the sides of the frame: the width of the turned user photo is the height
  // of the copy, and the other way round.
  EXPECT_NEAR(a.Right() - a.Left(), b.Top() - b.Bottom(), 1e-9);
  EXPECT_NEAR(a.Top() - a.Bottom(), b.Right() - b.Left(), 1e-9);
}

TEST_F(OrientAutoBaseTest, TransferKeepsControlAndManualPoints) {
  // The user's control point 5 and manual measurement 7 in photo 1.
  VxPoint control(5, 1, 2, 3, 0);
  // The control flags are what saves point 5. Point 6 has none and is gone after the transfer,
  // replaced by the computed point 10000.
  control.ControlFlags = 7;
  User().GetCooList()->Destroy();
  User().GetCooList()->Add(control);
  User().GetCooList()->Add(VxPoint(6, 0, 0, 0, 0));
  // Clearing the measurements first leaves 7 as the user's only one, so the counts below can be
  // worked out by hand.
  for (VxPhoto* p = User().FirstPhoto(); p; p = p->Next()) p->DestroyImo();
  User().FindPhoto(1)->AddImo(VxPoint(7, 0.1, 0.2, 0, 0), NoBikoConversion);

  VxOrientAuto orient(&handle);
  VxProject& working = orient.GetWorkingProject();
  working.FindPhoto(1)->AddImoFast(VxPoint(10000, 1, 1, 0, 0), NoBikoConversion);
  working.FindPhoto(2)->AddImoFast(VxPoint(10000, 2, 2, 0, 0), NoBikoConversion);
  working.FindPhoto(2)->SetHasAOR(true);
  working.FindPhoto(2)->SetPosAOR(1, 2, 3);
  working.GetCooList()->Add(VxPoint(10000, 4, 5, 6, 0));
  working.GetAutoOrientRelorPair().Add(VxIdPair(1, 2));
  orient.FinishResultIntoProject();

  EXPECT_EQ(IdsOf(User().GetCooList()), (std::set<unsigned int>{5, 10000}));
  EXPECT_EQ(IdsOf(User().FindPhoto(1)->GetImoList()), (std::set<unsigned int>{7, 10000}));
  EXPECT_TRUE(User().FindPhoto(2)->HasAOR());
  EXPECT_EQ(User().GetAutoOrientRelorPair().Size(), 1);
  // The three are the user's 7 in photo 1 and the new 10000 in photos 1 and 2.
  EXPECT_EQ(User().GetImoList()->Count(), 3);
  EXPECT_EQ(User().GetProjectSettings().m_nAutoOrientStartId, 10000);
  // The user's only measurement id, 7, does not clash with 10000, so the new ids go over
  // unchanged.
  EXPECT_EQ(orient.GetTransferIdOffset(), 0u);
}

TEST_F(OrientAutoBaseTest, SecondTransferMovesCollidingTieIds) {
  for (VxPhoto* p = User().FirstPhoto(); p; p = p->Next()) p->DestroyImo();
  User().GetCooList()->Destroy();
  // A first run's result: tie points 10000 and 10001 in photos 1 and 2.
  for (unsigned int photo : {1u, 2u})
    for (unsigned int id : {10000u, 10001u})
      User().FindPhoto(photo)->AddImo(VxPoint(id, 0.5 * id, 0, 0, 0), NoBikoConversion);
  VxOrientAuto orient(&handle);
  VxProject& working = orient.GetWorkingProject();
  working.FindPhoto(2)->AddImoFast(VxPoint(10000, 1, 1, 0, 0), NoBikoConversion);
  working.FindPhoto(3)->AddImoFast(VxPoint(10000, 2, 2, 0, 0), NoBikoConversion);
  working.FindPhoto(3)->AddImoFast(VxPoint(17, 2, 2, 0, 0), NoBikoConversion);  // a target number stays
  working.GetCooList()->Add(VxPoint(10000, 4, 5, 6, 0));
  orient.FinishResultIntoProject();

  // The user already has 10000 and 10001, so the new 10000 moves by 2 to 10002, the first id above
  // them. The same offset goes to measurements and object points, which keeps them joined. Id 17
  // lies below the start id and is not moved.
  EXPECT_EQ(orient.GetTransferIdOffset(), 2u);
  EXPECT_EQ(IdsOf(User().FindPhoto(2)->GetImoList()), (std::set<unsigned int>{10000, 10001, 10002}));
  EXPECT_EQ(IdsOf(User().FindPhoto(3)->GetImoList()), (std::set<unsigned int>{17, 10002}));
  EXPECT_EQ(IdsOf(User().GetCooList()), (std::set<unsigned int>{10002}));
}

TEST_F(OrientAutoBaseTest, WorkingFilesDeletedWhenMostPhotosWereOriented) {
  // The limit lies between these two: with 8 of 10 photos oriented the working files go, with 7 of
  // 10 they stay.
  for (const int oriented : {8, 7}) {
    // The transfer changes the user's project, so each pass needs a world of its own.
    FeatureWorld ten(orient_test::Facade(10, 30, 2), folder.dir);
    ten.Project().SetProjectFilename(folder.Path("Job.pro").c_str());
    VxVirtualProject tenHandle(&ten.Project());
    VxOrientAuto orient(&tenHandle);
    VxProject& working = orient.GetWorkingProject();
    int n = 0;
    // The counter marks the first 8 or 7 photos as oriented and expressly clears the flag on the
    // others.
    for (VxPhoto* p = working.FirstPhoto(); p; p = p->Next()) p->SetHasAOR(n++ < oriented);
    working.GetCooList()->Add(VxPoint(10000, 0, 0, 0, 0));
    for (const char* name : {"Job_auto.pro", "Job_auto.coo", "Job_auto.coo2"}) folder.Make(name);
    orient.FinishResultIntoProject();
    for (const char* name : {"Job_auto.pro", "Job_auto.coo", "Job_auto.coo2"})
      EXPECT_EQ(std::filesystem::exists(folder.Path(name)), oriented == 7) << name << " " << oriented;
  }
}

TEST_F(OrientAutoBaseTest, ClearUserProjectResults) {
  VxBundleAOB aob;
  aob.Point1 = 3;
  aob.Point2 = 4;
  aob.SetActive(true);
  User().GetAobList()->Add(aob);
  User().GetLokalSystem().m_nOriginId = 5;
  User().FindPhoto(1)->SetHasAOR(true);
  VxOrientAuto orient(&handle);
  orient.ClearUserProjectResults();
  EXPECT_TRUE(User().GetCooList()->IsEmpty());
  EXPECT_TRUE(User().GetImoList()->IsEmpty());
  for (VxPhoto* p = User().FirstPhoto(); p; p = p->Next()) {
    EXPECT_FALSE(p->HasAOR());
    EXPECT_TRUE(p->GetImoList()->IsEmpty());
  }
  EXPECT_EQ(User().GetLokalSystem().m_nOriginId, 0u);
  // The entry itself stays in the list; its point ids are set to zero and it is switched off.
  const VxBundleAOB* cleared = User().GetAobList()->First();
  EXPECT_EQ(cleared->Point1, 0u);
  EXPECT_EQ(cleared->Point2, 0u);
  EXPECT_FALSE(cleared->IsActive());

  VxOrientAuto none(nullptr);
  none.ClearUserProjectResults();  // no measuring object: nothing
  none.FinishResultIntoProject();
}

TEST(OrientKorrelResultQueue, FirstInFirstOut) {
  VxThreadSaveQueue<VxOrientKorrelResult> queue;
  queue.Push({3, 0.5, 0});
  queue.Push({0, 0.0, 5});
  // The copy is taken before the first Pop, so its size of 2 at the end shows that the queues do
  // not share their elements.
  VxThreadSaveQueue<VxOrientKorrelResult> copy(queue);
  EXPECT_EQ(queue.Pop().m_NbrImos, 3);
  EXPECT_EQ(queue.Pop().m_Status, 5);
  EXPECT_EQ(queue.Size(), 0u);
  EXPECT_EQ(copy.Size(), 2u);
}

}  // namespace
