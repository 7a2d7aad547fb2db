// The Poisson reconstruction driver on Open3D: settings, guards, the mesh
// file, threads and the trimming entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <thread>

#include <locale.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "compute/mesh/VxMesh.h"
#include "compute/reconstruct/Vx3DPoissonTriangluation.h"
#include "compute/reconstruct/VxReconstructLimits.h"
#include "compute/reconstruct/tests/ReconstructTestSupport.h"

using namespace reconstructtest;
using VexaTempl::Vx3DPoissonTriangluation;
namespace fs = std::filesystem;

namespace {

// Runs the Poisson driver on synthetic hemispheres and small grids in a temporary folder, then
// judges it by its return value, the captured log and the bytes or geometry of the files it
// leaves. Most runs start from one hemisphere set-up whose points are stored relative to an
// offset, and the mesh file carries that offset in a comment so that world positions can be
// restored. The density value at each vertex links the two halves of the driver: reconstruction
// writes it, trimming cuts by it. The physical memory setting and the progress link live outside
// the driver object, so the tests put them back or check that they are cleared.
const double kCentre[3] = {2600000.0, 1200000.0, 400.0};
constexpr double kRadius = 10.0;

// The driver on a hemisphere (the open side down) of n points around
// kCentre, the offset its box minimum, one thread.
void FillHemisphere(Vx3DPoissonTriangluation& d, int n, int depth) {
  // The records hold floats, which at 2600000 are 0.25 apart, so the large part of each coordinate
  // stays in the double offset and the points remain small.
  d.m_offset[0] = kCentre[0] - kRadius;
  d.m_offset[1] = kCentre[1] - kRadius;
  // Height needs no radius subtracted: the points cover the upper half alone, so the box begins at
  // the centre's height.
  d.m_offset[2] = kCentre[2];
  // The centre as seen from the offset: x and y of the points run from about 0 to 20, z from about
  // 0 to 10.
  const double local[3] = {kRadius, kRadius, 0.0};
  d.m_points = SpherePoints(n, kRadius, local, 0.0, 1.0);
  d.m_depth = depth;
  d.m_threads = 1;
}

// Counts the progress calls it receives.
struct ProgressCounter : LinkHdl {
  int LnkHdlStep(void*) {
    ++calls;
    return 1;
  }
  // Atomic, so the count holds even when steps arrive from different threads.
  std::atomic<int> calls{0};
};

// The body of a PLY file (after its header): the same for equal surfaces
// whatever the comments say.
std::string Body(const std::string& path) {
  const std::string bytes = Slurp(path);
  const size_t end = bytes.find("end_header\n");
  // The marker with its line break is 11 characters long, so the body starts right behind it. A
  // file without the marker gives an empty string.
  return end == std::string::npos ? std::string() : bytes.substr(end + 11);
}

// The address space the process takes now, in bytes.
uint64_t VirtualSize() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  // The first number in statm is the total program size in pages; it stays 0 when the file cannot
  // be read.
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGE_SIZE));
}

class PoissonDriver : public ::testing::Test {
 protected:
  // The memory figure is set through a free function and outlives the driver, so it is reset here
  // even when a failed ASSERT left the test early.
  void TearDown() override { VxSetReconstructPhysicalMemory(0.0); }
  TempFolder dir;
  CaptureLog log;
};

TEST_F(PoissonDriver, DefaultsAndTheSettingsOfARun) {
  Vx3DPoissonTriangluation d;
  EXPECT_FALSE(d.m_showResidual || d.m_polygonMesh || d.m_confidence || d.m_nonManifold);
  EXPECT_EQ(d.m_depth, 9);
  EXPECT_EQ(d.m_solverDivide, 8);
  EXPECT_EQ(d.m_isoDivide, 8);
  EXPECT_EQ(d.m_kernelDepth, 0);
  EXPECT_EQ(d.m_adaptiveExponent, 1);
  EXPECT_EQ(d.m_minIters, 24);
  EXPECT_EQ(d.m_fixedIters, -1);
  EXPECT_EQ(d.m_minDepth, 5);
  EXPECT_EQ(d.m_maxSolveDepth, 0);
  EXPECT_EQ(d.m_boundaryType, 1);
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  // The expected default is the number of processors this process may run on, which can be below
  // what the machine has when its affinity is restricted.
  EXPECT_EQ(d.m_threads, CPU_COUNT(&set));
  EXPECT_FLOAT_EQ(d.m_samplesPerNode, 1.0f);
  EXPECT_FLOAT_EQ(d.m_scale, 1.1f);
  EXPECT_FLOAT_EQ(d.m_solverAccuracy, 0.001f);
  EXPECT_FLOAT_EQ(d.m_pointWeight, 4.0f);
  EXPECT_TRUE(d.m_points.empty());
  EXPECT_TRUE(d.m_outputFile.empty());
  EXPECT_EQ(d.m_offset[0] + d.m_offset[1] + d.m_offset[2], 0.0);

  // A client raising the depth by 4: depth 13, kernel depth 11, solved to
  // 13, divides 8.
  d.m_depth += 4;
  // The call returns the kernel depth to use. With the field at 0 it comes out two below the
  // depth, 13 - 2 = 11, and a solve depth of 0 becomes the full depth.
  EXPECT_EQ(d.NormaliseParameters(), 11);
  EXPECT_EQ(d.m_maxSolveDepth, 13);
  EXPECT_EQ(d.m_solverDivide, 8);
  EXPECT_EQ(d.m_isoDivide, 8);
  // Divides below the minimum depth are raised to it; a set solve depth
  // and kernel depth stay.
  Vx3DPoissonTriangluation e;
  // The divides start at 8 and the minimum is now 10, so both must rise; the solve depth of 7 is
  // also below 10 but has to stay.
  e.m_minDepth = 10;
  e.m_maxSolveDepth = 7;
  e.m_kernelDepth = 6;
  EXPECT_EQ(e.NormaliseParameters(), 6);
  EXPECT_EQ(e.m_solverDivide, 10);
  EXPECT_EQ(e.m_isoDivide, 10);
  EXPECT_EQ(e.m_maxSolveDepth, 7);
}

TEST_F(PoissonDriver, EveryGuardFailsWithoutAFile) {
  struct Case {
    const char* what;
    void (*change)(Vx3DPoissonTriangluation&);
    const char* logged;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The table stores plain function pointers, and only lambdas without captures convert to those,
  // so the NaN reaches its lambda through a static.
  static float s_nan;
  s_nan = nan;
  const Case cases[] = {
      {"kernel depth above the depth", [](Vx3DPoissonTriangluation& d) { d.m_kernelDepth = d.m_depth + 1; },
       "kernel depth"},
      {"depth 1", [](Vx3DPoissonTriangluation& d) { d.m_depth = 1; }, "depth 1 lies outside"},
      {"depth 15", [](Vx3DPoissonTriangluation& d) { d.m_depth = 15; }, "depth 15 lies outside"},
      {"no records", [](Vx3DPoissonTriangluation& d) { d.m_points.clear(); }, "no point"},
      {"no finite record",
       [](Vx3DPoissonTriangluation& d) {
         // One bad component is enough: position and the other two normal components stay finite,
         // yet each record must be left out, which leaves nothing to reconstruct.
         for (auto& p : d.m_points) p.nz = s_nan;
       },
       "not a number left out"},
      {"one place",
       [](Vx3DPoissonTriangluation& d) {
         // With all points at (1, 1, 1) the bounding box has no extent, although the number of
         // points and the normals are still fine.
         for (auto& p : d.m_points) p.x = p.y = p.z = 1.0f;
       },
       "one place"},
      {"memory", [](Vx3DPoissonTriangluation&) { VxSetReconstructPhysicalMemory(1000.0); }, "half of the memory"},
      {"no output file", [](Vx3DPoissonTriangluation& d) { d.m_outputFile.clear(); }, "no output file"},
      {"unwritable output", [](Vx3DPoissonTriangluation& d) { d.m_outputFile += L".missing/folder/out.ply"; },
       "could not be written"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, otherwise a message from an earlier one could satisfy the check
    // below.
    log.all.clear();
    Vx3DPoissonTriangluation d;
    FillHemisphere(d, 300, 4);
    d.m_outputFile = Wide(dir.Path("guard.ply"));
    // Applied last, on a set-up that is otherwise complete, so that each case breaks one thing and
    // can override the output path as well.
    c.change(d);
    EXPECT_FALSE(d.Execute()) << c.what;
    EXPECT_FALSE(d.Triangulate()) << c.what;
    // An empty folder also rules out partial or temporary output. The unwritable case points into
    // a folder that does not exist, so nothing can appear there either.
    EXPECT_TRUE(fs::is_empty(dir.dir)) << c.what;
    EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.all;
    // The cases after the memory one would otherwise stop at the memory guard and log the wrong
    // reason.
    VxSetReconstructPhysicalMemory(0.0);
  }

  // A failed run leaves an earlier file as it was.
  const std::string earlier = dir.Make("earlier.ply", "earlier");
  // This driver has no points, so it must fail before it touches the existing output.
  Vx3DPoissonTriangluation d;
  d.m_outputFile = Wide(earlier);
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(Slurp(earlier), "earlier");
}

TEST_F(PoissonDriver, OpenThreeDFailureIsReportedNotThrown) {
  // Address space too small for the depth: Open3D throws inside; the
  // driver reports false, logs the reason and writes nothing. In a child
  // process of its own, so the limit touches no other test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer ends the process when memory runs out instead of throwing";
#endif
  // In this style the child starts the test program afresh and runs this test up to the statement
  // below, instead of continuing from a fork of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = dir.Path("failed.ply");
  // The child can report only through its exit code, so all its checks fold into 0 or 1. The limit
  // leaves 48 MiB above the address space already in use, with the points made beforehand. Since
  // _Exit runs no destructors, the child removes its temporary folder itself.
  EXPECT_EXIT(
      {
        CaptureLog childLog;
        Vx3DPoissonTriangluation d;
        FillHemisphere(d, 3000, 12);
        d.m_outputFile = Wide(path);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = VirtualSize() + (48ull << 20);
        setrlimit(RLIMIT_AS, &limit);
        const bool ok = d.Execute();
        const bool passed = !ok && childLog.Has("1:Triangulation failed: ") && !fs::exists(path);
        std::error_code ec;
        fs::remove_all(dir.dir, ec);
        std::_Exit(passed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PoissonDriver, HeaderCommentsInTheCLocale) {
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup makes it)";
  // Changes the locale of this thread alone. German writes a decimal comma, so formatting that
  // followed the locale would give 2600000,125000 in the offset comment.
  const locale_t previous = uselocale(german);
  Vx3DPoissonTriangluation d;
  FillHemisphere(d, 400, 4);
  d.m_offset[0] = 2600000.125;
  d.m_outputFile = Wide(dir.Path("comments.ply"));
  const bool ok = d.Execute();
  // Restored before the first assertion, so a failure cannot leave the thread in German, and
  // before freelocale, which must not free a locale still in use.
  uselocale(previous);
  freelocale(german);
  ASSERT_TRUE(ok) << log.all;

  Surface s;
  ASSERT_TRUE(ReadSurface(dir.Path("comments.ply"), s));
  ASSERT_EQ(s.comments.size(), 3u);
  EXPECT_EQ(s.comments[0], "VEXAMETRIC 10 Triangulation");
  EXPECT_EQ(s.comments[1], "offset 2600000.125000 1199990.000000 400.000000");
  EXPECT_TRUE(std::regex_match(s.comments[2], std::regex(R"(Input Vertex 400, Computation Time \d+\.\d \[s\])")))
      << s.comments[2];
  // The header line by line.
  const std::string bytes = Slurp(dir.Path("comments.ply"));
  const std::string header = bytes.substr(0, bytes.find("end_header\n") + 11);
  // The whole header has to match, so an additional property, a changed type or a different order
  // fails; the wildcards cover just the counts, the offset and the timing.
  EXPECT_TRUE(std::regex_match(header, std::regex("ply\nformat binary_little_endian 1.0\n"
                                                  "comment VEXAMETRIC 10 Triangulation\n"
                                                  "comment offset [^\n]*\ncomment Input Vertex [^\n]*\n"
                                                  "element vertex [0-9]+\nproperty float x\nproperty float y\n"
                                                  "property float z\nproperty float value\n"
                                                  "element face [0-9]+\n"
                                                  "property list uchar int vertex_indices\nend_header\n")))
      << header;
}

TEST_F(PoissonDriver, HemisphereAtSurveyCoordinates) {
  Vx3DPoissonTriangluation d;
  FillHemisphere(d, 3000, 6);
  d.m_outputFile = Wide(dir.Path("hemisphere.ply"));
  ProgressCounter counter;
  {
    // The link is installed for the life of this scope, hence the inner block: after it the link
    // must be unset again.
    VexaTempl::Vx3DPoissonRunScope scope(Link(&counter, &ProgressCounter::LnkHdlStep));
    ASSERT_TRUE(d.Execute()) << log.all;
  }
  EXPECT_EQ(counter.calls, 3) << "cloud built, library returned, file written";
  EXPECT_FALSE(VexaTempl::GetReconstructionProgressLink().IsSet());

  // World positions come back through the mesh's offset comment.
  VxMesh mesh;
  ASSERT_TRUE(mesh.ReadPlyFile(Wide(dir.Path("hemisphere.ply")).c_str()));
  ASSERT_GT(mesh.m_vertices.size(), 1000u);
  EXPECT_EQ(mesh.m_coordOffset.x, kCentre[0] - kRadius);
  EXPECT_EQ(mesh.m_coordOffset.z, kCentre[2]);
  // The cube is the box's longest side times the scale, about 20 * 1.1 = 22; depth 6 cuts it into
  // 64 cells of about 0.34, so the tolerance is about 0.17.
  const double halfCell = 0.5 * (2 * kRadius * d.m_scale) / (1 << 6);
  double supported = 0.0, cap = 0.0;
  int supportedCount = 0, capCount = 0;
  for (const VxMeshVertex& v : mesh.m_vertices) {
    const double w[3] = {v.x + mesh.m_coordOffset.x - kCentre[0], v.y + mesh.m_coordOffset.y - kCentre[1],
                         v.z + mesh.m_coordOffset.z - kCentre[2]};
    // Vertices between -2 and 2 in height count for neither group, because around the rim the
    // sampled surface passes into the closing cap.
    if (w[2] > 0.2 * kRadius) {
      EXPECT_NEAR(std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]), kRadius, halfCell);
      supported += v.value;
      ++supportedCount;
    } else if (w[2] < -0.2 * kRadius) {
      cap += v.value;
      ++capCount;
    }
  }
  ASSERT_GT(supportedCount, 100);
  ASSERT_GT(capCount, 10) << "the open side is closed by the reconstruction";
  // The gap of at least 0.5 puts the midpoint used for trimming at least 0.25 away from either
  // average.
  EXPECT_GT(supported / supportedCount, cap / capCount + 0.5);

  // Trimming at a density between the two removes the closing cap.
  d.m_trim.TrimValue = static_cast<float>(0.5 * (supported / supportedCount + cap / capCount));
  // Input and output are the same file, so the mesh read above serves as the untrimmed reference.
  ASSERT_TRUE(d.Trim(d.m_outputFile, d.m_outputFile));
  VxMesh trimmed;
  ASSERT_TRUE(trimmed.ReadPlyFile(Wide(dir.Path("hemisphere.ply")).c_str()));
  ASSERT_GT(trimmed.m_vertices.size(), 500u);
  double lowest = 1e9;
  for (const VxMeshVertex& v : trimmed.m_vertices)
    lowest = std::min(lowest, v.z + trimmed.m_coordOffset.z - kCentre[2]);
  EXPECT_GT(lowest, -0.2 * kRadius);
  EXPECT_EQ(trimmed.m_comments.size(), mesh.m_comments.size()) << "the comments stay";
}

TEST_F(PoissonDriver, TwoThreadsAtOnceEqualSequentialRuns) {
  // Each run owns its driver, so the threads share no driver object. Success goes out through a
  // pointer because std::thread discards return values.
  auto run = [&](const std::string& name, int n, bool* ok) {
    Vx3DPoissonTriangluation d;
    FillHemisphere(d, n, 5);
    d.m_trim.TrimValue = 0.0f;
    d.m_outputFile = Wide(dir.Path(name));
    *ok = d.Triangulate();
  };
  bool a = false, b = false;
  run("a-alone.ply", 1500, &a);
  run("b-alone.ply", 2000, &b);
  ASSERT_TRUE(a && b) << log.all;
  bool ta = false, tb = false;
  std::thread first(run, "a-together.ply", 1500, &ta);
  std::thread second(run, "b-together.ply", 2000, &tb);
  // Both threads must be joined before their flags and files are read.
  first.join();
  second.join();
  ASSERT_TRUE(ta && tb) << log.all;
  // Bodies are compared because the header holds the computation time, which may differ between
  // equal runs.
  EXPECT_EQ(Body(dir.Path("a-alone.ply")), Body(dir.Path("a-together.ply")));
  EXPECT_EQ(Body(dir.Path("b-alone.ply")), Body(dir.Path("b-together.ply")));
  // Shows that the equalities mean something: if every body were empty, they would hold but this
  // would fail.
  EXPECT_NE(Body(dir.Path("a-alone.ply")), Body(dir.Path("b-alone.ply")));
}

TEST_F(PoissonDriver, TrimEntryAndItsEdgeCases) {
  const Surface grid = Grid(4, 4, [](int i, int j) { return 2 + i + j; });  // values 2 ... 10
  const std::string input = dir.Path("grid.ply");
  Surface withComments = grid;
  withComments.comments = {"VEXAMETRIC 10 Triangulation", "offset 1.000000 2.000000 3.000000"};
  WriteSurface(input, withComments);
  Vx3DPoissonTriangluation d;
  // No smoothing, so the thresholds below meet the values exactly as written.
  d.m_trim.Smooth = 0;

  // Below every value: all of it stays, triangulated.
  d.m_trim.TrimValue = 1.0f;
  ASSERT_TRUE(d.Trim(Wide(input), Wide(dir.Path("all.ply"))));
  Surface all;
  ASSERT_TRUE(ReadSurface(dir.Path("all.ply"), all));
  // A 4 x 4 grid has 5 * 5 = 25 vertices and 4 * 4 * 2 = 32 triangles.
  EXPECT_EQ(all.vertices.size(), 25u);
  EXPECT_EQ(all.polygons.size(), 32u);
  EXPECT_EQ(all.comments, withComments.comments);

  // Quadrilaterals below the threshold stay whole as a polygon mesh, else
  // become two triangles each.
  Surface quads = Grid(2, 2, [](int i, int j) { return 2 + i + j; });
  // Rows hold three vertices, so the first square is 0, 1, 4, 3. The values run from 2 to 6, all
  // above the threshold of 1 still set, so nothing is cut and the area stays 4.
  quads.polygons = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
  WriteSurface(dir.Path("quads.ply"), quads);
  for (const bool polygonMesh : {false, true}) {
    d.m_trim.PolygonMesh = polygonMesh;
    ASSERT_TRUE(d.Trim(Wide(dir.Path("quads.ply")), Wide(dir.Path("quads-out.ply"))));
    Surface out;
    ASSERT_TRUE(ReadSurface(dir.Path("quads-out.ply"), out));
    EXPECT_EQ(out.polygons.size(), polygonMesh ? 4u : 8u);
    EXPECT_NEAR(out.Area(), 4.0, 1e-6);
  }
  d.m_trim.PolygonMesh = false;

  // Above every value: a file without vertices and faces.
  d.m_trim.TrimValue = 11.0f;
  ASSERT_TRUE(d.Trim(Wide(input), Wide(dir.Path("none.ply"))));
  Surface none;
  ASSERT_TRUE(ReadSurface(dir.Path("none.ply"), none));
  EXPECT_TRUE(none.vertices.empty());
  EXPECT_TRUE(none.polygons.empty());

  // Only x, y, z: false, the output untouched.
  WriteSurface(dir.Path("xyz.ply"), grid, false);
  const std::string before = dir.Make("kept.ply", "kept");
  // Lies inside the range 2 ... 10, so the refusal comes from the missing value property and not
  // from the threshold.
  d.m_trim.TrimValue = 5.0f;
  EXPECT_FALSE(d.Trim(Wide(dir.Path("xyz.ply")), Wide(before)));
  EXPECT_EQ(Slurp(before), "kept");
  EXPECT_TRUE(log.Has("\"value\""));

  // In and out the same: replaced by the trimmed version, comments and
  // encoding kept.
  withComments.format = VxPlyFormat::Ascii;
  WriteSurface(input, withComments);
  d.m_trim.TrimValue = 6.0f;
  ASSERT_TRUE(d.Trim(Wide(input), Wide(input)));
  Surface same;
  ASSERT_TRUE(ReadSurface(input, same));
  EXPECT_EQ(same.format, VxPlyFormat::Ascii);
  EXPECT_EQ(same.comments, withComments.comments);
  // The value is x + y + 2, so 6 follows the line x + y = 4 from corner to corner and keeps about
  // half of the 16 unit squares; the bounds of 4 and 16 leave ample room.
  EXPECT_LT(same.Area(), 16.0);
  EXPECT_GT(same.Area(), 4.0);
  // Corners made by the cut lie on the threshold itself, so equality has to pass.
  for (const auto& v : same.vertices) EXPECT_GE(v.value, 6.0f);
}

}  // namespace
