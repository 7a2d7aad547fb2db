// The orientation program's application in this process: its start, main
// window and bars, program folder, command table under the GUI lock, the
// hooks into the second GUI library's slots, the project window it opens
// the sample in, and the about box as start screen.

#include "gui/framework/tests/AppFixtures.h"

#include "app/CVEXAMETRIC10App.h"
#include "app/CVexaOrientMainFrame.h"
#include "compute/project/VxProject.h"
#include "core/base/VxSystemEnviroment.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/dialogs/CAboutVexa.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectListViews.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/framework/views/CThumbnailView.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui2/debug/CDlgAutoOrient.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "mfcutil/bars/CCoolBar.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWizard>

#include <set>

namespace framework_test {
namespace {

class Vx10Shell : public FrameworkTest {
 protected:
  void TearDown() override {
    if (m_pApp) m_pApp->ExitInstance();
    m_pApp.reset();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameworkTest::TearDown();
  }
  CVEXAMETRIC10App& Start(bool startScreen = false, const QString& project = QString(), bool unattended = false) {
    Vx10StartSettings settings;
    settings.startScreen = startScreen;
    settings.project = project;
    settings.unattended = unattended;
    m_pApp = std::make_unique<CVEXAMETRIC10App>(settings);
    EXPECT_TRUE(m_pApp->InitInstance());
    return *m_pApp;
  }
  std::unique_ptr<CVEXAMETRIC10App> m_pApp;
};

// A copy of the sample project in the folder; its .pro path.
QString CopySample(const QTemporaryDir& dir) {
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
    QFile::copy(source + name, dir.filePath(name));
  return dir.filePath("small-block.pro");
}

// The project window of the program's only document, once its first
// thumbnail pass has reported.
CProjectFrame* ProjectWindowOf(CVEXAMETRIC10App& app) {
  const auto& documents = app.GetDocManager()->GetDocuments();
  if (documents.size() != 1) return nullptr;
  auto* doc = dynamic_cast<CVexaDoc*>(documents.front());
  if (doc == nullptr) return nullptr;
  if (VxThumbnailLoader* loader = doc->GetThumbnailLoader())
    (void)QTest::qWaitFor([loader] { return loader->PassesEnded() >= 1; }, 20000);
  QCoreApplication::processEvents();
  return qobject_cast<CProjectFrame*>(doc->GetFrames().value(0));
}

std::vector<unsigned> BarCommands(const QToolBar* bar) {
  std::vector<unsigned> ids;
  for (const QAction* action : bar->actions())
    ids.push_back(action->isSeparator() ? 0u : action->objectName().toUInt());
  return ids;
}

TEST_F(Vx10Shell, StartGivesTheProgramItsWindowBarsAndFolder) {
  CVEXAMETRIC10App& app = Start();
  auto* frame = dynamic_cast<CVexaOrientMainFrame*>(app.GetMainFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->OrientationBar(), nullptr);
  ASSERT_NE(frame->PointCloudBar(), nullptr);
  EXPECT_EQ(frame->MainToolBar()->windowTitle(), "VEXAMETRIC 10");
  EXPECT_EQ(frame->OrientationBar()->windowTitle(), "Orientierung");
  EXPECT_EQ(frame->PointCloudBar()->windowTitle(), "Punktwolken und Vermaschungen");
  EXPECT_EQ(BarCommands(frame->OrientationBar()), VxVx10ToolBarCommands(kOrientationBarId));
  EXPECT_EQ(BarCommands(frame->PointCloudBar()), VxVx10ToolBarCommands(kPointCloudBarId));
  EXPECT_EQ(BarCommands(frame->MainToolBar()),
            (std::vector<unsigned>{57600, 57601, 35563, 57603, 35661, 0, 57607, 57664}));
  for (QToolBar* bar : {frame->OrientationBar(), frame->PointCloudBar()})
    EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);

  std::string folder;
  ASSERT_TRUE(VxSettingsKey(kVexaInstallKey).ReadText("VexaPath", folder));
  EXPECT_EQ(QString::fromStdString(folder), QCoreApplication::applicationDirPath() + "/");
  EXPECT_EQ(CVexaAppBaseStatic::GetApplicationName(), "Orientierung");
  EXPECT_EQ(VxSystemEnviroment::GetRunningMode(), eVexaRunningModeStandalone);
  // The second GUI library registered itself: its texts, the check window.
  EXPECT_TRUE(VxLaunch::RunDlgFixImoUsingVWS.IsSet());
  EXPECT_TRUE(VxLaunch::RunDlgHdCloud.IsSet());
  EXPECT_TRUE(VxLaunch::RunGlobalOrientation.IsSet());
  EXPECT_TRUE(VxLaunch::RunOrientNewCoordSys.IsSet());
  EXPECT_TRUE(VxLaunch::RunOrientMeasure.IsSet());
  EXPECT_TRUE(VxLaunch::RunDlgAutoOrient.IsSet());
  EXPECT_TRUE(VxLaunch::RunDlgAutoOrientCmdLine.IsSet());
  EXPECT_TRUE(VxLaunch::RunDlgEditCameraModal.IsSet());
  EXPECT_TRUE(VxLaunch::RunDlgErgMessModeless.IsSet());
  bool gui2Texts = false;
  for (const VxResourceModule* module : VxResourceModule::Started()) gui2Texts |= module->Name() == "VexaGUI2";
  EXPECT_TRUE(gui2Texts);
}

TEST_F(Vx10Shell, CommandsReachTheSlotsAndFollowTheGuiLock) {
  std::vector<std::string> calls;
  auto record = [&calls](const char* name) { calls.emplace_back(name); };
  CVEXAMETRIC10App& app = Start();
  // The start filled these with the libraries' dialogs (also the dense
  // point cloud wizard, the global orientation, the new coordinate system,
  // the automatic and target-based orientation wizards, their developer
  // dialogs, the camera editor, the orientation measurement and the
  // supplementary measurement).
  VxLaunch::RunDlgAutoOrientDebug.Set([=] {
    record("auto debug");
    return true;
  });
  VxLaunch::RunDlgErgMessModeless.Set([=](VxMeasureGUI*) {
    record("completion");
    return true;
  });
  VxLaunch::RunDlgAutoOrientTarget.Set([=](VxMeasureGUI*) {
    record("target");
    return true;
  });
  VxLaunch::RunDlgEditCameraModal.Set([=](VxMeasureGUI*) {
    record("camera");
    return true;
  });
  VxLaunch::RunOrientMeasure.Set([=](VxMeasureGUI*) {
    record("orient measure");
    return true;
  });
  VxLaunch::DoDlgTriangulatePointCloud.Set([=](VxProject*) {
    record("triangulate");
    return 1;
  });
  VxLaunch::DoDlgMeshOrthoPhoto.Set([=](VxProject*, bool) -> VxOrthoPhoto* {
    record("ortho");
    return nullptr;
  });
  VxLaunch::DoDlgMeshVolume.Set([=](VxProject*) {
    record("volume");
    return 1;
  });
  VxLaunch::DoDlgSimplifyMesh.Set([=](VxProject*) {
    record("simplify");
    return 1;
  });
  VxLaunch::RunDlgHdCloud.Set([=](VxMeasureGUI*) {
    record("dense cloud");
    return true;
  });
  VxLaunch::RunGlobalOrientation.Set([=](VxProject*) {
    record("global");
    return true;
  });
  VxLaunch::RunOrientNewCoordSys.Set([=](VxMeasureGUI*) {
    record("new system");
    return true;
  });
  VxLaunch::RunDlgAutoOrient.Set([=](VxMeasureGUI*, bool imos) {
    record(imos ? "auto with imos" : "auto");
    return true;
  });
  app.OnFileNew();
  ASSERT_TRUE(app.TakeVxProject(0));
  VxProject* project = CVexaAppBaseStatic::GetCurrentVexaProject();
  ASSERT_NE(project, nullptr);
  auto* photo = new VxPhoto();
  photo->SetId(1);
  project->GetPhotoList()->Add(photo);
  VxAttributeHoughElements::FindOrLoad(photo);

  const struct {
    unsigned id;
    VxModifierKeys keys;
    const char* call;
  } cases[] = {
      {36507, {}, "orient measure"},
      {36509, {}, "global"},
      {36514, {}, "camera"},
      {36515, {}, "completion"},
      {36521, {}, "new system"},
      {36522, {}, "auto"},
      {36522, {false, true, false}, "auto debug"},
      {36523, {}, "target"},
      {36524, {}, "auto with imos"},
      {36525, {}, "triangulate"},
      {36529, {}, "ortho"},
      {36508, {}, "dense cloud"},
      {36530, {}, "volume"},
      {36531, {}, "simplify"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    VxSetModifierKeySource([&] { return c.keys; });
    EXPECT_TRUE(app.Router().QueryState(c.id).enabled);
    app.Router().Dispatch(c.id);
    EXPECT_EQ(calls, (std::vector<std::string>{c.call}));
  }
  // Ctrl and Shift with 36523 remove the detected ellipses instead.
  VxSetModifierKeySource([] { return VxModifierKeys{false, true, true}; });
  calls.clear();
  app.Router().Dispatch(36523);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(VxAttributeHoughElements::Find(photo), nullptr);
  VxSetModifierKeySource(nullptr);

  // A command whose window is not there stays disabled.
  VxLaunch::RunOrientMeasure.Reset();
  EXPECT_FALSE(app.Router().QueryState(36507).enabled);
  VxLaunch::RunDlgHdCloud.Reset();
  EXPECT_FALSE(app.Router().QueryState(36508).enabled);
  // Under the GUI lock only new, open, printer setup and the exports stay.
  {
    VexaAppLockGui lock;
    for (unsigned id : {57664u, 36507u, 36509u, 35523u, 35588u, 35587u, 36514u, 36515u, 36521u, 36522u, 36523u, 36524u,
                        36508u, 36525u, 36529u, 36530u, 36531u}) {
      SCOPED_TRACE(id);
      EXPECT_FALSE(app.Router().QueryState(id).enabled);
      calls.clear();
      app.Router().Dispatch(id);
      EXPECT_TRUE(calls.empty());
    }
    for (unsigned id : {57600u, 57601u, 57606u}) EXPECT_TRUE(app.Router().QueryState(id).enabled) << id;
  }
}

TEST_F(Vx10Shell, DensePointCloudOpensItsWizardOnTheProject) {
  CVEXAMETRIC10App& app = Start();
  EXPECT_FALSE(app.Router().QueryState(36508).enabled) << "no project";
  app.OnFileNew();
  ASSERT_TRUE(app.Router().QueryState(36508).enabled);
  QString title;
  VxAnswerNextModal([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    dialog->close();
  });
  app.Router().Dispatch(36508);
  EXPECT_EQ(title, "Hochdichte Punktwolke erzeugen");
}

// Ctrl + 36522 opens the automatic orientation's developer dialog, with
// Shift too its test dialog; both stay alone in the process.
TEST_F(Vx10Shell, CtrlAndShiftOfTheAutomaticOrientationOpenItsDeveloperDialogs) {
  CVEXAMETRIC10App& app = Start();
  app.OnFileNew();
  ASSERT_TRUE(app.Router().QueryState(36522).enabled);
  VxModifierKeys keys;
  keys.ctrl = true;
  VxSetModifierKeySource([&keys] { return keys; });
  app.Router().Dispatch(36522);
  EXPECT_TRUE(CDlgAutoOrientSingleton::IsRunning());
  EXPECT_FALSE(CDlgAutoTestSingleton::IsRunning());
  EXPECT_EQ(CDlgAutoOrientSingleton::Dlg()->windowTitle(), QStringLiteral("Bilder automatisch orientieren"));
  keys.shift = true;
  app.Router().Dispatch(36522);
  EXPECT_TRUE(CDlgAutoTestSingleton::IsRunning());
  EXPECT_EQ(CDlgAutoTestSingleton::Dlg()->windowTitle(), QStringLiteral("Dialog"));
  VxSetModifierKeySource({});
  CDlgAutoOrientSingleton::DestroyWindow();
  CDlgAutoTestSingleton::DestroyWindow();
}

// The project window's file menu holds the two exports after the saves;
// "Objektpunkte exportieren..." opens its dialog over the sample's points,
// "Objekte exportieren..." the export wizard.
TEST_F(Vx10Shell, FileMenuOpensTheObjectPointExport) {
  QTemporaryDir dir;
  const QString path = CopySample(dir);
  CVEXAMETRIC10App& app = Start();
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  VxPrompts::QueueAnswer(QString());  // the folder of the missing images: cancelled
  ASSERT_NE(app.OpenVexaDocument(path), nullptr);
  ASSERT_NE(ProjectWindowOf(app), nullptr);
  QMenu* file = app.GetMainFrame()->menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  QStringList ids;
  QAction* entry = nullptr;
  for (QAction* action : file->actions()) {
    const unsigned id = action->isSeparator() ? 0u : action->data().toUInt();
    ids << QString::number(id);
    if (id == 35609) entry = action;
  }
  EXPECT_TRUE(ids.join(',').contains("35587,35588,35661,35609,0")) << ids.join(',').toStdString();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("Objektpunkte exportieren..."));
  ASSERT_TRUE(app.Router().QueryState(35609).enabled);
  QString title;
  int rows = -1;
  QString fileName;
  VxAnswerNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    if (auto* list = dialog->findChild<CCoordListCtrl*>(QStringLiteral("1730"))) rows = list->GetItemCount();
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("1662"))) fileName = field->text();
    dialog->close();
  });
  app.Router().Dispatch(35609);
  EXPECT_EQ(title, "Objektpunkte exportieren");
  ASSERT_NE(CVexaAppBaseStatic::GetCurrentVexaProject(), nullptr);
  EXPECT_EQ(rows, static_cast<int>(CVexaAppBaseStatic::GetCurrentVexaProject()->GetCooList()->Count()));
  EXPECT_GT(rows, 0);
  EXPECT_EQ(fileName, dir.filePath("small-block.csv"));

  // "Objekte exportieren..." opens the wizard on its start page.
  ASSERT_TRUE(app.Router().QueryState(35661).enabled);
  // Its point-cloud page lists the project's clouds with their "Aktiv"
  // boxes.
  QString wizardTitle;
  QString startTitle;
  QString cloudTitle;
  int cloudColumns = -1;
  int cloudRows = -1;
  VxAnswerNextModal([&](QWidget* dialog) {
    wizardTitle = dialog->windowTitle();
    if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
      startTitle = wizard->currentPage()->title();
      if (auto* choice = wizard->currentPage()->findChild<QRadioButton*>(QStringLiteral("2276"))) choice->click();
      wizard->next();
      cloudTitle = wizard->currentPage()->title();
      if (auto* clouds = wizard->currentPage()->findChild<CListCtrlEx*>(QStringLiteral("2273"))) {
        cloudColumns = clouds->model()->columnCount();
        cloudRows = clouds->GetItemCount();
      }
    }
    dialog->close();
  });
  app.Router().Dispatch(35661);
  EXPECT_EQ(wizardTitle, "VEXAMETRIC 10 Objekte exportieren");
  EXPECT_EQ(startTitle, "VEXAMETRIC 10 Daten Exportieren");
  EXPECT_EQ(cloudTitle, "Punktwolken exportieren");
  EXPECT_EQ(cloudColumns, 4);
  EXPECT_EQ(cloudRows,
            static_cast<int>(CVexaAppBaseStatic::GetCurrentVexaProject()->GetPointCloudContainer().GetList().Count()));
}

TEST_F(Vx10Shell, TheSampleOpensInTheProjectWindow) {
  QTemporaryDir dir;
  const QString path = CopySample(dir);
  CVEXAMETRIC10App& app = Start();
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  VxPrompts::QueueAnswer(QString());  // the folder of the missing images: cancelled
  ASSERT_NE(app.OpenVexaDocument(path), nullptr);
  CProjectFrame* frame = ProjectWindowOf(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().join("\n").contains("Klicken Sie auf den Ordner"));

  // The window lives in the main window's area and is the active one.
  QMdiArea* area = app.GetMainFrame()->MdiArea();
  EXPECT_EQ(frame->mdiArea(), area);
  EXPECT_EQ(area->activeSubWindow(), frame);

  // Tree beside the project's details above (the project is selected) and
  // the thumbnail grid below (the sample's images are not there: no cells).
  CProjectTreeView* tree = frame->Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kDigitalPhotos)->childCount(), 4);
  EXPECT_NE(dynamic_cast<CProjectInfoListView*>(frame->Pane(0)), nullptr);
  auto* grid = dynamic_cast<CThumbnailView*>(frame->Pane(1));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetThumbnailCount(), 0);

  // The tree's selection chooses the list of the upper pane.
  tree->Tree()->setCurrentItem(tree->GroupItem(CProjectTreeView::kObjectPoints));
  auto* points = dynamic_cast<CCooListView*>(frame->Pane(0));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetListCtrl()->GetItemCount(), 12);
  EXPECT_EQ(points->GetListCtrl()->model()->headerData(10, Qt::Horizontal).toString(), "Klaffung X [mm]");
  tree->Tree()->setCurrentItem(tree->GroupItem(CProjectTreeView::kDigitalPhotos));
  auto* photos = dynamic_cast<CPhotoListView*>(frame->Pane(0));
  ASSERT_NE(photos, nullptr);
  EXPECT_EQ(photos->GetListCtrl()->GetItemCount(), 4);

  // The program's commands reach the window: the photo selected in the
  // tree is deleted through the main window's router.
  VxPhoto* first = CVexaAppBaseStatic::GetCurrentVexaProject()->GetPhotoList()->First();
  tree->Tree()->setCurrentItem(tree->GetPhotoItem(first));
  ASSERT_TRUE(app.Router().QueryState(CThumbnailView::kDelete).enabled);
  VxPrompts::QueueAnswer("yes");  // the question naming the photo
  app.Router().Dispatch(CThumbnailView::kDelete);
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kDigitalPhotos)->childCount(), 3);
  ASSERT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);

  // Closing the changed project asks; "Nein" leaves the file as it was.
  const QByteArray before = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  VxPrompts::QueueAnswer("no");
  EXPECT_TRUE(frame->close());
  for (int i = 0; i < 2; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{"Änderungen an small-block.pro speichern?"});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_TRUE(app.GetDocManager()->GetDocuments().empty());
  EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject()->GetProject(), nullptr);
}

TEST_F(Vx10Shell, TheProjectOfTheCommandLineIsOpened) {
  QTemporaryDir dir;
  CVEXAMETRIC10App& app = Start(false, CopySample(dir));
  ASSERT_EQ(app.GetDocManager()->GetDocuments().size(), 1u);
  EXPECT_EQ(app.GetDocManager()->GetDocuments().front()->GetPathName(), dir.filePath("small-block.pro"));
  // In its project window (the folder of the missing images: cancelled).
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  VxPrompts::QueueAnswer(QString());
  CProjectFrame* frame = ProjectWindowOf(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->mdiArea(), app.GetMainFrame()->MdiArea());
  EXPECT_EQ(frame->Tree()->GroupItem(CProjectTreeView::kDigitalPhotos)->childCount(), 4);
  app.ExitInstance();
  m_pApp.reset();
  // A project that cannot be read is reported (here on stderr); the program
  // runs on without it.
  CVEXAMETRIC10App& second = Start(false, dir.filePath("missing.pro"), true);
  EXPECT_TRUE(second.GetDocManager()->GetDocuments().empty());
  EXPECT_NE(second.GetMainFrame(), nullptr);
}

TEST_F(Vx10Shell, AboutBoxIsTheStartScreenAndAClickClosesIt) {
  bool clicked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<CAboutVexa*>(QApplication::activeModalWidget())) {
      QTest::mouseClick(box->MakerBlock(), Qt::LeftButton);
      clicked = true;
    }
  });
  poll.start(20);
  Start(true);  // returns once the box is closed
  EXPECT_TRUE(clicked);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace framework_test
