#pragma once
// COpenGlWindowAPI: the scene's link to the window that holds its context
// (m_pDC, null while the scene has no window), the scene's navigation cursor
// shown in that window, and the release hooks of everything that keeps
// OpenGL objects of that context (textures, letters, shapes). Every class of
// a scene inherits it virtually, so they all share one window link.

#include <functional>
#include <map>

#include "opengl/COpenGlCursors.h"

class COpenGlSurface;
class QOpenGLContext;

class COpenGlWindowAPI {
 public:
  // Called with true while the context is current, so the owner deletes
  // its OpenGL objects; with false when the context is already gone and
  // the owner only forgets them. Later a new context may come; owners then
  // rebuild their objects when they next draw.
  using GlReleaseHook = std::function<void(bool contextCurrent)>;

  COpenGlWindowAPI() = default;
  COpenGlWindowAPI(const COpenGlWindowAPI&) = delete;
  COpenGlWindowAPI& operator=(const COpenGlWindowAPI&) = delete;

  void GlSetDC(COpenGlSurface* surface) { m_pDC = surface; }
  COpenGlSurface* GlGetDC() const { return m_pDC; }
  // The window's context, null without a window.
  QOpenGLContext* GlGetHDC() const;
  // Whether the window's usable context is current on this thread.
  bool GlWindowIsCurrent() const;

  // Shows cursor id in the window (nothing without a window).
  void GlSetCursor(int cursorId);
  int GlGetNavigationCursor() const { return m_NavigationCursor; }

  // Hooks run when the context goes away (in the order added); the id
  // removes the hook again.
  int GlAddReleaseHook(GlReleaseHook hook);
  void GlRemoveReleaseHook(int id);

 protected:
  void GlRunReleaseHooks(bool contextCurrent);

  COpenGlSurface* m_pDC = nullptr;
  // The cursor of the current navigation mode, shown while dragging.
  int m_NavigationCursor = GlCursorPan;

 private:
  std::map<int, GlReleaseHook> m_ReleaseHooks;
  int m_NextReleaseHook = 1;
};
