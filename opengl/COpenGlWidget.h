#pragma once
// COpenGlWidget: the widget that binds one scene (COpenGl) to an OpenGL
// context. The OpenGL controls and views derive from it and from a painter;
// both inherit COpenGl virtually and so share one scene. Mouse, wheel and
// key events arrive at this widget.
//
// The context lives in a QOpenGLWidget child that fills the widget and is
// created only when the platform can make OpenGL contexts (Qt cannot
// compose a window holding a QOpenGLWidget on a platform without OpenGL,
// such as the offscreen platform; there the widget simply stays blank).
//
// The context is RGBA8 with a 24-bit depth buffer in the compatibility
// profile; Qt presents the frames. Initialising the context runs
// GlInitializeOpenGL and GlOnInitialUpdate, a resize GlOnSize in device
// pixels, a paint the frame hooks. When the context goes away (the widget is
// destroyed, or Qt replaces the context when the widget is reparented)
// GlOnDestroy releases the GL objects first; a new context rebuilds them as
// they are drawn again. A context without the fixed-function pipeline is
// reported once and the widget stays blank.

#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include "opengl/COpenGl.h"
#include "opengl/COpenGlSurface.h"

class QOpenGLWidget;
class QSurfaceFormat;

class COpenGlWidget : public QWidget, public virtual COpenGl, private COpenGlSurface
{
public:
    explicit COpenGlWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~COpenGlWidget() override;

    // The format every scene asks for.
    static QSurfaceFormat GlSurfaceFormat();
    // Whether the platform can make OpenGL contexts at all (probed once).
    static bool GlPlatformHasOpenGl();

    // A widget position (logical pixels, as mouse events give it) in the
    // device pixels of the scene's window size.
    QPoint GlDevicePos(const QPointF& pos) const;
    // Draws a frame and returns it; a null image without a context.
    QImage GlGrabFramebuffer();
    // The context's widget, null on a platform without OpenGL.
    QOpenGLWidget* GlCanvas() const { return m_Canvas; }

private:
    class Canvas;
    friend class Canvas;

    void CanvasInitialize();
    void CanvasResize(int w, int h);
    void CanvasPaint();
    void OnContextDestroyed();

    bool SurfaceHasContext() const override;
    bool SurfaceIsCurrent() const override;
    bool SurfaceMakeCurrent() override;
    void SurfaceDoneCurrent() override;
    void SurfaceRepaint() override;
    void SurfaceUpdate() override;
    void SurfaceSetCursor(int cursorId) override;
    QOpenGLContext* SurfaceContext() const override;
    std::string SurfaceFailure() const override { return m_Failure; }

    QOpenGLWidget* m_Canvas = nullptr;
    // Inside the canvas's initialize, resize and paint callbacks, where Qt
    // has made the context current and releases it itself.
    bool m_InCallback = false;
    bool m_Usable = false;
    std::string m_Failure;
    QMetaObject::Connection m_DestroyConnection;
};
