#pragma once
// COpenGlWindowAPI: the scene's link to the window that holds its context
// (m_pDC, null while the scene has no window) and the scene's navigation
// cursor, shown in that window.

#include "opengl/COpenGlCursors.h"

class COpenGlSurface;
class QOpenGLContext;

class COpenGlWindowAPI
{
public:
    COpenGlWindowAPI() = default;
    COpenGlWindowAPI(const COpenGlWindowAPI&) = delete;
    COpenGlWindowAPI& operator=(const COpenGlWindowAPI&) = delete;

    void GlSetDC(COpenGlSurface* surface) { m_pDC = surface; }
    COpenGlSurface* GlGetDC() const { return m_pDC; }
    // The window's context, null without a window.
    QOpenGLContext* GlGetHDC() const;

    // Shows cursor id in the window (nothing without a window).
    void GlSetCursor(int cursorId);
    int GlGetNavigationCursor() const { return m_NavigationCursor; }

protected:
    COpenGlSurface* m_pDC = nullptr;
    // The cursor of the current navigation mode, shown while dragging.
    int m_NavigationCursor = GlCursorPan;
};
