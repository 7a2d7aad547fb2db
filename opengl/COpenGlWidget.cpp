#include "opengl/COpenGlWidget.h"

#include <QCursor>
#include <QOpenGLContext>
#include <QSurfaceFormat>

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

}  // namespace

COpenGlWidget::COpenGlWidget(QWidget* parent, Qt::WindowFlags flags)
    : QOpenGLWidget(parent, flags)
{
    setFormat(GlSurfaceFormat());
    GlSetDC(this);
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

QPoint COpenGlWidget::GlDevicePos(const QPointF& pos) const
{
    const double ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(pos.x() * ratio)),
            static_cast<int>(std::lround(pos.y() * ratio))};
}

void COpenGlWidget::initializeGL()
{
    CallbackScope scope(m_InCallback);
    QOpenGLContext* ctx = context();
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
    resizeGL(width(), height());
}

void COpenGlWidget::resizeGL(int w, int h)
{
    CallbackScope scope(m_InCallback);
    const double ratio = devicePixelRatioF();
    GlOnSize(0, static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio)));
}

void COpenGlWidget::paintGL()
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
    const QOpenGLContext* ctx = context();
    return m_Usable && ctx && ctx->isValid();
}

bool COpenGlWidget::SurfaceIsCurrent() const
{
    const QOpenGLContext* ctx = context();
    return ctx && QOpenGLContext::currentContext() == ctx;
}

bool COpenGlWidget::SurfaceMakeCurrent()
{
    if (!m_InCallback)
        makeCurrent();
    return SurfaceIsCurrent();
}

void COpenGlWidget::SurfaceDoneCurrent()
{
    if (!m_InCallback)
        doneCurrent();
}

void COpenGlWidget::SurfaceRepaint()
{
    repaint();
}

void COpenGlWidget::SurfaceUpdate()
{
    update();
}

void COpenGlWidget::SurfaceSetCursor(int cursorId)
{
    setCursor(GlGetCursor(cursorId));
}

QOpenGLContext* COpenGlWidget::SurfaceContext() const
{
    return context();
}
