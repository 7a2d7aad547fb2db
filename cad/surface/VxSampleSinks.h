#pragma once
// The two destinations of sample points (VxSurfaceSampler).

#include <iosfwd>

#include "cad/surface/VxDelaunayVertex.h"
#include "cad/surface/VxSurfaceSampler.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"

// Into the vertex set of the 2.5D modeller, through the point transform
// (world coordinates into the plane of the triangulation).
class VxDelaunayVertexSink : public VxSamplePointSink {
 public:
  VxDelaunayVertexSink(VxDelaunayVertexSet& vertices, const VxAffinMap3d& pointTransform)
      : m_Vertices(vertices), m_PointTransform(pointTransform) {}
  void Put(const VxPoint3d& point, bool counted) override;

 private:
  VxDelaunayVertexSet& m_Vertices;
  VxAffinMap3d m_PointTransform;
};

// Into the vertex file of the reconstruction programs: each point through
// the scale matrix as one line. Counted points (in drawing coordinates)
// also grow the point box and join the point count.
class VxVertexFileSink : public VxSamplePointSink {
 public:
  VxVertexFileSink(std::ostream& file, const VxAffinMap3d& scaleMatrix, VxBoundingBox3d& pointBox,
                   VxCenterPoint3d& pointCenter)
      : m_File(file), m_ScaleMatrix(scaleMatrix), m_PointBox(pointBox), m_PointCenter(pointCenter) {}
  void Put(const VxPoint3d& point, bool counted) override;

 private:
  std::ostream& m_File;
  VxAffinMap3d m_ScaleMatrix;
  VxBoundingBox3d& m_PointBox;
  VxCenterPoint3d& m_PointCenter;
};

// One line of the vertex file: x, y and z, each right-aligned in 18
// characters with 16 significant digits (general format, C locale), two
// blanks between them, LF at the end.
void VxWriteVertexLine(std::ostream& file, const VxPoint3d& point);
