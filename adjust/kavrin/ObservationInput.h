#pragma once
// The observation readers of a pass: the image observations of the next
// point from "KAVRIN.IMS" (KVROBS), photo and distance records through the
// photo cache (KVROG), the point's record from "KAVRIN.GPS" or the point
// working file (KVRPTN), and the list of border points (KVPADR). Failures go
// through ERREXIT; callers test Failed(ctx).

#include <cstdint>
#include <string>
#include <vector>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Measures the largest group of lines of "KAVRIN.IMS" (one point's
// observations, one distance's ends) and rewinds the file. The sizes of the
// per-point work come from it: NOPP only bounds them, so that a NOPP far
// above what the points have (it may be as large as the file could hold)
// costs neither memory nor time.
void KavrinMeasureGroups(RunContext& ctx);
// The observation slots of a point: NOPP + 1, but no more than the largest
// group plus the look-ahead line once that is measured. A point with more
// lines than NOPP still ends the run with 14.
std::int32_t KavrinObservationSlots(const RunContext& ctx);
// Allocates the observation slots (code 108) and the error equations
// (2 · slots × 25; code 110).
void KavrinObservationArrays(RunContext& ctx);
// Allocates the photo cache, its key list and its index, empty. Capacity:
// every record of "KAVRIN.OR", at least the observation slots (the test
// override replaces it). Codes 109 (records), 112 (key list and index).
void KavrinCacheInit(RunContext& ctx);

// Reads the image observations of the next point into slots 1 … n.
// 1 when a point was read, 0 when the point section is finished. Codes 14,
// 115 (a line with a required field blank, cut off, not a number or beyond
// ±1e12, or a last line without its line end; the run's input-error text
// names the line).
std::int32_t KVROBS(RunContext& ctx);

// What the input-error text says of a last line without its line end.
inline constexpr char kKavrinCutLine[] = "the last line has no line end (the file is cut)";
// A damaged line of a line file: the code, with the file, the line last
// read on the unit and what is wrong in the run's input-error text.
void KavrinInputError(RunContext& ctx, std::int32_t code, int unit, const char* file, const std::string& what);
// A record of "KAVRIN.OR" whose projection centre, camera values, rotation
// or distance is not finite or lies beyond ±1e12.
inline constexpr std::int32_t kKavrinDamagedOr = 121;
// Brings record p into the photo cache (reading "KAVRIN.OR" in the first
// pass, "KAVRIN.ORU" afterwards) and returns its name. Codes 16, 114, 121
// (the input-error text names the record).
std::string KVROG(RunContext& ctx, std::int32_t record);
// Notes a border point for the record in cache slot s. Code 20.
void KVPADR(RunContext& ctx, std::int32_t slot);
// Delivers the current point's record. Codes 20, 21, 22, 24, 25, 116.
void KVRPTN(RunContext& ctx);

// After the first pass's last point: the lines of "KAVRIN.GPS" that no point
// asked for are read too, so that a damaged line there ends the run (116)
// and every control point without observations is noted.
void KavrinReadRemainingPoints(RunContext& ctx);

// Puts the point readers back to the first point of "KAVRIN.IMS": the file
// is rewound and the current point, the point before it and the look-ahead
// line are forgotten.
void KavrinRestartObservations(RunContext& ctx);

// The walk over the points of a pass, in file order: for each point its
// observations (KVROBS), the cancel test (85), its record (KVRPTN), then
// perPoint(). True at the end of the point section; false as soon as the
// run has failed, in the readers, the cancel test or perPoint.
template <typename PerPoint>
[[nodiscard]] bool KavrinForEachPoint(RunContext& ctx, PerPoint&& perPoint) {
  for (;;) {
    const std::int32_t more = KVROBS(ctx);
    if (Failed(ctx)) return false;
    if (more == 0) return true;
    if (KavrinCheckInterrupt(ctx)) return false;
    KVRPTN(ctx);
    if (Failed(ctx)) return false;
    perPoint();
    if (Failed(ctx)) return false;
  }
}

// Index (from 1) of the name in the list of names (count names followed by
// one end mark); an absent name is appended when fewer than `limit` names
// are there. 0 when the list is full: the list is then unchanged.
std::int32_t KavrinNameIndex(const std::string& name, std::vector<std::string>& names, std::int32_t& count,
                             std::int32_t limit);
// Index of a border point, 0 when absent.
std::int32_t KavrinFindBorderPoint(const RunContext& ctx, const std::string& name);
// Point code of a control code: weight-group index plus the border flag.
std::int32_t KavrinPointCode(const RunContext& ctx, std::int32_t controlCode);

// The cache slot of a record, 0 when it is not cached (stamps a hit).
std::int32_t KavrinCacheFind(RunContext& ctx, std::int32_t record);
// Drops a record from the cache without writing it anywhere.
void KavrinCacheRemove(RunContext& ctx, std::int32_t record);
// True when the 12-character name begins with "Cal".
bool KavrinIsCalibrated(const char* name);

// The point record in its 48 bytes of the point working file, and back.
void KavrinEncodePoint(const PointRecord& p, unsigned char out[kKavrinPointRecordLength]);
void KavrinDecodePoint(const unsigned char in[kKavrinPointRecordLength], PointRecord& p);

}  // namespace kavrin
