#pragma once
// The triangles of the active meshes that one photo can see, prepared for
// many rays (the depth maps of a photo, points measured on a mesh).
//
// The table is a snapshot: later changes of the meshes or the photo do not
// reach it; GetMeshesInView again replaces it. A filled table may be read by
// several threads at once: FastNearestIntersection is const and its hint
// belongs to the caller (one per thread).
//
// Memory: each entry is a VxTrinagle3d_uvn of 192 bytes (corners, edges and
// normal, read in place by the depth maps); 10 million visible triangles
// need about 1.9 GB. The table is allocated once, after a counting pass.

#include <cstdint>
#include <vector>

#include "core/geometry/VxTrinagle3d.h"

class VxLine3d;
class VxMeshContainer;
class VxPhoto;

class VxMeshIntersection {
 public:
  VxMeshIntersection() = default;
  // GetMeshesInView(meshes, photo).
  VxMeshIntersection(const VxMeshContainer& meshes, VxPhoto* photo);

  // The triangles of the active meshes (in list and index order) with a
  // corner in the photo's view (VxPhoto::IsInPhotoView with the direction
  // test), degenerate ones left out; returns their number. A null photo
  // leaves the table as it is and gives 0. A triangle that fills the view
  // with all three corners outside the photo is not taken.
  uint64_t GetMeshesInView(const VxMeshContainer& meshes, VxPhoto* photo);

  // The hit nearest to the ray's start, and its distance. A hint (not 0,
  // within the table) whose triangle is hit answers at once, then the
  // second hint (which then becomes the hint); otherwise the whole table
  // is searched and the hint set to the nearest triangle. Index 0 never
  // serves as a hint. False (nothing changed) on a miss.
  bool FastNearestIntersection(const VxLine3d& ray, VxPoint3d& hit, double& distance, uint64_t& hint,
                               uint64_t secondHint) const;

  std::vector<VxTrinagle3d_uvn> m_viewTriangles;
};
