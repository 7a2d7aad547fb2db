#pragma once
// COpenGlWidget: the widget that binds one scene (COpenGl) to the OpenGL
// context of its canvas (COpenGlCanvasHost). The OpenGL controls and views
// derive from it and from a painter; both inherit COpenGl virtually and so
// share one scene. Mouse, wheel and key events arrive at this widget.
//
// Initialising the context runs GlInitializeOpenGL and GlOnInitialUpdate,
// then GlOnSize of the current size (a replaced context gets no resize of its
// own) and GlOnContextReady; a resize runs GlOnSize in device pixels, a paint
// the frame hooks. When the context goes away (the widget is destroyed, or Qt
// replaces the context when the widget is reparented) GlOnDestroy releases
// the GL objects first; a new context rebuilds them as they are drawn again.
// A context without the fixed-function pipeline is reported once and the
// widget stays blank.

#include "opengl/COpenGl.h"
#include "opengl/COpenGlCanvasHost.h"
#include "opengl/COpenGlSurface.h"

class COpenGlWidget : public COpenGlCanvasHost, public virtual COpenGl, private COpenGlSurface {
 public:
  explicit COpenGlWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~COpenGlWidget() override;

 protected:
  // The last step of initialising a new context, with it current; does
  // nothing here.
  virtual void GlOnContextReady() {}

  void OnCanvasInitialize() override;
  void OnCanvasResize(int width, int height) override;
  void OnCanvasPaint() override;
  void OnContextLost() override;

 private:
  bool SurfaceHasContext() const override { return HostHasContext(); }
  bool SurfaceIsCurrent() const override { return HostIsCurrent(); }
  bool SurfaceMakeCurrent() override { return HostMakeCurrent(); }
  void SurfaceDoneCurrent() override { HostDoneCurrent(); }
  void SurfaceRepaint() override { HostRepaint(); }
  void SurfaceUpdate() override { HostUpdate(); }
  void SurfaceSetCursor(int cursorId) override;
  QOpenGLContext* SurfaceContext() const override { return HostContext(); }
  std::string SurfaceFailure() const override { return HostFailure(); }
};
