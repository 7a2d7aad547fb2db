// Rays against meshes: the nearest hit on a mesh and on the active meshes
// of a container, and the view table of a photo.

#include "compute/mesh/VxMeshIntersection.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/VxMeshRay.h"
#include "core/base/VxProfiler.h"
#include "core/geometry/VxLine3d.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"

bool VxMesh::NearestIntersection(const VxLine3d& ray, VxPoint3d& hit) const {
  bool found = false;
  double best = std::numeric_limits<double>::max();
  VxTrinagle3d triangle;
  VxPoint3d point;
  for (size_t i = 0; i < m_triangles.size(); ++i) {
    GetTriangle(triangle, static_cast<int>(i));
    if (VxMeshIntersectRay(VxTrinagle3d_uvn(triangle), ray, point) != 1) continue;
    // Strictly nearer only: of equally near hits the first stays.
    const double d2 = point.Distance2(ray.getStart());
    if (d2 < best) {
      best = d2;
      hit = point;
      found = true;
    }
  }
  return found;
}

bool VxMeshContainer::NearestIntersection(const VxLine3d& ray, VxPoint3d& hit, unsigned int& meshId) const {
  meshId = 0;
  bool found = false;
  double best = std::numeric_limits<double>::max();
  const VxMesh* first = m_meshList.First();
  for (const VxMesh* mesh = first ? first->First(VxMesh::ActiveFlag) : nullptr; mesh;
       mesh = mesh->Next(VxMesh::ActiveFlag)) {
    VxPoint3d point;
    if (!mesh->NearestIntersection(ray, point)) continue;
    const double d2 = point.Distance2(ray.getStart());
    if (d2 < best) {
      best = d2;
      hit = point;
      meshId = mesh->GetId();
      found = true;
    }
  }
  // Whether a hit was found, not whether the id is 0: a mesh read from a
  // project file may carry the id 0.
  return found;
}

VxMeshIntersection::VxMeshIntersection(const VxMeshContainer& meshes, VxPhoto* photo) {
  GetMeshesInView(meshes, photo);
}

uint64_t VxMeshIntersection::GetMeshesInView(const VxMeshContainer& meshes, VxPhoto* photo) {
  VxProfiler profiler("GetMeshesInView, pViewPhoto %llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(photo)));
  if (!photo) return 0;
  VxPoint corner(0, 0.0, 0.0, 0.0);
  VxTrinagle3d triangle;
  auto inView = [&](const VxPoint3d& p) {
    corner.X = p.x;
    corner.Y = p.y;
    corner.Z = p.z;
    return photo->IsInPhotoView(corner, true);
  };
  // Calls f with every triangle (world coordinates) that has a corner in
  // view, the corners tested in the order A, B, C.
  auto forEachVisible = [&](auto f) {
    const VxMesh* first = meshes.First();
    for (const VxMesh* mesh = first ? first->First(VxMesh::ActiveFlag) : nullptr; mesh;
         mesh = mesh->Next(VxMesh::ActiveFlag)) {
      for (size_t i = 0; i < mesh->m_triangles.size(); ++i) {
        mesh->GetTriangle(triangle, static_cast<int>(i));
        if (inView(triangle.p0) || inView(triangle.p1) || inView(triangle.p2)) f(triangle);
      }
    }
  };

  uint64_t visible = 0;
  forEachVisible([&visible](const VxTrinagle3d&) { ++visible; });
  m_viewTriangles.clear();
  m_viewTriangles.reserve(visible);
  forEachVisible([this](const VxTrinagle3d& t) {
    const VxTrinagle3d_uvn prepared(t);
    if (!VxMeshIsDegenerate(prepared)) m_viewTriangles.push_back(prepared);
  });
  return m_viewTriangles.size();
}

bool VxMeshIntersection::FastNearestIntersection(const VxLine3d& ray, VxPoint3d& hit, double& distance, uint64_t& hint,
                                                 uint64_t secondHint) const {
  if (m_viewTriangles.empty()) return false;
  VxPoint3d point;
  // A hinted triangle that is hit answers without a search for nearer ones.
  auto hitThrough = [&](uint64_t index) {
    if (index == 0 || index >= m_viewTriangles.size()) return false;
    if (VxMeshIntersectRay(m_viewTriangles[index], ray, point) != 1) return false;
    hit = point;
    distance = point.Distance(ray.getStart());
    return true;
  };
  if (hitThrough(hint)) return true;
  if (hitThrough(secondHint)) {
    hint = secondHint;
    return true;
  }

  double best = std::numeric_limits<double>::max();
  bool found = false;
  for (size_t i = 0; i < m_viewTriangles.size(); ++i) {
    if (VxMeshIntersectRay(m_viewTriangles[i], ray, point) != 1) continue;
    const double d2 = point.Distance2(ray.getStart());
    if (d2 < best) {
      best = d2;
      hit = point;
      hint = i;
      found = true;
    }
  }
  if (found) distance = std::sqrt(best);
  return found;
}
