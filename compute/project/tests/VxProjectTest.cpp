// The project model: defaults, copies, recycle bin, plain operations.

#include <gtest/gtest.h>

#include <filesystem>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"

using namespace projecttest;

namespace {

// Builds small projects in memory, runs one operation at a time and checks the lists, the dirty
// flag and the notifications it leaves behind. Link calls are collected by CallRecorder, while an
// EventCounter registered on a list counts its change events. Both kinds of listener live on the
// stack, and the observers are taken off their list before they go out of scope. Where a test
// checks the dirty flag more than once, SetDirty(false) separates the steps, so moving a statement
// can change what a later check proves.
const char kCameraFile[] = "CAMERA { ID 8 C 20 }\n";
const char kReseauFile[] =
    "\"Digicam\"\n{ -30 -30 30 30 }\n{ 5 -30 30 -26 }\n"
    "{ 11 -20 20 0 }\n{ 12 20 20 0 }\n{ 13 -20 -20 0 }\n{ 14 20 -20 0 }\n";

// Records the addresses a link handler was called with.
struct CallRecorder : LinkHdl {
  // Holds the arguments in call order. They may point to a project that is already destroyed, so
  // the tests compare them and do not dereference them.
  std::vector<void*> calls;
  int LnkHdlCall(void* arg) {
    calls.push_back(arg);
    return 1;
  }
};

// A project with a little of everything.
void Fill(VxProject& p) {
  // The third argument makes the photo oriented; without it the photo has no orientation.
  p.GetPhotoList()->Add(NewPhoto(1, "img/a.jpg", true));
  p.GetPhotoList()->Add(NewPhoto(2, "img/b.jpg"));
  // This point goes into the photo's own list, separate from the project's list filled next. The
  // copy test uses it to see that the source photo keeps its measurements.
  p.GetPhotoList()->First()->GetImoList()->Add(NewImo(1, 101));
  p.GetImoList()->Add(NewImo(1, 101));
  p.GetImoList()->Add(NewImo(2, 102));
  p.GetCooList()->Add(new VxPoint(101, 1, 2, 3, 7));
  p.GetCooList()->Add(new VxPoint(102, 4, 5, 6));
  p.GetCameraList()->Add(new VxCamera(4, 35, 0, 0, 0, 0, 0, "cam"));
  p.GetReseauPathList()->AddStr("/data/res");
  p.GetSpheronList()->Add(new VxSpheron());
  p.GetMeshContainer().GetList().Add(new VxMesh());
  p.GetAutoOrientPhotoGrid().CreateGrid(2, 1);
  p.GetAutoOrientPhotoGrid().Set(1, 0, 2);
  p.GetBundleIdTable().Add(1);
  p.GetAutoOrientRelorPair().Add(VxIdPair(1, 2));
  p.GetInstrumentSerialNumbers().insert(1234);
  p.SetInstrumentName("TS60 #1234");
  // Unit, iteration count and file name all differ from the defaults of a new project, so a copy
  // that skipped one of them would be noticed.
  p.SetUnit(VxUnitFoot);
  p.GetProjectSettings().m_nBundleIterat = 9;
  p.SetProjectFilename("/projects/site.pro");
}

}  // namespace

TEST(VxProject, NewProjectDefaults) {
  VxProject p;
  EXPECT_EQ(std::string(p.GetProjectFilename().chars()), "Vexametric.pro");
  EXPECT_EQ(p.GetUnit(), VxUnitMeter);
  EXPECT_EQ(p.GetAccuracyUnit(), VxUnitMillimeter);
  EXPECT_FALSE(p.IsDirty());
  EXPECT_EQ(p.GetAobList()->Count(), VxBundleAOBList::kDefaultRows);
  EXPECT_EQ(p.GetProjectSettings().m_nBundleIterat, 15);
  EXPECT_TRUE(p.GetPhotoList()->IsEmpty());
  EXPECT_TRUE(p.GetCameraList()->IsEmpty());
  EXPECT_TRUE(p.GetReseaufileList()->IsEmpty());
  EXPECT_FALSE(p.GetAutoOrientPhotoGrid().IsSet());
  EXPECT_FALSE(p.IsRedoReseauMeasurement());
  EXPECT_FALSE(p.IsLeivaZoriDBX());
  EXPECT_EQ(GetProjectUnit(&p), VxUnitMeter);
  // A null project is accepted and answers with metres.
  EXPECT_EQ(GetProjectUnit(nullptr), VxUnitMeter);
}

TEST(VxProject, NewProjectReadsTheDefaultFilesWhenTheyExist) {
  TempFolder dir;
  const std::string reseau = dir.Make("Digicam.res", kReseauFile);
  const std::string camera = dir.Make("vx10Lumo.cam", kCameraFile);

  // The default paths are read while a project is constructed, so they must be set before it.
  SetDefaultFiles(reseau, camera);
  VxProject withFiles;
  SetDefaultFiles(dir.Path("missing.res"), dir.Path("missing.cam"));
  VxProject missingFiles;
  // The paths outlive this test. Without the reset, projects built later in the same process would
  // look for files in the deleted temporary folder.
  SetDefaultFiles("", "");

  ASSERT_EQ(withFiles.GetReseaufileList()->Count(), 1);
  EXPECT_EQ(std::string(withFiles.FirstReseaufile()->GetName().chars()), "Digicam.res");
  ASSERT_EQ(withFiles.GetCameraList()->Count(), 1);
  EXPECT_EQ(withFiles.FirstCamera()->GetId(), 8u);
  EXPECT_TRUE(missingFiles.GetReseaufileList()->IsEmpty());
  EXPECT_TRUE(missingFiles.GetCameraList()->IsEmpty());
}

TEST(VxProject, ReadCameraFileReplacesTheCameras) {
  TempFolder dir;
  const std::string camera = dir.Make("c.cam", kCameraFile);
  VxProject p;
  // The old camera shows that reading replaces the list: appending would leave two cameras and
  // keep number 1 in front.
  p.GetCameraList()->Add(new VxCamera(1, 35, 0, 0, 0, 0, 0, "old"));
  EXPECT_EQ(p.ReadCameraFile(camera.c_str()), 1);
  ASSERT_EQ(p.GetCameraList()->Count(), 1);
  EXPECT_EQ(p.FirstCamera()->GetId(), 8u);
}

// The copy is destroyed first and the source afterwards, so an object owned by both would show up
// as damaged source data or as a double delete.
TEST(VxProject, DeepCopyOutlivesAndSurvivesTheOther) {
  CallRecorder dirty;
  CallRecorder destroyed;
  auto source = std::make_unique<VxProject>();
  Fill(*source);
  source->SetDirtyLink(Link(&dirty, &CallRecorder::LnkHdlCall));
  source->AddProjectDestroyedLink(&destroyed, Link(&destroyed, &CallRecorder::LnkHdlCall));

  auto copy = std::make_unique<VxProject>(*source);
  ASSERT_EQ(copy->GetPhotoList()->Count(), 2);
  // Equal counts with different addresses show that the elements were duplicated and not shared.
  EXPECT_NE(copy->FirstPhoto(), source->FirstPhoto());
  EXPECT_EQ(copy->GetCooList()->Count(), 2);
  EXPECT_NE(copy->GetCooList()->First(), source->GetCooList()->First());
  EXPECT_EQ(copy->GetImoList()->Count(), 2);
  EXPECT_EQ(copy->GetCameraList()->Count(), 1);
  EXPECT_EQ(copy->GetReseauPathList()->Count(), 1);
  EXPECT_EQ(copy->GetSpheronList()->Count(), 1);
  EXPECT_EQ(copy->GetMeshContainer().Count(), 1);
  EXPECT_EQ(copy->GetAutoOrientPhotoGrid().Get(1, 0), 2u);
  EXPECT_EQ(copy->GetBundleIdTable().Size(), 1);
  EXPECT_EQ(copy->GetAutoOrientRelorPair().Size(), 1);
  EXPECT_EQ(copy->GetInstrumentSerialNumbers().count(1234), 1u);
  EXPECT_EQ(std::string(copy->GetInstrumentName().chars()), "TS60 #1234");
  EXPECT_EQ(copy->GetUnit(), VxUnitFoot);
  EXPECT_EQ(copy->GetProjectSettings().m_nBundleIterat, 9);
  EXPECT_EQ(copy->GetProjectFilename(), source->GetProjectFilename());
  // The dirty link comes along, the destroyed links do not.
  EXPECT_EQ(copy->CountProjectDestroyedLinks(), 0);
  copy->SetDirty(true);
  ASSERT_EQ(dirty.calls.size(), 1u);
  // The copied link reports the project it was called on, so the argument is the copy and not the
  // source it came from.
  EXPECT_EQ(dirty.calls[0], copy.get());

  copy.reset();
  // The copy took over no destroyed links, so its end must stay unreported to the listeners of the
  // source.
  EXPECT_TRUE(destroyed.calls.empty());
  EXPECT_EQ(source->GetPhotoList()->Count(), 2);
  EXPECT_EQ(source->FirstPhoto()->CountImo(), 1);
  EXPECT_EQ(source->GetCooList()->Count(), 2);
  EXPECT_EQ(source->GetCameraList()->Count(), 1);

  // The address is saved for the comparison below, because reset() leaves the smart pointer null.
  VxProject* address = source.get();
  source.reset();
  ASSERT_EQ(destroyed.calls.size(), 1u);
  EXPECT_EQ(destroyed.calls[0], address);
}

TEST(VxProject, AssignmentCopiesContentAndKeepsTheTargetsDestroyedLinks) {
  CallRecorder destroyed;
  VxProject source;
  Fill(source);
  {
    VxProject target;
    // Point 900 must be gone after the assignment: the lists are replaced, not extended.
    target.GetCooList()->Add(new VxPoint(900));
    target.AddProjectDestroyedLink(&destroyed, Link(&destroyed, &CallRecorder::LnkHdlCall));
    target = source;
    EXPECT_EQ(Ids(*target.GetCooList()), "101 102");
    EXPECT_EQ(target.GetPhotoList()->Count(), 2);
    EXPECT_EQ(target.GetUnit(), VxUnitFoot);
    EXPECT_EQ(target.CountProjectDestroyedLinks(), 1);
    // Self-assignment must not clear the lists before copying from them.
    target = target;
    EXPECT_EQ(target.GetPhotoList()->Count(), 2);
  }
  // The target ended with the block. One call means that its link survived both assignments and
  // was not doubled.
  EXPECT_EQ(destroyed.calls.size(), 1u);
  EXPECT_EQ(source.GetPhotoList()->Count(), 2);
}

TEST(VxProject, DestroyedLinksAreOnePerOwner) {
  CallRecorder a, b;
  auto p = std::make_unique<VxProject>();
  p->AddProjectDestroyedLink(&a, Link(&a, &CallRecorder::LnkHdlCall));
  // The owner is the key, so adding a second link for the same owner does not raise the count and
  // causes no second call on destruction. Removing an owner twice is harmless.
  p->AddProjectDestroyedLink(&a, Link(&a, &CallRecorder::LnkHdlCall));
  p->AddProjectDestroyedLink(&b, Link(&b, &CallRecorder::LnkHdlCall));
  EXPECT_EQ(p->CountProjectDestroyedLinks(), 2);
  p->RemoveProjectDestroyedLink(&b);
  p->RemoveProjectDestroyedLink(&b);
  EXPECT_FALSE(p->HasProjectDestroyedLink(&b));
  p.reset();
  EXPECT_EQ(a.calls.size(), 1u);
  EXPECT_TRUE(b.calls.empty());
}

TEST(VxProject, RecycleAndRestore) {
  VxProject p;
  p.GetPhotoList()->Add(NewPhoto(1, "a.jpg"));
  p.GetPhotoList()->Add(NewPhoto(2, "b.jpg"));

  p.DeletePhoto(p.FindPhoto(2), false);
  EXPECT_EQ(p.FindPhoto(2), nullptr);
  ASSERT_NE(p.FirstRecyclePhoto(), nullptr);
  EXPECT_EQ(p.FirstRecyclePhoto()->GetId(), 2u);
  EXPECT_TRUE(p.IsDirty());

  p.SetDirty(false);
  // The pointer is kept to show that restoring moves the photo between the lists without copying
  // it. Restoring does not mark the project dirty, and it returns false once the bin no longer
  // holds that id.
  VxPhoto* recycled = p.FirstRecyclePhoto();
  EXPECT_TRUE(p.RestoreRecyclePhoto(2));
  EXPECT_EQ(p.FindPhoto(2), recycled);  // the same object moves back
  EXPECT_EQ(p.FirstRecyclePhoto(), nullptr);
  EXPECT_FALSE(p.IsDirty());
  EXPECT_FALSE(p.RestoreRecyclePhoto(2));

  // By id, and a null photo still marks the project dirty.
  p.DeletePhoto(1u, true);
  // Photo 2 was restored before, so only photo 1 is in the bin.
  EXPECT_EQ(p.GetRecyclePhotoList()->Count(), 1);
  p.SetDirty(false);
  p.DeletePhoto(static_cast<VxPhoto*>(nullptr), false);
  EXPECT_TRUE(p.IsDirty());
  // A photo that is not in the photo list is left alone.
  p.DeletePhoto(p.FirstRecyclePhoto(), false);
  // The photo already lay in the bin; the call must neither add it again nor destroy it.
  EXPECT_EQ(p.GetRecyclePhotoList()->Count(), 1);

  p.GetRecycleImoList()->Add(new VxPoint(5));
  p.GetRecycleCooList()->Add(new VxPoint(6));
  // Empties the three bins together: photos, image points and object points.
  p.EmptyRecycle();
  EXPECT_EQ(p.FirstRecyclePhoto(), nullptr);
  EXPECT_EQ(p.FirstRecycleImo(), nullptr);
  EXPECT_EQ(p.FirstRecycleCoo(), nullptr);
}

TEST(VxProject, DeletePhotoByDescriptorLeavesNoRecycleCopy) {
  VxProject p;
  p.GetPhotoList()->Add(NewPhoto(3, "c.jpg"));
  VxPhotoDesc none;
  // A descriptor that names no photo leaves the dirty flag alone, unlike the null photo pointer,
  // which sets it.
  p.DeletePhoto(none);
  EXPECT_FALSE(p.IsDirty());
  EXPECT_EQ(p.GetPhotoList()->Count(), 1);

  VxPhotoDesc desc(p.FindPhoto(3));
  p.DeletePhoto(desc);
  EXPECT_TRUE(p.GetPhotoList()->IsEmpty());
  // Deleting by descriptor is final: the photo does not pass through the bin and cannot be
  // restored.
  EXPECT_TRUE(p.GetRecyclePhotoList()->IsEmpty());
  EXPECT_TRUE(p.IsDirty());
}

TEST(VxProject, SubtractAndFind) {
  VxProject p;
  p.GetPhotoList()->Add(NewPhoto(1, "a.jpg"));
  p.GetPhotoList()->Add(NewPhoto(2, "b.jpg"));
  p.FindPhoto(2)->GetImoList()->Add(NewImo(2, 7));
  EXPECT_EQ(p.FindPhotoImo(2, 7)->GetId(), 7u);
  // Null is returned both when the photo lacks the point and when the photo itself does not exist.
  EXPECT_EQ(p.FindPhotoImo(2, 8), nullptr);
  EXPECT_EQ(p.FindPhotoImo(9, 7), nullptr);
  VxPhotoDesc desc;
  desc.PhotoId = 1;
  EXPECT_EQ(p.FindPhoto(desc), p.FirstPhoto());
  EXPECT_TRUE(p.IsValidPhotoPtr(p.FirstPhoto()));

  // Subtracting takes the photo out of the list without destroying it, so the caller must take
  // ownership.
  std::unique_ptr<VxPhoto> taken(p.SubtractPhoto(1u));
  ASSERT_NE(taken, nullptr);
  // The object is still alive here. Validity means being in one of the project's lists, not merely
  // pointing to a living photo.
  EXPECT_FALSE(p.IsValidPhotoPtr(taken.get()));
  EXPECT_EQ(p.SubtractPhoto(1u), nullptr);
  EXPECT_EQ(p.SubtractPhoto(taken.get()), nullptr);
  EXPECT_EQ(p.FirstPhoto(), p.LastPhoto());
}

TEST(VxProject, DeleteAllCoo) {
  struct Case {
    bool keep;
    const char* left;
  } cases[] = {{true, "1 3"}, {false, ""}};
  for (const Case& c : cases) {
    VxProject p;
    // The last argument holds the control flags. With keep set, points 1 and 3 stay because their
    // flags, 7 and 4, are not zero; points 2 and 4 have none and go.
    p.GetCooList()->Add(new VxPoint(1, 0, 0, 0, 7));
    p.GetCooList()->Add(new VxPoint(2));
    p.GetCooList()->Add(new VxPoint(3, 0, 0, 0, 4));
    p.GetCooList()->Add(new VxPoint(4));
    EventCounter events;
    // Registered after the points were added, so the counter sees only the deletion. One event is
    // expected for the whole operation, however many points go.
    p.GetCooList()->AddObserver(&events);
    p.DeleteAllCoo(c.keep);
    EXPECT_EQ(Ids(*p.GetCooList()), c.left) << c.keep;
    EXPECT_EQ(events.total, 1) << c.keep;
    EXPECT_EQ(events.changed, 1) << c.keep;
    EXPECT_TRUE(p.IsDirty()) << c.keep;
    // The counter is destroyed before the project, so the list must not keep its address.
    p.GetCooList()->RemoveObserver(&events);
  }
}

TEST(VxProject, DirtyLinkRunsForTrueAndFalse) {
  CallRecorder rec;
  VxProject p;
  p.SetDirtyLink(Link(&rec, &CallRecorder::LnkHdlCall));
  EXPECT_TRUE(p.SetDirty(true));
  EXPECT_FALSE(p.SetDirty(false));
  // Repeating the same state still calls the link, which makes three calls in all. The return
  // value is the new state.
  EXPECT_FALSE(p.SetDirty(false));
  ASSERT_EQ(rec.calls.size(), 3u);
  EXPECT_EQ(rec.calls[2], &p);
}

TEST(VxProject, GetInfoOfAnEmptyProject) {
  VxProject p;
  VxProjectInfo info;
  EXPECT_TRUE(p.GetInfo(&info));
  EXPECT_EQ(info.m_nDigitalPhotos + info.m_nOtherPhotos + info.m_nExternPhotos + info.m_nOrthoPhotos, 0);
  EXPECT_EQ(info.m_nImo + info.m_nCoo + info.m_nSipPlanes + info.m_nRectifications, 0);
  EXPECT_TRUE(info.m_RayCountHistogram.empty());
  EXPECT_EQ(info.m_nPointClouds, 0);
  EXPECT_EQ(info.m_nScanPoints, 0u);
  // Without scan points the box keeps its empty markers; zeros would look like a real position.
  EXPECT_EQ(info.m_CloudBox.Xmin(), VxBoundingBox3d::kEmptyMin);
  EXPECT_EQ(info.m_CloudBox.Xmax(), VxBoundingBox3d::kEmptyMax);
}

TEST(VxProject, GetInfoOfAFilledProject) {
  VxProject p;
  p.GetPhotoList()->Add(NewPhoto(1, "a.jpg", true));
  p.GetPhotoList()->Add(NewPhoto(2, "b.jpg"));
  VxPhoto* analog = p.GetPhotoList()->Add(new VxPhoto(3));
  analog->SetHasAOR(true);
  // Active flag 2 puts this photo among the extern photos in addition to the other photos, so
  // these counts do not add up to the number of photos.
  analog->SetActiveFlag(2);
  analog->GetVxspList()->Add(new VxVxspTrafo());
  analog->GetVxspList()->Add(new VxVxspTrafo());
  // Rectifications are summed over the photos: two on the analogue photo and one here give 3.
  p.FirstPhoto()->GetVxspList()->Add(new VxVxspTrafo());
  p.GetImoList()->Add(NewImo(1, 1));
  p.GetSipList()->Add(new VxPlane());
  // The histogram leaves out points without rays. Four points are counted, but only three appear
  // in it: two with 2 rays and one with 3.
  const short rays[] = {2, 3, 2, 0};
  for (int i = 0; i < 4; ++i) {
    auto* pt = new VxPoint(i + 1);
    pt->NImo = rays[i];
    p.GetCooList()->Add(pt);
  }
  VxPointCloud* cloud = p.GetPointCloudContainer().AddCloud(2, "c");
  ASSERT_NE(cloud, nullptr);

  VxProjectInfo info;
  p.GetInfo(&info);
  EXPECT_EQ(info.m_nDigitalPhotos, 2);
  EXPECT_EQ(info.m_nDigitalPhotosOriented, 1);
  EXPECT_EQ(info.m_nOtherPhotos, 1);
  EXPECT_EQ(info.m_nOtherPhotosOriented, 1);
  EXPECT_EQ(info.m_nExternPhotos, 1);
  EXPECT_EQ(info.m_nExternPhotosOriented, 1);
  EXPECT_EQ(info.m_nRectifications, 3);
  EXPECT_EQ(info.m_nImo, 1);
  EXPECT_EQ(info.m_nSipPlanes, 1);
  EXPECT_EQ(info.m_nCoo, 4);
  EXPECT_EQ(info.m_RayCountHistogram, (std::map<int, int>{{2, 2}, {3, 1}}));
  EXPECT_EQ(info.m_nPointClouds, 1);

  // The start value -1 cannot be a real count, so it shows whether both results were written.
  int total = -1, oriented = -1;
  EXPECT_TRUE(p.GetPhotoAorInfo(total, oriented));
  EXPECT_EQ(total, 3);
  EXPECT_EQ(oriented, 2);

  p.DeletePhotoAor();
  p.GetPhotoAorInfo(total, oriented);
  EXPECT_EQ(oriented, 0);
  EXPECT_TRUE(p.IsDirty());
}

TEST(VxProject, GenerateCamerasFromProject) {
  VxProject p;
  p.GetCameraList()->Add(new VxCamera(9, 50, 0, 0, 0, 0, 0, "old"));
  // The focal lengths run 20, 21, 22, 23. Id 0 is skipped and the second photo of camera 4 adds
  // nothing, so cameras 4 and 5 are generated.
  const unsigned int cameraIds[] = {4, 0, 4, 5};
  for (unsigned int i = 0; i < 4; ++i) {
    VxPhoto* photo = p.GetPhotoList()->Add(NewPhoto(i + 1, "x.jpg"));
    photo->SetCamera(VxCamera(cameraIds[i], 20.0 + i, 0, 0, 0, 0, 0, "c"));
  }
  EventCounter events;
  p.GetCameraList()->AddObserver(&events);
  // True keeps the existing camera 9 in front of the two generated ones; false, further down,
  // drops it and leaves two.
  p.GenerateCamerasFromProject(true);
  EXPECT_EQ(events.total, 1);
  ASSERT_EQ(p.GetCameraList()->Count(), 3);
  EXPECT_EQ(p.GetCameraList()->Get(1)->GetId(), 4u);
  EXPECT_EQ(p.GetCameraList()->Get(1)->c, 20.0);  // the first photo of camera 4
  EXPECT_EQ(p.GetCameraList()->Get(2)->GetId(), 5u);

  p.GenerateCamerasFromProject(false);
  ASSERT_EQ(p.GetCameraList()->Count(), 2);
  EXPECT_EQ(p.FirstCamera()->GetId(), 4u);
  p.GetCameraList()->RemoveObserver(&events);
}

TEST(VxProject, ChangePathToPhotosRepointsOnlyWhatCannotBeFound) {
  TempFolder dir;
  dir.Make("project/photos/present.jpg");
  // This file lies directly in the project folder. Photo 2 names it with a foreign Windows path,
  // yet it is found by its bare name, so the stored path stays as it is.
  dir.Make("project/windows.jpg");
  VxProject p;
  p.SetProjectFilename(String(dir.Path("project/site.pro").c_str()));
  p.GetPhotoList()->Add(NewPhoto(1, "photos/present.jpg"));
  p.GetPhotoList()->Add(NewPhoto(2, "C:\\Daten\\Alt\\windows.jpg"));
  p.GetPhotoList()->Add(NewPhoto(3, "D:\\weg\\missing.jpg"));
  p.GetPhotoList()->Add(new VxPhoto(4));  // analogue: no file
  auto* station = new VxSpheron();
  // Neither station file exists. One has a Windows folder and one has none; both must end up as
  // the new folder plus the bare file name.
  station->SetFilePhoto1("C:\\sph\\a.tif");
  station->SetFilePhoto2("b.tif");
  p.GetSpheronList()->Add(station);

  EXPECT_FALSE(p.TestAllDigitalPhotofilesExist());
  EXPECT_FALSE(p.TestAllSpheronPhotofilesExist());

  EventCounter events;
  p.GetPhotoList()->AddObserver(&events);
  p.ChangePathToPhotos("/new/place");
  p.GetPhotoList()->RemoveObserver(&events);

  EXPECT_EQ(std::string(p.FindPhoto(1)->GetName().chars()), "photos/present.jpg");
  EXPECT_EQ(std::string(p.FindPhoto(2)->GetName().chars()), "C:\\Daten\\Alt\\windows.jpg");
  EXPECT_EQ(std::string(p.FindPhoto(3)->GetName().chars()), "/new/place/missing.jpg");
  EXPECT_EQ(std::string(station->GetFilePhoto1().chars()), "/new/place/a.tif");
  EXPECT_EQ(std::string(station->GetFilePhoto2().chars()), "/new/place/b.tif");
  // One change event covers the whole photo list.
  EXPECT_EQ(events.changed, 1);
  EXPECT_TRUE(p.IsDirty());

  // All present: no change notification.
  dir.Make("new/missing.jpg");
  p.FindPhoto(3)->SetName(String(dir.Path("new/missing.jpg").c_str()));
  EXPECT_TRUE(p.TestAllDigitalPhotofilesExist());
  EventCounter none;
  p.GetPhotoList()->AddObserver(&none);
  // Photo 2 is still found by its bare name, so no photo needs a new path. The station's files are
  // still missing, but the counter watches only the photo list.
  p.ChangePathToPhotos("/elsewhere");
  p.GetPhotoList()->RemoveObserver(&none);
  EXPECT_EQ(none.total, 0);

  dir.Make("sph/a.tif");
  dir.Make("sph/b.tif");
  station->SetFilePhoto1(String(dir.Path("sph/a.tif").c_str()));
  station->SetFilePhoto2(String(dir.Path("sph/b.tif").c_str()));
  EXPECT_TRUE(p.TestAllSpheronPhotofilesExist());
}

TEST(VxProject, OffsetImoCooId) {
  VxProject p;
  VxPhoto* photo = p.GetPhotoList()->Add(NewPhoto(1, "a.jpg"));
  photo->GetImoList()->Add(NewImo(1, 5));
  // Point 6 lies in the measure list, which the offset leaves alone. The photo's image list moves
  // together with the project's lists, so 5 becomes 1005 in each of them.
  photo->GetMeasureList()->Add(NewImo(1, 6));
  p.GetImoList()->Add(NewImo(1, 5));
  p.GetCooList()->Add(new VxPoint(5));
  EventCounter imo, coo, photos;
  p.GetImoList()->AddObserver(&imo);
  p.GetCooList()->AddObserver(&coo);
  p.GetPhotoList()->AddObserver(&photos);
  p.OffsetImoCooId(1000);
  EXPECT_EQ(Ids(*p.GetImoList()), "1005");
  EXPECT_EQ(Ids(*p.GetCooList()), "1005");
  EXPECT_EQ(Ids(*photo->GetImoList()), "1005");
  EXPECT_EQ(Ids(*photo->GetMeasureList()), "6");
  EXPECT_EQ(photo->GetId(), 1u);
  EXPECT_EQ(imo.changed + coo.changed + photos.changed, 3);
  p.GetImoList()->RemoveObserver(&imo);
  p.GetCooList()->RemoveObserver(&coo);
  p.GetPhotoList()->RemoveObserver(&photos);
}

TEST(VxProject, SetProjectFilenameInEveryForm) {
  VxProject p;
  p.SetProjectFilename("/a/b.pro");
  EXPECT_EQ(std::string(p.GetProjectFolder().chars()), "/a");
  p.SetProjectFilename(String("c.pro"));
  // A name without a folder gives an empty folder, not the current directory.
  EXPECT_EQ(std::string(p.GetProjectFolder().chars()), "");
  // The wide form is stored as UTF-8: U+00FC becomes the two bytes C3 BC.
  p.SetProjectFilename(L"/m\u00fcnchen/d.pro");
  EXPECT_EQ(std::string(p.GetProjectFilename().chars()),
            "/m\xc3\xbc"
            "nchen/d.pro");
}

TEST(VxProject, SetPhotoBikoRegionsCountsDigitalPhotos) {
  VxProject p;
  p.GetPhotoList()->Add(NewPhoto(1, "a.jpg"));
  p.GetPhotoList()->Add(new VxPhoto(2));
  p.GetPhotoList()->Add(NewPhoto(3, "c.jpg"));
  // The analogue photo is passed over, so two of the three count.
  EXPECT_EQ(p.SetPhotoBikoRegions(), 2);
}

TEST(VxProject, FlagsOfRedoAndImport) {
  VxProject p;
  // A value of 2 reads back as true just like 1.
  p.SetRedoReseauMeasurement(2);
  p.SetLeicaZoriDBX(1);
  EXPECT_TRUE(p.IsRedoReseauMeasurement());
  EXPECT_TRUE(p.IsLeivaZoriDBX());
  p.ResetRedoReseauMeasurement();
  p.ResetLeicaZoriDBX();
  EXPECT_FALSE(p.IsRedoReseauMeasurement());
  EXPECT_FALSE(p.IsLeivaZoriDBX());
}

TEST(VxProject, Panoramas) {
  TempFolder dir;
  dir.Make("pano/present.jpg");
  VxProject p;
  p.SetProjectFilename(String(dir.Path("site.pro").c_str()));
  // This photo shares number 50 with the first panorama, so the deletion at the end can show which
  // list a descriptor addresses.
  p.GetPhotoList()->Add(NewPhoto(50, "pano/present.jpg"));
  auto* first = new VxZarerUruzPano(50, String("pano/present.jpg"));
  VxIdTable2D table(2, 1);
  table.Set(0, 0, 11);
  table.Set(1, 0, 12);
  first->SetPhotoIdTable(table);
  p.GetPanoramaList()->Add(first);
  auto* second = new VxZarerUruzPano(60, String("Q:\\alt\\missing.jpg"));
  // The panorama keeps its own copy of the table, so this change does not reach the first one: 12
  // stays with the first and 13 belongs to the second.
  table.Set(1, 0, 13);
  second->SetPhotoIdTable(table);
  p.GetPanoramaList()->Add(second);

  EXPECT_EQ(p.FirstZoriPano(), first);
  EXPECT_EQ(p.FindZoriPano(60), second);
  // Photo 11 is in both tables; the first panorama in the list wins.
  EXPECT_EQ(p.FindZoriPanoWithPhoto(11), first);
  EXPECT_EQ(p.FindZoriPanoWithPhoto(13), second);
  EXPECT_EQ(p.FindZoriPanoWithPhoto(14), nullptr);
  VxPhotoDesc desc(second);
  EXPECT_TRUE(desc.IsZoriPano);
  EXPECT_EQ(p.FindPhoto(desc), second);
  // The descriptor's flag decides which list is searched. With it cleared, number 60 is looked up
  // among the photos.
  desc.IsZoriPano = false;
  EXPECT_EQ(p.FindPhoto(desc), nullptr);  // photo list: no photo 60
  EXPECT_TRUE(p.IsValidPhotoPtr(second));

  VxProject copy(p);
  ASSERT_EQ(copy.GetPanoramaList()->Count(), 2);
  EXPECT_NE(copy.FirstZoriPano(), first);
  EXPECT_EQ(copy.FindZoriPanoWithPhoto(12), copy.FirstZoriPano());

  EventCounter events;
  p.GetPanoramaList()->AddObserver(&events);
  p.ChangePathToPhotos("/moved");
  p.GetPanoramaList()->RemoveObserver(&events);
  EXPECT_EQ(std::string(first->GetName().chars()), "pano/present.jpg");
  EXPECT_EQ(std::string(second->GetName().chars()), "/moved/missing.jpg");
  EXPECT_EQ(events.changed, 1);

  // A panorama descriptor deletes the panorama, not the photo of that id.
  p.DeletePhoto(VxPhotoDesc(first));
  EXPECT_EQ(p.FindZoriPano(50), nullptr);
  EXPECT_NE(p.FindPhoto(50u), nullptr);
  EXPECT_TRUE(p.GetRecyclePhotoList()->IsEmpty());
}

TEST(VxProject, Orthophotos) {
  VxProject p;
  p.GetPhotoList()->Add(NewPhoto(5, "photo.jpg"));
  // The returned pointer is the stored orthophoto, and the later checks compare against it. Adding
  // also marks the project dirty.
  VxOrthoPhoto* ortho = p.AddOrthoPhoto(VxOrthoPhoto(5));
  EXPECT_TRUE(p.IsDirty());
  EXPECT_EQ(p.FirstOrthoPhoto(), ortho);
  EXPECT_EQ(p.LastOrthoPhoto(), ortho);
  EXPECT_EQ(p.FindOrthoPhoto(5), ortho);
  EXPECT_TRUE(p.IsValidPhotoPtr(ortho));
  VxPhotoDesc desc(ortho);
  EXPECT_TRUE(desc.IsOrtho);
  EXPECT_EQ(p.FindPhoto(desc), ortho);

  VxProjectInfo info;
  p.GetInfo(&info);
  EXPECT_EQ(info.m_nOrthoPhotos, 1);
  VxProject copy(p);
  ASSERT_EQ(copy.GetOrthoPhotoList()->Count(), 1);
  EXPECT_NE(copy.FirstOrthoPhoto(), ortho);

  std::unique_ptr<VxOrthoPhoto> taken(p.SubractOrthoPhoto(5u));
  EXPECT_EQ(taken.get(), ortho);
  // The orthophoto is alive but no longer in the list, so a second subtraction finds nothing.
  EXPECT_EQ(p.SubractOrthoPhoto(taken.get()), nullptr);
  // release() gives ownership back to the list; otherwise both the list and the smart pointer
  // would delete the object.
  p.GetOrthoPhotoList()->Add(taken.release());

  // An orthophoto descriptor deletes the orthophoto, not the photo of that id.
  p.SetDirty(false);
  // The descriptor still matches after the orthophoto was taken out and put back. From here on the
  // pointer ortho must not be used.
  p.DeletePhoto(desc);
  EXPECT_EQ(p.FirstOrthoPhoto(), nullptr);
  EXPECT_NE(p.FindPhoto(5u), nullptr);
  EXPECT_TRUE(p.IsDirty());

  p.AddOrthoPhoto(VxOrthoPhoto(8));
  p.SetDirty(false);
  // An unknown number removes nothing but still marks the project dirty.
  p.DeleteOrthoPhoto(9u);
  EXPECT_TRUE(p.IsDirty());
  EXPECT_EQ(p.GetOrthoPhotoList()->Count(), 1);
  p.DeleteOrthoPhoto(8u);
  EXPECT_TRUE(p.GetOrthoPhotoList()->IsEmpty());
}
