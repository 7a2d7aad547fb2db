/*
 * Takes a scene from window creation to destruction, drawing frames and selection passes through
 * GlPreRender, GlRender and GlPostRender. View and projection are computed on the CPU before
 * OpenGL receives them. The current view on the stack holds the perspective flag, scale and
 * model-view matrix, while m_Projection holds the plain projection; GlProject combines them, and
 * zoom-all and pixel measuring build on it. Placing objects relies on the matrix that GlPreRender
 * pushed, and the projection fits the window only after GlOnSize has run.
 */
#include "opengl/COpenGl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/base/VxFormatText.h"
#include "opengl/COpenGlReport.h"
#include "opengl/COpenGlSurface.h"

namespace {

// The single-precision constants of the projection and of zoom-all.
constexpr double kNear = static_cast<double>(0.1f);
constexpr double kPerspectiveZoom = static_cast<double>(1.1f);

}  // namespace

COpenGl::COpenGl() = default;

COpenGl::~COpenGl() = default;

void COpenGl::GlPrepareFullRender() {}

// The push saves the base matrix that GlPopPush returns to for each object. GlPostRender pops it,
// so an override has to keep the pair balanced.
int COpenGl::GlPreRender(int /*mode*/) {
  GlBuildViewMatrix(1, 1);
  if (GlIsCurrent()) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
  }
  return 1;
}

int COpenGl::GlRender(int /*mode*/) { return 1; }

int COpenGl::GlPostRender(int /*mode*/) {
  if (GlIsCurrent()) {
    glPopMatrix();
    glFinish();
    GlSwapBuffers();
  }
  return 1;
}

int COpenGl::HasUndoData() { return 0; }

void COpenGl::GlSwapBuffers() { glFlush(); }

int COpenGl::GlInitializeOpenGL(COpenGlSurface* surface) {
  m_pDC = surface;
  if (!surface) return 0;
  if (!surface->SurfaceHasContext()) {
    if (!m_ContextFailureReported) {
      m_ContextFailureReported = true;
      GlShowError(VxFormatText("OpenGL: wglCreateContext() failed (%d)\n%s\n%s", 0, GlErrorText(0),
                               surface->SurfaceFailure().c_str()));
    }
    return 0;
  }
  if (!GlMakeCurrent()) return 0;
  GlClearColor();
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  GlLeaveCurrent();
  return 1;
}

void COpenGl::GlOnInitialUpdate() {
  if (!GlMakeCurrent()) return;
  const GLfloat lightAmbient[] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat lightDiffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat lightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The fourth value 0 makes this a directional light from above and in front. OpenGL transforms
  // it by the model-view matrix current at this call, so later view rotations do not move it.
  const GLfloat lightPosition[] = {0.0f, 1.0f, 2.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_AUTO_NORMAL);
  // The view's scale also changes the length of normals; renormalising keeps the lighting
  // independent of zoom.
  glEnable(GL_NORMALIZE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_FLAT);
  const GLfloat materialAmbient[] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat materialDiffuse[] = {0.1f, 0.5f, 0.8f, 1.0f};
  const GLfloat materialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat materialEmission[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
  glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
  glMaterialfv(GL_FRONT, GL_EMISSION, materialEmission);
  GlLeaveCurrent();
}

void COpenGl::GlOnSize(unsigned int /*type*/, int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  // Comes first because the projection set below is derived from m_Aspect.
  SetSizeAspect(cx, cy);
  if (GlIsCurrent()) glViewport(0, 0, cx, cy);
  GlSetPerspective(AktView().m_Perspective, 0);
}

void COpenGl::GlOnDraw() {
  if (m_pDC) m_pDC->SurfaceRepaint();
}

void COpenGl::GlRenderFrame() {
  if (!GlMakeCurrent()) return;
  GlPreRender(0);
  GlRender(0);
  GlRenderSelectRectangle(0);
  GlPostRender(0);
  GlLeaveCurrent();
}

void COpenGl::GlOnDestroy() {
  const bool current = GlMakeCurrent() != 0;
  if (current)
    m_TextureManager.ClearTextures();
  else
    m_TextureManager.ForgetTextures();
  GlRunReleaseHooks(current);
  if (current) GlLeaveCurrent();
  // Cleared last because GlLeaveCurrent still needs it; from here on GlMakeCurrent returns 0.
  m_pDC = nullptr;
}

int COpenGl::GlMakeCurrent() {
  if (!m_pDC || !m_pDC->SurfaceHasContext()) return 0;
  // A nested call finds the context current and switches nothing. No count of calls is kept, so
  // GlLeaveCurrent belongs at the end of the outermost sequence.
  if (m_pDC->SurfaceIsCurrent()) return 1;
  if (m_pDC->SurfaceMakeCurrent() && m_pDC->SurfaceIsCurrent()) return 1;
  GlLogText(VxFormatText("OpenGL: wglMakeCurrent() failed (%d)\n%s\n%s", 0, GlErrorText(0), GlSystemErrorText()));
  return 0;
}

void COpenGl::GlLeaveCurrent() {
  if (m_pDC) m_pDC->SurfaceDoneCurrent();
}

bool COpenGl::GlIsCurrent() const { return GlWindowIsCurrent(); }

void COpenGl::GlRedraw() {
  if (m_pDC) m_pDC->SurfaceUpdate();
}

COpenGlMatrixd COpenGl::GetEyeMatrix() { return COpenGlMatrixd::LookAt(0.0, 0.0, 1.2, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0); }

// In the orthographic case the shorter side keeps a half-extent of 0.6 and the longer one grows:
// an aspect of 2 gives x from -1.2 to 1.2, an aspect of 0.5 gives y from -1.2 to 1.2.
COpenGlMatrixd COpenGl::GetProjectionMatrix(int perspective) const {
  const double a = m_Aspect;
  if (perspective) return COpenGlMatrixd::Perspective(45.0, a, kNear, 50.0);
  if (a >= 1.0) return COpenGlMatrixd::Ortho(-0.6 * a, 0.6 * a, -0.6, 0.6, -12.0, 12.0);
  return COpenGlMatrixd::Ortho(-0.6, 0.6, -0.6 / a, 0.6 / a, -12.0, 12.0);
}

void COpenGl::GlSetPerspective(int perspective, int pick) {
  AktView().m_Perspective = perspective;
  m_Projection = GetProjectionMatrix(perspective);
  // Multiplied from the left, the pick matrix acts after the projection. m_Projection stays
  // without it, so GlProject reports whole-window coordinates during a selection pass too.
  const COpenGlMatrixd loaded = pick ? GluPickMatrix(AktView().m_ModelView, m_Projection) * m_Projection : m_Projection;
  if (!GlIsCurrent()) return;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(loaded.Data());
  // The push in GlPreRender and the placing of objects expect the model-view stack to be selected.
  glMatrixMode(GL_MODELVIEW);
}

void COpenGl::GlBuildViewMatrix(int translate, int rotate) {
  if (!m_BoundingBox.IsValid()) return;
  if (GlIsCurrent())
    AktView().GlBuildViewMatrix(GetEyeMatrix(), translate, rotate);
  else
    AktView().BuildViewMatrix(GetEyeMatrix(), translate, rotate);
}

// Measures the box in orthographic projection, where its projected size is proportional to the
// scale, then divides 0.95 by the larger window fraction. A box of 400 by 300 pixels in an 800 by
// 400 window gives f = max(0.5, 0.75) = 0.75 and a scale of about 1.27. The new scale reaches the
// model-view matrix at the next GlBuildViewMatrix.
void COpenGl::GlZoomAll() {
  if (!m_BoundingBox.IsValid()) return;
  AktView().ResetPan();
  const bool perspective = AktView().IsPerspective() != 0;
  if (perspective) GlSetPerspective(0, 0);
  // With translate 0 the old scale stays out of the matrix, so the measurement does not depend on
  // the zoom in force.
  GlBuildViewMatrix(0, 1);
  VxBoundingBox3d box;
  GlGetAktBoundingBox(box);
  double f = std::max(box.GetXSize() / m_Width, box.GetYSize() / m_Height);
  if (perspective) {
    GlSetPerspective(1, 0);
    // At the origin, 1.2 from the eye, a 45 degree view shows a half-height of about 0.497 instead
    // of 0.6, so the scene looks larger there; the factor lowers the scale to make up for it.
    f *= kPerspectiveZoom;
  }
  // Zero extent, or nothing projectable.
  if (!(f > 0.0) || !std::isfinite(f)) f = 1.0;
  AktView().m_Scale = 0.95 / f;
}

void COpenGl::GlViewport() {
  if (GlIsCurrent()) glViewport(0, 0, m_Width, m_Height);
}

void COpenGl::GlSubViewport(int x, int y, int percent) {
  if (GlIsCurrent()) glViewport(x / 100, y / 100, percent * m_Width / 100, percent * m_Height / 100);
}

// Sizes the pixel grid from the viewport in force, so after GlSubViewport it spans that part only.
// Both matrix stacks are pushed, and GlDisable2D has to pop them.
void COpenGl::GlEnable2D() {
  if (!GlMakeCurrent()) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadMatrixd(COpenGlMatrixd::Ortho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0).Data());
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void COpenGl::GlDisable2D() {
  if (!GlMakeCurrent()) return;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

bool COpenGl::GlProject(double x, double y, double z, double win[3]) const {
  int viewport[4];
  WindowViewport(viewport);
  return COpenGlMatrixd::Project(x, y, z, AktView().m_ModelView, m_Projection, viewport, win);
}

void COpenGl::GlGetAktBoundingBox(VxBoundingBox3d& out) const {
  VxBoundingBox3d box = m_BoundingBox;
  const VxPoint3d centre = m_CenterPoint.Point();
  // Objects are drawn minus the centre, so the box is moved likewise before projecting.
  box.Move(-centre.x, -centre.y, -centre.z);
  out.Reset();
  // The bits of i choose the corner: 5 is binary 101 and takes Xmax, Ymin and Zmax. All eight are
  // needed, since rotation can bring any of them to the outer edge.
  for (int i = 0; i < 8; ++i) {
    const double x = (i & 1) ? box.Xmax() : box.Xmin();
    const double y = (i & 2) ? box.Ymax() : box.Ymin();
    const double z = (i & 4) ? box.Zmax() : box.Zmin();
    double win[3];
    if (GlProject(x, y, z, win))
      out.Update(win[0], win[1], win[2]);
    else
      GlLogText("COpenGl::GlGetAktBoundingBox ::gluProject");
  }
}

double COpenGl::GlGetNumberOfPixel(double length) const {
  double a[3];
  double b[3];
  if (!GlProject(0.0, 0.0, 0.0, a) || !GlProject(length, 0.0, 0.0, b)) return 0.0;
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

void COpenGl::GlClearColor() {
  if (GlIsCurrent()) glClearColor(m_BackgroundColor[0], m_BackgroundColor[1], m_BackgroundColor[2], 0.0f);
}

void COpenGl::GlClearColor(unsigned int colorref) {
  GlSetBackgroundColor(colorref);
  GlClearColor();
}

void COpenGl::GlShadeModelFlat() {
  if (GlMakeCurrent()) glShadeModel(GL_FLAT);
}

void COpenGl::GlShadeModelSmooth() {
  if (GlMakeCurrent()) glShadeModel(GL_SMOOTH);
}

int COpenGl::GlGetShadeModel() {
  if (!GlMakeCurrent()) return 0;
  GLint model = 0;
  glGetIntegerv(GL_SHADE_MODEL, &model);
  return model;
}

void COpenGl::GlToggleShadeModel() {
  if (GlGetShadeModel() == GL_FLAT)
    GlShadeModelSmooth();
  else
    GlShadeModelFlat();
}

// Leaves the stack depth unchanged but resets the top to the saved base matrix, so one object's
// transformation does not carry over to the next. It needs the push from GlPreRender beneath it.
void COpenGl::GlPopPush() {
  if (!GlIsCurrent()) return;
  glPopMatrix();
  glPushMatrix();
}

void COpenGl::GlPosition(double x, double y, double z) {
  if (!GlIsCurrent()) return;
  GlPopPush();
  glTranslated(x, y, z);
}

void COpenGl::GlPositionObject(double x, double y, double z, bool collect) {
  // Done before the context test, so extents are collected even without a context.
  if (collect) GlAddCenterBound(x, y, z);
  if (!GlIsCurrent()) return;
  GlPopPush();
  if (collect) {
    glTranslated(x, y, z);
  } else {
    // With the centre at (1000, 2000, 0), the point (1005, 2000, 0) is drawn at (5, 0, 0).
    const VxPoint3d c = m_CenterPoint.Point();
    glTranslated(x - c.x, y - c.y, z - c.z);
  }
}

void COpenGl::GlPositionObject(const COpenGlMatrixd& m, bool collect) {
  // Row 3 holds the translation. The matrix is applied below as given, with no centre subtracted.
  if (collect) GlAddCenterBound(m[3][0], m[3][1], m[3][2]);
  if (!GlIsCurrent()) return;
  GlPopPush();
  glMultMatrixd(m.Data());
}

int COpenGl::GlDoSelect(const QPoint& p, bool rectangle) {
  if (!GlMakeCurrent()) return 0;
  const bool rect = rectangle || IsRectanglePending();
  if (rect) {
    GlSetPickRect(p);
    // The first corner only starts the rectangle; the rubber band is
    // drawn from it until the second corner comes.
    if (m_PickRect.size() < 2) {
      GlLeaveCurrent();
      return 1;
    }
  } else {
    GlSetPickPos(p);
  }
  GlSetCursor(GlCursorSelect);
  const int perspective = AktView().m_Perspective;
  int words = m_SelectBuffSize;
  int result = 0;
  for (;;) {
    // The pick projection is loaded anew for each attempt, since every pass ends by putting the
    // ordinary one back.
    GlSetPerspective(perspective, 1);
    if (m_RectSelect && !m_SelectVolume.IsModePyramid()) {
      // A rectangle without area, or a view that cannot be inverted.
      GlSetPerspective(perspective, 0);
      break;
    }
    GlEnterSelectMode(words);
    GlPreRender(1);
    GlRender(1);
    GlPostRender(1);
    GlSetPerspective(perspective, 0);
    result = GlLeaveSelectMode();
    // More hits than the buffer holds: run the pass again with a larger
    // buffer rather than select nothing.
    if (m_NbrHits < 0 && !m_RectSelect && words <= kMaxBuffSize / kGrowth) {
      // The test above keeps the product within kMaxBuffSize, so the loop ends even when the hits
      // keep overflowing.
      words *= kGrowth;
      continue;
    }
    break;
  }
  GlLeaveCurrent();
  return result;
}

int COpenGl::GlRenderSelectRectangle(int mode) {
  if (mode != 0 || !IsRectanglePending() || !GlIsCurrent()) return 0;
  GlEnable2D();
  const GLfloat color[] = {1.0f, 0.5f, 0.5f, 1.0f};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, color);
  glColor4fv(color);
  glDisable(GL_LIGHTING);
  const QPoint a = m_PickRect.front();
  const QPoint b = m_RectEnd;
  glBegin(GL_LINE_LOOP);
  glVertex2i(a.x(), a.y());
  glVertex2i(b.x(), a.y());
  glVertex2i(b.x(), b.y());
  glVertex2i(a.x(), b.y());
  glEnd();
  glEnable(GL_LIGHTING);
  GlDisable2D();
  return 1;
}

bool COpenGl::GlIsKeyHeld(int virtualKey) const {
  switch (virtualKey) {
    case 0x10: return m_EventModifiers.testFlag(Qt::ShiftModifier);
    case 0x11: return m_EventModifiers.testFlag(Qt::ControlModifier);
    case 0x12: return m_EventModifiers.testFlag(Qt::AltModifier);
    default: return false;
  }
}
