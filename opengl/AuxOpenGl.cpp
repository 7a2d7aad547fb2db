/*
 * Draws small marker shapes through a cache of display lists. Apart from the axis symbol, each
 * public shape hands Cached a kind, its size values as key and a lambda that draws it; Cached
 * replays the stored list or runs the lambda between glNewList and glEndList. The lambdas use GLU
 * quadrics or emit box, cross and doughnut shapes in the wire or solid primitive mode. The cache
 * lives until the release hook, registered in the constructor, empties it.
 */
#include "opengl/AuxOpenGl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

namespace {

struct QuadricDeleter {
  void operator()(GLUquadric* quadric) const { gluDeleteQuadric(quadric); }
};

using Quadric = std::unique_ptr<GLUquadric, QuadricDeleter>;

// A quadric for one compilation, in the style of the wire or solid form.
Quadric NewQuadric(bool solid) {
  // Null when GLU has no memory left; callers test the result and then draw nothing.
  Quadric quadric(gluNewQuadric());
  if (quadric) {
    gluQuadricDrawStyle(quadric.get(), solid ? GLU_FILL : GLU_LINE);
    if (solid) gluQuadricNormals(quadric.get(), GLU_SMOOTH);
  }
  return quadric;
}

unsigned int PrimitiveMode(bool solid) { return solid ? GL_QUADS : GL_LINE_LOOP; }

}  // namespace

// The hook captures this, so the destructor has to remove it, or a later release would call into a
// destroyed object.
AuxOpenGl::AuxOpenGl() : m_CompileMode(GL_COMPILE_AND_EXECUTE) {
  m_ReleaseHook = GlAddReleaseHook([this](bool current) { ReleaseShapes(current); });
}

AuxOpenGl::~AuxOpenGl() { GlRemoveReleaseHook(m_ReleaseHook); }

void AuxOpenGl::AuxModeCompile() { m_CompileMode = GL_COMPILE; }

void AuxOpenGl::AuxModeExecute() { m_CompileMode = GL_COMPILE_AND_EXECUTE; }

// Deleting lists needs their context. Once that is no longer current, the stored names are only
// dropped.
void AuxOpenGl::ReleaseShapes(bool contextCurrent) {
  if (contextCurrent)
    m_Buffer.GlDeleteAll();
  else
    m_Buffer.ForgetAll();
}

void AuxOpenGl::DeleteObjects(eGlAuxObject kind) {
  if (GlWindowIsCurrent()) m_Buffer.DeleteObjects(kind);
}

// The key must hold every value that draw uses, since a hit replays the old list without running
// draw. The lambdas may capture by reference because draw runs before Cached returns.
template <class Draw>
int AuxOpenGl::Cached(eGlAuxObject kind, const GlAuxParameter& p, Draw draw) {
  // A NaN never equals itself: such a shape would compile a new list on
  // every call.
  if (!p.IsFinite() || !GlWindowIsCurrent()) return 1;
  // Selection passes draw the shape directly: Mesa's software renderer
  // crashes when it replays a quadric's list in selection mode.
  GLint renderMode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  if (renderMode == GL_SELECT) {
    // Nothing is stored in a selection pass; in GL_COMPILE mode the shape is left out, as a new
    // one would be.
    if (m_CompileMode == GL_COMPILE_AND_EXECUTE) draw();
    return 1;
  }
  // The compile mode matters for new lists only: a known shape is drawn even in GL_COMPILE mode.
  if (const unsigned int name = m_Buffer.FindObject(kind, p)) {
    glCallList(name);
    return 1;
  }
  const unsigned int name = m_Buffer.NewObject(kind, p);
  if (!name) return 1;
  // GL_COMPILE_AND_EXECUTE makes the first call visible too. OpenGL does not allow glNewList
  // inside an open list, so draw must use the uncached helpers and never a shape that goes through
  // Cached.
  glNewList(name, m_CompileMode);
  draw();
  glEndList();
  return 1;
}

// n serves as both slices and stacks and is part of the key, so the same radius with another n
// gets a list of its own.
int AuxOpenGl::AuxWireSphere(double radius, int n) {
  return Cached(eGlAuxWireSphere, GlAuxParameter(radius, n), [&] {
    if (Quadric q = NewQuadric(false)) gluSphere(q.get(), radius, n, n);
  });
}

int AuxOpenGl::AuxSolidSphere(double radius, int n) {
  return Cached(eGlAuxSolidSphere, GlAuxParameter(radius, n), [&] {
    if (Quadric q = NewQuadric(true)) gluSphere(q.get(), radius, n, n);
  });
}

// s is the full edge length: 2 gives a cube from -1 to 1 on each axis.
int AuxOpenGl::AuxWireCube(double s) {
  return Cached(eGlAuxWireCube, GlAuxParameter(s),
                [&] { AuxDrawbox(-s / 2, s / 2, -s / 2, s / 2, -s / 2, s / 2, PrimitiveMode(false)); });
}

int AuxOpenGl::AuxSolidCube(double s) {
  return Cached(eGlAuxSolidCube, GlAuxParameter(s),
                [&] { AuxDrawbox(-s / 2, s / 2, -s / 2, s / 2, -s / 2, s / 2, PrimitiveMode(true)); });
}

int AuxOpenGl::AuxWireBox(double a, double b, double c) {
  return Cached(eGlAuxWireBox, GlAuxParameter(a, b, c),
                [&] { AuxDrawbox(-a / 2, a / 2, -b / 2, b / 2, -c / 2, c / 2, PrimitiveMode(false)); });
}

int AuxOpenGl::AuxSolidBox(double a, double b, double c) {
  return Cached(eGlAuxSolidBox, GlAuxParameter(a, b, c),
                [&] { AuxDrawbox(-a / 2, a / 2, -b / 2, b / 2, -c / 2, c / 2, PrimitiveMode(true)); });
}

namespace {

void DrawCylinder(bool solid, double r, double h, int slices, int stacks) {
  Quadric q = NewQuadric(solid);
  if (!q) return;
  // The later transform acts on the points first, so (x, y, z) ends up at (x, 1 - z, y). The
  // cylinder thus runs along y from 1 down to 1 - h: height 2 spans 1 to -1, height 1 spans 1 to
  // 0. The push and pop keep this out of the caller's matrix when the list is replayed.
  glPushMatrix();
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  glTranslatef(0.0f, 0.0f, -1.0f);
  gluCylinder(q.get(), r, r, h, slices, stacks);
  glPopMatrix();
}

// The base lies at z = 0 and the tip at z = h, without the cylinder's turn. gluCylinder draws no
// end caps, so the base stays open.
void DrawCone(bool solid, double r, double h, int slices, int stacks) {
  if (Quadric q = NewQuadric(solid)) gluCylinder(q.get(), r, 0.0, h, slices, stacks);
}

// GLU takes slices and loops before the angles, unlike this parameter list. It measures angles
// from +y towards +x, so start 0 with sweep 90 fills the quarter between these axes.
void DrawPartialDisk(bool solid, double inner, double outer, double start, double sweep, int slices, int loops) {
  if (Quadric q = NewQuadric(solid)) gluPartialDisk(q.get(), inner, outer, slices, loops, start, sweep);
}

}  // namespace

int AuxOpenGl::AuxWireCylinder(double r, double h, int slices, int stacks) {
  return Cached(eGlAuxWireCylinder, GlAuxParameter(r, h, slices, stacks),
                [&] { DrawCylinder(false, r, h, slices, stacks); });
}

int AuxOpenGl::AuxSolidCylinder(double r, double h, int slices, int stacks) {
  return Cached(eGlAuxSolidCylinder, GlAuxParameter(r, h, slices, stacks),
                [&] { DrawCylinder(true, r, h, slices, stacks); });
}

int AuxOpenGl::AuxWireCone(double r, double h, int slices, int stacks) {
  return Cached(eGlAuxWireCone, GlAuxParameter(r, h, slices, stacks), [&] { DrawCone(false, r, h, slices, stacks); });
}

int AuxOpenGl::AuxSolidCone(double r, double h, int slices, int stacks) {
  return Cached(eGlAuxSolidCone, GlAuxParameter(r, h, slices, stacks), [&] { DrawCone(true, r, h, slices, stacks); });
}

int AuxOpenGl::AuxWireTorus(double tubeRadius, double ringRadius, int sides, int rings) {
  return Cached(eGlAuxWireTorus, GlAuxParameter(tubeRadius, ringRadius, sides, rings),
                [&] { AuxDoughnut(tubeRadius, ringRadius, sides, rings, PrimitiveMode(false)); });
}

int AuxOpenGl::AuxSolidTorus(double tubeRadius, double ringRadius, int sides, int rings) {
  return Cached(eGlAuxSolidTorus, GlAuxParameter(tubeRadius, ringRadius, sides, rings),
                [&] { AuxDoughnut(tubeRadius, ringRadius, sides, rings, PrimitiveMode(true)); });
}

int AuxOpenGl::AuxWirePartialDisk(double inner, double outer, double start, double sweep, int slices, int loops) {
  return Cached(eGlAuxWirePartialDisk, GlAuxParameter(inner, outer, start, sweep, slices, loops),
                [&] { DrawPartialDisk(false, inner, outer, start, sweep, slices, loops); });
}

int AuxOpenGl::AuxSolidPartialDisk(double inner, double outer, double start, double sweep, int slices, int loops) {
  return Cached(eGlAuxSolidPartialDisk, GlAuxParameter(inner, outer, start, sweep, slices, loops),
                [&] { DrawPartialDisk(true, inner, outer, start, sweep, slices, loops); });
}

int AuxOpenGl::AuxCross2d(double s) {
  return Cached(eGlAuxCross2d, GlAuxParameter(s), [&] { AuxDrawCross2d(-s / 2, s / 2, -s / 2, s / 2); });
}

int AuxOpenGl::AuxWireCross3d(double s) {
  return Cached(eGlAuxWireCross3d, GlAuxParameter(s),
                [&] { AuxDrawCross3d(-s / 2, s / 2, -s / 2, s / 2, -s / 2, s / 2, PrimitiveMode(false)); });
}

int AuxOpenGl::AuxSolidCross3d(double s) {
  return Cached(eGlAuxSolidCross3d, GlAuxParameter(s),
                [&] { AuxDrawCross3d(-s / 2, s / 2, -s / 2, s / 2, -s / 2, s / 2, PrimitiveMode(true)); });
}

int AuxOpenGl::AuxAxis(int quadrant, COpenGlColor axisColor, COpenGlColor quadrantColor) {
  if (!GlWindowIsCurrent()) return 1;
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  // With lighting on, glColor would not set the colours directly; it is turned on again below only
  // if it was on before.
  glDisable(GL_LIGHTING);
  glColor4fv(axisColor.RGBA());
  GlEmitShape(GlAxisLinesShape());
  if (quadrant) {
    glColor4fv(quadrantColor.RGBA());
    // This part goes through the cache, so in GL_COMPILE mode its first call compiles the disk
    // without showing it.
    AuxSolidPartialDisk(0.0, 0.325, 0.0, 90.0, 4, 3);
  }
  // Without the depth test the letters also cover what lies nearer to the viewer.
  glDisable(GL_DEPTH_TEST);
  GlEmitShape(GlAxisLettersShape());
  glEnable(GL_DEPTH_TEST);
  if (lighting) glEnable(GL_LIGHTING);
  return 1;
}

// Emits at once and, unlike Cached, does not check the window: the context must be current. Called
// from a draw lambda, the output is recorded in the open list.
int AuxOpenGl::AuxDrawbox(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode) {
  GlEmitShape(GlBoxShape(x0, x1, y0, y1, z0, z1, mode));
  return 1;
}

void AuxOpenGl::AuxDrawCross2d(double x0, double x1, double y0, double y1) {
  GlEmitShape(GlCross2dShape(x0, x1, y0, y1));
}

void AuxOpenGl::AuxDrawCross3d(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode) {
  GlEmitShape(GlCross3dShape(x0, x1, y0, y1, z0, z1, mode));
}

// The tube's radius comes first, then the ring's, the same order as in the cache key of the torus
// shapes.
void AuxOpenGl::AuxDoughnut(double tubeRadius, double ringRadius, int sides, int rings, unsigned int mode) {
  GlEmitShape(GlDoughnutShape(tubeRadius, ringRadius, sides, rings, mode));
}
