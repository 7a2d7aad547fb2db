#pragma once
// COpenGl: the base of every OpenGL scene. It binds the scene to the context
// of one window (COpenGlSurface), keeps the scene's bounding box and centre,
// owns the view stack, the selection state, the mouse-drag state and the
// textures of its context, and runs one frame as a fixed sequence of virtual
// hooks that the painters override:
//   GlPreRender(mode), GlRender(mode), GlRenderSelectRectangle(mode),
//   GlPostRender(mode)
// with mode 0 for a frame and 1 for a selection pass (without the rubber
// band).
//
// Every matrix is computed on the CPU (COpenGlMatrixd) and only loaded into
// OpenGL, so views, zoom-all and pick volumes work without a context. While
// the scene has no usable context (its window not yet shown, destroyed, or a
// platform without OpenGL) GlMakeCurrent returns 0 and every operation that
// issues OpenGL calls does nothing: a scene never draws into another
// window's context.
//
// The bases COpenGlWindowAPI, COpenGlBoundingBox, COpenGlViewingStack,
// COpenGlSelect and CWindowInfo are virtual, so a window class and a painter
// that both derive from COpenGl share one scene. GL objects are released
// only by GlOnDestroy, with the context current; destructors issue no
// OpenGL call.

#include <QPoint>
#include <Qt>

#include "core/geometry/VxBoundingBox3d.h"
#include "opengl/COpenGlBoundingBox.h"
#include "opengl/COpenGlConfig.h"
#include "opengl/COpenGlMatrixd.h"
#include "opengl/COpenGlMouse.h"
#include "opengl/COpenGlSelect.h"
#include "opengl/COpenGlTextureManager.h"
#include "opengl/COpenGlViewingStack.h"
#include "opengl/COpenGlWindowAPI.h"

class COpenGlSurface;

class COpenGl : public COpenGlConfig,
                public COpenGlMouse,
                public virtual COpenGlWindowAPI,
                public virtual COpenGlBoundingBox,
                public virtual COpenGlViewingStack,
                public virtual COpenGlSelect {
 public:
  COpenGl();
  COpenGl(const COpenGl&) = delete;
  COpenGl& operator=(const COpenGl&) = delete;
  virtual ~COpenGl();

  // Frame hooks.
  // Called by hosts before a full-quality frame; does nothing here.
  virtual void GlPrepareFullRender();
  // Builds the view matrix, clears the window and saves the base matrix.
  virtual int GlPreRender(int mode);
  // Draws nothing here.
  virtual int GlRender(int mode);
  // Restores the base matrix and finishes the frame.
  virtual int GlPostRender(int mode);
  virtual int HasUndoData();

  // Life cycle, as the window calls it.
  int GlOnCreate(COpenGlSurface* surface) { return GlInitializeOpenGL(surface); }
  // Binds the scene to surface and sets the clear colour and depth test;
  // 0 (reported once per scene) when the surface has no usable context.
  int GlInitializeOpenGL(COpenGlSurface* surface);
  // The fixed lighting and material state.
  void GlOnInitialUpdate();
  // A new window size in device pixels; a zero or negative side changes
  // nothing.
  void GlOnSize(unsigned int type, int cx, int cy);
  // Draws one frame now (through the window's paint).
  void GlOnDraw();
  // The frame itself: the hooks with mode 0 (the window's paint calls it).
  void GlRenderFrame();
  // Releases the textures and the registered GL objects with the context
  // current and unbinds the scene from its window.
  void GlOnDestroy();

  // 1 when the scene's context is (or becomes) current, 0 without one.
  int GlMakeCurrent();
  void GlLeaveCurrent();
  // Whether the scene's own context is current on this thread.
  bool GlIsCurrent() const;
  // Asks the window for a frame; many requests give one frame. Does
  // nothing without a window.
  void GlRedraw();

  // Projection of the current view: perspective (45 degrees, near 0.1,
  // far 50) or orthographic (the shorter window side spans 1.2 units,
  // depth -12 .. 12). With pick, the pick matrix or the rectangle's
  // selection volume of the coming selection pass.
  void GlSetPerspective(int perspective, int pick);
  // The model-view matrix: the eye at (0, 0, 1.2) looking at the origin,
  // then the current view's transformation (pan and scale with translate,
  // rotations with rotate). Nothing while the scene box is empty.
  void GlBuildViewMatrix(int translate, int rotate);
  // Scales the current view so that the scene fills 95 % of the limiting
  // window side in the orthographic projection (about 86 % in
  // perspective); pan is reset.
  void GlZoomAll();
  void GlViewport();
  // Viewport (x / 100, y / 100) of percent of the window, integer division.
  void GlSubViewport(int x, int y, int percent);
  // Pixel coordinates (origin lower left) for overlays, and back.
  void GlEnable2D();
  void GlDisable2D();
  // The scene box, centred, projected into window coordinates (x, y in
  // pixels, z the depth).
  void GlGetAktBoundingBox(VxBoundingBox3d& out) const;
  // The window distance in pixels between the projections of the scene
  // centre and of the centre moved by (length, 0, 0).
  double GlGetNumberOfPixel(double length) const;

  // The matrices the scene uses (and OpenGL receives).
  static COpenGlMatrixd GetEyeMatrix();
  COpenGlMatrixd GetProjectionMatrix(int perspective) const;
  const COpenGlMatrixd& GlGetProjection() const { return m_Projection; }
  const COpenGlMatrixd& GlGetModelView() const { return AktView().m_ModelView; }
  // A point in drawing coordinates (already minus the centre) to window
  // coordinates of the whole window; false when it maps to infinity.
  bool GlProject(double x, double y, double z, double win[3]) const;

  // Clear colour from m_BackgroundColor, alpha 0.
  void GlClearColor();
  void GlClearColor(unsigned int colorref);
  void GlShadeModelFlat();
  void GlShadeModelSmooth();
  int GlGetShadeModel();
  void GlToggleShadeModel();

  // Placing objects from the base matrix saved by GlPreRender.
  void GlPopPush();
  void GlPosition(double x, double y, double z);
  // With collect, adds (x, y, z) to box and centre and translates by it;
  // otherwise translates by (x, y, z) minus the centre.
  void GlPositionObject(double x, double y, double z, bool collect);
  void GlPositionObject(const COpenGlMatrixd& m, bool collect);

  // A selection pass at window position p (device pixels, y down). A
  // rectangle is meant when rectangle is true or a first corner is
  // pending: the first corner only starts it (returns 1, no pass), the
  // second builds the volume and runs the pass. Returns non-zero when
  // something was selected or a rectangle pass ran.
  int GlDoSelect(const QPoint& p, bool rectangle);
  // The rubber band from the pending corner to m_RectEnd (mode 0 only).
  int GlRenderSelectRectangle(int mode);

  COpenGlTextureManager& GetTextureManager() { return m_TextureManager; }

  // The modifier keys held in the input event being handled, set by the
  // window before it forwards the event; hooks called from the handlers
  // (a pick's GlOnSelect) ask here, never the keyboard itself.
  void GlSetEventModifiers(Qt::KeyboardModifiers modifiers) { m_EventModifiers = modifiers; }
  Qt::KeyboardModifiers GlGetEventModifiers() const { return m_EventModifiers; }
  // Whether the modifier key with the virtual-key code (0x10 Shift, 0x11
  // Ctrl, 0x12 Alt) was held in that event.
  bool GlIsKeyHeld(int virtualKey) const;

  // Set by painters when a frame had to thin out; the window
  // (COpenGlSceneWindow) prepares full detail and resets it.
  int m_FullRenderRequest = 0;

 protected:
  // Ends the frame (Qt presents it).
  void GlSwapBuffers();

  COpenGlTextureManager m_TextureManager;
  // The ordinary projection last set (without a pick matrix).
  COpenGlMatrixd m_Projection;

 private:
  Qt::KeyboardModifiers m_EventModifiers;
  bool m_ContextFailureReported = false;
};
