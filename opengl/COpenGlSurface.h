#pragma once
// COpenGlSurface: what a scene needs of the window that holds its OpenGL
// context. The widget (COpenGlWidget) implements it; tests can provide their
// own.

#include <string>

class QOpenGLContext;

class COpenGlSurface {
 public:
  virtual ~COpenGlSurface() = default;

  // A valid context with the fixed-function pipeline exists.
  virtual bool SurfaceHasContext() const = 0;
  // That context is current on this thread.
  virtual bool SurfaceIsCurrent() const = 0;
  // Makes it current (does nothing inside the window's own drawing
  // callbacks, where it is current already); false on failure.
  virtual bool SurfaceMakeCurrent() = 0;
  // Releases it (again nothing inside the drawing callbacks).
  virtual void SurfaceDoneCurrent() = 0;
  // Draws one frame now.
  virtual void SurfaceRepaint() = 0;
  // Asks for one frame soon; several requests give one frame.
  virtual void SurfaceUpdate() = 0;
  // Shows one of the scene cursors (COpenGlCursors ids).
  virtual void SurfaceSetCursor(int cursorId) = 0;
  virtual QOpenGLContext* SurfaceContext() const = 0;
  // Why there is no usable context ("" when there is one or none was
  // tried yet).
  virtual std::string SurfaceFailure() const = 0;
};
