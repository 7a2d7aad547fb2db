// Solids of a terrain, run by hand: the prisms of 200 triangles of a
// surface down to a plane, united pass by pass with their neighbours as
// the volume tool does, and 200 interference tests of neighbouring prisms.
// Prints the times, the volume against the prisms' sum and the peak memory.
//   solid_bench [cells per side, default 10: 2 * 10 * 10 triangles]
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cadhost/arx/dbpolyline.h"
#include "cadhost/solid/SolidForms.h"
#include "cadhost/solid/dbsol3d.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is monotonic, so a change of the system time during a long run doesn't distort
// the result.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// For x from 0 up the value is at least 10 - 1 - 0.5 = 8.5, so the surface stays clear of the
// plane at 0 and each prism has a real height.
double height(double x, double y) { return 10 + std::sin(x / 3) + 0.5 * std::cos(y / 4) + 0.1 * x; }

// A null solid marks a record whose prism was united into another one; it is erased at the end of
// the pass.
struct Record {
  std::unique_ptr<AcDb3dSolid> solid;
  AcDbExtents box;
};

// The comparisons include equality, so prisms that merely touch along an edge or at a corner count
// as neighbours. Heights are ignored.
bool overlapXY(const AcDbExtents& a, const AcDbExtents& b) {
  return a.minPoint().x <= b.maxPoint().x && b.minPoint().x <= a.maxPoint().x && a.minPoint().y <= b.maxPoint().y &&
         b.minPoint().y <= a.maxPoint().y;
}

// A failed computation counts as 0, which then shows up in the comparison of the volumes at the
// end.
double volumeOf(const AcDb3dSolid& solid) {
  double volume = 0;
  AcDbExtents box;
  return cadhost::solidVolume(solid, volume, box) ? volume : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that isn't a number, and the range check then rejects it.
  const int cells = argc > 1 ? std::atoi(argv[1]) : 10;
  if (cells < 1 || cells > 100) {
    std::fprintf(stderr, "solid_bench: cells per side from 1 to 100\n");
    return 2;
  }
  // Survey coordinates, as measured terrains have them.
  const AcGeVector3d at(2.6e6, 1.2e6, 0);
  const double plane = 0;

  auto start = Clock::now();
  std::vector<Record> records;
  double prismSum = 0;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // Adjacent cells compute a shared corner from the same grid numbers, so their prisms meet
      // without gaps.
      const AcGePoint3d p00(i, j, height(i, j)), p10(i + 1, j, height(i + 1, j)),
          p11(i + 1, j + 1, height(i + 1, j + 1)), p01(i, j + 1, height(i, j + 1));
      // The cell is split along the diagonal p00 to p11; both triangles run counterclockwise seen
      // from above.
      for (const auto& tri : {std::array{p00, p10, p11}, std::array{p00, p11, p01}}) {
        AcDbFace face(tri[0] + at, tri[1] + at, tri[2] + at);
        Record r;
        r.solid = std::make_unique<AcDb3dSolid>();
        double top = -1e300;
        for (const AcGePoint3d& q : tri) {
          r.box.addPoint(q + at);
          r.box.addPoint(AcGePoint3d(q.x, q.y, plane) + at);
          top = std::max(top, q.z);
        }
        AcDbSweepOptions options;
        // The sweep goes 1 below the plane even from the highest corner: with top 10.5 it is -11.5
        // long, so that corner ends at -1 and lower ones deeper. The slanted bottom is then cut
        // flat by the slice.
        if (r.solid->createExtrudedSolid(&face, AcGeVector3d(0, 0, plane - top - 1), options) != Acad::eOk) {
          std::fprintf(stderr, "solid_bench: a prism failed\n");
          return 1;
        }
        AcDb3dSolid* below = nullptr;
        // The normal points up, so the solid keeps the part above the plane; false asks for no
        // solid of the part below.
        if (r.solid->getSlice(AcGePlane(AcGePoint3d(0, 0, plane) + at, AcGeVector3d(0, 0, 1)), false, below) !=
            Acad::eOk) {
          std::fprintf(stderr, "solid_bench: a slice failed\n");
          return 1;
        }
        prismSum += volumeOf(*r.solid);
        records.push_back(std::move(r));
      }
    }
  const std::size_t prisms = records.size();
  std::printf("%zu prisms made and sliced: %.2f s\n", prisms, seconds(start));
  std::fflush(stdout);

  // Interference tests of neighbouring prisms (their XY boxes overlap).
  start = Clock::now();
  int tests = 0, interfering = 0;
  // Both loops check the limit, so counting stops at 200 tests. A small grid runs out of pairs
  // first: one cell gives two prisms and a single test.
  for (std::size_t b = 0; b < records.size() && tests < 200; ++b)
    for (std::size_t i = b + 1; i < records.size() && tests < 200; ++i)
      if (overlapXY(records[b].box, records[i].box)) {
        Adesk::Boolean interfere = false;
        AcDb3dSolid* common = nullptr;
        if (records[b].solid->checkInterference(records[i].solid.get(), false, interfere, common) != Acad::eOk) {
          std::fprintf(stderr, "solid_bench: an interference test failed\n");
          return 1;
        }
        ++tests;
        interfering += interfere ? 1 : 0;
      }
  std::printf("%d interference tests (%d interfering): %.2f s\n", tests, interfering, seconds(start));
  std::fflush(stdout);

  // Passes of unions of neighbours until no pass removes a record.
  start = Clock::now();
  int pass = 0;
  while (records.size() > 1) {
    const std::size_t before = records.size();
    for (std::size_t b = 0; b < records.size(); ++b)
      for (std::size_t i = b + 1; i < records.size(); ++i) {
        // A record merged earlier in this pass has no solid any more and must be skipped before
        // its pointer is used.
        if (!records[b].solid || !records[i].solid || !overlapXY(records[b].box, records[i].box)) continue;
        // A pair that can't be united keeps both records and is tried again in the next pass, if
        // there is one.
        if (records[b].solid->booleanOper(AcDb::kBoolUnite, records[i].solid.get()) != Acad::eOk) continue;
        // The grown box lets this record reach prisms further along in the same pass; those
        // already passed over have to wait for the next.
        records[b].box.addExt(records[i].box);
        records[i].solid.reset();
        records[b].solid->cleanBody();
      }
    // Erasing waits until both loops are done, because removing records earlier would shift the
    // indices b and i.
    std::erase_if(records, [](const Record& r) { return !r.solid; });
    std::printf("pass %d: %zu solids\n", ++pass, records.size());
    std::fflush(stdout);
    // A pass that removed nothing would repeat itself, so this is what ends the loop when several
    // solids remain.
    if (records.size() >= before) break;
  }
  const double unionTime = seconds(start);
  double total = 0;
  for (const Record& r : records) total += volumeOf(*r.solid);
  std::printf("unions: %.2f s, %zu solid(s), volume %.9g (prisms %.9g, relative difference %.2g)\n", unionTime,
              records.size(), total, prismSum, std::fabs(total - prismSum) / prismSum);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB, hence the division by 1024.
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  // Prisms share walls but no volume, so success means one solid whose volume equals their sum to
  // within 1e-9 of it.
  return records.size() == 1 && std::fabs(total - prismSum) <= 1e-9 * prismSum ? 0 : 1;
}
