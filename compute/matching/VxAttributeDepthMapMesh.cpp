// Depths from meshes: a z-buffer over the pixels that the triangles in view
// cover.

#include "compute/matching/VxAttributeDepthMap.h"

#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/VxMeshIntersection.h"
#include "compute/mesh/VxMeshRay.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/geometry/VxLine3d.h"

#include <algorithm>
#include <new>
#include <vector>

void VxAttributeDepthMap::Compute(VxMeshContainer* meshes) {
  VxProfiler profiler("**VxAttributeDepthMap::Compute VxMeshContainer");
  VxPhoto* photo = GetPhoto();
  if (!photo || !meshes) return;
  try {
    ComputeMeshDepths(*photo, *meshes);
  } catch (const std::bad_alloc&) {
    VxApplicationLogger::Log(2, "Depth map of photo %u: not enough memory for the meshes in view", photo->GetId());
  }
}

void VxAttributeDepthMap::ComputeMeshDepths(VxPhoto& photo, VxMeshContainer& meshes) {
  // The rays of the pixels go through the photo's own transform; it stays
  // so after the call.
  photo.SetBikoTransform(PixelToCorrBiko, true);
  VxLine3d ray;
  photo.SetRayStart(ray);
  const VxMeshIntersection inView(meshes, &photo);
  m_Depth.Fill(0.0f);
  if (m_Index.IsEmpty() || m_Index.CellCount() != m_Depth.CellCount()) return;

  const VxBikoTransform toPixel(&photo, ObjectToPixel, true);
  const std::size_t width = static_cast<std::size_t>(m_Index.GetWidth());
  std::vector<std::size_t> pixels;
  for (const VxTrinagle3d_uvn& triangle : inView.m_viewTriangles) {
    // A corner whose transform fails (outside the photo, behind it) still
    // gives its coordinates; the rasteriser keeps the scan on the map, and
    // the exact ray test decides.
    VxPoint3d corner[3] = {triangle.p0, triangle.p1, triangle.p2};
    for (VxPoint3d& c : corner) toPixel.Transform(c);
    m_Index.CollectTrianglePixels(corner[0].x, corner[0].y, corner[1].x, corner[1].y, corner[2].x, corner[2].y, pixels,
                                  true);
    for (const std::size_t p : pixels) {
      photo.CalcRayDirection(ray, static_cast<double>(p % width), static_cast<double>(p / width));
      VxPoint3d hit;
      double t = 0.0;
      if (VxMeshIntersectRay(triangle, ray, hit, &t) != 1) continue;
      float& depth = m_Depth[p];
      const float distance = static_cast<float>(t);
      depth = depth == 0.0f ? distance : std::min(depth, distance);
    }
  }
}
