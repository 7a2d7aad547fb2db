/*
 * Turns the canvas host's callbacks and Qt's mouse events into the control's virtual hooks. Once a
 * context exists, OnCanvasInitialize runs the set-up hooks in a fixed order and then marks the
 * control initialised, until OnContextLost clears the mark. Mouse positions go through GlDevicePos
 * before a hook sees them.
 */
#include "opengl/CSimpleOpenGlCtrl.h"

#include <GL/gl.h>

#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

CSimpleOpenGlCtrl::CSimpleOpenGlCtrl(QWidget* parent) : COpenGlCanvasHost(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is held; OpenGlMouseMove also gets the
  // moves without one.
  setMouseTracking(true);
}

// Virtual calls made during the release still reach this class's overrides here; in the base
// destructor they no longer would.
CSimpleOpenGlCtrl::~CSimpleOpenGlCtrl() { ReleaseContext(); }

int CSimpleOpenGlCtrl::OpenGlMakeCurrent() { return HostHasContext() && HostMakeCurrent() ? 1 : 0; }

void CSimpleOpenGlCtrl::OpenGlLeaveCurrent() { HostDoneCurrent(); }

void CSimpleOpenGlCtrl::OpenGlSwapBuffers() {
  if (HostHasContext() && HostIsCurrent()) glFlush();
}

void CSimpleOpenGlCtrl::OpenGlRedraw() { HostUpdate(); }

QOpenGLContext* CSimpleOpenGlCtrl::OpenGlGetHDC() const { return HostHasContext() ? HostContext() : nullptr; }

void CSimpleOpenGlCtrl::OnCanvasInitialize() {
  if (!HostHasContext()) return;
  glEnable(GL_DEPTH_TEST);
  OpenGlOnInitialUpdate();
  if (QOpenGLWidget* canvas = GlCanvas()) {
    const double ratio = canvas->devicePixelRatioF();
    // Widget sizes are logical pixels: a width of 401 at a ratio of 1.5 gives 601.5, rounded to
    // 602.
    OpenGlOnSize(0, static_cast<int>(std::lround(canvas->width() * ratio)),
                 static_cast<int>(std::lround(canvas->height() * ratio)));
  }
  OpenGlCtrlUserInit();
  m_Initialized = true;
}

void CSimpleOpenGlCtrl::OnCanvasResize(int width, int height) {
  if (HostHasContext()) OpenGlOnSize(0, width, height);
}

void CSimpleOpenGlCtrl::OnCanvasPaint() { OpenGlDraw(); }

void CSimpleOpenGlCtrl::OnContextLost() { m_Initialized = false; }

void CSimpleOpenGlCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    const QPoint p = GlDevicePos(event->position());
    OpenGlMouseMove(true, p.x(), p.y());
  }
  event->accept();
}

void CSimpleOpenGlCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = GlDevicePos(event->position());
    OpenGlMouseMove(false, p.x(), p.y());
  }
  event->accept();
}

void CSimpleOpenGlCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    setFocus(Qt::MouseFocusReason);
    OpenGlZoomAll();
  }
  event->accept();
}

void CSimpleOpenGlCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = GlDevicePos(event->position());
  OpenGlMouseMove(event->buttons().testFlag(Qt::LeftButton), p.x(), p.y());
  event->accept();
}

void CSimpleOpenGlCtrl::wheelEvent(QWheelEvent* event) {
  const QPoint p = GlDevicePos(event->position());
  const int steps = m_WheelSteps.Add(event->angleDelta().y());
  // Zero steps also pick the negative delta, but the loop then runs no times; -3 steps call
  // OpenGlZoom three times with -kStep.
  const short delta = steps > 0 ? CGlWheelSteps::kStep : -CGlWheelSteps::kStep;
  for (int i = 0; i < std::abs(steps); ++i) OpenGlZoom(delta, p.x(), p.y());
  event->accept();
}
