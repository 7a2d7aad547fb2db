#pragma once
// COpenGlWidget: the QOpenGLWidget that binds one scene (COpenGl) to its
// OpenGL context. The OpenGL controls and views derive from it and from a
// painter; both inherit COpenGl virtually and so share one scene.
//
// The context is RGBA8 with a 24-bit depth buffer in the compatibility
// profile; Qt presents the frames. initializeGL runs GlInitializeOpenGL and
// GlOnInitialUpdate, resizeGL GlOnSize in device pixels, paintGL the frame
// hooks. When the context goes away (the widget is destroyed, or Qt replaces
// the context when the widget is reparented) GlOnDestroy releases the GL
// objects first; a new context rebuilds them as they are drawn again. A
// context without the fixed-function pipeline is reported once and the
// widget stays blank.

#include <QMetaObject>
#include <QOpenGLWidget>

#include "opengl/COpenGl.h"
#include "opengl/COpenGlSurface.h"

class COpenGlWidget : public QOpenGLWidget, public virtual COpenGl, private COpenGlSurface
{
public:
    explicit COpenGlWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~COpenGlWidget() override;

    // The format every scene widget asks for.
    static QSurfaceFormat GlSurfaceFormat();
    // A widget position (logical pixels, as mouse events give it) in the
    // device pixels of the scene's window size.
    QPoint GlDevicePos(const QPointF& pos) const;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    bool SurfaceHasContext() const override;
    bool SurfaceIsCurrent() const override;
    bool SurfaceMakeCurrent() override;
    void SurfaceDoneCurrent() override;
    void SurfaceRepaint() override;
    void SurfaceUpdate() override;
    void SurfaceSetCursor(int cursorId) override;
    QOpenGLContext* SurfaceContext() const override;
    std::string SurfaceFailure() const override { return m_Failure; }

    void OnContextDestroyed();

    // Inside initializeGL, resizeGL and paintGL, where Qt has made the
    // context current and releases it itself.
    bool m_InCallback = false;
    bool m_Usable = false;
    std::string m_Failure;
    QMetaObject::Connection m_DestroyConnection;
};
