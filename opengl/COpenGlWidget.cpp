#include "opengl/COpenGlWidget.h"

#include <QCursor>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <cmath>

#include "opengl/COpenGlCursors.h"

namespace {

class CallbackScope
{
public:
    explicit CallbackScope(bool& flag) : m_Flag(flag), m_Previous(flag) { m_Flag = true; }
    ~CallbackScope() { m_Flag = m_Previous; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    bool& m_Flag;
    bool m_Previous;
};

// Empty when the context offers the fixed-function pipeline, else why not.
std::string FixedFunctionFailure(const QOpenGLContext* context)
{
    if (!context || !context->isValid())
        return "no OpenGL context";
    if (context->isOpenGLES())
        return "OpenGL ES context without the fixed-function pipeline";
    if (context->format().profile() == QSurfaceFormat::CoreProfile)
        return "OpenGL core profile context without the fixed-function pipeline";
    return {};
}

int DevicePixels(int logical, double ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

}  // namespace

// The QOpenGLWidget that holds the context and hands its callbacks to the
// scene. It takes no input: mouse and keys go to the scene widget.
class COpenGlWidget::Canvas : public QOpenGLWidget
{
public:
    explicit Canvas(COpenGlWidget& owner) : QOpenGLWidget(&owner), m_Owner(owner)
    {
        setFormat(GlSurfaceFormat());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void initializeGL() override { m_Owner.CanvasInitialize(); }
    void resizeGL(int w, int h) override { m_Owner.CanvasResize(w, h); }
    void paintGL() override { m_Owner.CanvasPaint(); }

private:
    COpenGlWidget& m_Owner;
};

COpenGlWidget::COpenGlWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    GlSetDC(this);
    if (!GlPlatformHasOpenGl()) {
        m_Failure = "the platform offers no OpenGL";
        return;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Canvas = new Canvas(*this);
    layout->addWidget(m_Canvas);
}

COpenGlWidget::~COpenGlWidget()
{
    QObject::disconnect(m_DestroyConnection);
    if (GlGetDC())
        GlOnDestroy();
}

QSurfaceFormat COpenGlWidget::GlSurfaceFormat()
{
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

bool COpenGlWidget::GlPlatformHasOpenGl()
{
    static const bool has = [] {
        QOpenGLContext probe;
        probe.setFormat(GlSurfaceFormat());
        return probe.create();
    }();
    return has;
}

QPoint COpenGlWidget::GlDevicePos(const QPointF& pos) const
{
    const double ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(pos.x() * ratio)),
            static_cast<int>(std::lround(pos.y() * ratio))};
}

QImage COpenGlWidget::GlGrabFramebuffer()
{
    return m_Canvas ? m_Canvas->grabFramebuffer() : QImage();
}

void COpenGlWidget::CanvasInitialize()
{
    CallbackScope scope(m_InCallback);
    QOpenGLContext* ctx = m_Canvas->context();
    m_Failure = FixedFunctionFailure(ctx);
    m_Usable = m_Failure.empty();
    QObject::disconnect(m_DestroyConnection);
    if (ctx)
        m_DestroyConnection = QObject::connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this,
                                               [this] { OnContextDestroyed(); });
    if (!GlInitializeOpenGL(this))
        return;
    GlOnInitialUpdate();
    // A replaced context (after reparenting) gets no resize of its own.
    CanvasResize(m_Canvas->width(), m_Canvas->height());
}

void COpenGlWidget::CanvasResize(int w, int h)
{
    CallbackScope scope(m_InCallback);
    const double ratio = m_Canvas->devicePixelRatioF();
    GlOnSize(0, DevicePixels(w, ratio), DevicePixels(h, ratio));
}

void COpenGlWidget::CanvasPaint()
{
    CallbackScope scope(m_InCallback);
    if (m_Usable)
        GlRenderFrame();
}

void COpenGlWidget::OnContextDestroyed()
{
    if (GlGetDC())
        GlOnDestroy();
    m_Usable = false;
}

bool COpenGlWidget::SurfaceHasContext() const
{
    const QOpenGLContext* ctx = SurfaceContext();
    return m_Usable && ctx && ctx->isValid();
}

bool COpenGlWidget::SurfaceIsCurrent() const
{
    const QOpenGLContext* ctx = SurfaceContext();
    return ctx && QOpenGLContext::currentContext() == ctx;
}

bool COpenGlWidget::SurfaceMakeCurrent()
{
    if (!m_InCallback && m_Canvas)
        m_Canvas->makeCurrent();
    return SurfaceIsCurrent();
}

void COpenGlWidget::SurfaceDoneCurrent()
{
    if (!m_InCallback && m_Canvas)
        m_Canvas->doneCurrent();
}

void COpenGlWidget::SurfaceRepaint()
{
    if (m_Canvas)
        m_Canvas->repaint();
}

void COpenGlWidget::SurfaceUpdate()
{
    if (m_Canvas)
        m_Canvas->update();
}

void COpenGlWidget::SurfaceSetCursor(int cursorId)
{
    setCursor(GlGetCursor(cursorId));
}

QOpenGLContext* COpenGlWidget::SurfaceContext() const
{
    return m_Canvas ? m_Canvas->context() : nullptr;
}
