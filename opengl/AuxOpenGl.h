#pragma once
// AuxOpenGl: the small solid and wire-frame shapes with which the painters
// mark points, camera stations and axes. Each shape is compiled once into a
// display list, kept in a cache (GlAuxObjectBuffer) under its kind and exact
// size values, and replayed from then on. A virtual base of the OpenGL
// controls and views and of the painters; it shares the window link
// (COpenGlWindowAPI) with the scene and releases its lists through the
// scene's release hook.
//
// Every shape returns 1 and draws in the current model-view frame, centred
// on its origin, while the scene's context is current (otherwise nothing
// happens). In GL_COMPILE mode (AuxModeCompile) a new shape is only compiled,
// not drawn; later calls draw it. Wire forms use GLU's line style and line
// loops, solid forms filled, smooth-normal quadrics and quads. A shape with a
// size value that is not a finite number draws and compiles nothing.

#include "opengl/COpenGlColor.h"
#include "opengl/COpenGlWindowAPI.h"
#include "opengl/GlAuxObject.h"
#include "opengl/GlAuxShapes.h"

class AuxOpenGl : public virtual COpenGlWindowAPI {
 public:
  AuxOpenGl();
  AuxOpenGl(const AuxOpenGl&) = delete;
  AuxOpenGl& operator=(const AuxOpenGl&) = delete;
  virtual ~AuxOpenGl();

  // Compile mode of lists made from now on.
  void AuxModeCompile();
  void AuxModeExecute();
  unsigned int GetCompileMode() const { return m_CompileMode; }

  int AuxWireSphere(double radius, int n);
  int AuxSolidSphere(double radius, int n);
  int AuxWireCube(double s);
  int AuxSolidCube(double s);
  int AuxWireBox(double a, double b, double c);
  int AuxSolidBox(double a, double b, double c);
  // Rotated 90 degrees about x and moved by -1 along the rotated z axis
  // (a fixed -1, not a fraction of the height).
  int AuxWireCylinder(double r, double h, int slices, int stacks);
  int AuxSolidCylinder(double r, double h, int slices, int stacks);
  int AuxWireCone(double r, double h, int slices, int stacks);
  int AuxSolidCone(double r, double h, int slices, int stacks);
  int AuxWireTorus(double tubeRadius, double ringRadius, int sides, int rings);
  int AuxSolidTorus(double tubeRadius, double ringRadius, int sides, int rings);
  // Angles in degrees.
  int AuxWirePartialDisk(double inner, double outer, double start, double sweep, int slices, int loops);
  int AuxSolidPartialDisk(double inner, double outer, double start, double sweep, int slices, int loops);
  int AuxCross2d(double s);
  int AuxWireCross3d(double s);
  int AuxSolidCross3d(double s);
  // The coordinate-axis symbol: three axes of length 0.6 in axisColor, with
  // quadrant a quarter disk in quadrantColor, and the letters X and Y drawn
  // over everything. Drawn directly (only the quarter disk is cached).
  int AuxAxis(int quadrant, COpenGlColor axisColor, COpenGlColor quadrantColor);

  // Deletes the cached lists of kind (the context must be current).
  void DeleteObjects(eGlAuxObject kind);
  GlAuxObjectBuffer& GetObjectBuffer() { return m_Buffer; }

 protected:
  // Uncached drawing helpers.
  int AuxDrawbox(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode);
  void AuxDrawCross2d(double x0, double x1, double y0, double y1);
  void AuxDrawCross3d(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode);
  void AuxDoughnut(double tubeRadius, double ringRadius, int sides, int rings, unsigned int mode);

 private:
  // Calls the cached list of (kind, p), or compiles one with draw; in a
  // selection pass draws directly.
  template <class Draw>
  int Cached(eGlAuxObject kind, const GlAuxParameter& p, Draw draw);
  void ReleaseShapes(bool contextCurrent);

  GlAuxObjectBuffer m_Buffer;
  unsigned int m_CompileMode;
  int m_ReleaseHook = 0;
};
