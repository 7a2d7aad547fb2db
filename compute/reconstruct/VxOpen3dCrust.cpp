// Open3D's point-cloud normals and ball pivoting behind VxCrustReconstruction.h.

#include <omp.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

#include <open3d/geometry/KDTreeSearchParam.h>
#include <open3d/geometry/PointCloud.h>
#include <open3d/geometry/TriangleMesh.h>
#include <open3d/utility/Logging.h>

#include "compute/reconstruct/VxCrustReconstruction.h"

namespace {

// Null normals give a cloud without any, for the steps that need only positions. The lengths of
// the two lists are not compared here; VxBallPivotSurface does that before it calls.
std::unique_ptr<open3d::geometry::PointCloud> MakeCloud(const std::vector<VxCrustPoint>& points,
                                                        const std::vector<VxCrustPoint>* normals) {
  auto cloud = std::make_unique<open3d::geometry::PointCloud>();
  cloud->points_.reserve(points.size());
  for (const VxCrustPoint& p : points) cloud->points_.emplace_back(p[0], p[1], p[2]);
  if (normals) {
    cloud->normals_.reserve(normals->size());
    for (const VxCrustPoint& n : *normals) cloud->normals_.emplace_back(n[0], n[1], n[2]);
  }
  return cloud;
}

// Open3D prints warnings of its own on the console; the programs keep their
// stdout for message lines, so only errors get through.
class QuietOpen3d {
 public:
  // The level belongs to Open3D's one logger, so the change is felt by the whole process until the
  // destructor puts the old level back.
  QuietOpen3d() : m_level(open3d::utility::GetVerbosityLevel()) {
    open3d::utility::SetVerbosityLevel(open3d::utility::VerbosityLevel::Error);
  }
  ~QuietOpen3d() { open3d::utility::SetVerbosityLevel(m_level); }
  QuietOpen3d(const QuietOpen3d&) = delete;
  QuietOpen3d& operator=(const QuietOpen3d&) = delete;

 private:
  open3d::utility::VerbosityLevel m_level;
};

// Runs work, turning Open3D's exceptions into false with a text.
template <class Work>
bool Guarded(std::string& error, Work work) {
  // Stands outside the try, so the level is restored on success and after a caught exception
  // alike.
  QuietOpen3d quiet;
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it and give the
    // library's own text.
    error = "not enough memory";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

}  // namespace

// OpenMP keeps this number for the calling thread, so it has to be set on the thread that later
// starts the loops.
void VxSetOpen3dThreads(int threads) { omp_set_num_threads(std::max(threads, 1)); }

double VxMeanPointSpacing(const std::vector<VxCrustPoint>& points) {
  if (points.size() < 2) return 0.0;
  // One distance per point: points at 0, 1 and 3 on a line give 1, 1 and 2, a mean of 1.33. A
  // duplicated point counts as 0 and lowers the mean.
  const std::vector<double> distances = MakeCloud(points, nullptr)->ComputeNearestNeighborDistance();
  double sum = 0.0;
  for (double d : distances) sum += d;
  return distances.empty() ? 0.0 : sum / static_cast<double>(distances.size());
}

bool VxEstimateCrustNormals(const std::vector<VxCrustPoint>& points, int neighbours, const VxCrustPoint* towards,
                            std::vector<VxCrustPoint>& normals, std::string& error) {
  normals.clear();
  return Guarded(error, [&] {
    auto cloud = MakeCloud(points, nullptr);
    // A plane needs three points, so smaller requests are raised to 3.
    const int k = std::max(neighbours, 3);
    // The false turns off Open3D's fast normal computation, which is quicker but numerically less
    // stable.
    cloud->EstimateNormals(open3d::geometry::KDTreeSearchParamKNN(k), false);
    if (towards) {
      cloud->OrientNormalsToAlignWithDirection(Eigen::Vector3d((*towards)[0], (*towards)[1], (*towards)[2]));
    } else {
      const Eigen::Vector3d centre = cloud->GetCenter();
      // The tangent plane method needs more points than neighbours. With 10 points and k = 10 the
      // normals are turned to the centre instead, and the vote below then turns the set outward.
      if (cloud->points_.size() > static_cast<size_t>(k))
        cloud->OrientNormalsConsistentTangentPlane(static_cast<size_t>(k));
      else
        cloud->OrientNormalsTowardsCameraLocation(centre);
      // A normal pointing against the line from the centre to its point counts as inward. With 60
      // of 100 inward, 120 > 100 and all are flipped; at 50 they stay. Flipping the whole set
      // keeps neighbours consistent.
      size_t inward = 0;
      for (size_t i = 0; i < cloud->points_.size(); ++i)
        if (cloud->normals_[i].dot(cloud->points_[i] - centre) < 0.0) ++inward;
      if (2 * inward > cloud->points_.size())
        for (Eigen::Vector3d& n : cloud->normals_) n = -n;
    }
    normals.reserve(cloud->normals_.size());
    for (const Eigen::Vector3d& n : cloud->normals_) normals.push_back({n.x(), n.y(), n.z()});
  });
}

bool VxBallPivotSurface(const std::vector<VxCrustPoint>& points, const std::vector<VxCrustPoint>& normals,
                        const std::vector<double>& radii, std::vector<VxCrustTriangle>& triangles, std::string& error) {
  triangles.clear();
  if (normals.size() != points.size()) {
    error = "every point needs a normal";
    return false;
  }
  return Guarded(error, [&] {
    auto cloud = MakeCloud(points, &normals);
    const auto mesh = open3d::geometry::TriangleMesh::CreateFromPointCloudBallPivoting(*cloud, radii);
    // The mesh keeps the cloud's points in their order.
    if (mesh->vertices_.size() != points.size()) throw std::runtime_error("ball pivoting changed the point list");
    // With the vertex count confirmed, the mesh's indices are used as indices into points. The
    // exception thrown on a mismatch is caught by Guarded and becomes the error text, with
    // triangles still empty.
    triangles.reserve(mesh->triangles_.size());
    for (const Eigen::Vector3i& t : mesh->triangles_) triangles.push_back({t[0], t[1], t[2]});
  });
}
