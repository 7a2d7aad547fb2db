/*
 * Builds a terrain surface by working in the frame's coordinates and going back to world
 * coordinates only at the end. The inverted matrix takes the samples into the frame through sink
 * and sampler, the vertex set collects them, and the triangles found there name their corners by
 * position in the set.
 */
#include "cad/surface/VxTriangulate25D.h"

#include <vector>

#include "cad/surface/VxDelaunay.h"
#include "cad/surface/VxSampleSinks.h"
#include "cad/surface/VxSurfaceMessages.h"
#include "cad/surface/VxSurfaceScale.h"

VxSurface Triangulate25D(const VxBoundingBox3d& selectionBox, const VxSampleSource& samples,
                         const VxAffinMap3d& frameToWorld, VxSurfaceMessageSink* messages) {
  VxAffinMap3d worldToFrame = frameToWorld;
  if (worldToFrame.Invert() != 0) return {};
  VxDelaunayVertexSet vertices;
  VxDelaunayVertexSink sink(vertices, worldToFrame);
  VxSurfaceSampler sampler(sink, ComputeScaleMatrix(selectionBox).m_PointSpacing);
  if (samples) samples(sampler);
  VxSurfacePrint(messages, VxStrTriangulatePoints, vertices.Count());

  std::vector<VxDelaunayTriangle> triangles;
  VxDelaunayTriangulate(vertices, triangles);

  VxSurface surface;
  std::vector<VxDelaunayVertex>& points = vertices.Vertices();
  surface.ReserveVertices(static_cast<int>(points.size()) + 1);
  surface.ReserveFaces(static_cast<int>(triangles.size()) + 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The points are added to the surface in set order, so position i is also the surface vertex
    // that the faces name.
    points[i].index = static_cast<int>(i);
    surface.AddVertex(frameToWorld.Transform(VxPoint3d(points[i].x, points[i].y, points[i].z)));
  }
  for (const VxDelaunayTriangle& t : triangles)
    surface.AddFace({points[t.c0].index, points[t.c1].index, points[t.c2].index});
  return surface;
}
