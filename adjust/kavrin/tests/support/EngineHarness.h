#pragma once
// An engine run context opened on a directory of input files, set up the
// way the run driver sets it up before the passes: DIALOG, the keyword
// files, the observation arrays, the photo cache and the point working
// file. Tests drive the readers and equations through it.

#include <cstdint>
#include <string>

#include "adjust/kavrin/RunContext.h"

namespace kavrin_test {

// KVROBS, then KVRPTN and KVBEQS for a point: 1 when a point was read, 0 at
// the end, -1 after an error.
std::int32_t HarnessReadPoint(kavrin::RunContext& ctx);

class EngineHarness {
 public:
  // cacheCapacity 0 keeps the engine's own capacity.
  explicit EngineHarness(const std::string& dir, std::int32_t cacheCapacity = 0);

  kavrin::RunContext ctx;
  std::int32_t borderSize = 0;

  bool Ok() const { return ctx.resultCode == 0; }
  // Start of a pass: point state reset, look-ahead released, counters
  // cleared, the point working file opened; later passes rewind the image
  // observations.
  void StartPass();
  // End of the first pass as the run driver ends it: "KAVRIN.OR" and
  // "KAVRIN.GPS" are closed and deleted, the working copies take over.
  void EndFirstPass();
  // One whole pass of the point loop (KVROBS, KVRPTN, KVBEQS per point);
  // the callback sees every point after its equations. Returns the points.
  template <typename F>
  int PointLoop(F&& perPoint);
};

template <typename F>
int EngineHarness::PointLoop(F&& perPoint) {
  int points = 0;
  for (;;) {
    const std::int32_t got = HarnessReadPoint(ctx);
    if (got <= 0) break;
    ++points;
    perPoint();
  }
  return points;
}

}  // namespace kavrin_test
