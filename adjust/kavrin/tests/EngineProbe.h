#pragma once
// Runs the engine on a directory and records what every pass leaves: the
// figures of its solution, the calibration, and after an update the photo
// records (a photo not in the cache as it will be when it is loaded next)
// and the point records of the point working file.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adjust/common/KavrinOrRecord.h"
#include "adjust/kavrin/Kavrin.h"
#include "adjust/kavrin/KeyList.h"
#include "adjust/kavrin/ObservationInput.h"
#include "adjust/kavrin/RunContext.h"
#include "adjust/kavrin/ScratchFiles.h"
#include "adjust/kavrin/Update.h"

namespace kavrin_test {

struct EnginePass {
  std::int32_t pass = 0;  // passes done after this one
  bool final = false;
  double sigma0 = 0.0, ml = 0.0, vv = 0.0;
  std::int32_t f = 0, imageCount = 0, controlCount = 0, calibCount = 0, pointUnknowns = 0;
  double c = 0.0, xh = 0.0, yh = 0.0, k1 = 0.0, k2 = 0.0;
  std::int32_t calibConverged = 1;
  bool updated = false;
  std::int32_t photosConverged = 1, pointsConverged = 1;
  std::vector<KavrinOrRecord> photos;       // records 1 … NBLD
  std::vector<kavrin::PointRecord> points;  // in file order
};

struct EngineResult {
  int code = -1;
  std::vector<EnginePass> passes;
  std::vector<std::int32_t> adjOpenPasses;  // pass counter when the result file was opened
  int results = 0;                          // calls of the final pass
  std::vector<std::pair<kavrin::RunPhase, std::int32_t>> phases;
};

inline std::vector<KavrinOrRecord> EffectivePhotos(kavrin::RunContext& ctx, bool applyPending = true) {
  std::map<std::int32_t, std::int32_t> slotOf;
  std::int32_t position = 0, key = 0;
  while (std::int32_t slot = kavrin::KavrinKeyListNext(position, ctx.input.cache.queue, key)) slotOf[key] = slot;
  std::vector<KavrinOrRecord> photos;
  for (std::int32_t j = 1; j <= ctx.par.NBLD; ++j) {
    KavrinOrRecord rec;
    if (slotOf.count(j)) {
      rec = ctx.input.cache.records[static_cast<std::size_t>(slotOf[j] - 1)];
    } else {
      unsigned char bytes[kKavrinOrRecordSize];
      if (ctx.units.ReadDirect(kavrin::kUnitOru, j, bytes, sizeof bytes) != kavrin::IoResult::Ok) std::abort();
      KavrinOrDecode(bytes, rec);
      // Not updated yet: the correction it gets when it is loaded next.
      if (applyPending && std::abs(static_cast<int>(rec.updateMark)) != ctx.iter.pass) {
        kavrin::KavrinPhotoUpdate(ctx, rec, false);
      }
    }
    photos.push_back(rec);
  }
  return photos;
}

inline std::vector<kavrin::PointRecord> WorkingPoints(kavrin::RunContext& ctx) {
  const int unit = kavrin::SeqUnit(ctx.input.pointFile.inputCode);
  std::vector<kavrin::PointRecord> points;
  ctx.units.Rewind(unit);
  unsigned char bytes[kavrin::kKavrinPointRecordLength];
  while (ctx.units.ReadRecord(unit, bytes, sizeof bytes) == kavrin::IoResult::Ok) {
    kavrin::PointRecord p;
    kavrin::KavrinDecodePoint(bytes, p);
    points.push_back(p);
  }
  ctx.units.Rewind(unit);
  return points;
}

// A hook that also records the passes. `extra` runs after the recording.
inline std::function<void(kavrin::RunContext&, kavrin::RunPhase, std::int32_t)> Recorder(
    EngineResult& result, std::function<void(kavrin::RunContext&, kavrin::RunPhase, std::int32_t)> extra = {}) {
  return [&result, extra](kavrin::RunContext& ctx, kavrin::RunPhase phase, std::int32_t pass) {
    using kavrin::RunPhase;
    result.phases.emplace_back(phase, pass);
    if (phase == RunPhase::Solved) {
      EnginePass p;
      p.pass = pass;
      p.final = ctx.iter.finalPass;
      p.sigma0 = ctx.iter.sigma0;
      p.ml = ctx.iter.ml;
      p.vv = ctx.iter.vv;
      p.f = ctx.iter.redundancy;
      p.imageCount = ctx.input.imageCount;
      p.controlCount = ctx.input.controlCount;
      p.calibCount = ctx.input.calibCount;
      p.pointUnknowns = ctx.input.pointUnknownCount;
      p.c = ctx.input.calib.c;
      p.xh = ctx.input.calib.xh;
      p.yh = ctx.input.calib.yh;
      p.k1 = ctx.input.calib.k1;
      p.k2 = ctx.input.calib.k2;
      p.calibConverged = ctx.iter.calibConverged;
      result.passes.push_back(p);
    } else if (phase == RunPhase::Updated && !result.passes.empty()) {
      EnginePass& p = result.passes.back();
      p.updated = true;
      p.photosConverged = ctx.iter.photosConverged;
      p.pointsConverged = ctx.iter.pointsConverged;
      p.photos = EffectivePhotos(ctx);
      p.points = WorkingPoints(ctx);
    } else if (phase == RunPhase::AdjOpen) {
      result.adjOpenPasses.push_back(pass);
    } else if (phase == RunPhase::Results) {
      ++result.results;
    }
    if (extra) extra(ctx, phase, pass);
  };
}

inline EngineResult RunEngine(const std::string& dir, kavrin::TestOverrides overrides = {},
                              kavrin::ProgressSink* sink = nullptr, const std::atomic<bool>* cancel = nullptr) {
  EngineResult result;
  kavrin::RunOptions options;
  options.engineDirectory = dir;
  options.progress = sink;
  options.cancel = cancel;
  options.test = overrides;
  options.test.onPhase = Recorder(result, overrides.onPhase);
  result.code = kavrin::Run(options);
  return result;
}

}  // namespace kavrin_test
