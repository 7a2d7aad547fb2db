// Freeing memory of the user's project before a large automatic orientation.

#include "compute/autoorient/VxAutoOrientMessages.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxAttribute.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests give a user project 201 photos, free attributes either by calling ClearMemory directly
// or inside DoOrient, and then inspect that same project to see what went and what stayed. The
// orientation reaches the user's photos through a VxVirtualProject handle, so its freeing shows up
// in the user project. The names listed here must be gone from each photo afterwards; Exif is not
// among them because it has to survive.
const char* const kFreed[] = {"image", "HOUGH", "thumbnail", "bigthumbnail"};

TEST(OrientAutoMemory, ClearMemoryKeepsMeasurementsPointsAndExif) {
  constexpr int kPhotos = 201;
  VxProject user;
  for (unsigned int id = 1; id <= static_cast<unsigned int>(kPhotos); ++id) {
    VxPhoto* photo = user.AddPhoto(VxPhoto(id, String(("img_" + std::to_string(id) + ".jpg").c_str())));
    photo->GetMeasureList()->Add(new VxPoint(1, 5.0, 6.0));
    for (const char* name : kFreed) photo->AddAttribute(new VxAttribute(String(name)));
    photo->AddAttribute(new VxAttribute(String("Exif")));
    // The two number ranges overlap: photo 1 measures points 101 and 201, photo 101 measures 201
    // and 301, so some points are seen in two photos.
    for (const unsigned int point : {100 + id, 200 + id}) {
      VxPoint imo(point, 1.0, 2.0);
      // The project list mixes the measurements of all photos, so the photo id must be set before
      // the copy goes in; it ties the measurement to its photo in CopyImoToPhoto.
      imo.SetPhotoId(id);
      user.GetImoList()->Add(new VxPoint(imo));
    }
    user.GetCooList()->Add(new VxPoint(100 + id, id * 1.0, 0.0, 0.0));
  }
  user.CopyImoToPhoto(true);
  // Without this check a failed distribution to the photos would later look like measurements lost
  // by ClearMemory.
  ASSERT_EQ(user.FirstPhoto()->GetImoList()->Count(), 2);
  VxVirtualProject handle(&user);
  VxOrientAuto orient(&handle);
  orient.ClearMemory();

  EXPECT_TRUE(orient.m_bMemoryCleared);
  EXPECT_EQ(user.GetImoList()->Count(), 2 * kPhotos);
  EXPECT_EQ(user.GetCooList()->Count(), kPhotos);
  int photos = 0;
  for (VxPhoto* photo = user.FirstPhoto(); photo; photo = photo->Next(), ++photos) {
    SCOPED_TRACE(photo->GetId());
    EXPECT_EQ(photo->GetImoList()->Count(), 2);
    EXPECT_EQ(photo->GetMeasureList()->Count(), 1);
    for (const char* name : kFreed) EXPECT_EQ(photo->FindAttribute(String(name)), nullptr) << name;
    EXPECT_NE(photo->FindAttribute(String("Exif")), nullptr);
  }
  // The checks in the loop run once per photo found, so a shortened photo list would pass them
  // unnoticed; this count rules that out.
  EXPECT_EQ(photos, kPhotos);
}

TEST(OrientAutoMemory, LargeOrientationFreesTheUserImagesAndRestoresThemAtItsEnd) {
  // 201 digital photos without a camera: the orientation frees the user's
  // image attributes first, then finds no pair.
  constexpr int kPhotos = 201;
  // The pair caches go beside the photos: into the temporary folder.
  projecttest::TempFolder folder;
  VxProject user;
  for (unsigned int id = 1; id <= static_cast<unsigned int>(kPhotos); ++id) {
    const std::string name = folder.dir + "/img_" + std::to_string(id) + ".jpg";
    VxPhoto* photo = user.AddPhoto(VxPhoto(id, String(name.c_str())));
    photo->SetPhototype(Digital);
    photo->SetActiveFlag(0);
    photo->AddAttribute(new VxAttribute(String("thumbnail")));
    VxPoint imo(100 + id, 1.0, 2.0);
    imo.SetPhotoId(id);
    user.GetImoList()->Add(new VxPoint(imo));
    user.GetCooList()->Add(new VxPoint(100 + id, id * 1.0, 0.0, 0.0));
  }
  user.CopyImoToPhoto(true);
  VxVirtualProject handle(&user);
  VxAutoMeasureComm comm;
  autoorient_test::RecordingTarget target;
  // Messages sent through the comm object end up in the recorder, which is how the test can count
  // kNoPairs after the run.
  comm.SetHWnd(&target);
  VxOrientAuto orient;
  orient.SetComm(&comm);
  orient.SetMeasure(&handle);
  // SetMeasure has to come first: it fills the working project from the handle, and the run works
  // on those 201 photos.
  ASSERT_EQ(orient.GetWorkingProject().GetPhotoList()->Count(), kPhotos);
  int restored = 0;
  // The hook only counts its calls and reloads nothing. It holds a reference to the counter, which
  // therefore has to outlive the run.
  orient.SetRestoreMemoryHook([&restored] { ++restored; });
  orient.DoOrient();

  EXPECT_TRUE(orient.m_bMemoryCleared);
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(orient.EndedWithoutPairs());
  EXPECT_EQ(target.Count(VxAutoOrientMsg::kNoPairs), 1);
  EXPECT_EQ(user.GetCooList()->Count(), kPhotos);
  for (VxPhoto* photo = user.FirstPhoto(); photo; photo = photo->Next()) {
    EXPECT_EQ(photo->GetImoList()->Count(), 1);
    // The attribute is still missing although the hook has run, because bringing images back is
    // the hook's job and this one merely counts.
    EXPECT_EQ(photo->FindAttribute(String("thumbnail")), nullptr);
  }
}

// A GUI frees the memory on its own thread before the run (its windows
// draw those attributes); the orientation then does not free it again, and
// what the GUI loaded meanwhile stays.
TEST(OrientAutoMemory, MemoryFreedBeforeTheRunIsNotFreedAgain) {
  constexpr int kPhotos = 201;
  projecttest::TempFolder folder;
  VxProject user;
  for (unsigned int id = 1; id <= static_cast<unsigned int>(kPhotos); ++id) {
    const std::string name = folder.dir + "/img_" + std::to_string(id) + ".jpg";
    VxPhoto* photo = user.AddPhoto(VxPhoto(id, String(name.c_str())));
    photo->SetPhototype(Digital);
    photo->SetActiveFlag(0);
    photo->AddAttribute(new VxAttribute(String("thumbnail")));
  }
  VxVirtualProject handle(&user);
  VxAutoMeasureComm comm;
  autoorient_test::RecordingTarget target;
  comm.SetHWnd(&target);
  VxOrientAuto orient;
  orient.SetComm(&comm);
  orient.SetMeasure(&handle);
  int restored = 0;
  orient.SetRestoreMemoryHook([&restored] { ++restored; });
  orient.ClearMemory();
  // Proves that the early call freed the attribute, so the one found after the run can only be the
  // one added next.
  ASSERT_EQ(user.FirstPhoto()->FindAttribute(String("thumbnail")), nullptr);
  // Stands for what a GUI loads between freeing and the run. Had DoOrient freed the memory a
  // second time, this attribute would be gone at the end.
  user.FirstPhoto()->AddAttribute(new VxAttribute(String("thumbnail")));
  orient.DoOrient();
  EXPECT_NE(user.FirstPhoto()->FindAttribute(String("thumbnail")), nullptr);
  // The restore hook is still due once at the end of the run, even though the freeing took place
  // before DoOrient.
  EXPECT_EQ(restored, 1);
}

}  // namespace
