/*
 * Computes shapes as lists of primitives and replays them through glBegin and glEnd. The shape
 * functions only fill vectors and need no context; GlEmitShape is where the OpenGL calls are made.
 * Where a mode is passed in, it decides how the vertices are joined, so the same points can serve
 * as filled faces or as outlines.
 */
#include "opengl/GlAuxShapes.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

void Order(double& a, double& b) {
  if (a > b) std::swap(a, b);
}

GlShapeVertex Vertex(double nx, double ny, double nz, double x, double y, double z) {
  return {{nx, ny, nz}, {x, y, z}};
}

GlShapePrimitive Lines(std::initializer_list<std::pair<double, double>> points) {
  GlShapePrimitive lines;
  lines.mode = GL_LINES;
  lines.hasNormals = false;
  for (const auto& [x, y] : points) lines.vertices.push_back(Vertex(0, 0, 0, x, y, 0));
  return lines;
}

}  // namespace

GlShape GlBoxShape(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode) {
  // Swapped bounds would turn the box inside out, its normals facing inwards; x0 = 5, x1 = 2
  // becomes 2 and 5.
  Order(x0, x1);
  Order(y0, y1);
  Order(z0, z1);
  const double corner[8][3] = {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0},
                               {x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}};
  struct Face {
    double normal[3];
    int corners[4];
  };
  // Each face lists its corners counter-clockwise as seen from outside, in step with its normal.
  // In the first face the edge from corner 0 to 1 runs along +z and the one from 1 to 2 along +y,
  // and their cross product points to -x.
  static constexpr Face kFaces[6] = {{{-1, 0, 0}, {0, 1, 2, 3}}, {{0, 1, 0}, {3, 2, 6, 7}}, {{1, 0, 0}, {7, 6, 5, 4}},
                                     {{0, -1, 0}, {4, 5, 1, 0}}, {{0, 0, 1}, {5, 6, 2, 1}}, {{0, 0, -1}, {7, 4, 0, 3}}};
  GlShape shape;
  for (const Face& face : kFaces) {
    GlShapePrimitive primitive;
    primitive.mode = mode;
    for (int c : face.corners)
      primitive.vertices.push_back(
          Vertex(face.normal[0], face.normal[1], face.normal[2], corner[c][0], corner[c][1], corner[c][2]));
    shape.push_back(std::move(primitive));
  }
  return shape;
}

GlShape GlCross2dShape(double x0, double x1, double y0, double y1) {
  GlShapePrimitive lines;
  lines.mode = GL_LINES;
  lines.vertices = {Vertex(0, 0, 1, x0, 0, 0), Vertex(0, 0, 1, x1, 0, 0), Vertex(0, 0, 1, 0, y0, 0),
                    Vertex(0, 0, 1, 0, y1, 0)};
  return {lines};
}

GlShape GlCross3dShape(double x0, double x1, double y0, double y1, double z0, double z1, unsigned int mode) {
  Order(x0, x1);
  Order(y0, y1);
  Order(z0, z1);
  GlShapePrimitive cross;
  cross.mode = mode;
  // Each run of four vertices is one rectangle. All twelve share one primitive, so a mode that
  // takes vertices in fours, such as GL_QUADS, keeps the rectangles apart.
  cross.vertices = {
      Vertex(0, -1, 1, x0, 0, z0), Vertex(0, -1, 1, x1, 0, z0), Vertex(0, -1, 1, x1, 0, z1),
      Vertex(0, -1, 1, x0, 0, z1), Vertex(0, -1, 1, x0, y0, 0), Vertex(0, -1, 1, x1, y0, 0),
      Vertex(0, -1, 1, x1, y1, 0), Vertex(0, -1, 1, x0, y1, 0), Vertex(-1, 1, 0, 0, y0, z0),
      Vertex(-1, 1, 0, 0, y1, z0), Vertex(-1, 1, 0, 0, y1, z1), Vertex(-1, 1, 0, 0, y0, z1),
  };
  return {cross};
}

GlShape GlDoughnutShape(double r, double R, int sides, int rings, unsigned int mode) {
  GlShape shape;
  if (rings <= 0 || sides <= 0) return shape;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  auto cell = [&](double theta, double phi) {
    // Distance from the z axis: with r = 1 and R = 3 it is 4 on the outer side (phi = 0) and 2 on
    // the inner side (phi = pi).
    const double ring = R + r * std::cos(phi);
    return Vertex(std::cos(theta) * std::cos(phi), -std::sin(theta) * std::cos(phi), std::sin(phi),
                  std::cos(theta) * ring, -std::sin(theta) * ring, r * std::sin(phi));
  };
  shape.reserve(static_cast<std::size_t>(rings) * static_cast<std::size_t>(sides));
  for (int i = 0; i < rings; ++i) {
    const double theta0 = kTwoPi * i / rings;
    const double theta1 = kTwoPi * (i + 1) / rings;
    for (int j = 0; j < sides; ++j) {
      const double phi0 = kTwoPi * j / sides;
      const double phi1 = kTwoPi * (j + 1) / sides;
      GlShapePrimitive primitive;
      primitive.mode = mode;
      // The negated sine makes theta run clockwise seen from +z; with that, this order puts the
      // corners counter-clockwise as seen from outside the tube.
      primitive.vertices = {cell(theta0, phi1), cell(theta1, phi1), cell(theta1, phi0), cell(theta0, phi0)};
      shape.push_back(std::move(primitive));
    }
  }
  return shape;
}

GlShape GlAxisLinesShape() {
  GlShapePrimitive axes;
  axes.mode = GL_LINES;
  axes.hasNormals = false;
  axes.vertices = {Vertex(0, 0, 0, 0, 0, 0),   Vertex(0, 0, 0, 0.6, 0, 0), Vertex(0, 0, 0, 0, 0, 0),
                   Vertex(0, 0, 0, 0, 0.6, 0), Vertex(0, 0, 0, 0, 0, 0),   Vertex(0, 0, 0, 0, 0, 0.6)};
  return {axes};
}

GlShape GlAxisLettersShape() {
  // Points are taken in pairs: two strokes for the X, crossing at (0.4, 0.05), then two arms and a
  // stem for the Y, meeting at (0.05, 0.4).
  return {Lines({{0.375, 0.025},
                 {0.425, 0.075},
                 {0.425, 0.025},
                 {0.375, 0.075},
                 {0.025, 0.425},
                 {0.05, 0.4},
                 {0.05, 0.4},
                 {0.075, 0.425},
                 {0.05, 0.375},
                 {0.05, 0.4}})};
}

void GlEmitShape(const GlShape& shape) {
  for (const GlShapePrimitive& primitive : shape) {
    glBegin(primitive.mode);
    for (const GlShapeVertex& v : primitive.vertices) {
      // The normal has to come first, because glVertex uses the normal that is current at that
      // moment.
      if (primitive.hasNormals) glNormal3dv(v.normal);
      glVertex3dv(v.position);
    }
    glEnd();
  }
}
