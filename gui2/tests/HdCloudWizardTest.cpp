// The dense point cloud wizard with a real worker on small rendered photos
// of a meshed wall: the log lines per photo, the cloud entering the project
// once and on the GUI thread, Cancel during a run, no second run while one
// is active, and the result page's view.

#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "compute/project/VxProject.h"
#include "core/base/VxStandardNotifier.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui2/hdcloud/CDlgHdCloudWizzard.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace matching_test;

namespace {

// Shared by the rendered wall and the project's mesh, so the photos show exactly the surface the
// mesh describes. The wall measures 1.6 by 1.2.
constexpr float kHalfWidth = 0.8f, kHalfHeight = 0.6f;

// The wall stands in the plane y = 0 as two triangles that share the diagonal from a to c. One is
// light and the other dark blue, which gives the photos a clear edge.
FlatTriangles WallScene() {
  const double a[3] = {-kHalfWidth, 0, -kHalfHeight}, b[3] = {kHalfWidth, 0, -kHalfHeight},
               c[3] = {kHalfWidth, 0, kHalfHeight}, d[3] = {-kHalfWidth, 0, kHalfHeight};
  FlatTriangles scene;
  scene.Add(a, b, c, VxBgra{230, 235, 240, 255});
  scene.Add(a, c, d, VxBgra{20, 30, 150, 255});
  return scene;
}

// Scaled copies wait at the gate until it opens or a stop is asked for.
class GatedServices : public TestPhotoServices {
 public:
  // Runs on the worker's thread. It reports its entry under the lock, so WaitEntered() on the GUI
  // thread can tell that a photo is being worked on, and then holds the worker until Open() or a
  // stop. The wait is cut into 5 ms pieces because setting m_Cancel does not signal this condition
  // variable.
  VxPhoto* CopyAndScalePhoto(const VxPhoto* photo, double scale, bool keepRotation) override {
    std::unique_lock<std::mutex> lock(m_Mutex);
    ++m_nEntered;
    m_Changed.notify_all();
    while (!m_bOpen && GetMeasureComm().m_Cancel == 0) m_Changed.wait_for(lock, std::chrono::milliseconds(5));
    // The lock is released before the real scaling, so that Open() and WaitEntered() are not held
    // up by it.
    lock.unlock();
    return TestPhotoServices::CopyAndScalePhoto(photo, scale, keepRotation);
  }
  // Blocks the GUI thread without a time limit, so the worker has to reach the gate without
  // needing an event handled there. The counter makes it return at once if the worker was there
  // first.
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_nEntered > 0; });
  }
  // The gate stays open afterwards, so the copies of the remaining photos pass without waiting.
  void Open() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bOpen = true;
    m_Changed.notify_all();
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  int m_nEntered = 0;
  bool m_bOpen = false;
};

// Records the thread of every notification of the project's clouds.
class CloudObserver : public VxObserver {
 public:
  // Attaches to the container's list, so it has to be created before the run whose notifications
  // it is to record.
  explicit CloudObserver(VxPointCloudContainer& clouds) { SetNotifyParent(&clouds.GetList()); }
  std::vector<std::thread::id> threads;

 protected:
  // Notes the calling thread, which shows whether a cloud was added on the GUI thread or directly
  // by the worker. The vector is read after the run has ended.
  void Notify(VxNotifyEvent*) override { threads.push_back(std::this_thread::get_id()); }
};

class HdCloudWizard : public testing::Test {
 protected:
  void SetUp() override {
    VxMesh* mesh = project.GetMeshContainer().AddMesh();
    *mesh = meshtest::MakeMesh({{-kHalfWidth, 0, -kHalfHeight},
                                {kHalfWidth, 0, -kHalfHeight},
                                {kHalfWidth, 0, kHalfHeight},
                                {-kHalfWidth, 0, kHalfHeight}},
                               {{0, 1, 2}, {0, 2, 3}});
    // The mesh is made active in addition to being added, so that the run finds a surface to work
    // on.
    mesh->SetActive();
    // The communication object is reached through a global function and shared between tests, so
    // the window is cleared before and after each one.
    GetMeasureComm().SetHWnd(nullptr);
  }
  void TearDown() override { GetMeasureComm().SetHWnd(nullptr); }

  // Three oriented photos of the wall with their images, and one without
  // an orientation (not usable).
  void AddPhotos(TestPhotoServices& services) {
    const double to[3] = {0, 0, 0};
    // The three viewpoints lie about 3 units in front of the wall and are slightly shifted against
    // each other, all directed at its centre, so the photos overlap.
    const double from[][3] = {{0.3, -3.0, 0.2}, {-0.4, -3.2, -0.1}, {0.1, -2.8, 0.4}};
    for (unsigned id = 1; id <= 3; ++id) {
      std::unique_ptr<VxPhoto> photo = MakePhoto(id, from[id - 1], to);
      const QString path = folder.filePath(QStringLiteral("wall%1.jpg").arg(id));
      // The file holds just a word and no picture; it gives the photo a name on disk. The pixels
      // come from the rendering handed to the services.
      std::ofstream(path.toStdString()) << "image";
      photo->SetName(String(path.toUtf8().constData()));
      // AddPhoto returns the project's own photo. The image has to be attached to that one, since
      // the local photo is gone at the end of the loop pass.
      VxPhoto* added = project.AddPhoto(*photo);
      services.SetImage(added, Render(*added, WallScene()));
    }
    VxPhoto unoriented;
    unoriented.SetId(4);
    project.AddPhoto(unoriented);
  }

  QStringList LogLines(CDlgHdCloudWizzard& wizard) {
    QStringList lines;
    CXListBox* log = wizard.ComputationPage()->Log();
    for (int i = 0; i < log->GetCount(); ++i) lines << log->GetText(i);
    return lines;
  }

  QTemporaryDir folder;
  VxProject project;
};

TEST_F(HdCloudWizard, OneLinePerPhotoAndTheCloudEntersOnceOnTheGuiThread) {
  TestPhotoServices services;
  AddPhotos(services);
  CloudObserver observer(project.GetPointCloudContainer());
  CDlgHdCloudWizzard wizard;
  EXPECT_TRUE(wizard.SetProject(&project));
  EXPECT_EQ(wizard.windowTitle(), "Hochdichte Punktwolke erzeugen");
  wizard.show();
  // Showing the wizard starts the run. The macro keeps handling events while it waits, which is
  // needed because the cloud is added on this same GUI thread.
  QTRY_VERIFY_WITH_TIMEOUT(!wizard.Driver().IsRunning(), 60000);
  QTest::qWait(50);  // the last photo's message

  const QStringList lines = LogLines(wizard);
  ASSERT_EQ(lines.size(), 6) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines[0].endsWith("VEXAMETRIC HD Point Cloud Start"));
  EXPECT_TRUE(lines[1].endsWith("#Photos 3")) << "usable photos, not all four";
  EXPECT_EQ(lines[2], " ");
  for (int i = 3; i < 6; ++i) {
    EXPECT_TRUE(lines[i].contains(QStringLiteral("Analysiere Bild ::%1 - wall%1.jpg").arg(i - 2)))
        << lines[i].toStdString();
    EXPECT_TRUE(lines[i].contains(" @ ")) << "the time appended when the photo was done";
  }
  EXPECT_EQ(wizard.ComputationPage()->Log()->GetTextColor(0), CXListBox::White);

  ASSERT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);
  EXPECT_TRUE(QString(project.GetPointCloudContainer().First()->GetName().chars()).startsWith("Cloud "));
  ASSERT_FALSE(observer.threads.empty());
  for (std::thread::id thread : observer.threads) EXPECT_EQ(thread, std::this_thread::get_id());

  // The result page shows the project's clouds, the new one included.
  wizard.button(QWizard::NextButton)->click();
  ASSERT_EQ(wizard.currentPage(), wizard.ResultPage());
  EXPECT_EQ(wizard.ResultPage()->View()->GetPointCloud(), &project.GetPointCloudContainer());
  EXPECT_EQ(wizard.ResultPage()->View()->GetCooList(), project.GetCooList());
  EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isEnabled());
  wizard.button(QWizard::FinishButton)->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  // Finishing must not add the cloud again, as it entered the project when the run ended.
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1) << "once";
}

TEST_F(HdCloudWizard, CancelDuringARunAsksTheStopAndClosesAfterIt) {
  // The gate is not opened in this test, so the stop request is what lets the worker go on. The
  // services are declared before the wizard and so outlive it.
  GatedServices services;
  AddPhotos(services);
  CDlgHdCloudWizzard wizard;
  wizard.SetProject(&project);
  wizard.show();
  // Makes sure that the first photo is in progress when Cancel is pressed; otherwise the click
  // could come before any work had begun.
  services.WaitEntered();
  QAbstractButton* cancel = wizard.button(QWizard::CancelButton);
  cancel->click();
  // Cancel just asks for the stop here. The wizard has to stay until the worker has ended, and the
  // log tells the user about the wait.
  EXPECT_TRUE(wizard.isVisible());
  const QStringList lines = LogLines(wizard);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().endsWith("Automatische Orientierung wird abgebrochen..... (Kann 1-2 Minuten dauern)"));
  // The photo in progress is finished, then the wizard closes by itself.
  QTRY_VERIFY_WITH_TIMEOUT(!wizard.isVisible(), 60000);
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 0) << "one photo makes no cloud";
}

TEST_F(HdCloudWizard, NoSecondRunWhileOneIsActiveAndNoFinishDuringIt) {
  GatedServices services;
  AddPhotos(services);
  CDlgHdCloudWizzard wizard;
  wizard.SetProject(&project);
  wizard.show();
  services.WaitEntered();
  // The worker is held at the gate, so the log cannot grow by itself. Any extra line after going
  // forward and back would come from a second start.
  const int linesAtStart = wizard.ComputationPage()->Log()->GetCount();
  wizard.button(QWizard::NextButton)->click();
  ASSERT_EQ(wizard.currentPage(), wizard.ResultPage());
  EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
  // Returning to the computation page enters it a second time while the worker is still active,
  // which is the moment when a second run could start.
  wizard.button(QWizard::BackButton)->click();
  ASSERT_EQ(wizard.currentPage(), wizard.ComputationPage());
  EXPECT_EQ(wizard.ComputationPage()->Log()->GetCount(), linesAtStart) << "no second start, no second header";

  services.Open();
  QTRY_VERIFY_WITH_TIMEOUT(!wizard.Driver().IsRunning(), 60000);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);
  // One scaled copy for each usable photo. Copies from a second run would raise the number above
  // three.
  EXPECT_EQ(wizard.CalcHdCloud().GetScaledPhotos().size(), 3u);
  wizard.button(QWizard::NextButton)->click();
  EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isEnabled());
  // Cancel after the run closes at once and keeps the cloud.
  wizard.button(QWizard::CancelButton)->click();
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);
}

}  // namespace
