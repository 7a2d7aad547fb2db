// The one source file that includes Open3D.

#include "compute/reconstruct/VxOpen3dPoisson.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <tuple>

#include <open3d/geometry/PointCloud.h>
#include <open3d/geometry/TriangleMesh.h>
#include <open3d/utility/Logging.h>

#include "core/base/VxLogger.h"

namespace VexaTempl {
namespace {

// Open3D's messages carry terminal colour codes; the log gets plain text.
std::string WithoutColourCodes(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips from the escape character to the letter or sign that ends the sequence; the loop's own
    // increment then passes that one too. "\x1b[1;33mHi" leaves "Hi". A sequence that never ends
    // swallows the rest of the text, and an escape without the bracket is kept.
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
      continue;
    }
    plain += text[i];
  }
  while (!plain.empty() && (plain.back() == '\n' || plain.back() == ' ')) plain.pop_back();
  return plain;
}

// Routes Open3D's console output to the application log while it lives,
// then restores the print function it found.
class Open3dLogRoute {
 public:
  // The print function is held by Open3D's single logger, so two of these objects overlapping on
  // different threads could restore the wrong one; runs have to follow each other.
  Open3dLogRoute() : m_previous(open3d::utility::Logger::GetInstance().GetPrintFunction()) {
    open3d::utility::Logger::GetInstance().SetPrintFunction([](const std::string& message) {
      const std::string text = WithoutColourCodes(message);
      // A message without a known tag is logged at level 3. The tags are looked for after the
      // colour codes are gone, so a code cannot split them.
      int level = 3;
      if (text.find("[Open3D WARNING]") != std::string::npos)
        level = 2;
      else if (text.find("[Open3D DEBUG]") != std::string::npos)
        level = 4;
      // The text is passed as an argument, since a percent sign in it would be read as a format.
      VxApplicationLogger::Log(level, "%s", text.c_str());
    });
  }
  ~Open3dLogRoute() { open3d::utility::Logger::GetInstance().SetPrintFunction(m_previous); }
  Open3dLogRoute(const Open3dLogRoute&) = delete;
  Open3dLogRoute& operator=(const Open3dLogRoute&) = delete;

 private:
  std::function<void(const std::string&)> m_previous;
};

// usable only sizes the lists; the test in the loop decides. A rejected record adds neither point
// nor normal, so both lists stay paired by index.
std::unique_ptr<open3d::geometry::PointCloud> MakeCloud(const std::vector<Point3D_norm>& records, size_t usable) {
  auto cloud = std::make_unique<open3d::geometry::PointCloud>();
  cloud->points_.reserve(usable);
  cloud->normals_.reserve(usable);
  for (const Point3D_norm& r : records) {
    if (!VxIsUsableRecord(r)) continue;
    cloud->points_.emplace_back(r.x, r.y, r.z);
    cloud->normals_.emplace_back(r.nx, r.ny, r.nz);
  }
  return cloud;
}

}  // namespace

bool VxRunOpen3dPoisson(const std::vector<Point3D_norm>& records, size_t usable, const VxPoissonSettings& settings,
                        VxPoissonStages& stages, std::string& error) {
  // The surface is handed on as plain arrays of numbers, which works only if Eigen's vectors have
  // no padding.
  static_assert(sizeof(Eigen::Vector3d) == 3 * sizeof(double) && sizeof(Eigen::Vector3i) == 3 * sizeof(int32_t),
                "the surface is handed on in place");
  Open3dLogRoute route;
  try {
    // Declared outside the inner block because they outlive the cloud, which is freed at its end,
    // before the larger part of the remaining work.
    std::shared_ptr<open3d::geometry::TriangleMesh> mesh;
    std::vector<double> densities;
    {
      std::unique_ptr<open3d::geometry::PointCloud> cloud = MakeCloud(records, usable);
      stages.CloudBuilt();
      // Width 0: the depth decides; linear fit off: iso-vertices by the
      // non-linear fit.
      std::tie(mesh, densities) = open3d::geometry::TriangleMesh::CreateFromPointCloudPoisson(
          *cloud, static_cast<size_t>(settings.depth), 0.0f, settings.scale, false, settings.threads);
    }
    // What the file does not need is freed before it is written.
    std::vector<Eigen::Vector3d>().swap(mesh->vertex_normals_);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Eigen::Vector3d>().swap(mesh->vertex_colors_);
    stages.LibraryReturned();
    // The receiver reads both arrays with one vertex count, so a shorter density list would be
    // read past its end.
    if (densities.size() != mesh->vertices_.size()) {
      error = "the density values do not match the vertices";
      return false;
    }
    VxPoissonSurface surface;
    // front() of an empty vector is undefined, so an empty mesh is passed as null with a count of
    // 0.
    surface.xyz = mesh->vertices_.empty() ? nullptr : mesh->vertices_.front().data();
    surface.density = densities.data();
    surface.vertexCount = mesh->vertices_.size();
    surface.triangles = mesh->triangles_.empty() ? nullptr : mesh->triangles_.front().data();
    surface.triangleCount = mesh->triangles_.size();
    // Called inside the try while mesh and densities are still alive. An exception from the
    // receiver also becomes an error text; a plain false leaves error as it was.
    return stages.Surface(surface);
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
  } catch (const std::exception& e) {
    error = WithoutColourCodes(e.what());
  }
  return false;
}

}  // namespace VexaTempl
