// The closed surfaces of the reconstruction programs: the Poisson driver's
// file, trimmed by density and read back.

#include "compute/reconstruct/VxCrustReconstruction.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "compute/reconstruct/Vx3DPoissonTriangluation.h"
#include "compute/reconstruct/VxSurfaceTrimmer.h"
#include "core/base/Link.h"

namespace {

// The driver's file, removed when the run ends whatever happens.
class ScratchFile {
 public:
  // The name joins the process id and a counter shared by the whole process, so runs side by side,
  // in one program or in several, get different files in the same folder. Only the name is made
  // here; the file appears when the driver writes it.
  explicit ScratchFile(const std::string& folder) {
    static std::atomic<int> counter{0};
    const std::filesystem::path dir =
        folder.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(folder);
    m_path = (dir / (".crust-poisson-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".ply")).string();
  }
  // The result of the removal is ignored: a run that fails early may have no file to delete.
  ~ScratchFile() { std::remove(m_path.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Turns the driver's stage calls into percentages.
class StageProgress : public LinkHdl {
 public:
  explicit StageProgress(const std::function<void(int)>& progress) : m_progress(progress) {}
  // The stages are told apart only by the order of the calls: the first reports 10, the second 70,
  // the third 80. Further calls are counted but report nothing, which keeps the index inside the
  // table.
  int LnkHdlStage(void*) {
    static const int kPercent[] = {10, 70, 80};
    if (m_progress && m_stage < 3) m_progress(kPercent[m_stage]);
    ++m_stage;
    return 0;
  }

 private:
  // A reference, not a copy: the function must outlive this object, as the one in the caller's
  // settings does.
  const std::function<void(int)>& m_progress;
  int m_stage = 0;
};

// Finds the middle value without sorting everything. An even number gives the upper of the two
// middle values: 1, 2, 3, 4 gives index 2, so 3. The list must not be empty, or the end iterator
// would be read.
float MedianValue(const std::vector<VxSurfaceTrimmer::Vertex>& vertices) {
  std::vector<float> values;
  values.reserve(vertices.size());
  for (const VxSurfaceTrimmer::Vertex& v : vertices) values.push_back(v.value);
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

bool VxPoissonCrustSurface(const std::vector<VxCrustPoint>& points, const std::vector<VxCrustPoint>& normals,
                           const VxCrustPoissonSettings& settings, std::vector<VxCrustPoint>& vertices,
                           std::vector<VxCrustTriangle>& triangles, std::string& error) {
  // Cleared before any check, so a failed run never leaves the triangles of an earlier one.
  vertices.clear();
  triangles.clear();
  if (points.empty() || normals.size() != points.size()) {
    error = "no points with normals";
    return false;
  }
  // The records are floats: relative to the first point they keep the
  // precision a cube of 1000 units needs.
  VexaTempl::Vx3DPoissonTriangluation driver;
  const VxCrustPoint origin = points.front();
  for (int i = 0; i < 3; ++i) driver.m_offset[i] = origin[i];
  driver.m_points.reserve(points.size());
  // The subtraction is done in double and only the difference is narrowed. As a float, 5000000.123
  // becomes 5000000; less an origin of 5000000 first, the 0.123 survives.
  for (size_t i = 0; i < points.size(); ++i)
    driver.m_points.push_back({static_cast<float>(points[i][0] - origin[0]),
                               static_cast<float>(points[i][1] - origin[1]),
                               static_cast<float>(points[i][2] - origin[2]), static_cast<float>(normals[i][0]),
                               static_cast<float>(normals[i][1]), static_cast<float>(normals[i][2])});
  driver.m_depth = settings.depth;
  driver.m_threads = std::max(settings.threads, 1);
  ScratchFile scratch(settings.scratchFolder);
  driver.m_outputFile = std::wstring(scratch.Path().begin(), scratch.Path().end());
  StageProgress stages(settings.progress);
  // Declared after the stage handler it links to, so it is destroyed before it.
  VexaTempl::Vx3DPoissonRunScope scope(Link(&stages, &StageProgress::LnkHdlStage));
  if (!driver.Execute()) {
    error = "the Poisson reconstruction failed (see the log)";
    return false;
  }
  VxSurfaceTrimmer reader;
  // The test for no vertices also protects MedianValue below.
  if (!reader.Read(scratch.Path()) || reader.Vertices().empty()) {
    error = "the reconstructed surface cannot be read: " + reader.GetError();
    return false;
  }
  VxSurfaceTrimmer::Settings trim;
  // A median of 7.5 with a margin of 1.5 gives a threshold of 6.
  trim.threshold = MedianValue(reader.Vertices()) - settings.trimBelowMedian;
  VxSurfaceTrimmer trimmer;
  if (!VxSurfaceTrimmer().Run(scratch.Path(), scratch.Path(), trim) || !trimmer.Read(scratch.Path())) {
    error = "the reconstructed surface cannot be trimmed: " + trimmer.GetError();
    return false;
  }
  if (settings.progress) settings.progress(100);
  vertices.reserve(trimmer.Vertices().size());
  // The file's coordinates are relative to the first point; adding the origin in double brings
  // them back to the caller's frame.
  for (const VxSurfaceTrimmer::Vertex& v : trimmer.Vertices())
    vertices.push_back({origin[0] + v.x, origin[1] + v.y, origin[2] + v.z});
  triangles.reserve(trimmer.PolygonCount());
  // Each polygon becomes a fan around its first corner: corners a, b, c, d give a, b, c and a, c,
  // d. Fewer than three corners give nothing.
  for (size_t p = 0; p < trimmer.PolygonCount(); ++p) {
    const int32_t* c = trimmer.Corners(p);
    // Triangles only (the trimming triangulates its cut polygons).
    for (size_t k = 1; k + 1 < trimmer.CornerCount(p); ++k) triangles.push_back({c[0], c[k], c[k + 1]});
  }
  return true;
}
