#pragma once
// The shapes that AuxOpenGl draws without GLU, as plain data: primitives
// (an OpenGL mode with its vertices, each with a normal where the shape has
// normals), computed without OpenGL and sent by one emitter.

#include <vector>

struct GlShapeVertex {
  double normal[3];
  double position[3];
};

// One glBegin ... glEnd.
struct GlShapePrimitive {
  unsigned int mode = 0;
  bool hasNormals = true;
  std::vector<GlShapeVertex> vertices;
};

using GlShape = std::vector<GlShapePrimitive>;

// The box between the bounds (each pair taken in either order): six faces,
// each a primitive of mode with its outward normal and four corners. The
// corners are numbered 0 (x0, y0, z0), 1 (x0, y0, z1), 2 (x0, y1, z1),
// 3 (x0, y1, z0), 4 (x1, y0, z0), 5 (x1, y0, z1), 6 (x1, y1, z1),
// 7 (x1, y1, z0) with x0 <= x1, y0 <= y1, z0 <= z1.
GlShape GlBoxShape(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode);
// Two lines through the origin along x (x0 to x1) and y (y0 to y1), normal
// (0, 0, 1).
GlShape GlCross2dShape(double x0, double x1, double y0, double y1);
// Three rectangles through the origin in the planes y = 0, z = 0 and x = 0
// (bounds ordered as for the box), one primitive of mode, each rectangle
// with its unnormalised normal: (0, -1, 1), (0, -1, 1), (-1, 1, 0).
GlShape GlCross3dShape(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode);
// A torus around the z axis with tube radius r and ring radius R: one
// primitive of mode per cell (ring i, side j); nothing for rings <= 0 or
// sides <= 0.
GlShape GlDoughnutShape(double r, double R, int sides, int rings, unsigned int mode);
// The axis symbol's three axes (length 0.6) as lines, without normals.
GlShape GlAxisLinesShape();
// The letters X and Y of the axis symbol in the x-y plane, without normals.
GlShape GlAxisLettersShape();

// Sends the primitives to OpenGL (the context must be current).
void GlEmitShape(const GlShape& shape);
