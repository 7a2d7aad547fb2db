#pragma once
// Meshes made in code for the surface tests.

#include <cmath>

#include "cad/surface/VxSurface.h"

// A UV sphere about the origin: the two poles and rings - 1 rings of
// segments vertices, closed, every face a triangle.
inline VxSurface SphereMesh(double radius, int segments, int rings) {
  VxSurface s;
  s.AddVertex(0, 0, radius);
  for (int r = 1; r < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      const double theta = M_PI * r / rings, phi = 2 * M_PI * k / segments;
      s.AddVertex(radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi),
                  radius * std::cos(theta));
    }
  s.AddVertex(0, 0, -radius);
  const int south = s.GetVertexCount() - 1;
  const auto ring = [&](int r, int k) { return 1 + (r - 1) * segments + (k % segments); };
  for (int k = 0; k < segments; ++k) {
    s.AddFace({0, ring(1, k), ring(1, k + 1)});
    for (int r = 1; r + 1 < rings; ++r) {
      s.AddFace({ring(r, k), ring(r + 1, k), ring(r + 1, k + 1)});
      s.AddFace({ring(r, k), ring(r + 1, k + 1), ring(r, k + 1)});
    }
    s.AddFace({south, ring(rings - 1, k + 1), ring(rings - 1, k)});
  }
  return s;
}
