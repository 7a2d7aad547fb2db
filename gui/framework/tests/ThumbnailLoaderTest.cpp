// The thumbnail loader: its messages, passes, stops, and the project
// changing under a running pass.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace framework_test;
using namespace std::chrono_literals;

namespace {

// Records every message as "msg w l".
class RecordingTarget : public VxMsgTarget {
 public:
  // The mutex lets messages arrive on one thread while the test takes them on another.
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.push_back(std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    return true;
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The exchange leaves an empty list behind, so each call returns only the messages since the
    // one before.
    return std::exchange(m_Messages, {});
  }
  // The last message taken; "" when there was none.
  std::string TakeLast() {
    const std::vector<std::string> messages = Take();
    return messages.empty() ? std::string() : messages.back();
  }

 private:
  std::mutex m_Mutex;
  std::vector<std::string> m_Messages;
};

// The target is a member of the fixture and so outlives the loaders, which are locals of the test
// bodies.
class Loader : public DocumentTest {
 protected:
  // Digital photos 1..n with generated images; missing: ids without file.
  void AddPhotos(VxProject& project, int n, std::initializer_list<int> missing = {}) {
    for (int id = 1; id <= n; ++id) {
      const QString path = Path(("IMG_" + std::to_string(id) + ".jpg").c_str());
      if (std::find(missing.begin(), missing.end(), id) == missing.end()) {
        QImage image(32, 20, QImage::Format_RGB32);
        image.fill(QColor(10 * id, 80, 160));
        // A failed assertion leaves only this helper, not the calling test; the remaining photos
        // are then not added.
        ASSERT_TRUE(image.save(path, "JPG"));
      }
      // A photo without a file is added too, with a path that leads nowhere.
      project.AddPhoto(VxPhoto(static_cast<unsigned>(id), String(path.toUtf8().constData())));
    }
  }
  // Runs the pass to its end and the commits it queued.
  static void Finish(VxThumbnailLoader& loader, unsigned int pass) {
    ASSERT_TRUE(loader.WaitForPass(pass, 30s));
    // The commits are events posted to this thread. No event loop runs in these tests, so they
    // have to be delivered by hand before a test looks at the photos.
    QCoreApplication::sendPostedEvents();
  }
  static void AutoReseau(bool on) {
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    settings.m_nAutoMeasureReseau = on ? 1 : 0;
    sVxGeneralVexaSettings.Set(settings);
  }
  RecordingTarget m_Target;
};

}  // namespace

TEST_F(Loader, MessagesOfAPass) {
  VxProject project;
  AddPhotos(project, 3, {2});
  project.AddOrthoPhoto(VxOrthoPhoto(1));
  VxThumbnailLoader loader;
  loader.SetTarget(&m_Target);
  QSignalSpy ended(&loader, &VxThumbnailLoader::PassEnded);
  const unsigned int pass = loader.StartPass(&project);
  EXPECT_EQ(pass, 1u);
  Finish(loader, pass);
  // The photo with the missing file gets the same messages as the others. The ortho photo
  // continues the count of 1028 at 4 but has its own id 1 in 1026, where the last number 1 tells
  // it from photo 1. The last number of 1028 is 5 for three photos and one ortho photo; with three
  // photos alone it is 4, as in the stop test below.
  EXPECT_EQ(m_Target.Take(), (std::vector<std::string>{"1028 1 5", "1026 1 0", "1028 2 5", "1026 2 0", "1028 3 5",
                                                       "1026 3 0", "1027 1 0", "1028 4 5", "1026 1 1", "1025 0 0"}));
  EXPECT_NE(VxAttributeThumbnail::Find(project.FindPhoto(1)), nullptr);
  EXPECT_EQ(VxAttributeThumbnail::Find(project.FindPhoto(2)), nullptr);  // its file is missing
  EXPECT_NE(VxAttributeThumbnail::Find(project.FindPhoto(3)), nullptr);
  ASSERT_EQ(ended.count(), 1);
  EXPECT_EQ(ended[0][0].toUInt(), 1u);
  // The second argument of the signal tells whether the pass was stopped; here it ran through.
  EXPECT_FALSE(ended[0][1].toBool());

  // A second pass has nothing left to build, and still ends with 1025.
  Finish(loader, loader.StartPass(&project));
  EXPECT_EQ(m_Target.TakeLast(), "1025 0 0");
}

TEST_F(Loader, AnEmptyProjectEndsItsPassWithout1025) {
  VxProject project;
  VxThumbnailLoader loader;
  loader.SetTarget(&m_Target);
  QSignalSpy ended(&loader, &VxThumbnailLoader::PassEnded);
  Finish(loader, loader.StartPass(&project));
  EXPECT_TRUE(m_Target.Take().empty());
  // The signal comes even though no message was posted, so the end of a pass can be told from
  // PassEnded but not from 1025.
  ASSERT_EQ(ended.count(), 1);
  EXPECT_FALSE(ended[0][1].toBool());
}

TEST_F(Loader, AStopInThePhotoLoopStillCommitsTheDeferredMeasurements) {
  VxProject project;
  AddPhotos(project, 3);
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    photo->SetActiveFlag(1);  // not active: the réseau runs on load
    photo->SetHasAOR(true);
    // This point is the mark the test looks for later: the deferred commit has to empty the
    // temporary list.
    photo->GetTempList()->Add(VxPoint(9));
  }
  AutoReseau(true);
  VxThumbnailLoader loader;
  loader.SetTarget(&m_Target);
  // The stop is requested from inside the computation for photo 2. An empty function as the result
  // means that there is nothing to change on the photo.
  VxLaunch::ComputeAutoReseau.Set([&loader](const VxPhoto& photo) -> std::function<void(VxProject&, VxPhoto&)> {
    if (photo.GetId() == 2) loader.RequestStop();
    return {};
  });
  QSignalSpy ended(&loader, &VxThumbnailLoader::PassEnded);
  Finish(loader, loader.StartPass(&project));
  // Photo 2 was announced with 1028 but gets no 1026, photo 3 is not reached, and the closing 1027
  // and 1025 are left out.
  EXPECT_EQ(m_Target.Take(), (std::vector<std::string>{"1028 1 4", "1026 1 0", "1028 2 4"}));
  // The lists of all three photos must be empty, including that of photo 3, which the loop didn't
  // reach.
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    EXPECT_EQ(photo->GetTempList()->Count(), 0) << photo->GetId();
  ASSERT_EQ(ended.count(), 1);
  EXPECT_TRUE(ended[0][1].toBool());
  EXPECT_FALSE(loader.IsRunning());
  // A later pass starts the worker again.
  VxLaunch::ComputeAutoReseau.Reset();
  Finish(loader, loader.StartPass(&project));
  EXPECT_EQ(m_Target.TakeLast(), "1025 0 0");
}

TEST_F(Loader, TheReseauChangeIsCommittedOnThePhoto) {
  VxProject project;
  AddPhotos(project, 2);
  project.FindPhoto(1)->SetActiveFlag(0);  // active: its réseau is measured already
  AutoReseau(true);
  std::atomic<int> computed{0};
  VxLaunch::ComputeAutoReseau.Set([&](const VxPhoto& photo) -> std::function<void(VxProject&, VxPhoto&)> {
    ++computed;
    const unsigned int id = photo.GetId();
    // The id is copied into the change because the change runs later, when the photo passed to the
    // computation may be gone.
    return [id](VxProject&, VxPhoto& target) { target.SetRotation(static_cast<int>(id) * 10); };
  });
  VxThumbnailLoader loader;
  Finish(loader, loader.StartPass(&project));
  EXPECT_EQ(computed, 1);  // only the inactive photo
  // Photo 2 gets 2 * 10 = 20. Photo 1 is active, so no computation runs for it and it keeps 0.
  EXPECT_EQ(project.FindPhoto(2)->GetRotation(), 20);
  EXPECT_EQ(project.FindPhoto(1)->GetRotation(), 0);
}

TEST_F(Loader, QuickStartsNeverLeaveAWaiterHanging) {
  VxProject project;
  AddPhotos(project, 4);
  VxThumbnailLoader loader;
  for (int round = 0; round < 20; ++round) {
    const unsigned int first = loader.StartPass(&project);
    const unsigned int second = loader.StartPass(&project);
    // Passes are numbered in the order of their starts, even when one start follows another at
    // once. The first round gives 1 and 2, the last one 39 and 40.
    EXPECT_EQ(second, first + 1);
    std::atomic<bool> waited{false};
    // The time limit turns a waiter that is never woken into a failed expectation instead of a
    // test that hangs.
    std::thread waiter([&] { waited = loader.WaitForPass(second, 30s); });
    waiter.join();
    EXPECT_TRUE(waited);
    // A pass overtaken by the next start counts as ended too; otherwise this number would fall
    // behind.
    EXPECT_GE(loader.PassesEnded(), second);
  }
  // The rounds deliver no events themselves, so commits still queued from them arrive here, and
  // every photo must have its thumbnail afterwards.
  QCoreApplication::sendPostedEvents();
  for (unsigned int id = 1; id <= 4; ++id) EXPECT_NE(VxAttributeThumbnail::Find(project.FindPhoto(id)), nullptr) << id;
}

TEST_F(Loader, PhotosDeletedDuringAPassGetNothing) {
  VxProject project;
  AddPhotos(project, 8);
  VxThumbnailLoader loader;
  const unsigned int pass = loader.StartPass(&project);
  // The even ids go while the pass may still be working on them. Its commits are delivered only
  // later in Finish, so a result can find its photo already deleted.
  for (unsigned int id = 2; id <= 8; id += 2) project.DeletePhoto(id, false);
  Finish(loader, pass);
  for (unsigned int id = 1; id <= 8; id += 2)
    EXPECT_NE(VxAttributeThumbnail::Find(project.FindPhoto(id)), nullptr) << id;
  EXPECT_EQ(project.GetPhotoList()->Count(), 4);
  // A project that goes away takes its pending results with it.
  const unsigned int next = loader.StartPass(&project);
  VxProject other;
  loader.ForgetProject();
  // Forgetting the project must still let the pass end, or this wait would run into its limit.
  // Delivering the events afterwards must do no harm with the results left over.
  ASSERT_TRUE(loader.WaitForPass(next, 30s));
  QCoreApplication::sendPostedEvents();
}

TEST_F(Loader, DestroyingTheDocumentMidPassReturnsPromptly) {
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  AddPhotos(*doc->GetProject(), 3);
  // Only photos that aren't active get the computation, and the test needs it to hold up the
  // worker.
  for (VxPhoto* photo = doc->GetProject()->FirstPhoto(); photo; photo = photo->Next()) photo->SetActiveFlag(1);
  AutoReseau(true);
  std::atomic<int> calls{0};
  VxLaunch::ComputeAutoReseau.Set([&](const VxPhoto&) -> std::function<void(VxProject&, VxPhoto&)> {
    ++calls;
    std::this_thread::sleep_for(200ms);
    return {};
  });
  doc->StartThumbnailLoad();
  while (calls == 0) std::this_thread::sleep_for(1ms);
  // The loop above has seen the first call, so the document is deleted while the worker is inside
  // a computation.
  QElapsedTimer timer;
  timer.start();
  delete doc;
  EXPECT_LT(timer.elapsed(), 5000);
  // Three computations take only about 600 ms, so the time limit alone would not show a stop.
  // Fewer than three calls prove that the rest of the pass was dropped.
  EXPECT_LT(calls, 3);
}

TEST_F(Loader, ADigitalPhotoOpenedWithItsProjectGetsItsReseauFromTheDigitalCameraFile) {
  // The digital camera file knows a camera of 64 x 48 pixels; the photo's
  // image has that size and no Exif data.
  const QString cameras = Path("Digicam.dres");
  {
    QFile file(cameras);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"TESTCAM\"  0  \"64 x 48\"  64  48  0.320000 0.240000 }\n");
  }
  const VxGeneralVexaSettings saved = sVxGeneralVexaSettings.Get();
  VxGeneralVexaSettings settings = saved;
  settings.m_DefaultReseauFile = String(cameras.toUtf8().constData());
  settings.m_nAutoMeasureReseau = 1;
  // The settings must be in place before a project is made: the check below expects a new project
  // to have a réseau file in its list already.
  sVxGeneralVexaSettings.Set(settings);
  const QString image = Path("IMG_7.png");
  // The pixels are left unset, since only the size of 64 x 48 matters for finding the camera.
  ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(image));
  {
    VxProject written;
    ASSERT_NE(written.GetReseaufileList()->First(), nullptr);
    VxPhoto photo(7, String(image.toUtf8().constData()));
    photo.SetPhototype(Digital);
    // Saved as not active, so that loading the project triggers the computation; the end of the
    // test expects the photo to be active.
    photo.SetActiveFlag(1);
    written.AddPhoto(photo);
    ASSERT_NE(written.Write(Path("cam.pro").toUtf8().constData(), false), 0);
  }

  // Where each half runs.
  const std::thread::id gui = std::this_thread::get_id();
  // Atomic, because the computation sets its flag on the worker thread while the test reads it on
  // this one.
  std::atomic<bool> computedOnWorker{false};
  std::atomic<bool> changedOnGui{false};
  VxLaunch::ComputeAutoReseau.Set([&](const VxPhoto& snapshot) -> std::function<void(VxProject&, VxPhoto&)> {
    computedOnWorker = std::this_thread::get_id() != gui;
    auto change = VxComputeAutoReseau(snapshot);
    // An empty result has to be passed on as it is. Wrapped in the lambda below it would look like
    // a change and throw when called.
    if (!change) return {};
    // The change is captured by value because it is a local of this call and runs after the call
    // has returned.
    return [&, change](VxProject& project, VxPhoto& photo) {
      changedOnGui = std::this_thread::get_id() == gui;
      change(project, photo);
    };
  });
  CVexaDoc* doc = Open(Path("cam.pro"));
  ASSERT_NE(doc, nullptr);
  VxThumbnailLoader* loader = doc->GetThumbnailLoader();
  ASSERT_NE(loader, nullptr);
  // Another project is switched into the measuring object before the
  // loader's results arrive (a second window, say): the photo is still
  // measured, on its own project.
  VxProject other;
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  ASSERT_NE(measure, nullptr);
  measure->SetProject(&other);
  // This wait runs the event loop, so commits can arrive while the other project is in the
  // measuring object. Opening the document has started the pass by itself.
  EXPECT_TRUE(QTest::qWaitFor([loader] { return loader->PassesEnded() >= 1; }, 30000));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(measure->GetProject(), &other);
  // The other project is a local of this test, so it is taken out of the measuring object before
  // it is destroyed.
  measure->SetProject(nullptr);
  VxPhoto* photo = doc->GetProject()->FindPhoto(7);
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(computedOnWorker);
  EXPECT_TRUE(changedOnGui);
  EXPECT_TRUE(photo->IsActive());
  EXPECT_EQ(String(photo->GetReseauData().GetName()), String("TESTCAM"));
  EXPECT_NE(photo->GetReseauMainTrafo().GetType(), VxTrafo2DNone);
  // The function holds references to locals of this test and must not stay set after it.
  VxLaunch::ComputeAutoReseau.Reset();
  sVxGeneralVexaSettings.Set(saved);
}
