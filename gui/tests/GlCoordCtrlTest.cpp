// The 3-D coordinate and photo controls: the command table and the context
// menu, the photo textures, the commands on the painter and the dialogs of
// the measurement GUI; the suites named Ctx* run with an OpenGL context
// (textures shown and removed, the photo control's frame).

#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/images/opengl/VxGlCoordCommands.h"
#include "gui/images/opengl/VxGlCoordServices.h"
#include "gui/images/opengl/VxGlPhotoTextures.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "opengl/COpenGlReport.h"

#include <Magick++.h>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The services of the measurement GUI, recorded while the object lives.
class RecordingServices : public VxGlCoordServices {
 public:
  // The object installs itself and keeps the services it replaced, which the destructor puts back.
  // Nested objects must therefore end in the reverse order of their creation, as local variables
  // do.
  RecordingServices() : m_pPrevious(VxSetGlCoordServices(this)) {}
  ~RecordingServices() override { VxSetGlCoordServices(m_pPrevious); }
  // A copy would not be the installed object, yet its destructor would put the previous services
  // back too early.
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  // No menu is opened, so a test does not block here. The value of "answer" is returned as if the
  // user had picked that command.
  int TrackPopupMenu(QWidget* owner, const std::vector<VxGlMenuEntry>& menu, const QPoint& screen) override {
    calls.push_back("menu");
    menus.push_back(menu);
    menuOwner = owner;
    menuScreen = screen;
    return answer;
  }
  // Only the pointers are recorded; a test compares them with its own objects to see what the
  // control handed over.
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
  // The closing calls are logged in the same list as the opening ones, so a test can check their
  // order too.
  void CloseCoordTools() override { calls.push_back("close tools"); }
  void ShowFalseColours(GlCoordPainter* p) override {
    calls.push_back("false colours");
    painter = p;
  }
  void CloseFalseColours() override { calls.push_back("close false colours"); }

  // The command id of the next menu choice; 0 stands for a menu left without a choice. It must be
  // set before the click that opens the menu.
  int answer = 0;
  std::vector<std::string> calls;
  // The menus are kept as copies, one for each time a menu was asked for, so they can be examined
  // after the click is over.
  std::vector<std::vector<VxGlMenuEntry>> menus;
  QWidget* menuOwner = nullptr;
  QPoint menuScreen;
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
  QuietGl() {
    // The hook keeps a pointer to this object, which therefore must live as long as the hook is
    // set and cannot be copied. The destructor leaves no hook at all, so two of these objects
    // should not overlap.
    GlSetErrorHook([this](const std::string&, const std::string& text) { reports.push_back(text); });
  }
  ~QuietGl() { GlSetErrorHook(nullptr); }
  QuietGl(const QuietGl&) = delete;
  QuietGl& operator=(const QuietGl&) = delete;
  std::vector<std::string> reports;
};

// A w x h thumbnail of the colour with a red top-left pixel.
void AddThumbnail(VxPhoto& photo, int w, int h, const char* colour = "white") {
  // The Magick library has to be set up before the first image is created.
  VexaGmImage::InitMagick();
  auto* image = new VexaGmImage(GearRect(w, h), Magick::Color(colour));
  Magick::Image& magick = *image;
  // Magick++ images share their pixels until one is changed; this call gives the image its own
  // pixels before one is written directly.
  magick.modifyImage();
  // The single red pixel makes a turn visible: its place in the result tells which way the picture
  // was turned.
  magick.pixelColor(0, 0, Magick::Color("red"));
  auto* thumbnail = new VxAttributeThumbnail();
  // Switched off before the attribute is added, because the photo has no picture file and the
  // image set here is the one to use.
  thumbnail->SetLoadThumbnailOnAdd(0);
  thumbnail->SetImage(image);
  photo.AddAttribute(thumbnail);
}

// The photos all stand at (0, 0, 10) without rotation angles and cover 24 by 16 units. Only the
// id, the orientation flag and the quarter turns differ, so a difference in a result comes from
// one of these.
VxPhoto* AddPhoto(VxPhotoList& list, unsigned int id, bool oriented, int rotation = 0) {
  auto* photo = new VxPhoto(id);
  photo->SetRotAOR(0.0, 0.0, 0.0);
  photo->SetPosAOR(0.0, 0.0, 10.0);
  photo->SetBikoRegion(VxRegion(-12, -8, 12, 8));
  photo->SetHasAOR(oriented);
  photo->SetRotation(rotation);
  list.Add(photo);
  return photo;
}

void AddPoint(VxPointList& list, unsigned int id, double x, double y, double z) { list.Add(new VxPoint(id, x, y, z)); }

// Separators all have the id 0 and fall together into one element, so the sizes of two menus can
// be compared without regard to how many separators they have.
std::set<int> Ids(const std::vector<VxGlMenuEntry>& menu) {
  std::set<int> ids;
  for (const VxGlMenuEntry& entry : menu) ids.insert(entry.id);
  return ids;
}

// The pointer leads into the given menu and is valid only while that menu lives unchanged. It is
// null when no entry has the id; for the id 0 it would be the first separator.
const VxGlMenuEntry* Entry(const std::vector<VxGlMenuEntry>& menu, int id) {
  for (const VxGlMenuEntry& entry : menu)
    if (entry.id == id) return &entry;
  return nullptr;
}

// An insertion into the set fails for an id already there, which shows a command entered twice. An
// id outside the table has no text and gives null.
TEST(GlCoordCommands, TableTextsAndTheirKeys) {
  std::set<int> ids;
  for (const VxGlCoordCommand& command : VxGlCoordCommands()) EXPECT_TRUE(ids.insert(command.id).second) << command.id;
  EXPECT_EQ(ids.size(), 33u);
  EXPECT_STREQ(VxGlCoordCommandText(kGlCmdPhotoTextures), "Bilder einblenden");
  EXPECT_STREQ(VxGlCoordCommandText(kGlCmdIncreaseObjects), "Objekte vergrößern");
  // The table separates the key from the text with a backspace character; the menu text has a tab
  // in its place, after which Qt shows the key in its own column.
  EXPECT_STREQ(VxGlCoordCommandText(kGlCmdUndo), "Rückgängig\bStrg+Z");
  EXPECT_STREQ(VxGlCoordCommandText(kGlCmdMeshFaces), "Vermaschungen: Flächen");
  EXPECT_EQ(VxGlCoordCommandText(35645), nullptr);
  EXPECT_EQ(VxGlMenuText(VxGlCoordCommandText(kGlCmdZoomAll)), QString("Zoom alles\tPos1"));
  EXPECT_EQ(VxGlMenuText(VxGlCoordCommandText(kGlCmdEndSelection)), QString("Beenden\tEsc"));
}

// The state starts with everything off and no photos, and serves as the base menu. Each switch is
// then turned on alone, to show that it marks its own entry and no other.
TEST(GlCoordCommands, MenuMarksTheStateAndShowsPhotoEntriesOnlyWithPhotos) {
  const int photoEntries[] = {kGlCmdNumberPhotos, kGlCmdOnlySelectedPhotos, kGlCmdPhotoTextures};
  VxGlCoordMenuState plain;
  const std::vector<VxGlMenuEntry> without = VxGlCoordMenu(plain);
  for (int id : photoEntries) EXPECT_EQ(Entry(without, id), nullptr) << id;
  // The point editor is offered in both displays.
  EXPECT_NE(Entry(without, kGlCmdEditPoints), nullptr);
  for (const VxGlMenuEntry& entry : without) EXPECT_FALSE(entry.checked) << entry.id;
  // Separators only between entries, never two in a row.
  ASSERT_FALSE(without.empty());
  // Entries with the id 0 are separators, which must not stand at either end of the menu.
  EXPECT_NE(without.front().id, 0);
  EXPECT_NE(without.back().id, 0);
  for (size_t i = 1; i < without.size(); ++i) EXPECT_FALSE(without[i].id == 0 && without[i - 1].id == 0) << i;

  struct Row {
    // A pointer to the member lets one loop set each switch by its row, without a branch for each
    // of them.
    bool VxGlCoordMenuState::*field;
    int id;
  };
  const Row rows[] = {
      {&VxGlCoordMenuState::perspective, kGlCmdPerspective},
      {&VxGlCoordMenuState::trackball, kGlCmdTrackball},
      {&VxGlCoordMenuState::numberPoints, kGlCmdNumberPoints},
      {&VxGlCoordMenuState::trueColours, kGlCmdTrueColours},
      {&VxGlCoordMenuState::falseColours, kGlCmdFalseColours},
      {&VxGlCoordMenuState::boundingBox, kGlCmdBoundingBox},
      {&VxGlCoordMenuState::numberPhotos, kGlCmdNumberPhotos},
      {&VxGlCoordMenuState::onlySelectedPhotos, kGlCmdOnlySelectedPhotos},
      {&VxGlCoordMenuState::photoTextures, kGlCmdPhotoTextures},
  };
  for (const Row& row : rows) {
    VxGlCoordMenuState state;
    // Three of the rows belong to photo entries, which the menu leaves out without photos; with
    // the flag set for each row, the menus all have the same entries.
    state.hasPhotos = true;
    state.*row.field = true;
    const std::vector<VxGlMenuEntry> menu = VxGlCoordMenu(state);
    for (const VxGlMenuEntry& entry : menu) {
      if (entry.id == 0) continue;
      EXPECT_EQ(entry.checked, entry.id == row.id) << row.id << " " << entry.id;
      // Exactly the commands in the table can be checked here. The deviation vectors are missing
      // from it, as this default owner offers them without a check mark.
      EXPECT_EQ(entry.checkable,
                std::any_of(std::begin(rows), std::end(rows), [&](const Row& r) { return r.id == entry.id; }))
          << entry.id;
    }
    // The photos add their three entries and nothing else.
    EXPECT_EQ(Ids(menu).size(), Ids(without).size() + 3);
  }
}

// The owner decides more than the data does: a control offers neither mesh switches nor undo, even
// when meshes and undo data exist. In a view the undo entry is there from the start and only its
// enabled state follows the data.
TEST(GlCoordCommands, MenuRulesOverOwnerPhotosMeshesUndoAndSwitches) {
  using O = VxGlMenuOwner;
  struct Row {
    O owner;
    bool photos, meshes, undo, vectors;
    // Expected: the photo entries, the mesh switches, the undo entry (and
    // whether it is enabled), the vectors' check mark.
    bool photoEntries, meshEntries, undoEntry, undoEnabled, vectorsChecked;
  };
  const Row rows[] = {
      {O::Control, false, false, false, false, false, false, false, false, false},
      {O::Control, true, true, true, true, true, false, false, false, false},
      {O::View, false, false, false, false, false, false, true, false, false},
      {O::View, true, false, false, false, true, false, true, false, false},
      {O::View, false, true, false, false, false, true, true, false, false},
      {O::View, false, false, true, false, false, false, true, true, false},
      {O::View, true, true, true, true, true, true, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.owner == O::View ? "view" : "control") << row.photos << row.meshes
                                    << row.undo << row.vectors);
    VxGlCoordMenuState state;
    state.owner = row.owner;
    state.hasPhotos = row.photos;
    state.canRenderMeshes = row.meshes;
    // Set in all rows, so wherever the mesh entries appear, the lines must be marked and the
    // points must not.
    state.meshLines = true;
    state.hasUndoData = row.undo;
    state.deviationVectors = row.vectors;
    const std::vector<VxGlMenuEntry> menu = VxGlCoordMenu(state);
    for (int id : {kGlCmdNumberPhotos, kGlCmdOnlySelectedPhotos, kGlCmdPhotoTextures})
      EXPECT_EQ(Entry(menu, id) != nullptr, row.photoEntries) << id;
    for (int id : {kGlCmdMeshPoints, kGlCmdMeshLines, kGlCmdMeshFaces})
      EXPECT_EQ(Entry(menu, id) != nullptr, row.meshEntries) << id;
    if (row.meshEntries) {
      EXPECT_FALSE(Entry(menu, kGlCmdMeshPoints)->checked);
      EXPECT_TRUE(Entry(menu, kGlCmdMeshLines)->checked);
      EXPECT_EQ(Entry(menu, kGlCmdMeshFaces)->text, QString::fromUtf8("Vermaschungen: Flächen"));
    }
    const VxGlMenuEntry* undo = Entry(menu, kGlCmdUndo);
    // The presence must match before the entry is used; the checks of its state follow only where
    // there is one.
    ASSERT_EQ(undo != nullptr, row.undoEntry);
    if (undo != nullptr) {
      EXPECT_EQ(undo->enabled, row.undoEnabled);
      EXPECT_EQ(undo->text, QString::fromUtf8("Rückgängig\tStrg+Z"));
    }
    const VxGlMenuEntry* vectors = Entry(menu, kGlCmdDeviationVectors);
    ASSERT_NE(vectors, nullptr);
    // The vectors are offered to both owners, but only a view shows them as a switch; a control
    // ignores the flag for the mark.
    EXPECT_EQ(vectors->checkable, row.owner == O::View);
    EXPECT_EQ(vectors->checked, row.vectorsChecked);
    EXPECT_NE(Entry(menu, kGlCmdEditPoints), nullptr);
    // Every other entry is enabled; separators never doubled or at an end.
    for (const VxGlMenuEntry& entry : menu)
      if (entry.id != kGlCmdUndo) EXPECT_TRUE(entry.enabled) << entry.id;
    ASSERT_FALSE(menu.empty());
    EXPECT_NE(menu.front().id, 0);
    EXPECT_NE(menu.back().id, 0);
    for (size_t i = 1; i < menu.size(); ++i) EXPECT_FALSE(menu[i].id == 0 && menu[i - 1].id == 0) << i;
  }
}

// The result is the number of turns that completes a full circle, taken modulo four: rotation 1
// gives 3 and rotation 3 gives 1. Values outside 0 to 3 wrap around, so 4 acts as 0 and -1 as 3.
TEST(GlPhotoTextures, QuarterTurnsOfTheFourRotations) {
  // Rotations 1 and 3 as the photo's camera station needs them (three and
  // one counter-clockwise turns); a half turn stays a half turn, so the
  // station shows the picture as the photo's view does.
  const int rows[][2] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {-1, 1}};
  for (const auto& row : rows) EXPECT_EQ(VxGlTextureQuarterTurns(row[0]), row[1]) << row[0];
}

// Photo 6 is added before photo 5, so the expected order 1, 6, 5 can only be the order of the list
// and not that of the ids. A missing list gives an empty result.
TEST(GlPhotoTextures, OrientedPhotosWithValidThumbnailsInListOrderTurned) {
  EXPECT_TRUE(VxGlPhotoTextures(nullptr).empty());
  VxPhotoList photos;
  AddThumbnail(*AddPhoto(photos, 1, true), 4, 2);
  AddThumbnail(*AddPhoto(photos, 2, false), 4, 2);  // not oriented
  AddPhoto(photos, 3, true);                        // no thumbnail
  VxPhoto* empty = AddPhoto(photos, 4, true);       // a thumbnail without image
  auto* unloaded = new VxAttributeThumbnail();
  unloaded->SetLoadThumbnailOnAdd(0);
  // This photo does have the attribute, but no image in it, which is a different case from photo 3
  // without any attribute.
  empty->AddAttribute(unloaded);
  AddThumbnail(*AddPhoto(photos, 6, true, 2), 4, 2);
  AddThumbnail(*AddPhoto(photos, 5, true, 1), 4, 2);

  const std::vector<VxGlPhotoTexture> textures = VxGlPhotoTextures(&photos);
  ASSERT_EQ(textures.size(), 3u);
  struct Expected {
    unsigned int id;
    QSize size;
    QPoint red;
  };
  // In a picture of 4 by 2 a half turn moves the corner (0, 0) to (3, 1). Three counter-clockwise
  // turns equal one clockwise turn: the size becomes 2 by 4 and the corner moves to (1, 0).
  const Expected expected[] = {
      {1, {4, 2}, {0, 0}},  // as it is
      {6, {4, 2}, {3, 1}},  // half turn: the red corner at the bottom right
      {5, {2, 4}, {1, 0}},  // three counter-clockwise turns: at the top right
  };
  for (size_t i = 0; i < textures.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(textures[i].photoId, expected[i].id);
    EXPECT_EQ(textures[i].image.size(), expected[i].size);
    // All pixels are compared, so a second red pixel or a blurred edge from the turning would be
    // noticed as well.
    for (int y = 0; y < textures[i].image.height(); ++y)
      for (int x = 0; x < textures[i].image.width(); ++x)
        EXPECT_EQ(QColor(textures[i].image.pixel(x, y)),
                  QPoint(x, y) == expected[i].red ? QColor(Qt::red) : QColor(Qt::white))
            << x << "," << y;
  }
  // The photo's own thumbnail stays as it was.
  EXPECT_EQ(VxAttributeThumbnail::Find(photos.Find(5u))->GetImage()->Width(), 4);
}

// Each command runs twice and must return to the first state. The test does not assume whether a
// switch starts on or off, it only asks for a change.
TEST(GlCoordCtrl, SwitchCommandsToggleAndComeBack) {
  QuietGl quiet;
  CGLCoordCtrl ctrl;
  struct Row {
    int id;
    // The control answers some of these questions with an int and others with a bool; the
    // functions bring them to one type.
    std::function<int()> state;
  };
  const Row rows[] = {
      {kGlCmdNumberPoints, [&] { return ctrl.IsNumberCoord(); }},
      {kGlCmdNumberPhotos, [&] { return ctrl.IsNumberAor(); }},
      {kGlCmdOnlySelectedPhotos, [&] { return ctrl.IsDisplayOnlySelAor(); }},
      {kGlCmdDeviationVectors, [&] { return ctrl.IsShowVectors(); }},
      {kGlCmdBoundingBox, [&] { return int(ctrl.IsShowBoundingBox()); }},
      {kGlCmdTrueColours, [&] { return int(ctrl.IsCooTrueColor()); }},
      {kGlCmdPerspective, [&] { return ctrl.Gl_IsPerspective(); }},
      {kGlCmdTrackball, [&] { return ctrl.Gl_IsModePan(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const int before = row.state();
    EXPECT_TRUE(ctrl.OnCommand(row.id));
    EXPECT_NE(row.state(), before);
    EXPECT_TRUE(ctrl.OnCommand(row.id));
    EXPECT_EQ(row.state(), before);
  }
  // Ids that the control does not handle return false, which tells the caller that nothing was
  // done.
  EXPECT_FALSE(ctrl.OnCommand(35644));
  EXPECT_FALSE(ctrl.OnCommand(0));
}

// Each change is followed by its opposite, so the test needs no knowledge of the factors. The
// tolerances are relative to the start value because scaling up and down again may leave a
// rounding error.
TEST(GlCoordCtrl, ViewAndSizeCommands) {
  QuietGl quiet;
  CGLCoordCtrl ctrl;
  const double scale = ctrl.AktView().m_Scale;
  ctrl.OnCommand(kGlCmdZoomIn);
  EXPECT_GT(ctrl.AktView().m_Scale, scale);
  ctrl.OnCommand(kGlCmdZoomOut);
  EXPECT_NEAR(ctrl.AktView().m_Scale, scale, 1e-12 * scale);
  // A remembered view comes back.
  ctrl.OnCommand(kGlCmdPushView);
  ctrl.OnCommand(kGlCmdZoomIn);
  ctrl.OnCommand(kGlCmdPopView);
  EXPECT_NEAR(ctrl.AktView().m_Scale, scale, 1e-12 * scale);
  // The commands and the navigation's size keys reach the painter's sizes.
  const double size = ctrl.GetCoordDisplay().m_Size;
  ctrl.OnCommand(kGlCmdIncreaseObjects);
  EXPECT_GT(ctrl.GetCoordDisplay().m_Size, size);
  ctrl.OnCommand(kGlCmdDecreaseObjects);
  EXPECT_NEAR(ctrl.GetCoordDisplay().m_Size, size, 1e-9 * size);
  // The same sizes are reached here without a command, through the methods that the navigation
  // calls.
  ctrl.Gl_DecreaseObjectSizes(1);
  EXPECT_LT(ctrl.GetCoordDisplay().m_Size, size);
  ctrl.Gl_IncreaseObjectSizes(1);
  EXPECT_NEAR(ctrl.GetCoordDisplay().m_Size, size, 1e-9 * size);
}

// Selecting sets the three low bits of a point's flag and deselecting clears them. The commands
// act on the list the control was given, so the results are read from the points themselves.
TEST(GlCoordCtrl, PointCommands) {
  QuietGl quiet;
  VxPointList points;
  for (unsigned int id = 1; id <= 3; ++id) AddPoint(points, id, id, 0, 0);
  CGLCoordCtrl ctrl;
  ctrl.SetCooList(&points);
  // The three selection bits of each point.
  auto selection = [&] {
    std::vector<int> bits;
    // The mask 7 keeps other bits of the flag out of the comparison.
    for (const VxPoint* p = points.First(); p != nullptr; p = p->Next()) bits.push_back(p->GetFlag() & 7);
    return bits;
  };
  ctrl.OnCommand(kGlCmdSelectPoints);
  EXPECT_EQ(selection(), (std::vector<int>{7, 7, 7}));
  ctrl.OnCommand(kGlCmdDeselectPoints);
  EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0}));
  // Inverting works on each bit: 1 becomes 6, and 0 becomes 7. A point with only some of its bits
  // set is therefore not simply deselected.
  points.Find(2u)->SetFlag(1);
  ctrl.OnCommand(kGlCmdInvertSelection);
  EXPECT_EQ(selection(), (std::vector<int>{7, 6, 7}));
  ctrl.OnCommand(kGlCmdDeselectPoints);
  // One of the three bits is enough for the point to count as selected: point 2 is deleted and the
  // other two stay, with one entry for undo.
  points.Find(2u)->SetFlag(1);
  ctrl.OnCommand(kGlCmdDeleteSelected);
  EXPECT_EQ(points.Count(), 2);
  EXPECT_EQ(ctrl.GetUndoList().Count(), 1);
  EXPECT_EQ(points.Find(2u), nullptr);
  EXPECT_TRUE(ctrl.OnCommand(kGlCmdEndSelection));
}

TEST(GlCoordCtrl, DialogsOfTheMeasurementGui) {
  QuietGl quiet;
  // Declared outside the control's scope, so that it is still installed when the control is
  // destroyed and makes its closing calls.
  RecordingServices services;
  VxPointList points;
  AddPoint(points, 1, 0, 0, 0);
  {
    CGLCoordCtrl ctrl;
    ctrl.SetCooList(&points);
    VxPhotoList stations;
    ctrl.SetAorList(&stations);
    ctrl.OnCommand(kGlCmdPointDistances);
    EXPECT_EQ(services.distanceParent, &ctrl);
    EXPECT_EQ(services.points, &points);
    EXPECT_EQ(services.photos, &stations);
    // The station list was declared after the control and is destroyed before it, so the control
    // has to let go of it within the scope.
    ctrl.SetAorList(nullptr);
    // Cleared so that the next check cannot pass on the pointer left by the distance dialog.
    services.points = nullptr;
    ctrl.OnCommand(kGlCmdEditPoints);
    EXPECT_EQ(services.points, &points);
    // False colours: the dialog chooses them; the second toggle goes back.
    ctrl.OnCommand(kGlCmdFalseColours);
    EXPECT_EQ(services.painter, static_cast<GlCoordPainter*>(&ctrl));
    // The recorded dialog chooses nothing, so the test switches the false colours on in its place.
    // The second command then finds them on and turns them off without opening the dialog, which
    // is why it is logged only once.
    ctrl.SetCooFalseColor();
    ctrl.OnCommand(kGlCmdFalseColours);
    EXPECT_FALSE(ctrl.IsCooFalseColor());
    EXPECT_EQ(services.calls, (std::vector<std::string>{"distance", "tools", "false colours"}));
    // Emptied at the end of the scope, so that the check after it sees nothing but the calls of
    // the destructor.
    services.calls.clear();
  }
  // Going, the control closes the two single dialogs.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"close false colours", "close tools"}));
}

// One click covers the whole path: the control builds the menu from its current state, passes it
// to the services and runs the id that comes back.
TEST(GlCoordCtrl, RightClickShowsTheMenuAndRunsTheChoice) {
  QuietGl quiet;
  RecordingServices services;
  // Declared before the control, and so destroyed after it, because the control keeps using this
  // list until the end.
  VxPhotoList photos;
  CGLCoordCtrl ctrl;
  ctrl.resize(120, 90);
  ctrl.show();
  QApplication::processEvents();
  ctrl.OnCommand(kGlCmdNumberPoints);
  // The choice is answered during the click itself, so it has to be in place beforehand.
  services.answer = kGlCmdBoundingBox;
  QTest::mouseClick(&ctrl, Qt::RightButton, {}, QPoint(20, 30));
  ASSERT_EQ(services.menus.size(), 1u);
  EXPECT_EQ(services.menuOwner, &ctrl);
  // The services get screen coordinates, while the click was given in those of the control.
  EXPECT_EQ(services.menuScreen, ctrl.mapToGlobal(QPoint(20, 30)));
  // This reference must not be used after the second click, which adds a menu to the vector and
  // may move its contents.
  const std::vector<VxGlMenuEntry>& menu = services.menus.front();
  ASSERT_NE(Entry(menu, kGlCmdNumberPoints), nullptr);
  EXPECT_TRUE(Entry(menu, kGlCmdNumberPoints)->checked);
  EXPECT_EQ(Entry(menu, kGlCmdPhotoTextures), nullptr);  // no photos
  EXPECT_TRUE(ctrl.IsShowBoundingBox());

  // With photos the photo entries are offered; no choice runs nothing.
  AddPhoto(photos, 1, true);
  ctrl.SetAorList(&photos);
  // With the answer 0 the bounding box must stay on; running the last choice again would have
  // switched it off.
  services.answer = 0;
  QTest::mouseClick(&ctrl, Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_EQ(services.menus.size(), 2u);
  EXPECT_NE(Entry(services.menus.back(), kGlCmdPhotoTextures), nullptr);
  EXPECT_TRUE(ctrl.IsShowBoundingBox());
}

// The control is never shown here. The command still counts as handled, but no texture is made,
// although the photo is oriented and has a thumbnail.
TEST(GlCoordCtrl, PhotoTexturesNeedAContext) {
  QuietGl quiet;
  VxPhotoList photos;
  AddThumbnail(*AddPhoto(photos, 1, true), 8, 8);
  CGLCoordCtrl ctrl;
  ctrl.LoadTextures();  // no photo list: nothing
  ctrl.SetAorList(&photos);
  EXPECT_TRUE(ctrl.OnCommand(kGlCmdPhotoTextures));
  EXPECT_EQ(ctrl.GetTextureManager().NbrTextures(), 0);
}

// With an OpenGL context.

template <class Ctrl>
std::unique_ptr<Ctrl> ShowCtrl(int w, int h, const std::function<void(Ctrl&)>& setup) {
  auto ctrl = std::make_unique<Ctrl>();
  // The data is set before the control is shown, so that its first drawing already has the scene.
  setup(*ctrl);
  ctrl->resize(w, h);
  ctrl->show();
  // A fatal assertion cannot be used in a function that returns a value, so a window that fails to
  // appear is only noted and the test goes on.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
  QApplication::processEvents();
  return ctrl;
}

QImage Frame(COpenGlCtrl& ctrl) {
  // The control is drawn at once and the waiting events are handled, so the image read afterwards
  // shows the state after the latest command.
  ctrl.repaint();
  QApplication::processEvents();
  return ctrl.GlFrameImage();
}

// The tolerance applies to each channel by itself. It leaves room for small changes of a colour
// through lighting or filtering; with yellow and 40, red and green may fall to 215 and blue may
// rise to 40.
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

// Yellow pixels are counted before the textures are switched on, while they are on, and after they
// are off again. The zero at the start is what makes the later count meaningful.
TEST(CtxGlCoordCtrl, PhotoTexturesShownThenRemoved) {
  QuietGl quiet;
  VxPhotoList photos;
  VxPointList points;
  // The two points give the scene an extent of 20 by 20 units for the zoom to work with.
  AddPoint(points, 1, -10, -10, 0);
  AddPoint(points, 2, 10, 10, 0);
  // Yellow pictures: no other part of the scene is yellow.
  AddThumbnail(*AddPhoto(photos, 1, true), 64, 48, "yellow");
  AddThumbnail(*AddPhoto(photos, 2, false), 64, 48, "yellow");  // not oriented
  AddPhoto(photos, 3, true);                                    // no thumbnail
  auto ctrl = ShowCtrl<CGLCoordCtrl>(300, 300, [&](CGLCoordCtrl& c) {
    c.SetCooList(&points);
    c.SetAorList(&photos);
  });
  // Without a usable context the test ends here, and not with misleading pixel counts further
  // down.
  ASSERT_EQ(ctrl->GlMakeCurrent(), 1);
  ctrl->GlLeaveCurrent();
  // From above, orthographic, the station a quad of 24 x 16 units.
  Frame(*ctrl);
  ctrl->GetAorDisplay().m_Size = 1.0;
  // The command is a toggle, so it runs only when the perspective is on; otherwise it would switch
  // it on.
  if (ctrl->Gl_IsPerspective()) ctrl->OnCommand(kGlCmdPerspective);
  // The direction comes first, as zooming to everything has to fit what is seen from there.
  ctrl->OnCommand(kGlCmdViewXY);
  ctrl->OnCommand(kGlCmdZoomAll);
  const QImage plain = Frame(*ctrl);
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(CountColour(plain, Qt::yellow, 40), 0);

  ctrl->OnCommand(kGlCmdPhotoTextures);
  // Of the three photos only the first is oriented and has a thumbnail, so one texture is made.
  // OpenGL uses 0 for no texture, so a loaded one has another id.
  EXPECT_EQ(ctrl->GetTextureManager().NbrTextures(), 1);
  EXPECT_NE(ctrl->GetTextureManager().GetGLTextureId(1), 0u);
  EXPECT_TRUE(ctrl->MenuState().photoTextures);
  const QImage shown = Frame(*ctrl);
  EXPECT_GT(CountColour(shown, Qt::yellow, 40), 100);

  ctrl->OnCommand(kGlCmdPhotoTextures);
  // The second command removes the texture itself and does not merely hide it; the menu mark and
  // the picture must agree with that.
  EXPECT_EQ(ctrl->GetTextureManager().NbrTextures(), 0);
  EXPECT_FALSE(ctrl->MenuState().photoTextures);
  EXPECT_EQ(CountColour(Frame(*ctrl), Qt::yellow, 40), 0);
}

// The plane of 24 by 18 has the same 4:3 shape as the control of 240 by 180. The centre must lie
// on the plane, while the pixel next to the corner must still show the background.
TEST(CtxGlPhotoCtrl, DrawsThePhotoPlane) {
  QuietGl quiet;
  VxPhoto photo(7, String("photo.jpg"));
  photo.SetBikoRegion(VxRegion(-12, -9, 12, 9));
  auto ctrl = ShowCtrl<CGLPhotoCtrl>(240, 180, [&](CGLPhotoCtrl& c) { c.SetPhoto(&photo); });
  const QImage frame = Frame(*ctrl);
  ASSERT_FALSE(frame.isNull());
  // The (lit) white plane in the middle, the dark green background at the
  // corner.
  const QColor middle(frame.pixel(frame.width() / 2, frame.height() / 2));
  // The darkest channel must be above 200, which accepts a white dimmed by the light but not a
  // strong colour. At the corner even the brightest channel must stay below 80.
  EXPECT_GT(std::min({middle.red(), middle.green(), middle.blue()}), 200) << middle.name().toStdString();
  const QColor corner(frame.pixel(1, 1));
  EXPECT_LT(std::max({corner.red(), corner.green(), corner.blue()}), 80) << corner.name().toStdString();
  ctrl->SetPhoto(nullptr);
}

}  // namespace
