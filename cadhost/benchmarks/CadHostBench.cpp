// cadhost_bench: a drawing of many points, the way the point-cloud transfer
// makes one entity per point: append, iterate, dump and read back, each
// against the same work on a plain array of points (the peer), with the
// process's peak memory after each step.
//
//   cadhost_bench [--points N] [--dump FILE]
//
// N is 10^6 by default. The dump goes to FILE (by default a temporary file
// that is removed at the end). Exit status 1 when a step fails.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/DrawingDump.h"
#include "cadhost/db/DumpFormat.h"
#include "cadhost/db/Host.h"
#include "core/base/VxMemoryStatus.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double peakMiB() { return ProcessStatusKiB("VmHWM") / 1024.0; }

// Deterministic scattered coordinates.
AcGePoint3d pointAt(long i) {
  return AcGePoint3d(1000.0 + 0.001 * i, 2000.0 + std::sin(0.01 * i) * 50.0, 300.0 + std::cos(0.003 * i) * 7.5);
}

struct Row {
  const char* step;
  double ours, peer, peak;
};

bool fail(const char* what) {
  std::fprintf(stderr, "cadhost_bench: %s\n", what);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 1000000;
  std::string dumpPath;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--points") && i + 1 < argc)
      count = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--dump") && i + 1 < argc)
      dumpPath = argv[++i];
    else {
      std::fprintf(stderr, "usage: cadhost_bench [--points N] [--dump FILE]\n");
      return 2;
    }
  }
  if (count <= 0) return fail("--points needs a positive count"), 2;
  const bool tempDump = dumpPath.empty();
  if (tempDump) {
    const char* dir = std::getenv("TMPDIR");
    dumpPath = std::string(dir && *dir ? dir : "/tmp") + "/cadhost_bench_" + std::to_string(getpid()) + ".txt";
  }

  std::vector<Row> rows;
  bool ok = true;
  {
    cadhost::Host host;
    AcDbDatabase& db = host.drawing();
    host.beginCommand("BENCH");

    // Append.
    std::fprintf(stderr, "append %ld points ...\n", count);
    auto start = Clock::now();
    AcDbBlockTableRecord* space = nullptr;
    ok = acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) == Acad::eOk || fail("no model space");
    for (long i = 0; ok && i < count; ++i) {
      auto* point = new AcDbPoint(pointAt(i));
      if (space->appendAcDbEntity(point) != Acad::eOk) {
        delete point;
        ok = fail("append failed");
      } else
        point->close();
    }
    if (space) space->close();
    const double appendOurs = secondsSince(start);
    const double appendPeak = peakMiB();
    start = Clock::now();
    std::vector<AcGePoint3d> plain;
    for (long i = 0; i < count; ++i) plain.push_back(pointAt(i));
    rows.push_back({"append", appendOurs, secondsSince(start), appendPeak});

    // Iterate: open every entity for read, take its position, close.
    std::fprintf(stderr, "iterate ...\n");
    start = Clock::now();
    double sum = 0;
    long seen = 0;
    if (ok && acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) == Acad::eOk) {
      AcDbBlockTableRecordIterator* it = nullptr;
      space->newIterator(it);
      for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity) != Acad::eOk) continue;
        if (const AcDbPoint* point = AcDbPoint::cast(entity)) {
          sum += point->position().z;
          ++seen;
        }
        entity->close();
      }
      delete it;
      space->close();
    }
    const double iterateOurs = secondsSince(start);
    start = Clock::now();
    double plainSum = 0;
    for (const AcGePoint3d& p : plain) plainSum += p.z;
    const double iteratePeer = secondsSince(start);
    ok = ok && (seen == count || fail("iteration missed points"));
    ok = ok && (std::fabs(sum - plainSum) <= 1e-6 * std::fabs(plainSum) || fail("sums differ"));
    rows.push_back({"iterate", iterateOurs, iteratePeer, peakMiB()});
    host.endCommand();

    // Dump to the file.
    std::fprintf(stderr, "dump to %s ...\n", dumpPath.c_str());
    start = Clock::now();
    {
      std::ofstream out(dumpPath, std::ios::binary);
      cadhost::writeDump(db, out);
      out.flush();
      ok = ok && (out.good() || fail("cannot write the dump"));
    }
    const double dumpOurs = secondsSince(start);
    const double dumpPeak = peakMiB();
    start = Clock::now();
    {
      // The peer writes the same numbers, one line per point.
      std::ofstream out(dumpPath + ".peer", std::ios::binary);
      std::string line;
      for (const AcGePoint3d& p : plain) {
        line = cadhost::pointText(p);
        line += '\n';
        out << line;
      }
    }
    rows.push_back({"dump", dumpOurs, secondsSince(start), dumpPeak});
    std::remove((dumpPath + ".peer").c_str());
    plain.clear();
    plain.shrink_to_fit();
  }

  // Read the dump back into a drawing of its own (the first one is gone).
  if (ok) {
    std::fprintf(stderr, "read back ...\n");
    cadhost::Host host;
    const auto start = Clock::now();
    std::ifstream in(dumpPath, std::ios::binary);
    std::string error;
    std::unique_ptr<AcDbDatabase> copy = cadhost::readDump(in, error);
    const double readOurs = secondsSince(start);
    ok = copy != nullptr || fail(error.c_str());
    rows.push_back({"read back", readOurs, 0, peakMiB()});
  }
  if (tempDump) std::remove(dumpPath.c_str());

  std::printf("| %ld points | cadhost s | plain array s | ratio | peak MiB after the step |\n", count);
  std::printf("| --- | --- | --- | --- | --- |\n");
  for (const Row& r : rows) {
    if (r.peer > 0)
      std::printf("| %s | %.3f | %.3f | %.1f | %.0f |\n", r.step, r.ours, r.peer, r.ours / r.peer, r.peak);
    else
      std::printf("| %s | %.3f | | | %.0f |\n", r.step, r.ours, r.peak);
  }
  return ok ? 0 : 1;
}
