#pragma once
// COpenGlCanvasHost: a widget that holds an OpenGL context for the classes
// that draw with it (the scene widget COpenGlWidget and the light control
// CSimpleOpenGlCtrl). Mouse, wheel and key events arrive at this widget.
//
// The context lives in a QOpenGLWidget child (the canvas) that fills the
// widget and is created only when the platform can make OpenGL contexts (Qt
// cannot compose a window holding a QOpenGLWidget on a platform without
// OpenGL, such as the offscreen platform; there the widget simply stays
// blank). The canvas takes neither mouse events nor the focus.
//
// The context is RGBA8 with a 24-bit depth buffer in the compatibility
// profile; Qt presents the frames. The canvas's callbacks reach the derived
// class as OnCanvasInitialize, OnCanvasResize (device pixels) and
// OnCanvasPaint, with the context current; OnContextLost comes when the
// context goes away (Qt replaces it when the widget is reparented), and the
// derived class's destructor calls ReleaseContext so that it comes once more
// while the derived object still exists. A context without the
// fixed-function pipeline is not usable (HostHasContext is false, the
// derived class draws nothing and HostFailure says why); paints then never
// reach the derived class.

#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include <string>

class QOpenGLContext;
class QOpenGLWidget;
class QSurfaceFormat;

class COpenGlCanvasHost : public QWidget {
 public:
  explicit COpenGlCanvasHost(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~COpenGlCanvasHost() override;

  // The format every context asks for.
  static QSurfaceFormat GlSurfaceFormat();
  // Whether the platform can make OpenGL contexts at all (probed once).
  static bool GlPlatformHasOpenGl();

  // A widget position (logical pixels, as mouse events give it) in device
  // pixels.
  QPoint GlDevicePos(const QPointF& pos) const;
  // Draws a frame and returns it; a null image without a context.
  QImage GlGrabFramebuffer();
  // The context's widget, null on a platform without OpenGL.
  QOpenGLWidget* GlCanvas() const { return m_Canvas; }

 protected:
  // Called with the context current (initialise and resize also when it
  // is not usable); the base versions do nothing.
  virtual void OnCanvasInitialize() {}
  virtual void OnCanvasResize(int /*width*/, int /*height*/) {}
  virtual void OnCanvasPaint() {}
  // The context is about to go (it may be made current for clean-up), or
  // the host is being destroyed.
  virtual void OnContextLost() {}

  // Detaches from the context and calls OnContextLost; derived destructors
  // call it first.
  void ReleaseContext();

  // A usable context exists.
  bool HostHasContext() const;
  bool HostIsCurrent() const;
  // Makes it current (does nothing inside the canvas callbacks, where it
  // is current already); false on failure.
  bool HostMakeCurrent();
  // Releases it (again nothing inside the callbacks).
  void HostDoneCurrent();
  // One frame now; one frame soon (many requests give one frame).
  void HostRepaint();
  void HostUpdate();
  QOpenGLContext* HostContext() const;
  // Why there is no usable context ("" when there is one or none was
  // tried yet).
  const std::string& HostFailure() const { return m_Failure; }

 private:
  class Canvas;
  friend class Canvas;

  void CanvasInitialize();
  void CanvasResize(int w, int h);
  void CanvasPaint();
  void CanvasContextDestroyed();

  QOpenGLWidget* m_Canvas = nullptr;
  // Inside the canvas's callbacks, where Qt has made the context current
  // and releases it itself.
  bool m_InCallback = false;
  bool m_Usable = false;
  std::string m_Failure;
  QMetaObject::Connection m_DestroyConnection;
};
