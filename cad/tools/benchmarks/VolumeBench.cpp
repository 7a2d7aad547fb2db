// The volume command on triangulated terrains, run by hand: for 50, 100 and
// 200 faces (or the counts given) the whole command in both models, with
// the time of the pair searches and of the Boolean operations, and the
// volume against the prisms' sum.
//   volume_bench [face count ...]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/solid/dbsol3d.h"
#include "cadhost/testsupport/TestHost.h"
#include "core/base/VxProfiler.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes cell indices, not survey coordinates. For x of 0 or more the height is at least 10 - 1 -
// 0.5 = 8.5, so the terrain stays clear of z = 0 and the prism sum holds.
double Height(double x, double y) { return 10 + std::sin(x / 3) + 0.5 * std::cos(y / 4) + 0.1 * x; }

// ok stays false until the end of Run, so each early return counts as a failure. sum is the
// expected volume, volume the one measured on the solids.
struct Result {
  double seconds = 0, pairs = 0, booleans = 0, volume = 0, sum = 0;
  std::size_t solids = 0;
  bool ok = false;
};

// A terrain of the given number of triangles (two per cell, cells in rows
// of ten) in survey coordinates, down to z = 0.
Result Run(int faces, bool concave) {
  Result r;
  cadhost::TestHost t;
  bool failed = false;
  t.SetFailureSink([&](const std::string& failure) {
    std::fprintf(stderr, "volume_bench: %s\n", failure.c_str());
    failed = true;
  });
  if (!t.AddModule(vexatools::ModuleInfo())) return r;
  const double x0 = 2.6e6, y0 = 1.2e6;
  t.AddCommand("Terrain", [&] {
    AcDbConnector connector(true);
    for (int k = 0; k < faces; ++k) {
      // For k = 25 the cell is 12, so i = 2 and j = 1; k is odd, which picks the upper left
      // triangle p00, p11, p01. Both halves run counterclockwise seen from above.
      const int cell = k / 2, i = cell % 10, j = cell / 10;
      const AcGePoint3d p00(x0 + i, y0 + j, Height(i, j)), p10(x0 + i + 1, y0 + j, Height(i + 1, j)),
          p11(x0 + i + 1, y0 + j + 1, Height(i + 1, j + 1)), p01(x0 + i, y0 + j + 1, Height(i, j + 1));
      const AcGePoint3d& a = p00;
      const AcGePoint3d& b = k % 2 ? p11 : p10;
      const AcGePoint3d& c = k % 2 ? p01 : p11;
      // The volume of the prism under one triangle: half a unit square times the mean of the three
      // corner heights.
      r.sum += 0.5 * ((a.z + b.z + c.z) / 3);
      // A face has four corners; repeating the third makes it a triangle.
      connector.AppendToModelSpace(new AcDbFace(a, b, c, c), true);
    }
  });
  if (!t.Run("Terrain\n")) return r;
  // The profiler sums carry on from run to run, so this run's share is the difference from the
  // values before it.
  const double pairsBefore = VxProfilerSum::GetSum("volume pair search");
  const double booleansBefore = VxProfilerSum::GetSum("volume booleans");
  const auto start = Clock::now();
  // The first dialog answers with the selection button and "@select all" serves the selection that
  // follows. The distance is given to the second dialog because opening it resets the distance;
  // result=1 is OK.
  const std::string script = std::string("VxSurfaceToVolume\n@dialog CDlgVolumeModeler result=0\n@select all\n") +
                             "@dialog CDlgVolumeModeler distance=0 concave=" + (concave ? "1" : "0") + " result=1\n";
  const bool ran = t.Run(script);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.pairs = VxProfilerSum::GetSum("volume pair search") - pairsBefore;
  r.booleans = VxProfilerSum::GetSum("volume booleans") - booleansBefore;
  // Each Run has its own host, so these are the solids of this run alone.
  const std::vector<AcDbObjectId> ids = t.All<AcDb3dSolid>();
  r.solids = ids.size();
  for (const AcDbObjectId id : ids) {
    const cadhost::ReadOpened<AcDb3dSolid> solid(id);
    double volume = 0, m[3], p[3], pm[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    // A solid that cannot be opened or measured adds nothing, and shows up as a ratio that is too
    // low.
    if (solid && solid->getMassProp(volume, centroid, m, p, pm, axes, g, extents) == Acad::eOk) r.volume += volume;
  }
  r.ok = ran && !failed;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    // atoi gives 0 for a text that is no number, so such arguments are refused here too.
    if (n < 1 || n > 2000) {
      std::fprintf(stderr, "volume_bench: face counts from 1 to 2000\n");
      return 2;
    }
    counts.push_back(n);
  }
  if (counts.empty()) counts = {50, 100, 200};
  std::printf("%6s %8s %9s %9s %9s %7s %14s\n", "faces", "model", "total s", "pairs s", "boolean s", "solids",
              "volume / sum");
  bool ok = true;
  for (const int n : counts) {
    for (const bool concave : {false, true}) {
      std::fprintf(stderr, "volume_bench: %d faces, %s\n", n, concave ? "concave" : "plain");
      const Result r = Run(n, concave);
      // Run is called before the results are combined, so one failure does not stop the remaining
      // cases.
      ok = ok && r.ok;
      // A ratio near 1 means the solids match the prisms; 0 is printed when no terrain was built.
      // The ratio is for the reader and does not affect the exit code.
      std::printf("%6d %8s %9.2f %9.2f %9.2f %7zu %14.10f\n", n, concave ? "concave" : "plain", r.seconds, r.pairs,
                  r.booleans, r.solids, r.sum > 0 ? r.volume / r.sum : 0.0);
      std::fflush(stdout);
    }
  }
  return ok ? 0 : 1;
}
