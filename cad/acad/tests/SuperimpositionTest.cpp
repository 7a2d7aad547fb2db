// Drawing entities superimposed on the photos: the samples and colours of
// each entity class, the selection of the superimposition command, and the
// tracking that follows appends, moves, erases and OOPS, ignores what
// happens during a save, announces once per command of the plug-in, and
// leaves no reactor behind at unload; and a tracked line as a photo view
// draws it.
#include <QApplication>

#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cad/acad/VxAcadSuperimposition.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/db/ObjectAccess.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/VxProject.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "gui/cad/VxCadSuperimposition.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/testsupport/VxRecordingPainter.h"

using acadtest::AcadHost;
using cadhost::ReadOpened;

namespace {

using vexaacad::SuperimpositionKey;

// The singleton is asked for at each call because the tests destroy it between samples; a
// reference kept across Destroy() would point to a list that is gone.
VxCadSuperimpDrawItemList& List() { return *VxCadSuperimpDrawItemListSingleton::Instance(); }

// A snapshot in list order. The pointers are borrowed from the list, so call this again after a
// command, a new sample or a Destroy() instead of keeping the result.
std::vector<const VxCadSuperimpDrawItem*> Items() {
  std::vector<const VxCadSuperimpDrawItem*> items;
  for (const VxCadSuperimpDrawItem* item = List().First(); item != nullptr; item = item->Next()) items.push_back(item);
  return items;
}

// Compares coordinate by coordinate with an absolute tolerance. The fourth component w is left
// out, so a test that cares about it must check it separately.
bool Near(const VxPoint3d& p, const AcGePoint3d& q, double tolerance = 1e-9) {
  return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance && std::abs(p.z - q.z) <= tolerance;
}

// Counts what the list announces.
class Announcements : public VxObserver {
 public:
  // Counting starts here, so create the object after the setup steps whose announcements are not
  // to be counted.
  Announcements() { ChangeNotifyParent(&List()); }
  ~Announcements() override { ChangeNotifyParent(nullptr); }
  int count = 0;

 protected:
  void Notify(VxNotifyEvent*) override { ++count; }
};

// The list and the dialog handler are global state. Each test therefore starts with the plug-in
// loaded and an empty list, and clears both again at its end.
class Superimposition : public AcadHost {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Load());
    VxCadSuperimpDrawItemListSingleton::Destroy();
  }
  void TearDown() override {
    VxCadSuperimpDrawItemListSingleton::Destroy();
    VxLaunch::DoDlgCadSuperimposition.Reset();
  }

  // Appends the entity to model space inside a command; its id.
  AcDbObjectId Put(AcDbEntity* entity) {
    // Filled while t.Run() carries out the command, so it is read only after the run. With
    // tracking on, the same run also brings the entity into the list.
    AcDbObjectId id;
    t.AddCommand("Put", [&] {
      AcDbConnector connector;
      connector.AppendToModelSpace(entity, id);
    });
    EXPECT_TRUE(t.Run("Put\n"));
    return id;
  }
  // The items the entity gives.
  std::vector<const VxCadSuperimpDrawItem*> Sample(AcDbEntity* entity) {
    // Empties the list first, so that what comes back belongs to this entity alone. Pointers from
    // an earlier sample are invalid from here on.
    VxCadSuperimpDrawItemListSingleton::Destroy();
    const AcDbObjectId id = Put(entity);
    // Called directly, without the dialog or the tracking, so only the conversion is tested. The
    // temporary lives to the end of the statement and so covers the whole call.
    vexaacad::AddEntityToSuperimposition(ReadOpened<AcDbEntity>(id).get());
    return Items();
  }

  // The superimposition command with the dialog's answers in turn; OK
  // answers with the tracking switch set to `tracking`.
  void Command(std::vector<int> answers, const std::string& selections = "", bool tracking = true) {
    // Picks the answer for each showing of the dialog; the last one repeats when the answers run
    // out. With {-1, -1, 2} the calls get -1, -1, 2, 2 and so on. The answers must not be empty,
    // since size() - 1 would wrap around.
    std::size_t call = 0;
    VxLaunch::DoDlgCadSuperimposition.Set([&, answers, tracking](bool& track, QWidget*) {
      const int answer = answers[std::min(call++, answers.size() - 1)];
      if (answer == 1) track = tracking;
      return answer;
    });
    // The selections follow the command name as typed input, one line for each answer of -1, which
    // asks for a selection.
    EXPECT_TRUE(t.Run("VxSuperimposition\n" + selections));
  }
  void StartTracking() {
    Command({1});
    // Checks the watched drawing itself, so a test that expects no changes later cannot pass
    // merely because the tracking never started.
    ASSERT_EQ(vexaacad::Globals()->tracking.WatchedDrawing(), &t.drawing());
  }
};

TEST_F(Superimposition, EachEntityClassGivesItsSamples) {
  // Built ahead of the table and handed to the drawing when its case runs, so this case may call
  // make() only once. The other cases create their entity at the call.
  auto* polyline = new AcDbPolyline;
  // A semicircle of bulge 1 from vertex 1 to vertex 2, clockwise below.
  polyline->addVertexAt(0, {0, 0});
  // The bulge is the tangent of a quarter of the arc's angle: 1 means 180 degrees, here with
  // centre (2, 0) and radius 1. A positive bulge runs counterclockwise, so the way from (1, 0) to
  // (3, 0) passes through (2, -1).
  polyline->addVertexAt(1, {1, 0}, 1.0);
  polyline->addVertexAt(2, {3, 0});
  polyline->addVertexAt(3, {3, 1});
  polyline->setClosed(true);
  AcGePoint3dArray corners;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 1), AcGePoint3d(4, 0, 1), AcGePoint3d(4, 4, 1)}) corners.append(p);
  AcGePoint3dArray control, loop;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 3, 0), AcGePoint3d(10, 0, 2)}) control.append(p);
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(0, 0, 0)})
    loop.append(p);
  const struct {
    const char* name;
    std::function<AcDbEntity*()> make;
    // Null marks an entity class that must give no item at all; the remaining columns are then not
    // looked at.
    const char* dxfName;
    std::size_t points;
    bool closed, filled;
    std::function<void(const std::vector<VxPoint3d>&)> check;
  } cases[] = {
      {"point",
       [] {
         return new AcDbPoint({1, 2, 3});
       },
       "POINT", 1, false, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v[0], {1, 2, 3}));
       }},
      {"line",
       [] {
         return new AcDbLine({0, 0, 0}, {3, 4, 5});
       },
       "LINE", 2, false, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v[1], {3, 4, 5}));
       }},
      {"arc of 90 degrees",
       [] {
         return new AcDbArc({1, 1, 0}, 2.0, 0.0, M_PI / 2);
       },
       "ARC", 31, false, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v.front(), {3, 1, 0}));
         // 31 points make 30 steps of 3 degrees, so index 15 lies at 45 degrees: 1 + 2 cos 45° = 1
         // + sqrt(2) in x and in y.
         EXPECT_TRUE(Near(v[15], {1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0}));
         EXPECT_TRUE(Near(v.back(), {1, 3, 0}));
       }},
      {"circle",
       [] {
         return new AcDbCircle({0, 0, 2}, AcGeVector3d::kZAxis, 1.0);
       },
       "CIRCLE", 51, true, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v.front(), {1, 0, 2}));
         // 51 points make 50 steps of 7.2 degrees, so the last point repeats the first although
         // the item is also marked closed.
         EXPECT_TRUE(Near(v.back(), {1, 0, 2}));
       }},
      // The 26 arc points replace vertex 1 and end at the former vertex 2,
      // which follows; the closing segment is not drawn.
      {"lightweight polyline", [&] { return polyline; }, "LWPOLYLINE", 29, false, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v[0], {0, 0, 0}));
         EXPECT_TRUE(Near(v[1], {1, 0, 0}));
         // The arc takes indices 1 to 26, and 1 + 26 + 2 gives the 29 points. Its ends are
         // compared exactly, the 24 inner points by their distance from the centre (2, 0). The
         // sign of y is needed as well, because the upper half circle has the same distance.
         for (int k = 2; k < 26; ++k) {
           EXPECT_NEAR(std::hypot(v[k].x - 2, v[k].y), 1.0, 1e-9);
           EXPECT_LT(v[k].y, 0);
         }
         EXPECT_TRUE(Near(v[26], {3, 0, 0}));
         EXPECT_TRUE(Near(v[27], {3, 0, 0}));
         EXPECT_TRUE(Near(v[28], {3, 1, 0}));
       }},
      {"closed 3D polyline", [&] { return new AcDb3dPolyline(AcDb::k3dSimplePoly, corners, true); }, "POLYLINE", 3,
       true, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v[2], {4, 4, 1}));
       }},
      // Edge 1 is invisible: corner 1 does not count.
      {"face with an invisible edge",
       [] {
         return new AcDbFace({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, true, false, true, true);
       },
       "3DFACE", 3, false, true,
       [](const auto& v) {
         EXPECT_TRUE(Near(v[0], {0, 0, 0}));
         EXPECT_TRUE(Near(v[1], {2, 2, 0}));
       }},
      {"spline", [&] { return new AcDbSpline(2, false, false, false, control, {}, {}); }, "SPLINE", 46, false, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v.front(), {0, 0, 0}));
         EXPECT_TRUE(Near(v.back(), {10, 0, 2}));
       }},
      // Its end point is its start point: the length is taken up to the end
      // parameter.
      {"closed spline", [&] { return new AcDbSpline(3, false, false, false, loop, {}, {}); }, "SPLINE", 46, true, false,
       [](const auto& v) {
         EXPECT_TRUE(Near(v.back(), {0, 0, 0}));
       }},
      {"ellipse (not superimposed)",
       [] { return new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5); }, nullptr,
       0, false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<const VxCadSuperimpDrawItem*> items = Sample(c.make());
    if (!c.dxfName) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    // Must stop the test, since items[0] is read next. The same holds for the point count below,
    // which keeps the fixed indices in the checks within range.
    ASSERT_EQ(items.size(), 1u);
    const VxCadSuperimpDrawItem& item = *items[0];
    EXPECT_STREQ(item.GetName(), c.dxfName);
    EXPECT_TRUE(item.IsVisible());
    EXPECT_EQ(item.m_bClosed, c.closed);
    EXPECT_EQ(item.m_bFilled, c.filled);
    ASSERT_EQ(item.m_Vertices.size(), c.points);
    // Near() does not look at w, so it is checked here for every class.
    for (const VxPoint3d& p : item.m_Vertices) EXPECT_EQ(p.w, 1.0);
    c.check(item.m_Vertices);
  }
}

TEST_F(Superimposition, ColoursComeFromTheEntityTheLayerOrThePalette) {
  AcDbCreateLayer(nullptr, "Grün", "CONTINUOUS", 3);
  AcDbCreateLayer(nullptr, "Echt", "CONTINUOUS", 1);
  t.AddCommand("TrueLayer", [] {
    AcDbLayerTable* table = nullptr;
    AcDbLayerTableRecord* layer = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getLayerTable(table, AcDb::kForRead);
    // Opened for write to change the colour. Record and table are both closed again, as a record
    // left open for write could not be opened by later readers.
    table->getAt("Echt", layer, AcDb::kForWrite);
    AcCmColor colour;
    colour.setRGB(1, 2, 3);
    layer->setColor(colour);
    layer->close();
    table->close();
  });
  ASSERT_TRUE(t.Run("TrueLayer\n"));
  const struct {
    const char* name;
    std::function<void(AcDbEntity&)> colour;
    COLORREF expected;
  } cases[] = {
      {"index 1", [](AcDbEntity& e) { e.setColorIndex(1); }, static_cast<COLORREF>(acedGetRGB(1))},
      {"true colour",
       [](AcDbEntity& e) {
         AcCmColor c;
         // A COLORREF holds red in its lowest byte, then green, then blue: 10 + 5120 + 1966080 =
         // 1971210.
         c.setRGB(10, 20, 30);
         e.setColor(c);
       },
       10 + 256 * 20 + 65536 * 30},
      {"by layer with index 3", [](AcDbEntity& e) { e.setLayer("Grün"); }, static_cast<COLORREF>(acedGetRGB(3))},
      {"by layer with a true colour", [](AcDbEntity& e) { e.setLayer("Echt"); }, 1 + 256 * 2 + 65536 * 3},
      {"by block", [](AcDbEntity& e) { e.setColorIndex(0); }, static_cast<COLORREF>(acedGetRGB(0))},
  };
  // The index cases compare with acedGetRGB() itself and would not notice a swapped byte order.
  // This fixes it: index 1 is pure red, 255 in the lowest byte.
  EXPECT_EQ(acedGetRGB(1), 255);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    c.colour(*line);
    const std::vector<const VxCadSuperimpDrawItem*> items = Sample(line);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->m_Color, c.expected);
  }
}

TEST_F(Superimposition, MeshFacesCarryTheMeshKey) {
  auto* mesh = new AcDbPolyFaceMesh;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 1)})
    mesh->appendVertex(new AcDbPolyFaceMeshVertex(p));
  // Vertex numbers count from 1, and 0 means that there is no fourth corner, hence three points
  // per item.
  mesh->appendFaceRecord(new AcDbFaceRecord(1, 2, 3, 0));
  mesh->appendFaceRecord(new AcDbFaceRecord(1, 3, 4, 0));
  // Set on the mesh and not on its face records; both items must still show it.
  mesh->setColorIndex(5);
  const std::vector<const VxCadSuperimpDrawItem*> items = Sample(mesh);
  ASSERT_EQ(items.size(), 2u);
  const std::uint32_t key = SuperimpositionKey(t.All<AcDbPolyFaceMesh>()[0]);
  for (const VxCadSuperimpDrawItem* item : items) {
    // The key is unsigned but stored in an int, so a large one may read as negative. Casting back
    // makes the comparison hold for the full 32 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(item->m_nObjectId), key);
    EXPECT_TRUE(item->m_bFilled);
    EXPECT_EQ(item->m_Vertices.size(), 3u);
    EXPECT_EQ(item->m_Color, static_cast<COLORREF>(acedGetRGB(5)));
  }
}

TEST_F(Superimposition, SelectingAgainReplacesAndLeavesObjectPointsAlone) {
  const AcDbObjectId line = Put(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  // An object point superimposed by the framework whose number is the
  // line's key.
  auto* point = new VxCadSuperimpDrawItem;
  // The clash is deliberate: a replacement that removed items by number alone would take this
  // point away together with the line.
  point->m_nObjectId = static_cast<int>(SuperimpositionKey(line));
  point->m_bShowLabel = true;
  point->m_Vertices.emplace_back(5, 5, 5);
  List().Add(point);
  // Created after the point was added, so that only the selections are counted.
  Announcements heard;
  Command({-1, -1, 2}, "@select all\n@select all\n");
  // The point and one line. Without the replacement, the second selection would leave the line in
  // the list twice.
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[0], point);
  EXPECT_STREQ(Items()[1]->GetName(), "LINE");
  EXPECT_EQ(heard.count, 2);  // one announcement per selection
  // Cancel leaves the tracking off.
  EXPECT_EQ(vexaacad::Globals()->tracking.WatchedDrawing(), nullptr);
}

TEST_F(Superimposition, TrackingFollowsAppendsMovesErasesAndOops) {
  StartTracking();
  ASSERT_TRUE(t.Run("LINE\n0,0\n1,0\n\n"));
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_TRUE(Near(Items()[0]->m_Vertices[1], {1, 0, 0}));
  // Moves by (0, 5), so both end points must follow and the item count must stay at one.
  ASSERT_TRUE(t.Run("MOVE\n@select all\n0,0\n0,5\n"));
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_TRUE(Near(Items()[0]->m_Vertices[0], {0, 5, 0}));
  EXPECT_TRUE(Near(Items()[0]->m_Vertices[1], {1, 5, 0}));
  ASSERT_TRUE(t.Run("ERASE\n@select all\n"));
  EXPECT_TRUE(Items().empty());
  ASSERT_TRUE(t.Run("OOPS\n"));
  ASSERT_EQ(Items().size(), 1u);
  // The restored line comes back at its moved place, not where it was first drawn.
  EXPECT_TRUE(Near(Items()[0]->m_Vertices[0], {0, 5, 0}));

  // A tracked mesh moved twice keeps one set of faces.
  auto* mesh = new AcDbPolyFaceMesh;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)})
    mesh->appendVertex(new AcDbPolyFaceMeshVertex(p));
  mesh->appendFaceRecord(new AcDbFaceRecord(1, 2, 3, 0));
  const AcDbObjectId meshId = Put(mesh);
  ASSERT_EQ(Items().size(), 2u);
  // Room for 16 hexadecimal digits and the terminating zero.
  char handle[17] = "";
  ReadOpened<AcDbEntity>(meshId)->handle().getIntoAsciiBuffer(handle);
  // Selects by handle so that the line stays put. Each run lifts the mesh by 1, so two runs bring
  // z from 0 to 2.
  const std::string move = std::string("MOVE\n@select ") + handle + "\n0,0\n0,0,1\n";
  ASSERT_TRUE(t.Run(move + move));
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_TRUE(Near(Items()[1]->m_Vertices[0], {0, 0, 2}));

  // Stopped: changes leave the photos alone.
  Command({1}, "", false);
  ASSERT_TRUE(t.Run("ERASE\n@select all\n"));
  // Both entities are erased from the drawing, yet their items stay, which shows that nothing is
  // listening any more.
  EXPECT_EQ(Items().size(), 2u);
}

// Appends a line at the begin of every save.
class SaveMeddler : public AcEditorReactor {
 public:
  // Changes the drawing from within the save, at a moment when the tracking must not react.
  void beginSave(AcDbDatabase*, const ACHAR*) override {
    AcDbConnector connector;
    connector.AppendToModelSpace(new AcDbLine({0, 0, 9}, {1, 0, 9}));
  }
};

TEST_F(Superimposition, ChangesDuringASaveAreIgnoredAndEveryEndOfASaveResumes) {
  StartTracking();
  SaveMeddler meddler;
  acedEditor->addReactor(&meddler);
  const std::string folder = t.RegistryFolder();
  // The second path leads into a folder the test does not create, so that save fails. The tracking
  // has to resume after either ending.
  const struct {
    const char* name;
    std::string save;
  } cases[] = {
      {"a save", "SAVEAS\n@file " + folder + "/plan.dxf\n"},
      {"a failed save", "SAVEAS\n@file " + folder + "/fehlt/plan.dxf\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VxCadSuperimpDrawItemListSingleton::Destroy();
    const std::size_t lines = t.All<AcDbLine>().size();
    ASSERT_TRUE(t.Run(c.save));
    // Proves that the line was really appended; otherwise the empty list below would say nothing.
    EXPECT_EQ(t.All<AcDbLine>().size(), lines + 1);
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(vexaacad::SuperimpositionSuspended());
    ASSERT_TRUE(t.Run("POINT\n1,1\n"));
    // Exactly one: the new point is followed again, while the line from the save is not added
    // afterwards.
    EXPECT_EQ(Items().size(), 1u);
  }
  acedEditor->removeReactor(&meddler);
}

TEST_F(Superimposition, ACommandOfThePlugInAnnouncesOnce) {
  StartTracking();
  ASSERT_NE(CVexaAppBaseStatic::OpenVexaDocument(CopySample()), nullptr);
  const int count = CVexaAppBaseStatic::GetMeasureObject()->GetProject()->GetCooList()->Count();
  // With a single point, one announcement per command and one per item would look the same.
  ASSERT_GT(count, 1);
  Announcements heard;
  ASSERT_TRUE(t.Run("VxHoleCOO\n\n"));
  // One point item per object point (texts are not superimposed).
  EXPECT_EQ(Items().size(), std::size_t(count));
  EXPECT_EQ(heard.count, 1);
  // The host's commands announce as they change.
  heard.count = 0;
  ASSERT_TRUE(t.Run("POINT\n1,1\nPOINT\n2,2\n"));
  // A lower bound only: at least one for each of the two commands, which may announce more often.
  EXPECT_GE(heard.count, 2);
}

TEST_F(Superimposition, UnloadingWithTrackingOnLeavesNoReactor) {
  StartTracking();
  // The counterpart of the check after the unload, which would prove nothing if no reactor had
  // been attached.
  ASSERT_TRUE(cadhost::ObjectAccess::hasReactors(t.drawing()));
  const std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("ARX\nE\nVexaAcad\n"));
  EXPECT_EQ(Since(mark).find("[LEAK]"), std::string::npos) << Since(mark);
  EXPECT_FALSE(cadhost::ObjectAccess::hasReactors(t.drawing()));
  // Drawing and saving would both notify a reactor left behind, whose code is now unloaded.
  ASSERT_TRUE(t.Run("LINE\n0,0\n1,0\n\nSAVEAS\n@file " + t.RegistryFolder() + "/after.dxf\n"));
  EXPECT_TRUE(Items().empty());
  // A new load starts with the tracking off.
  ASSERT_EQ(acedArxLoad("VexaAcad.arx"), RTNORM);
  EXPECT_FALSE(vexaacad::Globals()->tracking.m_bTracking);
}

// A line drawn while the tracking is on appears on an oriented photo of a
// synthetic project, where the photo sees its end points.
TEST_F(Superimposition, ATrackedLineAppearsOnAnOrientedPhoto) {
  orient_test::KitCamera camera;
  camera.width = 3000;
  camera.height = 2000;
  // 3000 x 2000 pixels of 0.008 make an image of 24 x 16, that is 12 and 8 to each side of its
  // middle. The image points used below, (-3, 1) and (4, -2), lie well inside.
  camera.pixel = 0.008;
  orient_test::KitProject kit(orient_test::Facade(2, 4, 7, camera));
  VxAttributeCADSuperimposition::Show(&kit.Project());
  VxPhoto* photo = kit.Photo(1);
  VxAttributeCADSuperimposition* attribute = VxAttributeCADSuperimposition::Find(photo, false);
  ASSERT_NE(attribute, nullptr);
  // Two points of the facade the first photo sees.
  const orient_test::KitPhoto& truth = *kit.Truth().FindPhoto(1);
  const double c = kit.Truth().camera.c;
  // Turns an image point back into a point in space: the image vector (x, y, -c) is rotated by R
  // and added at half its length to the projection centre X0. Any positive factor gives the same
  // image point, and the sign of c puts the result in front of the camera.
  auto onRay = [&](double x, double y) {
    const double d[3] = {x, y, -c};
    double X[3];
    for (int i = 0; i < 3; ++i)
      X[i] = truth.X0[i] + 0.5 * (truth.R[i][0] * d[0] + truth.R[i][1] * d[1] + truth.R[i][2] * d[2]);
    return AcGePoint3d(X[0], X[1], X[2]);
  };
  const AcGePoint3d A = onRay(-3.0, 1.0), B = onRay(4.0, -2.0);
  StartTracking();
  auto typed = [](const AcGePoint3d& p) {
    std::string text;
    for (const double v : {p.x, p.y, p.z}) {
      // to_chars writes the shortest text that reads back as the same double, so typing loses
      // nothing. It also uses a decimal point in every locale, which matters because commas
      // separate the coordinates.
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
      text += (text.empty() ? "" : ",") + std::string(buffer, end);
    }
    return text + "\n";
  };
  ASSERT_TRUE(t.Run("LINE\n" + typed(A) + typed(B) + "\n"));

  VxRecordingPainter painter;
  const VxMatrix m = VxOverlayMatrix(0, camera.height);
  attribute->Draw(painter, m);
  const std::vector<VxRecordedFigure> lines = painter.Of(VxRecordedFigure::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  // The expected ends are worked out from the photo's own orientation and the matrix that was
  // given to Draw(). Front goes with A and back with B, so a line drawn in reverse would fail too.
  for (const auto& [end, drawn] : {std::pair{A, lines[0].points.front()}, std::pair{B, lines[0].points.back()}}) {
    VxPoint pixel(0, end.x, end.y, end.z);
    ASSERT_TRUE(photo->ConvertBiko(&pixel, ObjectToPixel));
    double x = pixel.X, y = pixel.Y;
    m.PTrans2D(&x, &y);
    EXPECT_NEAR(drawn.x, x, 1.0);
    EXPECT_NEAR(drawn.y, y, 1.0);
  }
}

}  // namespace
