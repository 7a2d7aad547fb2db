#pragma once
// Open3D's screened Poisson reconstruction behind a plain interface, so that
// Open3D's headers (Eigen, fmt) are compiled in VxOpen3dPoisson.cpp only.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/reconstruct/Vx3DPoissonTriangluation.h"

namespace VexaTempl {

// The surface as Open3D returns it, seen in place (no copy): coordinates in
// the frame of the records.
struct VxPoissonSurface {
  const double* xyz = nullptr;      // x, y, z per vertex
  const double* density = nullptr;  // one per vertex: the depth of the samples that support it
  size_t vertexCount = 0;
  const int32_t* triangles = nullptr;  // three vertex indices per triangle
  size_t triangleCount = 0;
};

// The stages of a run, called on the calling thread.
class VxPoissonStages {
 public:
  virtual ~VxPoissonStages() = default;
  virtual void CloudBuilt() {}
  // The library has returned and its input cloud is freed.
  virtual void LibraryReturned() {}
  // The surface, valid during the call; the result is the run's.
  virtual bool Surface(const VxPoissonSurface& surface) = 0;
};

struct VxPoissonSettings {
  int depth = 8;
  float scale = 1.1f;
  int threads = 1;
};

// A record Open3D can take: finite position and normal.
inline bool VxIsUsableRecord(const Point3D_norm& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.nx) && std::isfinite(r.ny) &&
         std::isfinite(r.nz);
}

// Builds Open3D's cloud from the usable records (usable: their number),
// reconstructs, frees the cloud and hands the surface to stages. Open3D's
// console output goes to the application log meanwhile. False with a text in
// error when Open3D throws or memory runs out; otherwise the result of
// stages.Surface. The caller holds the reconstruction lock.
bool VxRunOpen3dPoisson(const std::vector<Point3D_norm>& records, size_t usable, const VxPoissonSettings& settings,
                        VxPoissonStages& stages, std::string& error);

}  // namespace VexaTempl
