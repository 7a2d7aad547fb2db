#pragma once
// COpenGlSceneWindow: what the OpenGL control (COpenGlCtrl) and the OpenGL
// view (COpenGlView) share: a widget with a whole scene (context, view
// stack, navigation, picking, cached shapes, fonts) whose mouse, wheel and
// key events go to the navigation handlers of COpenGlUI.
//
// Events are translated by COpenGlInput: mouse positions in device pixels,
// MK_ flags, one wheel step per 120 of the wheel's y delta, the virtual-key
// code and key flags of a key-down message. The event's modifier keys are
// given to the scene (GlSetEventModifiers) before each handler runs. A
// middle double click shows the whole scene; Ctrl+C puts the rendered frame
// on the clipboard (the frame itself, as a screen grab of an OpenGL window
// is unreliable under X). The window takes the focus on a click and follows
// the mouse without a button held (the rubber band of a rectangle pick).
//
// Detail: a painter may thin out what it draws after slow frames and then
// asks for a full frame (m_FullRenderRequest). Only frames drawn while the
// user navigates (a drag with a button held, the wheel, the navigation keys)
// keep the thinning; every other frame (an idle repaint, a copy, a print)
// prepares full detail first (GlPrepareFullRender). A released button, or
// navigation that has rested for kSettleMs (the wheel and keys have no
// release), asks for the full frame at once.

#include "opengl/AuxOpenGl.h"
#include "opengl/COpenGlFont.h"
#include "opengl/COpenGlInput.h"
#include "opengl/COpenGlUI.h"
#include "opengl/COpenGlWidget.h"

#include <QTimer>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

class COpenGlSceneWindow : public COpenGlWidget,
                           public virtual COpenGlUI,
                           public virtual AuxOpenGl,
                           public virtual COpenGlFont {
 public:
  explicit COpenGlSceneWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~COpenGlSceneWindow() override;

  // The rendered frame as an opaque image of the window's device size (the
  // background keeps its colour although the frame's alpha is 0); a null
  // image without a context.
  QImage GlFrameImage();
  // Puts GlFrameImage on the clipboard; 0 without an image.
  int GlCopyToClipboard();

  // Milliseconds after the last navigation input without a release after
  // which the full frame is drawn.
  static constexpr int kSettleMs = 250;

 protected:
  // The window's own part of a left press and release; by default only
  // the navigation handlers.
  virtual void OnLeftButtonDown(unsigned int flags, const QPoint& point);
  virtual void OnLeftButtonUp(unsigned int flags, const QPoint& point);
  // Whether the key is one of the navigation's own keys or Ctrl+C.
  static bool IsNavigationKey(const QKeyEvent& event);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void OnCanvasPaint() override;

 private:
  // The next frame is drawn for navigation: it may stay thinned.
  void NoteNavigation();
  // Navigation has ended: full detail, and a frame when the last ones were
  // thinned.
  void EndNavigation();

  CGlWheelSteps m_WheelSteps;
  bool m_bNavigationFrame = false;
  QTimer m_Settle;
};
