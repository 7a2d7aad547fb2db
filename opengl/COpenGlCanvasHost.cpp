/*
 * Owns the widget that creates the OpenGL context and passes its callbacks on to a derived class,
 * with sizes turned into device pixels. Initialising decides whether the context is usable and
 * records the reason if it is not; painting and HostHasContext depend on that result. m_InCallback
 * marks the time in which Qt manages the current context, so the make and release calls leave it
 * alone then. A derived destructor has to call ReleaseContext while its override of OnContextLost
 * still exists.
 */
#include "opengl/COpenGlCanvasHost.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <cmath>

namespace {

class CallbackScope {
 public:
  // Remembers the old value rather than assuming false, so the end of a nested callback does not
  // clear the flag for the outer one.
  explicit CallbackScope(bool& flag) : m_Flag(flag), m_Previous(flag) { m_Flag = true; }
  ~CallbackScope() { m_Flag = m_Previous; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  bool& m_Flag;
  bool m_Previous;
};

// Empty when the context offers the fixed-function pipeline, else why not.
std::string FixedFunctionFailure(const QOpenGLContext* context) {
  if (!context || !context->isValid()) return "no OpenGL context";
  if (context->isOpenGLES()) return "OpenGL ES context without the fixed-function pipeline";
  if (context->format().profile() == QSurfaceFormat::CoreProfile)
    return "OpenGL core profile context without the fixed-function pipeline";
  return {};
}

// Rounds to the nearest pixel: 101 at a ratio of 1.5 is 151.5 and gives 152.
int DevicePixels(int logical, double ratio) { return static_cast<int>(std::lround(logical * ratio)); }

}  // namespace

// The QOpenGLWidget that holds the context and hands its callbacks to the
// host. It takes no input: mouse and keys go to the host.
class COpenGlCanvasHost::Canvas : public QOpenGLWidget {
 public:
  explicit Canvas(COpenGlCanvasHost& owner) : QOpenGLWidget(&owner), m_Owner(owner) {
    setFormat(GlSurfaceFormat());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void initializeGL() override { m_Owner.CanvasInitialize(); }
  void resizeGL(int w, int h) override { m_Owner.CanvasResize(w, h); }
  void paintGL() override { m_Owner.CanvasPaint(); }

 private:
  COpenGlCanvasHost& m_Owner;
};

COpenGlCanvasHost::COpenGlCanvasHost(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  if (!GlPlatformHasOpenGl()) {
    m_Failure = "the platform offers no OpenGL";
    return;
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_Canvas = new Canvas(*this);
  layout->addWidget(m_Canvas);
}

// The canvas is a child and is deleted later, in the QWidget destructor; its context must not call
// back into this object by then.
COpenGlCanvasHost::~COpenGlCanvasHost() { QObject::disconnect(m_DestroyConnection); }

QSurfaceFormat COpenGlCanvasHost::GlSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(24);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  return format;
}

bool COpenGlCanvasHost::GlPlatformHasOpenGl() {
  static const bool has = [] {
    QOpenGLContext probe;
    probe.setFormat(GlSurfaceFormat());
    return probe.create();
  }();
  return has;
}

QPoint COpenGlCanvasHost::GlDevicePos(const QPointF& pos) const {
  const double ratio = devicePixelRatioF();
  return {static_cast<int>(std::lround(pos.x() * ratio)), static_cast<int>(std::lround(pos.y() * ratio))};
}

QImage COpenGlCanvasHost::GlGrabFramebuffer() { return m_Canvas ? m_Canvas->grabFramebuffer() : QImage(); }

void COpenGlCanvasHost::ReleaseContext() {
  QObject::disconnect(m_DestroyConnection);
  // Comes before the flag is cleared, so HostHasContext can still be true and the override can
  // make the context current to free its objects.
  OnContextLost();
  m_Usable = false;
}

bool COpenGlCanvasHost::HostHasContext() const {
  const QOpenGLContext* ctx = HostContext();
  return m_Usable && ctx && ctx->isValid();
}

bool COpenGlCanvasHost::HostIsCurrent() const {
  const QOpenGLContext* ctx = HostContext();
  // Without the null test, a missing canvas context and no current context would compare equal and
  // count as current.
  return ctx && QOpenGLContext::currentContext() == ctx;
}

bool COpenGlCanvasHost::HostMakeCurrent() {
  if (!m_InCallback && m_Canvas) m_Canvas->makeCurrent();
  return HostIsCurrent();
}

void COpenGlCanvasHost::HostDoneCurrent() {
  if (!m_InCallback && m_Canvas) m_Canvas->doneCurrent();
}

void COpenGlCanvasHost::HostRepaint() {
  if (m_Canvas) m_Canvas->repaint();
}

void COpenGlCanvasHost::HostUpdate() {
  if (m_Canvas) m_Canvas->update();
}

QOpenGLContext* COpenGlCanvasHost::HostContext() const { return m_Canvas ? m_Canvas->context() : nullptr; }

void COpenGlCanvasHost::CanvasInitialize() {
  CallbackScope scope(m_InCallback);
  QOpenGLContext* ctx = m_Canvas->context();
  m_Failure = FixedFunctionFailure(ctx);
  // Settled before OnCanvasInitialize, so the override can already ask HostHasContext.
  m_Usable = m_Failure.empty();
  // Qt can initialise again with a new context; the connection to the previous one is dropped so
  // that only the present context reports its end.
  QObject::disconnect(m_DestroyConnection);
  if (ctx)
    m_DestroyConnection =
        QObject::connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, [this] { CanvasContextDestroyed(); });
  OnCanvasInitialize();
}

void COpenGlCanvasHost::CanvasResize(int w, int h) {
  CallbackScope scope(m_InCallback);
  const double ratio = m_Canvas->devicePixelRatioF();
  OnCanvasResize(DevicePixels(w, ratio), DevicePixels(h, ratio));
}

void COpenGlCanvasHost::CanvasPaint() {
  CallbackScope scope(m_InCallback);
  if (m_Usable) OnCanvasPaint();
}

void COpenGlCanvasHost::CanvasContextDestroyed() {
  OnContextLost();
  m_Usable = false;
}
