// The project window's 3-D view: its commands on the painter, the mesh
// switches and undo, the binding to the document's project, the deferred
// full render and the view without an OpenGL context; the suites named Ctx*
// draw (meshes as points, lines and faces, their display lists, the photo
// textures, the look handed to the next view, the lists freed when the
// project window replaces the view).

#include "DocumentFixtures.h"
#include "FrameworkTestSupport.h"

#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "gui/common/VxCadSuperimposedItem.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/views/CCooGraphicView.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/images/opengl/VxGlCoordServices.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "opengl/COpenGlReport.h"
#include "opengl/GlCoordPainterSettings.h"

#include <GL/gl.h>

#include <Magick++.h>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace framework_test;

namespace {

// The measurement GUI's services, recorded while the object lives.
class RecordingServices : public VxGlCoordServices {
 public:
  // Installs this object and keeps the services that were set before. The destructor puts them
  // back, so nested objects have to end in reverse order of their creation.
  RecordingServices() : m_pPrevious(VxSetGlCoordServices(this)) {}
  ~RecordingServices() override { VxSetGlCoordServices(m_pPrevious); }
  // A copy would share m_pPrevious, and its destructor would take the recording services out while
  // the original still records.
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  // Stands in for the user: no menu opens, and the preset answer comes back as the chosen command.
  // The default 0 is no command of the view, so such a menu is recorded and nothing runs. The
  // entries are copied, which lets a test look at them after the call.
  int TrackPopupMenu(QWidget* owner, const std::vector<VxGlMenuEntry>& menu, const QPoint&) override {
    menus.push_back(menu);
    menuOwner = owner;
    return answer;
  }
  void ShowPointDistance(QWidget* parent, VxPointList* p, VxPhotoList* photoList) override {
    calls.push_back("distance");
    distanceParent = parent;
    points = p;
    photos = photoList;
  }
  void ShowCoordTools(VxPointList* p) override {
    calls.push_back("tools");
    points = p;
  }
  void ShowFalseColours(GlCoordPainter* p) override {
    calls.push_back("false colours");
    painter = p;
  }
  void CloseFalseColours() override { calls.push_back("close false colours"); }

  int answer = 0;
  std::vector<std::string> calls;
  std::vector<std::vector<VxGlMenuEntry>> menus;
  QWidget* menuOwner = nullptr;
  QWidget* distanceParent = nullptr;
  VxPointList* points = nullptr;
  VxPhotoList* photos = nullptr;
  GlCoordPainter* painter = nullptr;

 private:
  VxGlCoordServices* m_pPrevious;
};

// Keeps the failure reports of the OpenGL library from the screen.
class QuietGl {
 public:
  // The hook swallows the reports. The destructor sets nullptr, not an earlier hook, so of two
  // overlapping objects the first to end would silence neither itself nor the other any longer.
  QuietGl() {
    GlSetErrorHook([](const std::string&, const std::string&) {});
  }
  ~QuietGl() { GlSetErrorHook(nullptr); }
  QuietGl(const QuietGl&) = delete;
  QuietGl& operator=(const QuietGl&) = delete;
};

// A mesh of two triangles side by side (a square of 2·half around the
// origin, relative to offset), active or not.
VxMesh* AddSquare(VxMeshContainer& meshes, bool active, double half = 10.0, VxMeshOffset offset = {}) {
  // The mesh added with a file name starts inactive. The undo test relies on this, since it never
  // clears the active flag itself.
  VxMesh* mesh = active ? meshes.AddMesh() : meshes.AddMesh("inactive.ply");
  // The corners are small floats around the origin and the place in space goes into the offset:
  // near 2600000 a float moves in steps of 0.25, too coarse for a mesh 20 units wide.
  const float h = static_cast<float>(half);
  mesh->m_vertices = {{-h, -h, 0, 0, 0, 0, 0}, {h, -h, 0, 0, 0, 0, 0}, {h, h, 0, 0, 0, 0, 0}, {-h, h, 0, 0, 0, 0, 0}};
  // Both triangles share the diagonal from corner 0 (-h, -h) to corner 2 (h, h), so the lines mode
  // has five edges to show: four sides and that diagonal.
  mesh->m_triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  mesh->m_normals = {{0, 0, 1}, {0, 0, 1}};
  mesh->m_coordOffset = offset;
  mesh->SetCenterAndBoundingBox();  // as reading its file does
  return mesh;
}

// Finds an entry by its command id, or gives nullptr when the menu lacks it. The result points
// into menu and is valid only as long as that vector is left alone.
const VxGlMenuEntry* Entry(const std::vector<VxGlMenuEntry>& menu, int id) {
  for (const VxGlMenuEntry& entry : menu)
    if (entry.id == id) return &entry;
  return nullptr;
}

class CooGraphicView : public DocumentTest {
 protected:
  // A fatal failure here keeps gtest from running the test body, which is why the tests use doc
  // without checking it.
  void SetUp() override {
    DocumentTest::SetUp();
    doc = Open(CopySample());
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    // The view was built on doc, so it has to go before the base class tears the documents down.
    view.reset();
    DocumentTest::TearDown();
  }
  // The fixture owns the view. The returned reference, and any painter taken from it, ends with
  // view.reset() or the next MakeView().
  CCooGraphicView& MakeView() {
    view = std::make_unique<CCooGraphicView>(doc);
    view->OnInitialUpdate();
    return *view;
  }
  VxProject& Project() { return *doc->GetProject(); }
  // As the document does when it opens a file: its thumbnail pass lets go
  // of the old project first.
  void SwitchProject(VxProject* project) {
    doc->GetThumbnailLoader()->ForgetProject();
    doc->ReplaceProject(project);
  }

  // Declared before view and so destroyed after it, which keeps reports made while a view is being
  // destroyed quiet as well.
  QuietGl quiet;
  CVexaDoc* doc = nullptr;
  std::unique_ptr<CCooGraphicView> view;
};

TEST_F(CooGraphicView, EveryCommandOfTheMenuReachesThePainter) {
  RecordingServices services;
  CCooGraphicView& v = MakeView();
  CCooGraphicGl& gl = v.Gl();
  // Pairs a command with a reader of its switch. The reader asks gl anew at each call, so it shows
  // the state after the command and must not be used once the view is gone.
  struct Row {
    int id;
    std::function<int()> state;
  };
  const Row switches[] = {
      {kGlCmdNumberPoints, [&] { return gl.IsNumberCoord(); }},
      {kGlCmdNumberPhotos, [&] { return gl.IsNumberAor(); }},
      {kGlCmdOnlySelectedPhotos, [&] { return gl.IsDisplayOnlySelAor(); }},
      {kGlCmdDeviationVectors, [&] { return gl.IsShowVectors(); }},
      {kGlCmdBoundingBox, [&] { return int(gl.IsShowBoundingBox()); }},
      {kGlCmdTrueColours, [&] { return int(gl.IsCooTrueColor()); }},
      {kGlCmdPerspective, [&] { return gl.Gl_IsPerspective(); }},
      {kGlCmdTrackball, [&] { return gl.Gl_IsModePan(); }},
      {kGlCmdMeshPoints, [&] { return int(gl.IsMeshDisplayVertex()); }},
      {kGlCmdMeshLines, [&] { return int(gl.IsMeshDisplayPolygons()); }},
      {kGlCmdMeshFaces, [&] { return int(gl.IsMeshDisplayFaces()); }},
  };
  for (const Row& row : switches) {
    SCOPED_TRACE(row.id);
    const int before = row.state();
    EXPECT_TRUE(v.OnCommand(row.id));
    EXPECT_NE(row.state(), before);
    // The second run takes the toggle back, so the loop leaves the switches in their starting
    // state and the checks below can count on the defaults.
    EXPECT_TRUE(v.OnCommand(row.id));
    EXPECT_EQ(row.state(), before);
  }
  // The menu's check marks follow the switches.
  v.OnCommand(kGlCmdDeviationVectors);
  // One run each is enough to switch the deviation vectors and the mesh lines on, as both start
  // off.
  v.OnCommand(kGlCmdMeshLines);
  const VxGlCoordMenuState state = v.MenuState();
  EXPECT_EQ(state.owner, VxGlMenuOwner::View);
  EXPECT_TRUE(state.deviationVectors);
  EXPECT_TRUE(state.meshLines);
  EXPECT_TRUE(state.canRenderMeshes);
  EXPECT_TRUE(state.hasPhotos);

  // Zoom all also sizes the objects anew.
  v.OnCommand(kGlCmdZoomAll);
  const double size = gl.GetCoordDisplay().m_Size;
  v.OnCommand(kGlCmdIncreaseObjects);
  EXPECT_GT(gl.GetCoordDisplay().m_Size, size);
  v.OnCommand(kGlCmdZoomAll);
  // The bound grows with the value: for a size of 0.5 the two may differ by 5e-10, which allows
  // for rounding but not for one step of the increase command.
  EXPECT_NEAR(gl.GetCoordDisplay().m_Size, size, 1e-9 * size);

  // Every command of the menu is the view's; the dialogs go to the
  // measurement GUI with the view's lists.
  for (const VxGlCoordCommand& command : VxGlCoordCommands()) EXPECT_TRUE(v.OnCommand(command.id)) << command.id;
  // 0 is what a menu closed without a choice returns, so it must not count as handled.
  EXPECT_FALSE(v.OnCommand(0));
  // The loop runs in the order of VxGlCoordCommands, so this list also fixes the order of the
  // three dialog commands there. Moving one of them in the table changes the expected sequence.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"distance", "false colours", "tools"}));
  EXPECT_EQ(services.distanceParent, &v);
  EXPECT_EQ(services.points, Project().GetCooList());
  EXPECT_EQ(services.photos, Project().GetPhotoList());
  EXPECT_EQ(services.painter, static_cast<GlCoordPainter*>(&gl));
  // Emptied so that the check below sees only what the end of the view adds.
  services.calls.clear();
  // The view is destroyed here and not left to TearDown, because services ends with the test body
  // and would miss the call.
  view.reset();
  // The false-colour dialog of the view's painter goes with the view.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"close false colours"}));
}

TEST_F(CooGraphicView, MeshSwitchesAndUndoOnTwoMeshesOneInactive) {
  VxMeshContainer& meshes = Project().GetMeshContainer();
  VxMesh* active = AddSquare(meshes, true);
  VxMesh* inactive = AddSquare(meshes, false);
  CCooGraphicView& v = MakeView();
  CCooGraphicGl& gl = v.Gl();
  ASSERT_EQ(gl.GetMeshContainer(), &meshes);
  // The delete command takes points and faces alike. Without selected points the first deletion
  // below concerns the meshes alone.
  v.OnCommand(kGlCmdDeselectPoints);
  EXPECT_FALSE(v.MenuState().hasUndoData);

  // The selection holds triangle indices. One of two faces is chosen here and both in the inactive
  // mesh, so the counts 1 and 2 after the command tell the two meshes apart.
  active->m_selection = {0};
  inactive->m_selection = {0, 1};
  v.OnCommand(kGlCmdDeleteSelected);
  EXPECT_EQ(active->m_triangles.size(), 1u);
  EXPECT_EQ(inactive->m_triangles.size(), 2u);  // inactive meshes are left alone
  EXPECT_TRUE(v.MenuState().hasUndoData);
  // Undo data of an inactive mesh does not count.
  inactive->DeleteSelected();
  // These two calls go to the meshes directly, past the view. Now only the inactive mesh holds
  // undo data, so a count of 0 proves that it is skipped.
  active->UndoDelete();
  EXPECT_EQ(gl.HasDeletedMeshes(), 0);
  EXPECT_FALSE(v.MenuState().hasUndoData);

  // Points and faces deleted together come back together.
  VxPoint* point = Project().GetCooList()->First();
  ASSERT_NE(point, nullptr);
  // The point is looked up by this id after the undo, so the check does not depend on the pointer
  // surviving the deletion.
  const unsigned int id = point->GetId();
  const int points = Project().GetCooList()->Count();
  // Flag 1 marks the point as selected. It is the only one, hence the count of points - 1 after
  // the command.
  point->SetFlag(1);
  active->m_selection = {1};
  v.OnCommand(kGlCmdDeleteSelected);
  EXPECT_EQ(Project().GetCooList()->Count(), points - 1);
  EXPECT_EQ(active->m_triangles.size(), 1u);
  // answer stays 0, so both context menus below are recorded without running a command that could
  // disturb the undo data.
  RecordingServices services;
  v.ShowContextMenu(QPoint(10, 10));
  ASSERT_EQ(services.menus.size(), 1u);
  const VxGlMenuEntry* undo = Entry(services.menus.back(), kGlCmdUndo);
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->enabled);
  EXPECT_TRUE(v.OnCommand(kGlCmdUndo));
  EXPECT_EQ(Project().GetCooList()->Count(), points);
  EXPECT_NE(Project().GetCooList()->Find(id), nullptr);
  EXPECT_EQ(active->m_triangles.size(), 2u);
  EXPECT_FALSE(v.MenuState().hasUndoData);
  v.ShowContextMenu(QPoint(10, 10));
  // The menu is built anew at each call, so the second one has to be read. The undo entry stays in
  // it without data and is only disabled.
  EXPECT_FALSE(Entry(services.menus.back(), kGlCmdUndo)->enabled);
  EXPECT_NE(Entry(services.menus.back(), kGlCmdMeshFaces), nullptr);
}

TEST_F(CooGraphicView, RightClickShowsTheViewsMenuAndRunsTheChoice) {
  RecordingServices services;
  CCooGraphicView& v = MakeView();
  v.resize(200, 150);
  v.show();
  services.answer = kGlCmdMeshPoints;
  // The click lands on the painter's widget inside the view, yet the menu must name the view as
  // its owner. The position (20, 30) lies within the 200 by 150 set above.
  QTest::mouseClick(&v.Gl(), Qt::RightButton, {}, QPoint(20, 30));
  ASSERT_EQ(services.menus.size(), 1u);
  EXPECT_EQ(services.menuOwner, &v);
  const std::vector<VxGlMenuEntry>& menu = services.menus.front();
  EXPECT_NE(Entry(menu, kGlCmdPhotoTextures), nullptr);  // the sample has photos
  EXPECT_NE(Entry(menu, kGlCmdEditPoints), nullptr);
  ASSERT_NE(Entry(menu, kGlCmdMeshFaces), nullptr);
  // This entry was recorded before the choice ran, so it shows the default: faces on.
  EXPECT_TRUE(Entry(menu, kGlCmdMeshFaces)->checked);
  // The vertex switch starts off. Finding it on shows that the id returned by the menu went
  // through to the command.
  EXPECT_TRUE(v.Gl().IsMeshDisplayVertex());
}

TEST_F(CooGraphicView, BindsWhenTheDocumentSwitchesItsProject) {
  CCooGraphicView& v = MakeView();
  GlCoordPainter& painter = v.Painter();
  EXPECT_EQ(v.BoundProject(), doc->GetProject());
  EXPECT_EQ(painter.GetSipList(), doc->GetProject()->GetSipList());
  EXPECT_EQ(painter.GetSpheronList(), doc->GetProject()->GetSpheronList());
  EXPECT_EQ(painter.GetPointCloud(), &doc->GetProject()->GetPointCloudContainer());

  // The project passes to the document by raw pointer and is not deleted here.
  auto* other = new VxProject();
  SwitchProject(other);
  EXPECT_EQ(v.BoundProject(), other);
  EXPECT_EQ(painter.GetCooList(), other->GetCooList());
  EXPECT_EQ(painter.GetAorList(), other->GetPhotoList());
  EXPECT_EQ(v.Gl().GetMeshContainer(), &other->GetMeshContainer());
  // A change of the new lists reaches the view's painter, the old project
  // is gone without a trace.
  other->GetCooList()->Add(new VxPoint(5, 1.0, 2.0, 3.0));
  // The new project starts empty, so the point just added is the first one, and the painter finds
  // it without being bound again.
  EXPECT_EQ(painter.FirstCoo()->GetId(), 5u);

  // A document without a project leaves the painter with null lists and no mesh container. The
  // commands below must still be taken as handled in that state.
  SwitchProject(nullptr);
  EXPECT_EQ(v.BoundProject(), nullptr);
  EXPECT_EQ(painter.GetCooList(), nullptr);
  EXPECT_EQ(painter.GetAorList(), nullptr);
  EXPECT_EQ(painter.GetPointCloud(), nullptr);
  EXPECT_EQ(v.Gl().GetMeshContainer(), nullptr);
  EXPECT_TRUE(v.OnCommand(kGlCmdZoomAll));
  EXPECT_TRUE(v.OnCommand(kGlCmdSelectPoints));
  // Takes the view from the unbound state back to a bound one, so the teardown runs with a project
  // in place.
  SwitchProject(new VxProject());
}

TEST_F(CooGraphicView, DeferredFullRenderAnswersAThinnedFrame) {
  CCooGraphicView& v = MakeView();
  GlCoordPainter& painter = v.Painter();
  EXPECT_EQ(painter.GetTimer().interval(), CCooGraphicView::kFullRenderMs);
  v.SetFullRenderInterval(5);
  EXPECT_EQ(painter.GetTimer().interval(), 5);
  // A decimation of 3 stands for a thinned frame. It has to survive a timer call without a request
  // and drop to 0 once a request is pending.
  painter.SetCloudDecimation(3);
  v.OnFullRenderTimer();  // nothing asked for
  EXPECT_EQ(painter.GetCloudDecimation(), 3);
  painter.m_FullRenderRequest = 2;
  // Calling the handler directly spares the test a wait for the 5 ms timer. It uses up the request
  // (2 becomes -1), so a further tick finds nothing to do.
  v.OnFullRenderTimer();
  EXPECT_EQ(painter.m_FullRenderRequest, -1);
  EXPECT_EQ(painter.GetCloudDecimation(), 0);
}

TEST_F(CooGraphicView, WithoutAContextItDrawsNothingAndSaysSoOnce) {
  // Has to exist before MakeView, whose initial update already writes the message.
  LogCapture log;
  CCooGraphicView& v = MakeView();
  // The second initial update, after the one in MakeView. A count of 1 afterwards shows that the
  // message is not repeated.
  v.OnInitialUpdate();
  EXPECT_EQ(log.Count("3D-Ansicht", 3), 1);
  VxMeshContainer& meshes = Project().GetMeshContainer();
  // An active mesh gives the view something to draw, so the missing image and the face list of 0
  // below come from the missing context and not from an empty scene.
  VxMesh* mesh = AddSquare(meshes, true);
  v.resize(200, 150);
  v.show();
  v.repaint();
  QApplication::processEvents();
  for (int id : {kGlCmdPhotoTextures, kGlCmdZoomAll, kGlCmdMeshPoints, kGlCmdDeleteSelected, kGlCmdUndo})
    EXPECT_TRUE(v.OnCommand(id)) << id;
  EXPECT_FALSE(v.Gl().HasPainted());
  EXPECT_TRUE(v.Gl().GlFrameImage().isNull());
  EXPECT_EQ(v.Painter().GetTextureManager().NbrTextures(), 0);
  EXPECT_EQ(mesh->m_glFaceList, 0u);
  // The mesh goes while the view is still bound to its container, then the view itself. Neither
  // step may add a second message.
  meshes.Delete(mesh);
  view.reset();
  EXPECT_EQ(log.Count("3D-Ansicht", 3), 1);
}

// ---------------------------------------------------------------------------
// With an OpenGL context

// A w x h thumbnail of the colour.
void AddThumbnail(VxPhoto& photo, int w, int h, const char* colour) {
  // Magick++ has to be initialised before the first image is made.
  VexaGmImage::InitMagick();
  auto* thumbnail = new VxAttributeThumbnail();
  thumbnail->SetLoadThumbnailOnAdd(0);
  thumbnail->SetImage(new VexaGmImage(GearRect(w, h), Magick::Color(colour)));
  photo.AddAttribute(thumbnail);
}

// Compares each channel by itself: with tolerance 3 the grey 84 takes 81 to 87, and pure red with
// tolerance 40 takes red from 215 and green and blue up to 40.
int CountColour(const QImage& image, QColor colour, int tolerance) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++n;
    }
  return n;
}

// Whether name is a display list of the view's context.
bool IsList(CCooGraphicGl& gl, uint32_t name) {
  // OpenGL never uses 0 as a list name, and glIsList answers for the current context only. A
  // context that cannot be made current also gives false, so a negative result means something
  // only beside a positive one from the same view.
  if (name == 0 || gl.GlMakeCurrent() == 0) return false;
  const bool is = glIsList(name) == GL_TRUE;
  gl.GlLeaveCurrent();
  return is;
}

class CtxCooGraphicView : public CooGraphicView {
 protected:
  void SetUp() override {
    CooGraphicView::SetUp();
    // An empty project: only what a test adds is drawn.
    SwitchProject(new VxProject());
  }
  // The view shown, from above, orthographic, the scene zoomed to fit.
  CCooGraphicView& ShowView(int w = 240, int h = 240) {
    CCooGraphicView& v = MakeView();
    v.resize(w, h);
    v.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
    Frame();
    // The command toggles, so it may run only when perspective is on.
    if (v.Gl().Gl_IsPerspective()) v.OnCommand(kGlCmdPerspective);
    v.OnCommand(kGlCmdViewXY);
    // Comes last, because what fits the window depends on the projection and the direction set
    // before.
    v.OnCommand(kGlCmdZoomAll);
    return v;
  }
  // repaint() draws at once and processEvents() handles what that left in the queue, so the image
  // belongs to the current state. Needs a view made before.
  QImage Frame() {
    view->Gl().repaint();
    QApplication::processEvents();
    return view->Gl().GlFrameImage();
  }
};

TEST_F(CtxCooGraphicView, AMeshAsPointsLinesAndFaces) {
  // Far from the origin, as survey meshes are.
  AddSquare(Project().GetMeshContainer(), true, 10.0, {2600000.0, 1200000.0, 400.0});
  CCooGraphicView& v = ShowView();
  CCooGraphicGl& gl = v.Gl();
  const QImage faces = Frame();
  ASSERT_FALSE(faces.isNull());
  // A pixel by the upper right corner, which the zoomed square leaves free, serves as the
  // background colour.
  const QColor background(faces.pixel(faces.width() - 2, 1));
  const QPoint middle(faces.width() / 2, faces.height() / 2);
  const QColor face(faces.pixel(middle));
  EXPECT_NE(face, background);
  // Adds the differences between channels to test for a neutral grey: (120, 118, 117) gives 2 + 1
  // = 3 and passes, a tinted face exceeds 6.
  EXPECT_LE(std::abs(face.red() - face.green()) + std::abs(face.green() - face.blue()), 6) << face.name().toStdString();
  EXPECT_GT(face.red(), 60);

  // Only the faces are on at the start, so these two toggles leave the lines alone.
  gl.ToggleMeshDisplayFaces();
  gl.ToggleMeshDisplayPolygons();
  const QImage lines = Frame();
  // In a frame of even size the centre lies between pixels and middle is the one to its lower
  // right. The diagonal rises from lower left to upper right and so passes beside it.
  EXPECT_EQ(QColor(lines.pixel(middle)), background);
  // The outline and the diagonal in (0.329, 0.329, 0.329).
  EXPECT_GT(CountColour(lines, QColor(84, 84, 84), 3), 100);

  gl.ToggleMeshDisplayPolygons();
  gl.ToggleMeshDisplayVertex();
  const QImage points = Frame();
  EXPECT_EQ(QColor(points.pixel(middle)), background);
  const int grey = CountColour(points, QColor(178, 178, 178), 3);
  EXPECT_GE(grey, 4);  // the four corners
  // The upper bound tells dots from lines or faces, which would cover far more pixels.
  EXPECT_LT(grey, 100);
  EXPECT_EQ(CountColour(points, QColor(84, 84, 84), 3), 0);
}

TEST_F(CtxCooGraphicView, DisplayListsPerModeAndForAnInactiveMesh) {
  VxMeshContainer& meshes = Project().GetMeshContainer();
  VxMesh* first = AddSquare(meshes, true);
  VxMesh* second = AddSquare(meshes, true, 5.0);
  CCooGraphicView& v = ShowView();
  CCooGraphicGl& gl = v.Gl();
  // Faces only (the default): one list per mesh, none for the modes off.
  Frame();
  for (VxMesh* mesh : {first, second}) {
    EXPECT_TRUE(IsList(gl, mesh->m_glFaceList));
    EXPECT_EQ(mesh->m_glPointList, 0u);
    EXPECT_EQ(mesh->m_glEdgeList, 0u);
  }
  // Kept to show later that switching on the points leaves the face list as it is.
  const uint32_t faces = first->m_glFaceList;
  gl.ToggleMeshDisplayVertex();
  Frame();
  EXPECT_TRUE(IsList(gl, first->m_glPointList));
  EXPECT_EQ(first->m_glFaceList, faces);  // replayed, not built again
  EXPECT_EQ(first->m_glEdgeList, 0u);

  // An inactive mesh loses its lists at every paint.
  const uint32_t secondFaces = second->m_glFaceList;
  second->ClearFlag(VxMesh::ActiveFlag);
  Frame();
  EXPECT_EQ(second->m_glFaceList, 0u);
  EXPECT_EQ(second->m_glPointList, 0u);
  // The mesh's own field is 0 by now, so the name saved before is needed to show that the list
  // itself was deleted in the context.
  EXPECT_FALSE(IsList(gl, secondFaces));
  second->SetActive();
  Frame();
  EXPECT_TRUE(IsList(gl, second->m_glFaceList));

  // A stale mark deletes the lists; the modes on build theirs again.
  first->m_geometryChanged = 1;
  Frame();
  EXPECT_EQ(first->m_geometryChanged, 0);
  // Checks that the name is a list and not that it differs from the old one, since OpenGL may hand
  // out a freed name again.
  EXPECT_TRUE(IsList(gl, first->m_glFaceList));
  EXPECT_TRUE(IsList(gl, first->m_glPointList));
  EXPECT_EQ(first->m_glEdgeList, 0u);
}

TEST_F(CtxCooGraphicView, PhotoTexturesShownThenRemoved) {
  VxPhotoList& photos = *Project().GetPhotoList();
  auto* photo = new VxPhoto(1u);
  photo->SetRotAOR(0.0, 0.0, 0.0);
  photo->SetPosAOR(0.0, 0.0, 10.0);
  // With position, rotation and a thumbnail this is the only photo of the project, hence exactly
  // one texture after the first command and none after the second.
  photo->SetHasAOR(true);
  photos.Add(photo);
  AddThumbnail(*photo, 32, 24, "yellow");
  CCooGraphicView& v = ShowView();
  EXPECT_TRUE(v.OnCommand(kGlCmdPhotoTextures));
  EXPECT_EQ(v.Painter().GetTextureManager().NbrTextures(), 1);
  EXPECT_TRUE(v.MenuState().photoTextures);
  EXPECT_TRUE(v.OnCommand(kGlCmdPhotoTextures));
  EXPECT_EQ(v.Painter().GetTextureManager().NbrTextures(), 0);
  EXPECT_FALSE(v.MenuState().photoTextures);
}

TEST_F(CtxCooGraphicView, TheLookHandedOverShowsAtTheFirstFrame) {
  AddSquare(Project().GetMeshContainer(), true);
  CCooGraphicView& first = ShowView();
  // ShowView has left the first view orthographic, so this is the state the second view must show.
  const int perspective = first.Gl().Gl_IsPerspective();
  first.OnCommand(kGlCmdNumberPoints);
  GlCoordPainterSettings settings;
  // Copies the look out while the first view exists; after the reset below, first refers to
  // nothing.
  first.GetDisplaySettings(&settings);
  view.reset();

  // Built by hand and not with MakeView, because the settings have to be in place before
  // OnInitialUpdate.
  view = std::make_unique<CCooGraphicView>(doc);
  view->SetDisplaySettings(settings);
  view->OnInitialUpdate();
  view->resize(200, 200);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  Frame();
  EXPECT_TRUE(view->Gl().HasPainted());
  EXPECT_EQ(view->Gl().IsNumberCoord(), 1);
  EXPECT_EQ(view->Gl().Gl_IsPerspective(), perspective);
}

TEST_F(CtxCooGraphicView, TheProjectWindowsReplacementLeavesNoListsBehind) {
  VxMesh* mesh = AddSquare(Project().GetMeshContainer(), true);
  CProjectFrame frame(doc);
  frame.Tree()->OnInitialUpdate();
  frame.resize(640, 480);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Choosing the mesh group in the tree brings the 3-D view into pane 1; the rest repeats the
  // steps of ShowView. A failure is returned as nullptr, since gtest's ASSERT macros cannot leave
  // a function that returns a value.
  const auto showMeshes = [&] {
    frame.Tree()->Tree()->setCurrentItem(frame.Tree()->GroupItem(CProjectTreeView::kMeshes));
    auto* graphic = dynamic_cast<CCooGraphicView*>(frame.Pane(1));
    EXPECT_NE(graphic, nullptr);
    if (graphic == nullptr) return graphic;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(graphic));
    if (graphic->Gl().Gl_IsPerspective()) graphic->OnCommand(kGlCmdPerspective);
    graphic->OnCommand(kGlCmdViewXY);
    graphic->OnCommand(kGlCmdZoomAll);
    graphic->Gl().repaint();
    QApplication::processEvents();
    return graphic;
  };
  CCooGraphicView* graphic = showMeshes();
  ASSERT_NE(graphic, nullptr);
  EXPECT_TRUE(IsList(graphic->Gl(), mesh->m_glFaceList));
  frame.ReplaceView(1, QStringLiteral("CThumbnailView"));
  // The mesh belongs to the project and outlives the replaced view, so its fields must be 0: a
  // name left here would mean nothing in the next view's context. graphic must not be used until
  // it is set again.
  EXPECT_EQ(mesh->m_glFaceList, 0u);
  EXPECT_EQ(mesh->m_glPointList, 0u);
  EXPECT_EQ(mesh->m_glEdgeList, 0u);
  EXPECT_EQ(mesh->m_glSelectionList, 0u);

  // The next view builds its own lists and draws the mesh.
  frame.Tree()->Tree()->setCurrentItem(frame.Tree()->GroupItem(CProjectTreeView::kObjectPoints));
  // The detour over the object points makes the mesh group a new choice, as QTreeWidget reports no
  // change when its current item is set again.
  graphic = showMeshes();
  ASSERT_NE(graphic, nullptr);
  EXPECT_TRUE(IsList(graphic->Gl(), mesh->m_glFaceList));
  const QImage image = graphic->Gl().GlFrameImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_NE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(image.pixel(image.width() - 2, 1)));
}

TEST_F(CtxCooGraphicView, SuperimposedCadElementsAsClosedLinesInTheirColours) {
  AddSquare(Project().GetMeshContainer(), true);
  CCooGraphicView& v = ShowView();
  v.OnCommand(kGlCmdMeshFaces);                        // only the outline is left to see
  EXPECT_EQ(v.Gl().RenderCAD(0), 0);                   // no list while the CAD GUI has none
  const int axis = CountColour(Frame(), Qt::red, 40);  // the axis symbol's x axis
  std::vector<VxCadSuperimposedItem> items(1);
  // A square of half width 8 lies inside the mesh of half width 10, so it fits the view that was
  // zoomed to the mesh.
  items[0].vertices = {VxPoint3d(-8, -8, 0), VxPoint3d(8, -8, 0), VxPoint3d(8, 8, 0), VxPoint3d(-8, 8, 0)};
  items[0].colour = RGB(255, 0, 0);
  // The slot hands out a pointer to the local vector, so items has to live until the Reset at the
  // end of the test.
  VxLaunch::CadSuperimposedItems.Set([&items]() -> const std::vector<VxCadSuperimposedItem>* { return &items; });
  const QImage drawn = Frame();
  // Four sides of about 0.8 of the view each.
  EXPECT_GT(CountColour(drawn, Qt::red, 40) - axis, 400);
  // A red middle would mean a filled square instead of an outline.
  EXPECT_NE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(Qt::red));
  VxLaunch::CadSuperimposedItems.Reset();
}

using CtxCooGraphicFrame = CooGraphicView;

// The points of the sample, shown by the project window without any
// command: the first frame already knows the project.
TEST_F(CtxCooGraphicFrame, TheObjectPointsShowAtTheFirstFrame) {
  // The fixture is CooGraphicView itself, since CtxCooGraphicView would replace the sample's
  // project with an empty one.
  CProjectFrame frame(doc);
  frame.Tree()->OnInitialUpdate();
  frame.resize(800, 600);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  frame.Tree()->Tree()->setCurrentItem(frame.Tree()->GroupItem(CProjectTreeView::kObjectPoints));
  auto* graphic = dynamic_cast<CCooGraphicView*>(frame.Pane(1));
  ASSERT_NE(graphic, nullptr);
  // Runs the event loop so that the view paints of its own accord; no repaint is forced, as the
  // first frame is what counts here.
  QTest::qWait(100);
  const QImage image = graphic->Gl().GlFrameImage();
  ASSERT_FALSE(image.isNull());
  int green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      // Adds 1 for a pixel whose green leads both other channels by more than 60: (0, 200, 0)
      // counts, a light grey (200, 200, 200) does not.
      green += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
    }
  EXPECT_GT(green, 50);
}

}  // namespace
