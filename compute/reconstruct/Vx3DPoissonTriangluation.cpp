// The Poisson reconstruction driver: settings, guards, the mesh file and the
// trimming step.

#include "compute/reconstruct/Vx3DPoissonTriangluation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

#include <sched.h>
#include <unistd.h>

#include "compute/mesh/VxPlyFile.h"
#include "compute/reconstruct/VxOpen3dPoisson.h"
#include "compute/reconstruct/VxReconstructLimits.h"
#include "compute/reconstruct/VxSurfaceTrimmer.h"
#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxDifftime.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"

namespace VexaTempl {
namespace {

// Depths the reconstruction is run at: below 2 Open3D refuses, above 14 the
// tree of a real cloud no longer fits a desktop's memory.
constexpr int kLowestDepth = 2;
constexpr int kHighestDepth = 14;
// What Open3D needs per input point at the least (its cloud of doubles and
// the samples of its tree), for the guard against hopeless inputs.
constexpr double kBytesPerRecord = 80.0;

// Recursive because Triangulate holds it while Execute and Trim lock it again on the same thread,
// and so does a client that runs a driver inside a Vx3DPoissonRunScope.
std::recursive_mutex& RunMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Separate from the run lock, so that reading or replacing the link does not wait for a whole
// reconstruction to end.
std::mutex& LinkMutex() {
  static std::mutex mutex;
  return mutex;
}

Link& ProgressLink() {
  static Link link;
  return link;
}

// Copies the link under the lock and calls it after the release. A handler may therefore set or
// read the link itself, which would deadlock on this non-recursive mutex if it were still held.
void CallProgress() {
  Link link;
  {
    std::lock_guard<std::mutex> lock(LinkMutex());
    link = ProgressLink();
  }
  link.Call(nullptr);
}

// Counts the processors in the affinity mask, not those of the machine: a process pinned to 4 of
// 16 gets 4. If the mask cannot be read, the number of online processors is used; the result is at
// least 1.
int ProcessorsOfThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

// Zero means that no override is set and the real memory size is asked for.
std::atomic<double>& PhysicalMemoryOverride() {
  static std::atomic<double> bytes{0.0};
  return bytes;
}

// The largest double prints with %f as 309 digits, a point and six decimals, with a sign 317
// characters. Three of them take 951, which leaves the rest for the text of the format.
std::string Formatted(const char* format, double a, double b = 0.0, double c = 0.0) {
  char text[1100];  // room for three of the longest %f numbers
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Writes the surface in the offset frame, the doubles narrowed to floats on
// the way, through a temporary file renamed over the target.
bool WriteSurface(const std::string& path, const VxPoissonSurface& surface, const std::vector<std::string>& comments) {
  VxPlyHeader header;
  header.comments = comments;
  header.elements = {
      VxPlyElement{"vertex",
                   surface.vertexCount,
                   {VxPlyProperty{"x"}, VxPlyProperty{"y"}, VxPlyProperty{"z"}, VxPlyProperty{"value"}}},
      VxPlyElement{"face", surface.triangleCount, {VxPlyProperty{"vertex_indices", VxPlyType::Int32, true}}},
  };
  VxAtomicFileWriter file(path, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  VxPlyWriter writer(file.Stream(), VxPlyNativeBinaryFormat());
  writer.WriteHeader(header);
  constexpr size_t xyzStride = 3 * sizeof(double);
  // The three coordinates share one interleaved array and differ only in their start; with a
  // stride of 24 bytes, y of vertex 2 lies at byte 2 * 24 + 8 = 56. The density has an array of
  // its own.
  const VxPlyField fields[] = {
      {"x", VxPlyType::Float64, const_cast<double*>(surface.xyz), xyzStride},
      {"y", VxPlyType::Float64, const_cast<double*>(surface.xyz) + 1, xyzStride},
      {"z", VxPlyType::Float64, const_cast<double*>(surface.xyz) + 2, xyzStride},
      {"value", VxPlyType::Float64, const_cast<double*>(surface.density), sizeof(double)},
  };
  writer.WriteRecords(header.elements[0], fields, surface.vertexCount);
  writer.WriteTriangles(header.elements[1], surface.triangles, 3 * sizeof(int32_t), surface.triangleCount);
  // Commit runs only after Finish has succeeded, so an incomplete file does not replace an
  // existing target.
  return writer.Finish() && file.Commit();
}

// The stages of Execute: progress, then the file while Open3D's mesh lives.
class ExecuteStages : public VxPoissonStages {
 public:
  ExecuteStages(const std::string& path, size_t inputCount, const double offset[3], VxDifftime& total)
      : m_path(path), m_inputCount(inputCount), m_offset(offset), m_total(total) {}

  void CloudBuilt() override { CallProgress(); }
  void LibraryReturned() override { CallProgress(); }

  bool Surface(const VxPoissonSurface& surface) override {
    if (surface.vertexCount == 0 || surface.triangleCount == 0) {
      VxApplicationLogger::Log(2, "Triangulation: the reconstruction gave no surface");
      return false;
    }
    // The faces store their vertex indices as Int32, which limits the count to 2147483647.
    if (surface.vertexCount > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      VxApplicationLogger::Log(1, "Triangulation: the surface has more vertices than a mesh can index");
      return false;
    }
    std::vector<std::string> comments;
    {
      // Held while the numbers are printed, because printf takes the decimal sign from the locale
      // and a comma in the offset line would not read back as a number.
      VxCLocale c;
      comments.emplace_back("VEXAMETRIC 10 Triangulation");
      comments.push_back(Formatted("offset %f %f %f", m_offset[0], m_offset[1], m_offset[2]));
      char text[200];
      // The time is taken before the file is written, so it leaves out the writing.
      std::snprintf(text, sizeof text, "Input Vertex %zu, Computation Time %.1f [s]", m_inputCount,
                    m_total.CurrentValue());
      comments.emplace_back(text);
    }
    if (!WriteSurface(m_path, surface, comments)) {
      VxApplicationLogger::Log(1, "Triangulation: the mesh file %s could not be written", m_path.c_str());
      return false;
    }
    CallProgress();
    return true;
  }

 private:
  // The path, the offset and the timer are borrowed, not copied; they must outlive this object, as
  // they do in Execute, where it is a local declared after them.
  const std::string& m_path;
  size_t m_inputCount;
  const double* m_offset;
  VxDifftime& m_total;
};

}  // namespace

Vx3DPoissonTriangluation::Vx3DPoissonTriangluation()
    : m_showResidual(false),
      m_polygonMesh(false),
      m_confidence(false),
      m_nonManifold(false),
      m_depth(9),
      m_solverDivide(8),
      m_isoDivide(8),
      m_kernelDepth(0),
      m_adaptiveExponent(1),
      m_minIters(24),
      m_fixedIters(-1),
      m_minDepth(5),
      m_maxSolveDepth(0),
      m_boundaryType(1),
      m_threads(ProcessorsOfThisProcess()),
      m_samplesPerNode(1.0f),
      m_scale(1.1f),
      m_solverAccuracy(0.001f),
      m_pointWeight(4.0f),
      m_offset{0.0, 0.0, 0.0},
      m_trim{3.0f, 9.0f, 6.0f, 5, 0.001f, false} {}

Vx3DPoissonTriangluation::~Vx3DPoissonTriangluation() = default;

// Writes the results back into the members. With the defaults the maximum solve depth goes from 0
// to 9, both divide depths stay at 8 because the minimum is 5, and the returned kernel depth is 9
// - 2 = 7.
int Vx3DPoissonTriangluation::NormaliseParameters() {
  if (m_maxSolveDepth == 0) m_maxSolveDepth = m_depth;
  m_solverDivide = std::max(m_solverDivide, m_minDepth);
  m_isoDivide = std::max(m_isoDivide, m_minDepth);
  return m_kernelDepth != 0 ? m_kernelDepth : m_depth - 2;
}

bool Vx3DPoissonTriangluation::Execute() {
  std::lock_guard<std::recursive_mutex> lock(RunMutex());
  VxProfiler profiler("VEXAMETRIC 3D Triangulation %d", 2);
  VxDifftime total;

  const int kernelDepth = NormaliseParameters();
  if (kernelDepth > m_depth) {
    VxApplicationLogger::Log(2, "Triangulation: kernel depth %d exceeds the depth %d", kernelDepth, m_depth);
    return false;
  }
  if (m_depth < kLowestDepth || m_depth > kHighestDepth) {
    VxApplicationLogger::Log(2, "Triangulation: depth %d lies outside %d ... %d", m_depth, kLowestDepth, kHighestDepth);
    return false;
  }
  std::string ignored;
  // These settings are only reported and the run goes on: depth 9 with kernel depth 8 logs "kernel
  // depth 8 (used: 7)".
  if (kernelDepth != m_depth - 2)
    ignored += " kernel depth " + std::to_string(kernelDepth) + " (used: " + std::to_string(m_depth - 2) + ")";
  if (m_boundaryType != 1) ignored += " boundary type " + std::to_string(m_boundaryType) + " (used: 1)";
  if (m_polygonMesh) ignored += " polygon mesh (used: triangles)";
  if (!ignored.empty())
    VxApplicationLogger::Log(2, "Triangulation: Open3D does not take these settings:%s", ignored.c_str());

  size_t usable = 0;
  // The box starts inside out, so the first usable record sets both ends on every axis. The upper
  // end starts at the negated maximum because numeric_limits<float>::min() is a small positive
  // number.
  float low[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max()};
  float high[3] = {-low[0], -low[1], -low[2]};
  for (const Point3D_norm& r : m_points) {
    // Unusable records are skipped before the box is updated, but they stay in m_points; only the
    // count of usable ones is passed on with them.
    if (!VxIsUsableRecord(r)) continue;
    ++usable;
    const float p[3] = {r.x, r.y, r.z};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], p[a]);
      high[a] = std::max(high[a], p[a]);
    }
  }
  if (usable < m_points.size())
    VxApplicationLogger::Log(2, "Triangulation: %zu points with a coordinate or normal that is not a number left out",
                             m_points.size() - usable);
  if (usable == 0) {
    VxApplicationLogger::Log(2, "Triangulation: no point to reconstruct from");
    return false;
  }
  // Only a cloud without extent on all three axes is refused here; points on a line or in a plane
  // pass.
  if (high[0] == low[0] && high[1] == low[1] && high[2] == low[2]) {
    VxApplicationLogger::Log(2, "Triangulation: all points lie at one place");
    return false;
  }
  // For example, 100 million points count as 8e9 bytes and are refused when the memory is below
  // 16e9. The product is formed in double, so it cannot overflow an integer.
  if (kBytesPerRecord * static_cast<double>(usable) > VxReconstructPhysicalMemory() / 2) {
    VxApplicationLogger::Log(1, "Triangulation: %zu points need more than half of the memory of this computer", usable);
    return false;
  }
  const std::string path = UniToAnsi(m_outputFile)();
  if (path.empty()) {
    VxApplicationLogger::Log(2, "Triangulation: no output file");
    return false;
  }

  VxPoissonSettings settings;
  settings.depth = m_depth;
  settings.scale = m_scale;
  settings.threads = std::max(1, m_threads);
  ExecuteStages stages(path, usable, m_offset, total);
  std::string error;
  if (!VxRunOpen3dPoisson(m_points, usable, settings, stages, error)) {
    // ExecuteStages::Surface logs its own reason when it refuses a surface, so an empty error text
    // adds no second message.
    if (!error.empty()) VxApplicationLogger::Log(1, "Triangulation failed: %s", error.c_str());
    return false;
  }
  return true;
}

bool Vx3DPoissonTriangluation::Trim(const std::wstring& input, const std::wstring& output) {
  std::lock_guard<std::recursive_mutex> lock(RunMutex());
  VxProfiler profiler(" Vx3DPoissonTriangluation::Trim");
  const std::string in = UniToAnsi(input)();
  const std::string out = UniToAnsi(output)();
  VxSurfaceTrimmer::Settings settings;
  settings.threshold = m_trim.TrimValue;
  settings.smoothPasses = m_trim.Smooth;
  settings.islandAreaRatio = m_trim.IslandAreaRatio;
  settings.polygonMesh = m_trim.PolygonMesh;
  VxSurfaceTrimmer trimmer;
  if (!trimmer.Run(in, out, settings)) {
    VxApplicationLogger::Log(2, "Trimming of %s failed: %s", in.c_str(), trimmer.GetError().c_str());
    return false;
  }
  CallProgress();
  return true;
}

// Holds the lock over both steps, so that no run of another thread gets between them. When Execute
// fails, Trim is skipped and an older mesh under the same name is not trimmed again.
bool Vx3DPoissonTriangluation::Triangulate() {
  std::lock_guard<std::recursive_mutex> lock(RunMutex());
  return Execute() && Trim(m_outputFile, m_outputFile);
}

}  // namespace VexaTempl

double VxReconstructPhysicalMemory() {
  const double set = VexaTempl::PhysicalMemoryOverride().load();
  if (set > 0.0) return set;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // An unknown memory size counts as infinite, so the guard in Execute then refuses nothing.
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(pages) * static_cast<double>(pageSize);
}

// Zero, a negative value or NaN removes the override, since none of them compares greater than
// zero.
void VxSetReconstructPhysicalMemory(double bytes) {
  VexaTempl::PhysicalMemoryOverride().store(bytes > 0.0 ? bytes : 0.0);
}

namespace VexaTempl {

void SetReconstructionProgressLink(const Link& link) {
  std::lock_guard<std::mutex> lock(LinkMutex());
  ProgressLink() = link;
}

Link GetReconstructionProgressLink() {
  std::lock_guard<std::mutex> lock(LinkMutex());
  return ProgressLink();
}

// The lock comes first: setting the link earlier would take it away from a run still going on in
// another thread. The lock stays held until the destructor, which must run on the same thread.
Vx3DPoissonRunScope::Vx3DPoissonRunScope(const Link& progress) {
  RunMutex().lock();
  SetReconstructionProgressLink(progress);
}

// Unbinds before unlocking; in the other order this could erase the link that the next scope has
// just set.
Vx3DPoissonRunScope::~Vx3DPoissonRunScope() {
  SetReconstructionProgressLink(Link());
  RunMutex().unlock();
}

}  // namespace VexaTempl
