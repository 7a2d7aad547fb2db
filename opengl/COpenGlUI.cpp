/*
 * Turns mouse, wheel and key input into picks and changes of the active view. The Gl_ commands for
 * zoom, rotation, standard views and the view stack first pass Allowed with their enable flag,
 * then change the view and redraw on request. A left press tries a pick before it starts a drag; a
 * drag runs from Start through Run on each move to Stop on release. Keys without a command of
 * their own go to the host through GlDoUserKey.
 */
#include "opengl/COpenGlUI.h"

#include <GL/gl.h>

#include "opengl/COpenGlCursors.h"
#include "opengl/COpenGlInput.h"

namespace {

// Added to the view's current angle for each rotation command, so a key held down keeps turning
// the view.
constexpr double kRotationStep = 5.0;

// Bit 2 of a key's scan code: set for neither Insert (0x52) nor Delete
// (0x53), so those keys reach the host's key handler; push and pop of the
// view stack stay on the menu.
constexpr unsigned int kViewStackKeyBit = 4;

}  // namespace

COpenGlUI::COpenGlUI() = default;

COpenGlUI::~COpenGlUI() = default;

int COpenGlUI::GlDoUserKey(CGlKeyParam* param) { return m_LnkUserKey.Call(param); }

void COpenGlUI::RedrawIf(int redraw) {
  if (redraw) GlRedraw();
}

void COpenGlUI::Gl_ZoomIn(int check, int redraw) {
  if (!Allowed(check, IsEnabled().m_EnableZoomRotate)) return;
  AktView().GlZoomIn();
  RedrawIf(redraw);
}

void COpenGlUI::Gl_ZoomOut(int check, int redraw) {
  if (!Allowed(check, IsEnabled().m_EnableZoomRotate)) return;
  AktView().GlZoomOut();
  RedrawIf(redraw);
}

// Shared by the six rotation commands. GlRotate is given full angles, not differences, so the step
// is added to the present ones: with an X angle of 10, Gl_RotXp sets 15 and leaves Y and Z as they
// were.
void COpenGlUI::Rotate(int check, int redraw, double dx, double dy, double dz) {
  if (!Allowed(check, IsEnabled().m_EnableZoomRotate)) return;
  COpenGlViewing& view = AktView();
  view.GlRotate(view.GlGetRotX() + dx, view.GlGetRotY() + dy, view.GlGetRotZ() + dz);
  RedrawIf(redraw);
}

void COpenGlUI::Gl_RotXp(int check, int redraw) { Rotate(check, redraw, kRotationStep, 0, 0); }

void COpenGlUI::Gl_RotXm(int check, int redraw) { Rotate(check, redraw, -kRotationStep, 0, 0); }

void COpenGlUI::Gl_RotYp(int check, int redraw) { Rotate(check, redraw, 0, kRotationStep, 0); }

void COpenGlUI::Gl_RotYm(int check, int redraw) { Rotate(check, redraw, 0, -kRotationStep, 0); }

void COpenGlUI::Gl_RotZp(int check, int redraw) { Rotate(check, redraw, 0, 0, kRotationStep); }

void COpenGlUI::Gl_RotZm(int check, int redraw) { Rotate(check, redraw, 0, 0, -kRotationStep); }

void COpenGlUI::Gl_XY_View(int check, int redraw) { StandardView(check, redraw, &COpenGlViewing::GlXYView); }

void COpenGlUI::Gl_XZ_View(int check, int redraw) { StandardView(check, redraw, &COpenGlViewing::GlXZView); }

void COpenGlUI::Gl_YZ_View(int check, int redraw) { StandardView(check, redraw, &COpenGlViewing::GlYZView); }

void COpenGlUI::Gl_YX_View(int check, int redraw) { StandardView(check, redraw, &COpenGlViewing::GlYXView); }

void COpenGlUI::Gl_IsoView(int check, int redraw) { StandardView(check, redraw, &COpenGlViewing::GlIsoView); }

// The view setter comes in as a member pointer, so the permission check and the redraw are written
// once for all five standard views.
void COpenGlUI::StandardView(int check, int redraw, void (COpenGlViewing::*view)()) {
  if (!Allowed(check, IsEnabled().m_EnableViews)) return;
  (AktView().*view)();
  RedrawIf(redraw);
}

void COpenGlUI::Gl_ZoomAll(int check, int redraw) {
  if (!Allowed(check, IsEnabled().m_EnableViews)) return;
  const int current = GlMakeCurrent();
  GlZoomAll();
  // Leaves the context only if GlMakeCurrent reported non-zero, and does so before the redraw,
  // which is a separate step.
  if (current) GlLeaveCurrent();
  RedrawIf(redraw);
}

void COpenGlUI::Gl_TogglePerspective(int check, int redraw) {
  if (!Allowed(check, IsEnabled().m_EnableViews)) return;
  const int current = GlMakeCurrent();
  GlSetPerspective(AktView().IsPerspective() ? 0 : 1, 0);
  if (current) GlLeaveCurrent();
  RedrawIf(redraw);
}

void COpenGlUI::Gl_PushView(int check) {
  if (!Allowed(check, IsEnabled().m_EnableViewStack)) return;
  PushView();
}

void COpenGlUI::Gl_PopView(int check, int redraw) {
  if (!Allowed(check, IsEnabled().m_EnableViewStack)) return;
  PopView();
  RedrawIf(redraw);
}

void COpenGlUI::Gl_ToggleShadeMode(int redraw) {
  GlToggleShadeModel();
  RedrawIf(redraw);
}

void COpenGlUI::Gl_ToggleMouseMode() {
  if (AktView().IsModePan())
    AktView().SetModeTrackball();
  else
    AktView().SetModePan();
}

void COpenGlUI::Gl_MouseModeTrackball() { AktView().SetModeTrackball(); }

void COpenGlUI::Gl_MouseModePan() { AktView().SetModePan(); }

int COpenGlUI::Gl_IsModePan() { return AktView().IsModePan() ? 1 : 0; }

int COpenGlUI::Gl_IsPerspective() { return AktView().IsPerspective(); }

void COpenGlUI::Gl_IncreaseObjectSizes(int redraw) {
  // The host's handler does the resizing; when the link returns 0 nothing is redrawn.
  if (m_LnkIncreaseObjectSizes.Call(static_cast<COpenGlUI*>(this))) RedrawIf(redraw);
}

void COpenGlUI::Gl_DecreaseObjectSizes(int redraw) {
  if (m_LnkDecreaseObjectSizes.Call(static_cast<COpenGlUI*>(this))) RedrawIf(redraw);
}

void COpenGlUI::GlOnMouseLButtonDown(unsigned int flags, const QPoint& point) {
  // Shift asks for a rectangle pick, except while a selection volume is on; then the press is
  // handled as a point pick.
  const bool rectangle = (flags & MK_SHIFT) && !m_SelectVolume.IsModePyramid();
  // A successful pick uses up the press, so no drag begins. m_EnableMouse holds back only the
  // drag; picking is tried even when it is off.
  if (GlDoSelect(point, rectangle))
    GlRedraw();
  else if (IsEnabled().m_EnableMouse)
    Start(flags, point);
}

void COpenGlUI::GlOnMouseLButtonUp(unsigned int /*flags*/, const QPoint& /*point*/) { Stop(); }

void COpenGlUI::GlOnMouseRButtonDown(unsigned int /*flags*/, const QPoint& /*point*/) {}

void COpenGlUI::GlOnMouseRButtonUp(unsigned int /*flags*/, const QPoint& /*point*/) { Stop(); }

void COpenGlUI::GlOnMouseMButtonDown(unsigned int flags, const QPoint& point) {
  // The middle button pans whatever mode was set, but the mode is left alone while a selection
  // volume is on.
  if (!m_SelectVolume.IsModePyramid()) AktView().SetModePan();
  Start(flags, point);
}

void COpenGlUI::GlOnMouseMButtonUp(unsigned int /*flags*/, const QPoint& /*point*/) {
  // Goes to trackball mode, not back to the mode before the press, so a pan mode chosen with
  // Gl_ToggleMouseMode ends with a middle drag.
  AktView().SetModeTrackball();
  Stop();
}

void COpenGlUI::GlOnMouseMove(unsigned int flags, const QPoint& point) {
  if (IsRectanglePending()) {
    GlSetCursor(GlCursorSelect);
    // The loose corner of the rubber band, converted by GetWndPos like the stored first corner so
    // that both use the same coordinates.
    m_RectEnd = GetWndPos(point);
    GlRedraw();
  }
  // Tested separately from the pending rectangle, so one move can update both the rubber band and
  // a running drag. Moves without a preceding Start change nothing here.
  if (IsEnabled().m_EnableMouse && IsRunning()) {
    Run(flags, point);
    GlRedraw();
  }
}

int COpenGlUI::GlOnMouseWheel(unsigned int flags, short delta, const QPoint& /*point*/) {
  // Horizontal scrolling arrives without a vertical delta.
  if (delta == 0) return 1;
  // A negative delta enlarges and a positive one shrinks, with Shift for the object sizes and
  // without it for the view. Only the sign counts: a delta of -240 still gives a single zoom step.
  if (flags & MK_SHIFT) {
    if (delta < 0)
      Gl_IncreaseObjectSizes(1);
    else
      Gl_DecreaseObjectSizes(1);
  } else if (delta < 0) {
    Gl_ZoomIn(1, 1);
  } else {
    Gl_ZoomOut(1, 1);
  }
  return 1;
}

void COpenGlUI::GlOnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) {
  // Cases that return are finished here; those that break reach the host's key handler below. The
  // codes are virtual keys, where a letter has its capital's value, so 'P' matches with or without
  // Shift.
  switch (nChar) {
    case 27:  // Escape
      // Escape works in stages: while a volume is on it only stops that volume, and another press
      // is needed to reach GlDeselect.
      if (m_SelectVolume.IsModePyramid())
        m_SelectVolume.Stop();
      else
        GlDeselect();
      GlRedraw();
      return;
    case 33: Gl_RotZm(1, 1); return;    // page up
    case 34: Gl_RotZp(1, 1); return;    // page down
    case 36: Gl_ZoomAll(1, 1); return;  // home
    case 37: Gl_RotXm(1, 1); return;    // left
    case 38: Gl_RotYm(1, 1); return;    // up
    case 39: Gl_RotXp(1, 1); return;    // right
    case 40: Gl_RotYp(1, 1); return;    // down
    case 45:                            // insert
      if (nFlags & kViewStackKeyBit) {
        Gl_PushView(1);
        return;
      }
      break;
    case 46:  // delete
      if (nFlags & kViewStackKeyBit) {
        Gl_PopView(1, 1);
        return;
      }
      break;
    case '1': Gl_XY_View(1, 1); return;
    case '2': Gl_XZ_View(1, 1); return;
    case '3': Gl_YZ_View(1, 1); return;
    case '4': Gl_YX_View(1, 1); return;
    case '5': Gl_IsoView(1, 1); return;
    case 'P':
    case 112:  // F1
      Gl_TogglePerspective(1, 1);
      return;
    case 'T':
    case 116:  // F5
      Gl_ToggleMouseMode();
      return;
    case 107: Gl_ZoomIn(1, 1); return;   // keypad +
    case 109: Gl_ZoomOut(1, 1); return;  // keypad -
    default: break;
  }
  CGlKeyParam param(nChar, nRepCnt, nFlags);
  // The host decides through its return value whether the key changed anything that needs a new
  // frame.
  if (GlDoUserKey(&param)) GlRedraw();
}
