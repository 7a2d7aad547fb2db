// Navigation without a context: the key table, the switches, the wheel and
// the translation of Qt's events into the handlers' arguments.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

#include "opengl/COpenGlInput.h"
#include "opengl/COpenGlSurface.h"
#include "opengl/COpenGlUI.h"
#include "opengl/tests/GlTestSupport.h"

namespace {

// A scene that records what reaches the host's hooks.
class RecordingScene : public COpenGlUI {
 public:
  // The surface has no context but counts update requests. The two corner points give the scene a
  // box, so that zooming to everything has something to fit.
  RecordingScene() {
    GlSetDC(&m_Surface);
    GlOnSize(0, 200, 100);
    GlAddCenterBound(-1, -1, -1);
    GlAddCenterBound(1, 1, 1);
  }
  // The surface is a member and is destroyed before the base class, so it is detached here while
  // it still exists.
  ~RecordingScene() override { GlSetDC(nullptr); }

  // The parameter is copied because the checks run after the call. The result tells the scene
  // whether the host handled the key: 1 makes it redraw, 0 does not.
  int GlDoUserKey(CGlKeyParam* param) override {
    m_UserKeys.push_back(*param);
    return m_UserKeyResult;
  }
  int GlDeselect() override {
    ++m_Deselects;
    return 0;
  }
  int Redraws() const { return m_Surface.m_Updates; }

  gltest::CountingSurface m_Surface;
  std::vector<CGlKeyParam> m_UserKeys;
  int m_UserKeyResult = 0;
  int m_Deselects = 0;
};

// A target for the object-size links.
class SizeHandler : public LinkHdl {
 public:
  // The result plays the same part as for user keys: 0 means that nothing was handled and no
  // redraw follows.
  int LnkHdlGrow(void* scene) {
    m_Scene = scene;
    ++m_Calls;
    return m_Result;
  }
  void* m_Scene = nullptr;
  int m_Calls = 0;
  int m_Result = 1;
};

// The expected rotation of a standard view comes from the viewing class itself, so the key table
// needs no angles. It checks which view a key selects, not whether the view's angles are right.
COpenGlViewing Reference(void (COpenGlViewing::*view)()) {
  COpenGlViewing v;
  v.ResetTrackball();
  (v.*view)();
  return v;
}

bool SameRotation(const COpenGlViewing& a, const COpenGlViewing& b) {
  // Exact comparison is fine here, because both sides come from the same calculation.
  return a.GlGetRotX() == b.GlGetRotX() && a.GlGetRotY() == b.GlGetRotY() && a.GlGetRotZ() == b.GlGetRotZ();
}

}  // namespace

// A row sends one key to a new scene, then checks its effect and the number of redraw requests.
// The flags carry the scan code in the low byte and 0x100 for extended keys, as Windows delivers
// them.
TEST(Navigation, KeyTable) {
  using Check = std::function<bool(RecordingScene&)>;
  struct Row {
    const char* name;
    unsigned int vk;
    unsigned int flags;
    Check check;
    int redraws;
  };
  const double s = 1.0;  // the starting scale
  auto rot = [](double x, double y, double z) {
    return [=](RecordingScene& sc) {
      return sc.AktView().GlGetRotX() == x && sc.AktView().GlGetRotY() == y && sc.AktView().GlGetRotZ() == z;
    };
  };
  auto standard = [](void (COpenGlViewing::*view)()) {
    return [=](RecordingScene& sc) { return SameRotation(sc.AktView(), Reference(view)); };
  };
  // Exactly one recorded key means that the navigation left it to the host.
  auto userKey = [](RecordingScene& sc) { return sc.m_UserKeys.size() == 1; };
  // Rows that reach the host expect no redraw because the hook returns 0 by default. Changing the
  // mouse mode or pushing a view leaves the picture as it is and expects none either.
  const std::vector<Row> rows = {
      {"escape", 27, 0x01, [](RecordingScene& sc) { return sc.m_Deselects == 1; }, 1},
      {"page up", 33, 0x149, rot(0, 0, -5), 1},
      {"page down", 34, 0x151, rot(0, 0, 5), 1},
      {"home", 36, 0x147, [](RecordingScene& sc) { return sc.AktView().GlGetScale() != 1.0; }, 1},
      {"left", 37, 0x14B, rot(-5, 0, 0), 1},
      {"up", 38, 0x148, rot(0, -5, 0), 1},
      {"right", 39, 0x14D, rot(5, 0, 0), 1},
      {"down", 40, 0x150, rot(0, 5, 0), 1},
      {"insert", 45, 0x152, userKey, 0},
      {"delete", 46, 0x153, userKey, 0},
      {"insert bit 4", 45, 0x04, [](RecordingScene& sc) { return sc.Count() == 2; }, 0},
      {"1", '1', 0x02, standard(&COpenGlViewing::GlXYView), 1},
      {"2", '2', 0x03, standard(&COpenGlViewing::GlXZView), 1},
      {"3", '3', 0x04, standard(&COpenGlViewing::GlYZView), 1},
      {"4", '4', 0x05, standard(&COpenGlViewing::GlYXView), 1},
      {"5", '5', 0x06, standard(&COpenGlViewing::GlIsoView), 1},
      {"P", 'P', 0x19, [](RecordingScene& sc) { return sc.AktView().IsPerspective() == 0; }, 1},
      {"F1", 112, 0x3B, [](RecordingScene& sc) { return sc.AktView().IsPerspective() == 0; }, 1},
      {"T", 'T', 0x14, [](RecordingScene& sc) { return sc.AktView().IsModePan(); }, 0},
      {"F5", 116, 0x3F, [](RecordingScene& sc) { return sc.AktView().IsModePan(); }, 0},
      {"keypad +", 107, 0x4E, [=](RecordingScene& sc) { return sc.AktView().GlGetScale() == s * 1.2; }, 1},
      {"keypad -", 109, 0x4A, [=](RecordingScene& sc) { return sc.AktView().GlGetScale() == s / 1.2; }, 1},
      {"keypad 5", 101, 0x4C, userKey, 0},
      {"keypad 0", 96, 0x52, userKey, 0},
      {"A", 'A', 0x1E, userKey, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The scene is new for each row, so the view, the view stack and the counters start from the
    // same state.
    RecordingScene scene;
    scene.GlOnKeyDown(row.vk, 1, row.flags);
    EXPECT_TRUE(row.check(scene));
    EXPECT_EQ(scene.Redraws(), row.redraws);
    if (!scene.m_UserKeys.empty()) {
      // The key reaches the host exactly as received.
      EXPECT_EQ(scene.m_UserKeys[0].m_nChar, row.vk);
      EXPECT_EQ(scene.m_UserKeys[0].m_nRepCnt, 1u);
      EXPECT_EQ(scene.m_UserKeys[0].m_nFlags, row.flags);
    }
  }
}

TEST(Navigation, InsertAndDeleteReachTheHost) {
  RecordingScene scene;
  // The flags of the real keys: bit 4 of their scan codes is clear.
  for (int key : {Qt::Key_Insert, Qt::Key_Delete}) {
    // The bit meant here has the value 4: 0x152 & 4 and 0x153 & 4 are both 0, while the flags 0x04
    // used further down have it set.
    const CGlKeyParam p = GlKeyParamOf(key, Qt::NoModifier, false);
    scene.GlOnKeyDown(p.m_nChar, p.m_nRepCnt, p.m_nFlags);
  }
  ASSERT_EQ(scene.m_UserKeys.size(), 2u);
  EXPECT_EQ(scene.m_UserKeys[0].m_nChar, 45u);
  EXPECT_EQ(scene.m_UserKeys[1].m_nChar, 46u);
  // The stack starts with one view, the current one, so a count of 1 shows that nothing was
  // pushed.
  EXPECT_EQ(scene.Count(), 1);
  // A handled key redraws.
  scene.m_UserKeyResult = 1;
  scene.GlOnKeyDown(46, 1, 0x153);
  EXPECT_EQ(scene.Redraws(), 1);

  // A flag with bit 4 pushes and pops; a push saves the mode and the
  // projection with the view.
  scene.AktView().SetModePan();
  scene.GlOnKeyDown(45, 1, 0x04);
  EXPECT_EQ(scene.Count(), 2);
  // The mode and the scale of the current view are changed after the push, so that the pop has
  // something visible to restore.
  scene.AktView().SetModeTrackball();
  scene.AktView().m_Scale = 3.0;
  scene.GlOnKeyDown(46, 1, 0x04);
  EXPECT_EQ(scene.Count(), 1);
  EXPECT_TRUE(scene.AktView().IsModePan());
  EXPECT_EQ(scene.AktView().GlGetScale(), 1.0);
  // Popping the last view changes nothing but still redraws.
  const int redraws = scene.Redraws();
  scene.GlOnKeyDown(46, 1, 0x04);
  EXPECT_EQ(scene.Count(), 1);
  EXPECT_EQ(scene.Redraws(), redraws + 1);
  // The three keys are the insert and the two deletes without the bit; those that pushed or popped
  // did not reach the host.
  EXPECT_EQ(scene.m_UserKeys.size(), 3u);
}

TEST(Navigation, EscapeAndMouseModes) {
  RecordingScene scene;
  // While a pyramid selection is being made, Escape ends that and leaves the selected objects
  // alone. Without one it deselects, as the key table shows.
  scene.m_SelectVolume.StartPyramid();
  scene.GlOnKeyDown(27, 1, 0x01);
  EXPECT_FALSE(scene.m_SelectVolume.IsModePyramid());
  EXPECT_EQ(scene.m_Deselects, 0);
  EXPECT_EQ(scene.Redraws(), 1);

  // T: trackball -> pan -> trackball; select -> pan.
  scene.GlOnKeyDown('T', 1, 0x14);
  EXPECT_TRUE(scene.AktView().IsModePan());
  EXPECT_EQ(scene.Gl_IsModePan(), 1);
  scene.GlOnKeyDown('T', 1, 0x14);
  EXPECT_TRUE(scene.AktView().IsModeTrackball());
  scene.AktView().SetModeSelect();
  scene.Gl_ToggleMouseMode();
  EXPECT_TRUE(scene.AktView().IsModePan());
  // The count is still the one from Escape: none of the three mode changes asked for a redraw.
  EXPECT_EQ(scene.Redraws(), 1);
}

// The first argument of the operations tells whether to consult the switch, the second whether to
// redraw. Pushing a view takes just the first.
TEST(Navigation, SwitchesGateChecksOnly) {
  struct Op {
    const char* name;
    // A pointer to the member that holds the switch lets one loop turn off a different switch for
    // each row.
    int OpenGlEnable::*gate;
    std::function<void(RecordingScene&, int check)> run;
    std::function<bool(RecordingScene&)> changed;
  };
  // Zooming to the whole box also counts as a change, since fitting it in this window gives a
  // scale other than 1.
  auto scaled = [](RecordingScene& sc) { return sc.AktView().GlGetScale() != 1.0; };
  auto rotated = [](RecordingScene& sc) {
    return sc.AktView().GlGetRotX() != 0 || sc.AktView().GlGetRotY() != 0 || sc.AktView().GlGetRotZ() != 0;
  };
  const std::vector<Op> ops = {
      {"zoom in", &OpenGlEnable::m_EnableZoomRotate, [](RecordingScene& sc, int c) { sc.Gl_ZoomIn(c, 1); }, scaled},
      {"zoom out", &OpenGlEnable::m_EnableZoomRotate, [](RecordingScene& sc, int c) { sc.Gl_ZoomOut(c, 1); }, scaled},
      {"rot x+", &OpenGlEnable::m_EnableZoomRotate, [](RecordingScene& sc, int c) { sc.Gl_RotXp(c, 1); }, rotated},
      {"rot y-", &OpenGlEnable::m_EnableZoomRotate, [](RecordingScene& sc, int c) { sc.Gl_RotYm(c, 1); }, rotated},
      {"rot z+", &OpenGlEnable::m_EnableZoomRotate, [](RecordingScene& sc, int c) { sc.Gl_RotZp(c, 1); }, rotated},
      {"iso", &OpenGlEnable::m_EnableViews, [](RecordingScene& sc, int c) { sc.Gl_IsoView(c, 1); }, rotated},
      {"zoom all", &OpenGlEnable::m_EnableViews, [](RecordingScene& sc, int c) { sc.Gl_ZoomAll(c, 1); }, scaled},
      {"perspective", &OpenGlEnable::m_EnableViews, [](RecordingScene& sc, int c) { sc.Gl_TogglePerspective(c, 1); },
       [](RecordingScene& sc) { return sc.AktView().IsPerspective() == 0; }},
      {"push", &OpenGlEnable::m_EnableViewStack, [](RecordingScene& sc, int c) { sc.Gl_PushView(c); },
       [](RecordingScene& sc) { return sc.Count() == 2; }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    {
      RecordingScene scene;
      scene.IsEnabled().*op.gate = 0;
      op.run(scene, 1);
      EXPECT_FALSE(op.changed(scene));
      // A refused operation must not ask for a redraw either, although the call requested one.
      EXPECT_EQ(scene.Redraws(), 0);
      // Without the check the switch is not consulted.
      op.run(scene, 0);
      EXPECT_TRUE(op.changed(scene));
    }
    {
      // The other switches do not gate it.
      RecordingScene scene;
      // With the other switches off and just this one on, the operation passes only if it consults
      // no other switch.
      scene.IsEnabled().SetAll(0);
      scene.IsEnabled().*op.gate = 1;
      op.run(scene, 1);
      EXPECT_TRUE(op.changed(scene));
    }
  }
  // Pop has the push's switch.
  RecordingScene scene;
  scene.Gl_PushView(1);
  // The view is pushed while the switch is still on, so there is one to pop, and the count of 2
  // afterwards shows that the pop was refused.
  scene.IsEnabled().m_EnableViewStack = 0;
  scene.Gl_PopView(1, 1);
  EXPECT_EQ(scene.Count(), 2);
  // Zoom without redraw changes the scale only.
  scene.Gl_ZoomIn(1, 0);
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetScale(), 1.2);
  EXPECT_EQ(scene.Redraws(), 0);
}

TEST(Navigation, MouseButtonsWithoutContext) {
  RecordingScene scene;
  // Nothing to pick: a left press starts a drag, the release stops it.
  scene.GlOnMouseLButtonDown(MK_LBUTTON, QPoint(50, 50));
  // IsRunning() is 1 while a drag is in progress.
  EXPECT_EQ(scene.IsRunning(), 1);
  // The drag began with the left button, yet the right button's release ends it.
  scene.GlOnMouseRButtonUp(0, QPoint(50, 50));
  EXPECT_EQ(scene.IsRunning(), 0);
  scene.IsEnabled().m_EnableMouse = 0;
  scene.GlOnMouseLButtonDown(MK_LBUTTON, QPoint(50, 50));
  EXPECT_EQ(scene.IsRunning(), 0);
  // The middle button pans whatever the switch and leaves trackball mode.
  scene.AktView().SetModeSelect();
  // Starting in select mode shows that the middle button sets panning itself. The mouse switch is
  // still 0 from above.
  scene.GlOnMouseMButtonDown(MK_MBUTTON, QPoint(50, 50));
  EXPECT_TRUE(scene.AktView().IsModePan());
  EXPECT_EQ(scene.IsRunning(), 1);
  scene.GlOnMouseMove(MK_MBUTTON, QPoint(80, 50));
  EXPECT_EQ(scene.AktView().GlGetPanX(), 0.0);  // moves need m_EnableMouse
  scene.GlOnMouseMButtonUp(0, QPoint(80, 50));
  // The release goes to trackball mode, not back to the select mode that was active before the
  // press.
  EXPECT_TRUE(scene.AktView().IsModeTrackball());
  EXPECT_EQ(scene.IsRunning(), 0);
}

TEST(Navigation, Wheel) {
  RecordingScene scene;
  // One notch of the wheel is 120. A negative delta enlarges by 1.2 and a positive one divides by
  // 1.2, so the two calls cancel out.
  EXPECT_EQ(scene.GlOnMouseWheel(0, -120, QPoint()), 1);
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetScale(), 1.2);
  scene.GlOnMouseWheel(0, 120, QPoint());
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetScale(), 1.0);
  EXPECT_EQ(scene.Redraws(), 2);
  // Horizontal scrolling has no vertical delta and does nothing.
  scene.GlOnMouseWheel(0, 0, QPoint());
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetScale(), 1.0);
  EXPECT_EQ(scene.Redraws(), 2);

  // Shift: the object-size links; unbound they do nothing.
  scene.GlOnMouseWheel(MK_SHIFT, -120, QPoint());
  scene.GlOnMouseWheel(MK_SHIFT, 120, QPoint());
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetScale(), 1.0);
  EXPECT_EQ(scene.Redraws(), 2);
  // Both links call the same method on different objects, so the call counters tell which link was
  // used. With Shift a negative delta goes to the increasing link.
  SizeHandler grow, shrink;
  shrink.m_Result = 0;
  scene.m_LnkIncreaseObjectSizes = Link(&grow, &SizeHandler::LnkHdlGrow);
  scene.m_LnkDecreaseObjectSizes = Link(&shrink, &SizeHandler::LnkHdlGrow);
  scene.GlOnMouseWheel(MK_SHIFT, -120, QPoint());
  EXPECT_EQ(grow.m_Calls, 1);
  // The link passes the scene as an untyped pointer, so the address must be that of the COpenGlUI
  // part, and a receiver has to cast back to exactly that type.
  EXPECT_EQ(grow.m_Scene, static_cast<COpenGlUI*>(&scene));
  EXPECT_EQ(scene.Redraws(), 3);
  // A link that handled nothing: no redraw.
  scene.GlOnMouseWheel(MK_SHIFT, 120, QPoint());
  EXPECT_EQ(shrink.m_Calls, 1);
  EXPECT_EQ(scene.Redraws(), 3);
}

TEST(Navigation, WheelSteps) {
  struct Case {
    std::vector<int> deltas;
    std::vector<int> steps;
  };
  const std::vector<Case> cases = {
      {{120, -120, 240}, {1, -1, 2}},
      {{40, 40, 40, 40}, {0, 0, 1, 0}},  // a touch pad's small deltas
      {{-60, -60, -30}, {0, -1, 0}},
      {{90, -30, -90}, {0, 0, -1}},  // a reversed turn starts again
      {{0, 0}, {0, 0}},              // horizontal scrolling
      {{300, 60}, {2, 1}},
  };
  for (const Case& c : cases) {
    // The counter keeps the remainder between calls, so each case needs a new one. For 300 and 60
    // it returns 2 and keeps 60, then 60 + 60 = 120 gives 1. For 90, -30, -90 the change of sign
    // drops the 90, and -30 - 90 = -120 gives -1; with the 90 kept, the sum would be -30 and give
    // no step.
    CGlWheelSteps wheel;
    for (std::size_t i = 0; i < c.deltas.size(); ++i) EXPECT_EQ(wheel.Add(c.deltas[i]), c.steps[i]) << "delta " << i;
  }
}

TEST(Navigation, EventTranslation) {
  gltest::App();  // key events need the application's keyboard device
  EXPECT_EQ(GlMouseFlags(Qt::LeftButton, Qt::NoModifier), MK_LBUTTON);
  // Alt adds nothing to the expected flags, as the mouse flags have no bit for it.
  EXPECT_EQ(GlMouseFlags(Qt::LeftButton | Qt::MiddleButton | Qt::RightButton,
                         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
            MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(GlMouseFlags(Qt::NoButton, Qt::NoModifier), 0u);

  struct Key {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    unsigned int vk;
    unsigned int flags;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  // The keypad modifier selects another code for the same Qt key: 5 is 0x35 with scan code 0x06 in
  // the top row but 101 with 0x4C on the keypad. Home and Insert lose the extended bit on the
  // keypad (0x147 becomes 0x47), whereas Enter has it there (0x11C) and Return does not (0x1C).
  const std::vector<Key> keys = {
      {Qt::Key_Escape, none, 27, 0x01},  {Qt::Key_PageUp, none, 33, 0x149}, {Qt::Key_PageDown, none, 34, 0x151},
      {Qt::Key_Home, none, 36, 0x147},   {Qt::Key_Left, none, 37, 0x14B},   {Qt::Key_Up, none, 38, 0x148},
      {Qt::Key_Right, none, 39, 0x14D},  {Qt::Key_Down, none, 40, 0x150},   {Qt::Key_Insert, none, 45, 0x152},
      {Qt::Key_Delete, none, 46, 0x153}, {Qt::Key_1, none, '1', 0x02},      {Qt::Key_5, none, '5', 0x06},
      {Qt::Key_0, none, '0', 0x0B},      {Qt::Key_P, none, 'P', 0x19},      {Qt::Key_T, none, 'T', 0x14},
      {Qt::Key_A, none, 'A', 0x1E},      {Qt::Key_F1, none, 112, 0x3B},     {Qt::Key_F5, none, 116, 0x3F},
      {Qt::Key_5, pad, 101, 0x4C},       {Qt::Key_0, pad, 96, 0x52},        {Qt::Key_Plus, pad, 107, 0x4E},
      {Qt::Key_Minus, pad, 109, 0x4A},   {Qt::Key_Home, pad, 36, 0x47},     {Qt::Key_Insert, pad, 45, 0x52},
      {Qt::Key_Enter, pad, 13, 0x11C},   {Qt::Key_Return, none, 13, 0x1C},
  };
  for (const Key& k : keys) {
    const CGlKeyParam p = GlKeyParamOf(k.qtKey, k.modifiers, false);
    EXPECT_EQ(p.m_nChar, k.vk) << std::hex << k.qtKey;
    EXPECT_EQ(p.m_nFlags, k.flags) << std::hex << k.qtKey;
    EXPECT_EQ(p.m_nRepCnt, 1u);
  }
  // The last argument marks the event as an automatic repeat, which adds one flag to the usual
  // 0x14B of the left arrow.
  const QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
  EXPECT_EQ(GlKeyParamOf(repeated).m_nFlags, 0x14Bu | kGlKeyRepeated);

  // The event's modifiers, kept for the hooks.
  RecordingScene scene;
  // The codes asked for are the Windows ones: 0x10 Shift, 0x11 Control, 0x12 Alt. Setting
  // modifiers replaces the earlier ones, so Control no longer counts as held after the second
  // call.
  scene.GlSetEventModifiers(Qt::ControlModifier);
  EXPECT_TRUE(scene.GlIsKeyHeld(0x11));
  EXPECT_FALSE(scene.GlIsKeyHeld(0x10));
  scene.GlSetEventModifiers(Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(scene.GlIsKeyHeld(0x10));
  EXPECT_TRUE(scene.GlIsKeyHeld(0x12));
  EXPECT_FALSE(scene.GlIsKeyHeld(0x11));
}
