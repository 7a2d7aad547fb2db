#pragma once
// CSimpleOpenGlCtrl: a light OpenGL control that only holds a context and
// hands everything else to seven hooks (the CAD mesh preview builds on it).
// When the context is made (first show, or anew after a reparenting), with
// it current: depth test on, OpenGlOnInitialUpdate, OpenGlOnSize (type 0,
// device pixels), OpenGlCtrlUserInit. A resize calls OpenGlOnSize, a paint
// OpenGlDraw; the mouse reports moves and the left button (OpenGlMouseMove),
// whole wheel steps of 120 (OpenGlZoom) and middle double clicks
// (OpenGlZoomAll). Positions are device pixels of the control.

#include "opengl/COpenGlCanvasHost.h"
#include "opengl/COpenGlInput.h"

class QMouseEvent;
class QWheelEvent;

class CSimpleOpenGlCtrl : public COpenGlCanvasHost {
 public:
  explicit CSimpleOpenGlCtrl(QWidget* parent = nullptr);
  ~CSimpleOpenGlCtrl() override;

  // 1 when the control's context is (or becomes) current.
  int OpenGlMakeCurrent();
  void OpenGlLeaveCurrent();
  // Ends a frame (Qt presents it).
  void OpenGlSwapBuffers();
  // Asks for a frame.
  void OpenGlRedraw();
  // The context, null without one.
  QOpenGLContext* OpenGlGetHDC() const;
  int IsInitialized() const { return m_Initialized ? 1 : 0; }

 protected:
  virtual void OpenGlOnInitialUpdate() {}
  virtual void OpenGlOnSize(unsigned int /*type*/, int /*width*/, int /*height*/) {}
  virtual void OpenGlCtrlUserInit() {}
  // Draws the whole scene and calls OpenGlSwapBuffers.
  virtual void OpenGlDraw() {}
  virtual void OpenGlMouseMove(bool /*leftButton*/, int /*x*/, int /*y*/) {}
  virtual void OpenGlZoom(short /*delta*/, int /*x*/, int /*y*/) {}
  virtual void OpenGlZoomAll() {}

  void OnCanvasInitialize() override;
  void OnCanvasResize(int width, int height) override;
  void OnCanvasPaint() override;
  void OnContextLost() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool m_Initialized = false;
  CGlWheelSteps m_WheelSteps;
};
