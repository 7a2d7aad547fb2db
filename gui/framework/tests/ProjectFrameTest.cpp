// The project window on the sample project: the panes by the tree's class
// (one table), replacing a pane, the order commands are offered in, the
// minute counter's automatic save and the thumbnail loader's messages.

#include "DocumentFixtures.h"
#include "FrameworkTestSupport.h"

#include "compute/project/VxProject.h"
#include "core/base/VxDiagDir.h"
#include "core/geometry/VxPlane.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/views/CCooGraphicView.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/framework/views/CThumbnailView.h"
#include "gui/framework/views/VxLoaderDoneSlots.h"
#include "gui/framework/views/VxProjectViewFactory.h"
#include "mfcutil/window/CWinPosSize.h"
#include "opengl/GlCoordPainterSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSplitter>
#include <QTreeWidget>

#include <memory>

using namespace framework_test;

namespace {

// A pane that takes part in command routing.
class RoutedView : public CVexaView, public VxCommandTarget {
 public:
  using CVexaView::CVexaView;
  // Contributes its own table, whose address the routing test looks for in the chain.
  void AppendCommandTables(std::vector<const VxCommandTable*>& chain) override { chain.push_back(&table); }
  VxCommandTable table;
};

// Builds the project window on a copy of the sample project. Tests select an item in the tree, the
// window exchanges its panes in response, and the class names of pane 0 (upper) and pane 1 (lower)
// show the result.
class ProjectFrame : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = Open(CopySample());
    ASSERT_NE(doc, nullptr);
    frame = std::make_unique<CProjectFrame>(doc);
    // Fills the tree. SelectGroup and SelectItem need its items to exist.
    frame->Tree()->OnInitialUpdate();
  }
  void TearDown() override {
    // The window works on the document, so it goes before the base class tears the document down.
    frame.reset();
    // The prompt mode and the queued answers are global. Resetting them here also covers a test
    // that stopped half-way, so the next test does not inherit a script.
    VxPrompts::SetMode(VxPrompts::Mode::Unattended);
    VxPrompts::ClearScript();
    DocumentTest::TearDown();
  }
  // Changing the current item makes the tree widget signal, and that exchanges the panes.
  // Selecting the item that is already current signals nothing, which is why some tests call
  // OnTreeSelChanged themselves.
  void SelectGroup(CProjectTreeView::Group group) {
    frame->Tree()->Tree()->setCurrentItem(frame->Tree()->GroupItem(group));
  }
  void SelectItem(QTreeWidgetItem* item) { frame->Tree()->Tree()->setCurrentItem(item); }
  QString Upper() const { return VxViewClassName(frame->Pane(0)); }
  QString Lower() const { return VxViewClassName(frame->Pane(1)); }
  // Reads the stored settings first and writes the whole set back, so the fields not named here
  // keep their values.
  static void SetAutoSave(int on, int interval) {
    CVexaSettings settings;
    settings.GetSettings();
    settings.m_GeneralSettings.m_nAutoSave = on;
    settings.m_GeneralSettings.m_nBackupInterval = interval;
    settings.SetSettings();
  }

  CVexaDoc* doc = nullptr;
  std::unique_ptr<CProjectFrame> frame;
};

TEST_F(ProjectFrame, StartsWithThePhotoDetailsAndTheThumbnailGrid) {
  EXPECT_EQ(Upper(), "CPhotoDetailsView");
  EXPECT_EQ(Lower(), "CThumbnailView");
  // Class 0 stands for no selection: these panes come from the window's creation, not from a tree
  // item.
  EXPECT_EQ(frame->CurrentTreeClass(), 0);
  EXPECT_EQ(frame->property("vexaResourceId").toInt(), 669);
}

TEST_F(ProjectFrame, PanesByTreeClass) {
  using G = CProjectTreeView;
  // The order of the rows matters, since several groups leave the lower pane as it was. kProject
  // keeps the grid from the start, kAnalogPhotos the one kDigitalPhotos set, and kCameraData the
  // 3-D view left by kMeshes. Moving a row can change the expected lower pane of those after it.
  const struct {
    CProjectTreeView::Group group;
    const char* upper;
    const char* lower;  // the lower pane it leaves
  } cases[] = {{G::kProject, "CProjectInfoListView", "CThumbnailView"},
               {G::kAllPhotos, "CPhotoListView", "CCooGraphicView"},
               {G::kDigitalPhotos, "CPhotoListView", "CThumbnailView"},
               {G::kAnalogPhotos, "CPhotoListView", "CThumbnailView"},
               {G::kRectifiedPhotos, "COrthoPhotoListView", "CThumbnailView"},
               {G::kImageMeasurements, "CImoListView", "CThumbnailView"},
               {G::kObjectPoints, "CCooListView", "CCooGraphicView"},
               {G::kPointClouds, "CPointCloudListView", "CCooGraphicView"},
               {G::kMeshes, "CMeshListView", "CCooGraphicView"},
               {G::kCameraData, "CCameraListView", "CCooGraphicView"},
               {G::kLocalSystem, "CLokalsystemListView", "CCooGraphicView"},
               {G::kAdditionalObservations, "CAobListView", "CCooGraphicView"},
               {G::kSpatialPlanes, "CSipListView", "CCooGraphicView"},
               {G::kSphericalImages, "CSpheronListView", "CCooGraphicView"},
               {G::kReseauFile, "CReseauListView", "CCooGraphicView"}};
  for (const auto& c : cases) {
    SelectGroup(c.group);
    EXPECT_EQ(Upper(), c.upper) << c.group;
    EXPECT_EQ(Lower(), c.lower) << c.group;
  }
  // Selecting a photo does more than exchange the panes: the photo also becomes the document's
  // current one.
  SelectItem(frame->Tree()->GetPhotoItem(doc->GetProject()->GetPhotoList()->First()));
  EXPECT_EQ(frame->CurrentTreeClass(), 3);
  EXPECT_EQ(Upper(), "CPhotoDetailsView");
  EXPECT_EQ(Lower(), "CSingleThumbnailView");
  EXPECT_EQ(doc->GetCurrentPhoto(), doc->GetProject()->GetPhotoList()->First());
}

TEST_F(ProjectFrame, TheSameGroupAgainKeepsThePanesAPhotoAlwaysRecreates) {
  // Compares pane pointers, not class names, because a recreated pane has the same class as the
  // one before it.
  SelectGroup(CProjectTreeView::kObjectPoints);
  CVexaView* upper = frame->Pane(0);
  CVexaView* lower = frame->Pane(1);
  frame->OnTreeSelChanged();  // the same class again
  EXPECT_EQ(frame->Pane(0), upper);
  EXPECT_EQ(frame->Pane(1), lower);
  // The point-cloud group recreates its panes every time.
  SelectGroup(CProjectTreeView::kPointClouds);
  upper = frame->Pane(0);
  frame->OnTreeSelChanged();
  EXPECT_NE(frame->Pane(0), upper);
  // A photo recreates both panes.
  SelectItem(frame->Tree()->GetPhotoItem(doc->GetProject()->GetPhotoList()->First()));
  upper = frame->Pane(0);
  lower = frame->Pane(1);
  frame->OnTreeSelChanged();
  EXPECT_NE(frame->Pane(0), upper);
  EXPECT_NE(frame->Pane(1), lower);
}

TEST_F(ProjectFrame, ReplaceViewKeepsTheDocumentTheActiveViewAndTheDisplaySettings) {
  // A QPointer turns null when its object is deleted. The check at the end thus shows that the
  // document outlives the exchange of its views.
  QPointer<CVexaDoc> alive(doc);
  // Makes the lower pane active, so that its successor has to take over that role.
  frame->SetActiveView(frame->Pane(1));
  // Exchanging a widget in a splitter can shift the division between the panes, so the sizes are
  // noted for comparison.
  const QList<int> sizes = frame->InnerSplitter()->sizes();
  auto* graphic = dynamic_cast<CCooGraphicView*>(frame->ReplaceView(1, "CCooGraphicView"));
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(frame->ActiveView(), graphic);
  EXPECT_EQ(frame->InnerSplitter()->sizes(), sizes);
  // Only the value before the toggle is kept. The test then expects a different one and does not
  // depend on which projection is the default.
  const int perspective = graphic->Painter().AktView().IsPerspective();
  graphic->OnCommand(kGlCmdPerspective);
  graphic->OnCommand(kGlCmdNumberPoints);
  // Through a pane of another kind, and through a 3-D view that never
  // painted (no context here): the look stays.
  frame->ReplaceView(1, "CThumbnailView");
  frame->ReplaceView(1, "CCooGraphicView");
  // The 3-D view being replaced here was created one line earlier and never painted. It must hand
  // on the settings it was given, not those of a fresh painter.
  auto* again = dynamic_cast<CCooGraphicView*>(frame->ReplaceView(1, "CCooGraphicView"));
  ASSERT_NE(again, nullptr);
  GlCoordPainterSettings settings;
  again->GetDisplaySettings(&settings);
  // The settings must be valid before the two values below mean anything.
  ASSERT_TRUE(settings.IsValid());
  EXPECT_NE(settings.m_View.IsPerspective(), perspective);
  EXPECT_EQ(settings.m_Display[GlCoordPainterSettings::Coord].m_Number, 1);
  // The upper pane was not the active view: it does not become one.
  frame->ReplaceView(0, "CCooListView");
  EXPECT_EQ(frame->ActiveView(), again);
  EXPECT_FALSE(alive.isNull());
}

// Each group binds the 3-D view to the project's own lists and differs only in the filter. What
// the filter lets through is seen by walking the painter's photos and planes.
TEST_F(ProjectFrame, TheThreeDViewShowsTheGroupsWithTheirFilters) {
  VxProject* project = doc->GetProject();
  VxPlane* active = new VxPlane();
  VxPlane* inactive = new VxPlane();
  project->GetSipList()->Add(active);
  project->GetSipList()->Add(inactive);
  // Both flags are set explicitly, so the test does not rest on the state a new plane starts with.
  active->SetFlag(VxPlane::FlagActive);
  inactive->ClearFlag(VxPlane::FlagActive);
  // One group, the filter it must set, and what the painter may then yield: photos at all, the
  // active plane, the inactive plane.
  struct Row {
    CProjectTreeView::Group group;
    int filter;
    bool photos, activePlane, inactivePlane;
  };
  const Row rows[] = {
      {CProjectTreeView::kObjectPoints, CCooGraphicView::NoPhotosNoPlanes, false, false, false},
      {CProjectTreeView::kMeshes, CCooGraphicView::NoPlanes, true, false, false},
      {CProjectTreeView::kSpatialPlanes, CCooGraphicView::ActivePlanes, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.group);
    SelectGroup(row.group);
    auto* view = dynamic_cast<CCooGraphicView*>(frame->Pane(1));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPointFilter(), row.filter);
    EXPECT_EQ(view->BoundProject(), project);
    GlCoordPainter& painter = view->Painter();
    // The painter holds the project's full lists whatever the filter is. Elements are left out
    // while stepping through them, so code that walks the lists directly would see them all.
    EXPECT_EQ(painter.GetCooList(), project->GetCooList());
    EXPECT_EQ(painter.GetAorList(), project->GetPhotoList());
    EXPECT_EQ(view->Gl().GetMeshContainer(), &project->GetMeshContainer());
    EXPECT_EQ(painter.FirstPhoto() != nullptr, row.photos);
    bool sawActive = false, sawInactive = false;
    // Looks for the two planes by address, so planes the sample may already hold do not disturb
    // the result. Under ActivePlanes the walk must meet the first and skip the second.
    for (VxPlane* plane = painter.FirstSip(); plane != nullptr; plane = painter.NextSip(plane)) {
      sawActive = sawActive || plane == active;
      sawInactive = sawInactive || plane == inactive;
    }
    EXPECT_EQ(sawActive, row.activePlane);
    EXPECT_EQ(sawInactive, row.inactivePlane);
  }
}

TEST_F(ProjectFrame, CommandsGoToThePanesFirst) {
  // Registers the test's view under a name of its own, since ReplaceView creates panes by class
  // name. The creator returns a RoutedView, which makes the static_cast below valid.
  VxRegisterProjectView("CRoutedTestView",
                        [](CVexaDoc* d, QWidget* parent) -> CVexaView* { return new RoutedView(d, parent); });
  auto* lower = static_cast<RoutedView*>(frame->ReplaceView(1, "CRoutedTestView"));
  std::vector<const VxCommandTable*> chain;
  frame->AppendCommandTables(chain);
  // Tree, lower pane, window. The upper pane is still the photo details view and adds no table, so
  // three entries are expected and not four.
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0], &frame->Tree()->Commands());
  EXPECT_EQ(chain[1], &lower->table);
  EXPECT_EQ(chain[2], &frame->Commands());
  // Commands the window's own table must hold.
  for (unsigned id : {35510u, 35511u, 35514u, 35520u, 35525u, 35563u, 35561u, 35619u, 2339u, 2340u})
    EXPECT_NE(frame->Commands().Find(id), nullptr) << id;
  // The registration would outlast the test, so the name gets an empty creator again.
  VxRegisterProjectView("CRoutedTestView", {});
}

TEST_F(ProjectFrame, TheMinuteCounterSavesANamedModifiedDocument) {
  // The interval of 2 is passed well before the fifth minute, but with saving off nothing resets
  // the counter.
  SetAutoSave(0, 2);
  for (int i = 0; i < 5; ++i) frame->OnMinute();
  EXPECT_EQ(frame->MinuteCounter(), 5);  // grows while automatic saving is off

  SetAutoSave(1, 2);
  // Automatic saving is tried on a modified document, so the project is marked dirty first.
  doc->GetProject()->SetDirty(true);
  ASSERT_TRUE(doc->IsModified());
  frame->OnMinute();  // 6 >= 2: saved and counted from 0 again
  EXPECT_EQ(frame->MinuteCounter(), 0);
  EXPECT_FALSE(doc->IsModified());
  // The save shows on disk as a .bak file named after the project.
  EXPECT_TRUE(QFileInfo::exists(Path("small-block.bak")));
  SetAutoSave(1, 30);  // the defaults again
}

TEST_F(ProjectFrame, MissingPhotosAskForTheirFolderUnlessUnattended) {
  VxProject* project = doc->GetProject();
  const String before = project->GetPhotoList()->First()->GetName();
  // Unattended, nobody can name a folder, so the message must leave the photo's name as it was.
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  frame->OnLoaderMessage(CProjectFrame::kPhotosMissing, 4, 0);
  EXPECT_EQ(std::string(project->GetPhotoList()->First()->GetName().chars()), before.chars());

  // Scripted, the queued answer stands in for the folder choice. It has to be queued before the
  // message, which asks at once.
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  VxPrompts::QueueAnswer(m_Dir.path());
  // Read before the message is sent, because the new pass runs on its own and could end before a
  // later reading. Without a loader the count starts at 0, so the wait below is for pass 1; after
  // 2 ended passes it is for the third.
  const unsigned passes = doc->GetThumbnailLoader() != nullptr ? doc->GetThumbnailLoader()->PassesEnded() : 0;
  frame->OnLoaderMessage(CProjectFrame::kPhotosMissing, 4, 0);
  const QString moved = QString::fromUtf8(project->GetPhotoList()->First()->GetName().chars());
  EXPECT_TRUE(moved.startsWith(m_Dir.path() + "/")) << moved.toStdString();
  ASSERT_NE(doc->GetThumbnailLoader(), nullptr);
  // The new folder starts another loader pass. The wait is bounded, so a pass that never ends
  // fails the test and does not hang it.
  EXPECT_TRUE(doc->GetThumbnailLoader()->WaitForPass(passes + 1, std::chrono::seconds(20)));
}

// A view counting the refresh hints the end of a loader pass sends.
class RefreshCounter : public CVexaView {
 public:
  using CVexaView::CVexaView;
  // Counts general updates (lHint 0) that carry a hint of type 5. The hint may be null, so it is
  // tested before its type is read.
  void OnUpdate(QWidget*, long lHint, CVxHint* hint) override {
    if (lHint == 0 && hint != nullptr && hint->GetHintType() == 5) ++refreshes;
  }
  int refreshes = 0;
};

// The end of a pass can do three things: refresh the views, offer an inactive photo to the reseau
// dialog, and build panoramas. Both slots are replaced by recorders, and each case sets the
// conditions and counts the calls.
TEST_F(ProjectFrame, TheEndOfAPassFillsTheReseauAndPanoramaSlots) {
  VxProject* project = doc->GetProject();
  // Constructing the view on the document is enough for it to receive the document's updates.
  RefreshCounter counter(doc);
  std::vector<VxPhoto*> offered;
  int panoramaCalls = 0;
  bool built = false;
  // The slots are global and these callbacks hold references to locals, so both are emptied at the
  // end of the test.
  VxSetDigicamReseauSlot([&](QWidget* parent, VxProject* p, VxPhoto* photo) {
    EXPECT_EQ(parent, frame.get());
    EXPECT_EQ(p, project);
    offered.push_back(photo);
  });
  VxSetBuildPanoramasSlot([&](VxProject* p) {
    EXPECT_EQ(p, project);
    ++panoramaCalls;
    // Captured by reference: each case decides beforehand whether panoramas count as built.
    return built;
  });
  CVexaSettings settings;
  settings.GetSettings();
  // Kept so that the stored setting can be put back at the end.
  const int autoMeasure = settings.m_GeneralSettings.m_nAutoMeasureReseau;
  // Changes this one setting and writes the rest back as read.
  const auto setAutoMeasure = [](int on) {
    CVexaSettings s;
    s.GetSettings();
    s.m_GeneralSettings.m_nAutoMeasureReseau = on;
    s.SetSettings();
  };
  const auto done = [this] { frame->OnLoaderMessage(CProjectFrame::kLoaderDone, 0, 0); };

  // No photo is active; the sample's images are missing but the second's:
  // it is the one offered.
  VxPhoto* second = project->GetPhotoList()->First()->Next();
  ASSERT_NE(second, nullptr);
  // Value 1 marks a photo as not active and 0 as active, the reverse of what the method's name
  // suggests.
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo != nullptr; photo = photo->Next())
    photo->SetActiveFlag(1);
  // All photos are inactive here, yet none is found, because their image files are missing. A
  // candidate needs both: inactive and with an existing file.
  EXPECT_EQ(VxFirstInactiveDigitalPhoto(project), nullptr);
  // An empty file is enough, since it only has to exist.
  QFile image(Path("second.jpg"));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.close();
  second->SetName(String(image.fileName().toUtf8().constData()));
  EXPECT_EQ(VxFirstInactiveDigitalPhoto(project), second);
  // Inputs first, then the expected counts. In the last row the setting is off, so nothing is
  // offered, but the instrument job calls the panorama slot once. It reports success, and that
  // adds a second refresh to the one each pass sends.
  const struct {
    int autoMeasure;
    int leica;
    bool built;
    size_t offered;
    int panoramaCalls;
    int refreshes;
  } cases[] = {
      {0, 0, false, 0, 0, 1},  // setting off, no instrument job
      {1, 0, false, 1, 0, 1},  // the dialog for the inactive photo
      {1, 1, false, 1, 1, 1},  // an instrument job without panoramas
      {0, 1, true, 0, 1, 2},   // panoramas built: a second refresh
  };
  for (const auto& c : cases) {
    setAutoMeasure(c.autoMeasure);
    project->SetLeicaZoriDBX(c.leica);
    built = c.built;
    // The recorders are cleared for each case, so the counts belong to one message and do not add
    // up.
    offered.clear();
    panoramaCalls = 0;
    counter.refreshes = 0;
    done();
    EXPECT_EQ(offered.size(), c.offered) << c.autoMeasure << c.leica;
    if (!offered.empty()) EXPECT_EQ(offered[0], second);
    EXPECT_EQ(panoramaCalls, c.panoramaCalls) << c.autoMeasure << c.leica;
    EXPECT_EQ(counter.refreshes, c.refreshes) << c.autoMeasure << c.leica;
  }
  // Every photo active: nothing to offer.
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo != nullptr; photo = photo->Next())
    photo->SetActiveFlag(0);
  EXPECT_EQ(VxFirstInactiveDigitalPhoto(project), nullptr);
  // The setting is on again, so an empty result can only come from the photos all being active.
  setAutoMeasure(1);
  offered.clear();
  done();
  EXPECT_TRUE(offered.empty());

  project->SetLeicaZoriDBX(0);
  setAutoMeasure(autoMeasure);
  VxSetDigicamReseauSlot({});
  VxSetBuildPanoramasSlot({});
}

TEST_F(ProjectFrame, RestoresItsPlaceRelativeToTheMainWindowAndTracesForTheDebugProtocolOnly) {
  QMainWindow main;
  main.setGeometry(100, 50, 700, 500);
  main.show();
  // The saved rectangle is in screen coordinates, so it is built from the main window's client
  // origin on the screen. Subtracting that origin must give back (200, 100), the place expected
  // for the window below, at the unchanged size of 400 by 300.
  const QPoint origin = main.mapToGlobal(QPoint(0, 0));
  CWinPosSize saved(QRect(origin + QPoint(200, 100), QSize(400, 300)), "CProjectFrame");
  // The entry is marked valid before it is written.
  saved.SetValid(1);
  saved.WpsSaveInfo();
  LogCapture log;
  {
    // Lives in a block of its own, so that the destructor has run, too, before the log is counted.
    CProjectFrame placed(doc);
    EXPECT_EQ(placed.geometry(), QRect(200, 100, 400, 300));
    EXPECT_FALSE(placed.windowState() & Qt::WindowMaximized);
  }
  // Without the debug logger none of the trace lines may reach the log.
  EXPECT_EQ(log.Count("CProjectFrame::"), 0);

  // The same rectangle, now stored as maximized: the window state must follow.
  saved.SetZoomed(1);
  saved.WpsSaveInfo();
  VxSetDiagDir(m_Dir.path().toStdString());  // the protocol file stays in the test's folder
  InstallVexaDebugLogger();
  {
    CProjectFrame placed(doc);
    EXPECT_TRUE(placed.windowState() & Qt::WindowMaximized);
  }
  // Logger and folder are global, so both are put back before the checks, whatever these give.
  UninstallVexaDebugLogger();
  VxSetDiagDir("");
  // One line each from the constructor, the creation of the panes and the destructor. The last is
  // there only because the block above has ended.
  for (const char* line :
       {"CProjectFrame::CProjectFrame()", "CProjectFrame::OnCreateClient - OK", "CProjectFrame::~CProjectFrame()"})
    EXPECT_EQ(log.Count(line, 4), 1) << line;
}

// The same view class serves several groups, so the class name does not tell which pictures it
// shows. The mode flags do.
TEST_F(ProjectFrame, TheGridGetsTheModeOfTheGroup) {
  SelectGroup(CProjectTreeView::kRectifiedPhotos);
  ASSERT_EQ(Lower(), "CThumbnailView");
  auto* grid = dynamic_cast<CThumbnailView*>(frame->Pane(1));
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->GetRectifiedMode());
  SelectGroup(CProjectTreeView::kDigitalPhotos);
  // Fetched again, because the change of group may have replaced the pane and left the old pointer
  // dangling.
  grid = dynamic_cast<CThumbnailView*>(frame->Pane(1));
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->GetRectifiedMode());
  EXPECT_FALSE(grid->GetPanoramaMode());
  SelectGroup(CProjectTreeView::kObjectPoints);
  ASSERT_NE(dynamic_cast<CCooGraphicView*>(frame->Pane(1)), nullptr);
  EXPECT_EQ(dynamic_cast<CCooGraphicView*>(frame->Pane(1))->GetPointFilter(), 1);
  // A thumbnail while the lower pane shows no grid changes nothing.
  CVexaView* lower = frame->Pane(1);
  // The loader can report a thumbnail after the user has moved on to a group without a grid. The
  // message must then be ignored, not cause a pane to be exchanged.
  frame->OnLoaderMessage(CProjectFrame::kThumbnailReady, 1, 0);
  EXPECT_EQ(frame->Pane(1), lower);
}

}  // namespace
