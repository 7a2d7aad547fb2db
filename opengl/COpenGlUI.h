#pragma once
// COpenGlUI: the input layer of every interactive scene. It turns mouse
// buttons, mouse moves, the wheel and keys into picks, trackball rotations,
// pans, zoom steps, standard views, view-stack pushes and pops, projection
// and shading toggles, and into calls of the host's own key and object-size
// handlers. The window classes translate their events (COpenGlInput) and call
// the handlers below; the GUI's menu commands call the Gl_ operations with
// check 1 and redraw 1.
//
// The Gl_ operations take (check, redraw): with check non-zero an operation
// does nothing while its switch of OpenGlEnable is 0 (m_EnableViewStack:
// push and pop; m_EnableZoomRotate: zoom and rotation steps; m_EnableViews:
// standard views, zoom-all and the projection toggle); with redraw non-zero
// it ends with GlRedraw. The mouse handlers consult m_EnableMouse: it gates
// starting a left drag and applying the steps of any drag.

#include <QPoint>

#include "core/base/Link.h"
#include "opengl/CGlKeyParam.h"
#include "opengl/COpenGl.h"

class COpenGlUI : public virtual COpenGl {
 public:
  COpenGlUI();
  ~COpenGlUI() override;

  // The key handler of keys the scene does not use itself: the key link's
  // result here; non-zero means handled, and the scene is redrawn.
  virtual int GlDoUserKey(CGlKeyParam* param);

  // Operations on the current view.
  void Gl_ZoomIn(int check, int redraw);
  void Gl_ZoomOut(int check, int redraw);
  // Rotation steps of 5 degrees about one axis.
  void Gl_RotXp(int check, int redraw);
  void Gl_RotXm(int check, int redraw);
  void Gl_RotYp(int check, int redraw);
  void Gl_RotYm(int check, int redraw);
  void Gl_RotZp(int check, int redraw);
  void Gl_RotZm(int check, int redraw);
  void Gl_XY_View(int check, int redraw);
  void Gl_XZ_View(int check, int redraw);
  void Gl_YZ_View(int check, int redraw);
  void Gl_YX_View(int check, int redraw);
  void Gl_IsoView(int check, int redraw);
  void Gl_ZoomAll(int check, int redraw);
  void Gl_TogglePerspective(int check, int redraw);
  // Saves the current view on the stack; never redraws.
  void Gl_PushView(int check);
  // Returns to the saved view (the last view stays).
  void Gl_PopView(int check, int redraw);
  // Flat and smooth shading alternate (no switch); the context stays
  // current.
  void Gl_ToggleShadeMode(int redraw);
  // Pan becomes trackball, trackball and select become pan; no redraw.
  void Gl_ToggleMouseMode();
  void Gl_MouseModeTrackball();
  void Gl_MouseModePan();
  int Gl_IsModePan();
  int Gl_IsPerspective();
  // The host's object-size handlers (the links, called with this scene);
  // redrawn only when a link returned non-zero and redraw is set.
  void Gl_IncreaseObjectSizes(int redraw);
  void Gl_DecreaseObjectSizes(int redraw);

  // Mouse handlers: flags of the MK_ kind, positions in device pixels of
  // the window (y down).
  // A pick first (a rectangle with Shift); only a click that picks nothing
  // starts a drag.
  void GlOnMouseLButtonDown(unsigned int flags, const QPoint& point);
  void GlOnMouseLButtonUp(unsigned int flags, const QPoint& point);
  void GlOnMouseRButtonDown(unsigned int flags, const QPoint& point);
  void GlOnMouseRButtonUp(unsigned int flags, const QPoint& point);
  // The middle button pans and leaves the view in trackball mode.
  void GlOnMouseMButtonDown(unsigned int flags, const QPoint& point);
  void GlOnMouseMButtonUp(unsigned int flags, const QPoint& point);
  // The rubber band of a pending rectangle follows the mouse; a running
  // drag takes a step.
  void GlOnMouseMove(unsigned int flags, const QPoint& point);
  // One wheel step: towards the user (delta < 0) enlarges, with Shift it
  // increases the object sizes. A delta of 0 does nothing. Returns 1.
  int GlOnMouseWheel(unsigned int flags, short delta, const QPoint& point);
  // The key table (virtual-key codes); other keys go to GlDoUserKey.
  void GlOnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);

  Link m_LnkUserKey;
  Link m_LnkIncreaseObjectSizes;
  Link m_LnkDecreaseObjectSizes;

 private:
  // Whether an operation gated by switchValue may run.
  static bool Allowed(int check, int switchValue) { return !check || switchValue; }
  void RedrawIf(int redraw);
  void Rotate(int check, int redraw, double dx, double dy, double dz);
  void StandardView(int check, int redraw, void (COpenGlViewing::*view)());
};
