/*
 * Passes the canvas's events on to the scene and gives the scene its surface, this widget.
 */
#include "opengl/COpenGlWidget.h"

#include <QCursor>
#include <QOpenGLWidget>

#include <cmath>

#include "opengl/COpenGlCursors.h"

COpenGlWidget::COpenGlWidget(QWidget* parent, Qt::WindowFlags flags) : COpenGlCanvasHost(parent, flags) {
  GlSetDC(this);
}

// Released here because a base class destructor would no longer reach this class's OnContextLost.
COpenGlWidget::~COpenGlWidget() { ReleaseContext(); }

void COpenGlWidget::OnCanvasInitialize() {
  if (!GlInitializeOpenGL(this)) return;
  GlOnInitialUpdate();
  // A replaced context (after reparenting) gets no resize of its own.
  if (QOpenGLWidget* canvas = GlCanvas()) {
    // Qt's widget size is in logical pixels: 401 wide at ratio 1.25 becomes 501 device pixels.
    const double ratio = canvas->devicePixelRatioF();
    GlOnSize(0, static_cast<int>(std::lround(canvas->width() * ratio)),
             static_cast<int>(std::lround(canvas->height() * ratio)));
  }
  if (GlMakeCurrent()) GlOnContextReady();
}

void COpenGlWidget::OnCanvasResize(int width, int height) { GlOnSize(0, width, height); }

void COpenGlWidget::OnCanvasPaint() { GlRenderFrame(); }

void COpenGlWidget::OnContextLost() {
  // Skipped when the scene has no surface set.
  if (GlGetDC()) GlOnDestroy();
}

void COpenGlWidget::SurfaceSetCursor(int cursorId) { setCursor(GlGetCursor(cursorId)); }
