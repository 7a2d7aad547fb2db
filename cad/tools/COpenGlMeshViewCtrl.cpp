/*
 * Shows the preview mesh with fixed-function OpenGL. The view settings live in the one object
 * returned by PreviewMeshView, so they are shared by all controls of this class. The setters and
 * mouse handlers change that object and ask for a redraw. OpenGlOnSize sets the projection,
 * OpenGlDraw places the camera, and DrawMesh issues the triangles, the box or, without a mesh, the
 * axes.
 */
#include "cad/tools/COpenGlMeshViewCtrl.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cad/tools/ProgressiveMeshOpenGl.h"

namespace vexatools {

COpenGlMeshViewCtrl::COpenGlMeshViewCtrl(QWidget* parent) : CSimpleOpenGlCtrl(parent) {
  PreviewMeshView().Initialize();
}

// Called here, while the overrides of this class are still in place; a virtual call from the base
// destructor would no longer reach them.
COpenGlMeshViewCtrl::~COpenGlMeshViewCtrl() { ReleaseContext(); }

void COpenGlMeshViewCtrl::SetReductionPercent(double percent) {
  PreviewMeshView().m_ReductionPercent = percent;
  OpenGlRedraw();
}

void COpenGlMeshViewCtrl::SetShowBox(bool show) {
  PreviewMeshView().m_ShowBox = show;
  OpenGlRedraw();
}

void COpenGlMeshViewCtrl::SetShaded() {
  PreviewMeshView().m_PolygonMode = 0;
  OpenGlRedraw();
}

void COpenGlMeshViewCtrl::SetWireFrame() {
  PreviewMeshView().m_PolygonMode = 1;
  OpenGlRedraw();
}

int COpenGlMeshViewCtrl::GetFacesDrawn() const { return PreviewMeshView().m_FacesDrawn; }

// The projection is set here and not on each draw, so the far plane takes up a changed mesh extent
// only at the next size event.
void COpenGlMeshViewCtrl::OpenGlOnSize(unsigned int, int width, int height) {
  ProgressiveMeshOpenGl& view = PreviewMeshView();
  view.Resize(width, height);
  glViewport(0, 0, view.m_Width, view.m_Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double zNear = 0.1;
  // The camera starts two extents away from the centre, so twenty leave room for zooming out: an
  // extent of 5 gives a far plane at 100 and a start distance of 10.
  double zFar = 20.0 * view.LargestExtent();
  // Without a mesh (an empty box) the axes of length 1 are shown.
  if (!std::isfinite(zFar) || zFar <= zNear) zFar = 100.0;
  // Dividing by 360 instead of 180 turns degrees into half the angle in radians. A field of view
  // of 60 gives 0.1 * tan(30°), about 0.058, for the upper edge; a window twice as wide as high
  // doubles that for the right edge.
  const double top = zNear * std::tan(view.m_FieldOfView * std::numbers::pi / 360.0);
  const double right = top * view.m_Width / view.m_Height;
  glFrustum(-right, right, -top, top, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void COpenGlMeshViewCtrl::OpenGlDraw() {
  const ProgressiveMeshOpenGl& view = PreviewMeshView();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_LIGHTING);
  // Lights the back of a triangle too, so an open surface can be viewed from either side.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glEnable(GL_LIGHT0);
  // DrawMesh leaves the current colour red after drawing the box, so white is set again for each
  // frame.
  glColor3f(1.0f, 1.0f, 1.0f);
  double extent = view.LargestExtent();
  if (!std::isfinite(extent)) extent = 1.0;
  // OpenGL applies the last call first: the mesh centre moves to the origin, the rotation follows,
  // then the shift away from the eye. In another order the mesh would not turn about its own
  // centre.
  glTranslated(0.0, 0.0, view.m_ZoomOffset);
  glTranslated(0.0, 0.0, -2.0 * extent);
  double degrees = 0.0;
  VxVector3d axis;
  if (view.OrientationAngleAxis(degrees, axis)) glRotated(degrees, axis.x, axis.y, axis.z);
  glTranslated(-view.m_Centre.x, -view.m_Centre.y, -view.m_Centre.z);
  DrawMesh();
  glPopMatrix();
  OpenGlSwapBuffers();
}

void COpenGlMeshViewCtrl::DrawMesh() {
  ProgressiveMeshOpenGl& view = PreviewMeshView();
  std::vector<VxPmDrawnTriangle> triangles;
  if (!view.DisplayTriangles(triangles)) {
    glBegin(GL_LINES);
    // Lighting is on, so the lines need a normal; this one serves all six vertices.
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(-1.0, 0.0, 0.0);
    glVertex3d(1.0, 0.0, 0.0);
    glVertex3d(0.0, -1.0, 0.0);
    glVertex3d(0.0, 1.0, 0.0);
    glVertex3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, 1.0);
    glEnd();
    return;
  }
  glPolygonMode(GL_FRONT_AND_BACK, view.m_PolygonMode == 0 ? GL_FILL : GL_LINE);
  glBegin(GL_TRIANGLES);
  for (const VxPmDrawnTriangle& t : triangles) {
    // A triangle without a normal is lit with the last one set before it.
    if (t.hasNormal) glNormal3d(t.normal.x, t.normal.y, t.normal.z);
    glVertex3d(t.a.x, t.a.y, t.a.z);
    glVertex3d(t.b.x, t.b.y, t.b.z);
    glVertex3d(t.c.x, t.c.y, t.c.z);
  }
  glEnd();
  if (view.m_ShowBox) {
    // The box is drawn unlit to get its plain colour, and lighting is put back only if it was on
    // before.
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 0.1f, 0.1f);
    const VxBoundingBox3d& b = view.m_Box;
    const double x[2] = {b.Xmin(), b.Xmax()}, y[2] = {b.Ymin(), b.Ymax()}, z[2] = {b.Zmin(), b.Zmax()};
    // Two loops give the bottom and top rectangles; the lines after them add the four upright
    // edges, twelve in all.
    for (const double level : z) {
      glBegin(GL_LINE_LOOP);
      glVertex3d(x[0], y[0], level);
      glVertex3d(x[1], y[0], level);
      glVertex3d(x[1], y[1], level);
      glVertex3d(x[0], y[1], level);
      glEnd();
    }
    glBegin(GL_LINES);
    for (const double px : x)
      for (const double py : y) {
        glVertex3d(px, py, z[0]);
        glVertex3d(px, py, z[1]);
      }
    glEnd();
    if (lighting) glEnable(GL_LIGHTING);
  }
}

void COpenGlMeshViewCtrl::OpenGlMouseMove(bool leftButton, int x, int y) {
  // Redraws only if the view state reports that the movement changed something.
  if (PreviewMeshView().MouseMove(leftButton, x, y)) OpenGlRedraw();
}

void COpenGlMeshViewCtrl::OpenGlZoom(short delta, int, int) {
  PreviewMeshView().Zoom(delta);
  OpenGlRedraw();
}

void COpenGlMeshViewCtrl::OpenGlZoomAll() {
  PreviewMeshView().ZoomAll();
  OpenGlRedraw();
}

}  // namespace vexatools
