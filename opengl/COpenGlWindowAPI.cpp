#include "opengl/COpenGlWindowAPI.h"

#include "opengl/COpenGlSurface.h"

QOpenGLContext* COpenGlWindowAPI::GlGetHDC() const
{
    return m_pDC ? m_pDC->SurfaceContext() : nullptr;
}

void COpenGlWindowAPI::GlSetCursor(int cursorId)
{
    if (m_pDC)
        m_pDC->SurfaceSetCursor(cursorId);
}
