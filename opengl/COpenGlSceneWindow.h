#pragma once
// COpenGlSceneWindow: what the OpenGL control (COpenGlCtrl) and the OpenGL
// view (COpenGlView) share: a widget with a whole scene (context, view
// stack, navigation, picking, cached shapes, fonts) whose mouse, wheel and
// key events go to the navigation handlers of COpenGlUI.
//
// Events are translated by COpenGlInput: mouse positions in device pixels,
// MK_ flags, one wheel step per 120 of the wheel's y delta, the virtual-key
// code and key flags of a key-down message. The event's modifier keys are
// given to the scene (GlSetEventModifiers) before each handler runs. A
// middle double click shows the whole scene; Ctrl+C puts the rendered frame
// on the clipboard (the frame itself, as a screen grab of an OpenGL window
// is unreliable under X). The window takes the focus on a click and follows
// the mouse without a button held (the rubber band of a rectangle pick).

#include "opengl/AuxOpenGl.h"
#include "opengl/COpenGlFont.h"
#include "opengl/COpenGlInput.h"
#include "opengl/COpenGlUI.h"
#include "opengl/COpenGlWidget.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

class COpenGlSceneWindow : public COpenGlWidget,
                           public virtual COpenGlUI,
                           public virtual AuxOpenGl,
                           public virtual COpenGlFont
{
public:
    explicit COpenGlSceneWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~COpenGlSceneWindow() override;

    // The rendered frame as an opaque image of the window's device size (the
    // background keeps its colour although the frame's alpha is 0); a null
    // image without a context.
    QImage GlFrameImage();
    // Puts GlFrameImage on the clipboard; 0 without an image.
    int GlCopyToClipboard();

protected:
    // The window's own part of a left press and release; by default only
    // the navigation handlers.
    virtual void OnLeftButtonDown(unsigned int flags, const QPoint& point);
    virtual void OnLeftButtonUp(unsigned int flags, const QPoint& point);
    // Whether the key is one of the navigation's own keys or Ctrl+C.
    static bool IsNavigationKey(const QKeyEvent& event);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CGlWheelSteps m_WheelSteps;
};
