#include "adjust/kavrin/ObservationInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

#include "adjust/common/KavrinRotation.h"
#include "adjust/kavrin/FixedField.h"
#include "adjust/kavrin/KeyList.h"
#include "adjust/kavrin/ScratchFiles.h"

namespace kavrin {

namespace {

constexpr std::int32_t kNameLength = 12;

// Columns from … to (from 1, inclusive) of a line; the columns beyond its
// end read as blanks (which every field reader ignores).
std::string_view Columns(std::string_view line, std::size_t from, std::size_t to) {
  if (line.size() < from) return {};
  return line.substr(from - 1, std::min(to, line.size()) - from + 1);
}

// Beyond this magnitude a coordinate or an observation is a damaged field:
// no block measures it, and the normal equations would lose every digit.
constexpr double kLargestValue = 1e12;

// A field that the line must hold: not blank, not cut off, a number.
bool RequiredInt(std::string_view line, std::size_t from, std::size_t to, std::int32_t& v) {
  const std::string_view field = Columns(line, from, to);
  return !KavrinBlankField(field) && KavrinParseInt(field, v);
}

// The same for a real, which must also be finite and within ±1e12. Empty
// when it is, else what is wrong with the field.
std::string RequiredReal(std::string_view line, const char* what, std::size_t from, std::size_t to, int implied,
                         double& v) {
  const std::string_view field = Columns(line, from, to);
  const std::string name = std::string(what) + " (columns " + std::to_string(from) + "-" + std::to_string(to) + ")";
  if (KavrinBlankField(field) || !KavrinParseReal(field, implied, v) || !std::isfinite(v))
    return name + " is blank or not a number";
  if (std::fabs(v) > kLargestValue) return name + " lies beyond 1e12";
  return {};
}

// A value of a record of "KAVRIN.OR" that no block holds.
bool OutOfRange(double v) { return !std::isfinite(v) || std::fabs(v) > kLargestValue; }

// What is wrong with a record of "KAVRIN.OR" as the input writer wrote it;
// empty when nothing is.
std::string DamagedRecord(const KavrinOrRecord& rec) {
  if (rec.kind == kKavrinOrPhoto) {
    if (OutOfRange(rec.x0[0]) || OutOfRange(rec.x0[1]) || OutOfRange(rec.x0[2]))
      return "the projection centre is not finite or lies beyond 1e12";
    if (OutOfRange(rec.c) || OutOfRange(rec.r0)) return "the camera values are not finite or lie beyond 1e12";
    for (double v : rec.m)
      if (OutOfRange(v)) return "the rotation matrix is not finite";
  } else if (OutOfRange(rec.observed) || OutOfRange(rec.sigma)) {
    return "the distance or its standard deviation is not finite or lies beyond 1e12";
  }
  return {};
}

// The name in columns 1 to 12, blank-padded.
std::string Name(std::string_view line) {
  std::string name(Columns(line, 1, kNameLength));
  name.resize(kNameLength, ' ');
  return name;
}

// A line of "KAVRIN.IMS": name, record number, x, y. Empty when the line is
// whole, else the field that is blank, cut off, not a number or too large.
std::string ParseImsLine(std::string_view line, std::int32_t& record, double& x, double& y) {
  if (KavrinBlankField(Columns(line, 1, kNameLength))) return "the name (columns 1-12) is blank";
  if (!RequiredInt(line, 13, 17, record)) return "the record number (columns 13-17) is blank or not a number";
  std::string damage = RequiredReal(line, "x", 18, 27, 4, x);
  if (damage.empty()) damage = RequiredReal(line, "y", 28, 37, 4, y);
  return damage;
}

// A line of "KAVRIN.GPS": name, control code, X, Y, Z (not yet reduced).
std::string ParseGpsLine(std::string_view line, std::int32_t& control, double xyz[3]) {
  if (KavrinBlankField(Columns(line, 1, kNameLength))) return "the name (columns 1-12) is blank";
  if (!RequiredInt(line, 13, 17, control)) return "the control code (columns 13-17) is blank or not a number";
  std::string damage = RequiredReal(line, "X", 18, 32, 3, xyz[0]);
  if (damage.empty()) damage = RequiredReal(line, "Y", 33, 47, 3, xyz[1]);
  if (damage.empty()) damage = RequiredReal(line, "Z", 48, 62, 3, xyz[2]);
  return damage;
}

// A control point of "KAVRIN.GPS" that no line of "KAVRIN.IMS" observes.
void NoteUnobserved(RunContext& ctx, const std::string& name, std::int32_t control) {
  if ((control & ~kKavrinBorderFlag) == 0) return;
  ObservationState& st = ctx.input;
  ++st.unobservedControl;
  if (st.unobservedControlNames.size() < kKavrinUnobservedNames) st.unobservedControlNames.push_back(name);
}

// Allocation that reports failure as a code instead of throwing.
template <typename Vector>
bool Allocate(RunContext& ctx, Vector& v, std::size_t count, std::int32_t code) {
  try {
    v.assign(count, typename Vector::value_type{});
    return true;
  } catch (const std::bad_alloc&) {
    ERREXIT(ctx, code);
    return false;
  } catch (const std::length_error&) {
    ERREXIT(ctx, code);
    return false;
  }
}

bool WriteOru(RunContext& ctx, std::int32_t record, const KavrinOrRecord& rec) {
  unsigned char bytes[kKavrinOrRecordSize];
  KavrinOrEncode(rec, bytes);
  if (!ctx.units.WriteDirect(kUnitOru, record, bytes, sizeof bytes)) {
    ERREXIT(ctx, 114);
    return false;
  }
  return true;
}

// The border index of a border point i, so that its three border columns
// follow it; 0 when they would not fit into the border.
std::int32_t BorderColumnsFit(const RunContext& ctx, std::int32_t i) {
  return ctx.par.firstPointColumn + 3 * i - 4 + 3 <= ctx.par.borderSize;
}

// Finds or enters the current point in the list of border points; 0 after
// code 20.
std::int32_t EnterBorderPoint(RunContext& ctx, const std::string& name) {
  ObservationState& st = ctx.input;
  const std::int32_t i = KavrinNameIndex(name, st.borderNames, st.borderCount, kKavrinMaxBorderPoints);
  if (i == 0 || !BorderColumnsFit(ctx, i)) {
    ERREXIT(ctx, 20);
    return 0;
  }
  if (st.border[i - 1].name.empty()) st.border[i - 1].name = name;
  return i;
}

}  // namespace

void KavrinInputError(RunContext& ctx, std::int32_t code, int unit, const char* file, const std::string& what) {
  ctx.inputErrorText = std::string(file) + " line " + std::to_string(ctx.units.LinesRead(unit)) + ": " + what;
  ERREXIT(ctx, code);
}

bool KavrinIsCalibrated(const char* name) { return std::strncmp(name, "Cal", 3) == 0; }

void KavrinMeasureGroups(RunContext& ctx) {
  std::string& line = ctx.input.lineBuffer;
  std::string previous;
  std::int32_t run = 0, largest = 0;
  bool geodetic = false;
  while (ctx.units.ReadLine(kUnitIms, line) == IoResult::Ok) {
    // Points are runs of one name; in the geodetic section, runs of one
    // record number.
    std::string key = Name(line);
    if (!geodetic && key == kKavrinGeodeticMarker) {
      geodetic = true;
      previous.clear();
      continue;
    }
    if (geodetic) key = std::string(Columns(line, 13, 17));
    run = !previous.empty() && key == previous ? run + 1 : 1;
    previous = std::move(key);
    largest = std::max(largest, run);
  }
  ctx.units.Rewind(kUnitIms);
  ctx.input.largestGroup = largest;
}

std::int32_t KavrinObservationSlots(const RunContext& ctx) {
  std::int32_t slots = std::max(ctx.par.NOPP, 1);
  if (ctx.input.largestGroup >= 0) slots = std::min(slots, ctx.input.largestGroup + 1);
  return slots;
}

void KavrinObservationArrays(RunContext& ctx) {
  ObservationState& st = ctx.input;
  const std::size_t slots = static_cast<std::size_t>(KavrinObservationSlots(ctx));
  if (!Allocate(ctx, st.slots, slots, 108)) return;
  Allocate(ctx, st.errorEquations, 2 * slots * kKavrinErrorColumns, 110);
}

void KavrinCacheInit(RunContext& ctx) {
  PhotoCache& cache = ctx.input.cache;
  std::int32_t capacity = std::max(ctx.input.orRecords, KavrinObservationSlots(ctx));
  if (ctx.options.test.cacheCapacity > 0) capacity = ctx.options.test.cacheCapacity;
  cache.capacity = capacity;
  if (!Allocate(ctx, cache.queue, 3 * (static_cast<std::size_t>(capacity) + 1), 112)) return;
  KavrinKeyListInit(cache.queue, capacity + 1);
  if (!Allocate(ctx, cache.slotOf, static_cast<std::size_t>(ctx.input.orRecords) + 1, 112)) return;
  Allocate(ctx, cache.records, static_cast<std::size_t>(capacity), 109);
}

std::int32_t KavrinCacheFind(RunContext& ctx, std::int32_t record) {
  PhotoCache& cache = ctx.input.cache;
  if (cache.queue.empty()) return 0;
  const bool indexed = record >= 1 && static_cast<std::size_t>(record) < cache.slotOf.size();
  const std::int32_t slot = indexed ? cache.slotOf[static_cast<std::size_t>(record)] : 0;
  KavrinKeyListStamp(slot, cache.queue);
  return slot;
}

void KavrinCacheRemove(RunContext& ctx, std::int32_t record) {
  PhotoCache& cache = ctx.input.cache;
  if (cache.queue.empty()) return;
  KavrinKeyListRemove(record, cache.queue);
  if (record >= 1 && static_cast<std::size_t>(record) < cache.slotOf.size())
    cache.slotOf[static_cast<std::size_t>(record)] = 0;
}

std::int32_t KavrinNameIndex(const std::string& name, std::vector<std::string>& names, std::int32_t& count,
                             std::int32_t limit) {
  for (std::int32_t i = 0; i < count; ++i)
    if (names[i] == name) return i + 1;
  if (count >= limit) return 0;
  names.resize(static_cast<std::size_t>(count) + 2);
  names[count] = name;
  ++count;
  names[count] = kKavrinNoPoint;
  return count;
}

std::int32_t KavrinFindBorderPoint(const RunContext& ctx, const std::string& name) {
  const ObservationState& st = ctx.input;
  for (std::int32_t i = 0; i < st.borderCount; ++i)
    if (st.borderNames[i] == name) return i + 1;
  return 0;
}

std::int32_t KavrinPointCode(const RunContext& ctx, std::int32_t controlCode) {
  const std::int32_t flag = controlCode & kKavrinBorderFlag;
  const std::int32_t index = KavrinFindInVector(controlCode - flag, ctx.par.groupCode);
  return index + flag;
}

void KavrinEncodePoint(const PointRecord& p, unsigned char out[kKavrinPointRecordLength]) {
  std::memset(out, ' ', kNameLength);
  std::memcpy(out, p.name.data(), std::min<std::size_t>(p.name.size(), kNameLength));
  std::memcpy(out + 12, &p.code, 4);
  std::memcpy(out + 16, &p.zero, 4);
  std::memcpy(out + 20, &p.extra, 4);
  std::memcpy(out + 24, p.xyz, 24);
}

void KavrinDecodePoint(const unsigned char in[kKavrinPointRecordLength], PointRecord& p) {
  p.name.assign(reinterpret_cast<const char*>(in), kNameLength);
  std::memcpy(&p.code, in + 12, 4);
  std::memcpy(&p.zero, in + 16, 4);
  std::memcpy(&p.extra, in + 20, 4);
  std::memcpy(p.xyz, in + 24, 24);
}

std::int32_t KVROBS(RunContext& ctx) {
  ObservationState& st = ctx.input;
  const std::int32_t limit = static_cast<std::int32_t>(st.slots.size());
  std::int32_t n = 0;
  st.observationCount = 0;
  st.borderPosition = 0;
  st.plainPoint = 1;
  st.photoCount = 0;
  for (;;) {
    ++n;
    if (n > limit) {
      ERREXIT(ctx, 14);
      return 0;
    }
    ObservationSlot& slot = st.slots[n - 1];
    if (st.lookaheadHeld) {
      // The marker line stays held: the point section is over, and the
      // geodetic reader starts from it.
      if (st.lookaheadKind == kKavrinMarkerKind) {
        st.currentName = st.lookaheadName;
        st.currentKind = st.lookaheadKind;
        return 0;
      }
      slot = st.lookahead;
      st.lookaheadHeld = false;
      st.currentName = st.lookaheadName;
      st.currentKind = st.lookaheadKind;
    } else {
      std::string& line = st.lineBuffer;
      const IoResult r = ctx.units.ReadLine(kUnitIms, line);
      std::int32_t record = 0;
      double x = 0.0, y = 0.0;
      if (r == IoResult::Ok) {
        // A damaged line (a file cut in the middle of a line) would read
        // as zeros, or as a shorter number, and end the run with a wrong
        // result.
        const std::string damage =
            ctx.units.LineEnded(kUnitIms) ? ParseImsLine(line, record, x, y) : std::string(kKavrinCutLine);
        if (!damage.empty()) {
          KavrinInputError(ctx, 115, kUnitIms, "KAVRIN.IMS", damage);
          return 0;
        }
        st.currentName = Name(line);
        st.currentKind = st.currentName == kKavrinGeodeticMarker ? kKavrinMarkerKind : 1;
      } else {
        // The end of the file, or a file that cannot be read, ends the section.
        st.currentName = kKavrinNoPoint;
        st.currentKind = 1;
      }
      slot.x = x;
      slot.y = y;
      slot.weight = 1.0f;
      slot.record = record;
      slot.name.clear();
      if (n > 1 && st.currentName != st.previousName) {
        st.lookahead = slot;
        st.lookaheadName = st.currentName;
        st.lookaheadKind = st.currentKind;
        st.lookaheadHeld = true;
        --n;
        st.observationCount = n;
        st.currentName = st.previousName;
        st.currentKind = st.previousKind;
        return st.currentName != kKavrinNoPoint && st.currentKind < kKavrinMarkerKind ? 1 : 0;
      }
    }
    if (st.currentName == kKavrinNoPoint) {
      st.observationCount = n - 1;
      return 0;
    }
    slot.name = KVROG(ctx, slot.record);
    if (Failed(ctx)) return 0;
    st.observationCount = n;
    st.previousName = st.currentName;
    st.previousKind = st.currentKind;
  }
}

std::string KVROG(RunContext& ctx, std::int32_t record) {
  ObservationState& st = ctx.input;
  PhotoCache& cache = st.cache;
  const bool firstPass = ctx.observationFileUnit != kUnitOru;
  if (cache.queue.empty() || record < 1 || record > st.orRecords) {
    ERREXIT(ctx, 16);
    return {};
  }
  std::int32_t slot = KavrinCacheFind(ctx, record);
  if (slot == 0) {
    slot = KavrinKeyListTouch(record, cache.queue);
    if (slot == 0) {
      // Cache full: the least recently used record leaves; a changed one is
      // written to the working copy first.
      std::int32_t evictedKey = 0;
      const std::int32_t evicted = KavrinKeyListEvictOldest(cache.queue, evictedKey);
      if (evicted > 0) {
        if (evictedKey >= 1 && static_cast<std::size_t>(evictedKey) < cache.slotOf.size())
          cache.slotOf[static_cast<std::size_t>(evictedKey)] = 0;
        KavrinOrRecord& old = cache.records[evicted - 1];
        if (old.updateMark <= 0) {
          old.updateMark = static_cast<std::int16_t>(st.pass);
          if (!WriteOru(ctx, evictedKey, old)) return {};
        }
      }
      slot = KavrinKeyListTouch(record, cache.queue);
      if (slot <= 0) {
        ERREXIT(ctx, 16);
        return {};
      }
    }
    cache.slotOf[static_cast<std::size_t>(record)] = slot;
    unsigned char bytes[kKavrinOrRecordSize];
    if (ctx.units.ReadDirect(ctx.observationFileUnit, record, bytes, sizeof bytes) != IoResult::Ok) {
      KavrinCacheRemove(ctx, record);
      ERREXIT(ctx, 16);
      return {};
    }
    KavrinOrRecord& rec = cache.records[slot - 1];
    KavrinOrDecode(bytes, rec);
    if (firstPass) {
      const std::string damage = DamagedRecord(rec);
      if (!damage.empty()) {
        KavrinCacheRemove(ctx, record);
        ctx.inputErrorText = "KAVRIN.OR record " + std::to_string(record) + ": " + damage;
        ERREXIT(ctx, kKavrinDamagedOr);
        return {};
      }
    }
    if (rec.kind == kKavrinOrPhoto) {
      if (firstPass) {
        rec.x0[0] -= ctx.par.MSSX;
        rec.x0[1] -= ctx.par.MSSY;
        rec.x0[2] -= ctx.par.MSSZ;
        KavrinAnglesFromMatrix(rec.m, rec.angles[0], rec.angles[1], rec.angles[2]);
        KavrinDerivatives(rec.m, 3, rec.angles[0], rec.angles[1], rec.angles[2], rec.d, 3);
        if (!WriteOru(ctx, record, rec)) return {};
        if (KavrinIsCalibrated(rec.name)) st.calib.c = rec.c;
      }
      if (st.photoCorrectionsPending && st.photoUpdate) {
        st.photoUpdate(ctx, rec);
        if (Failed(ctx)) return {};
      }
    }
  }
  KVPADR(ctx, slot);
  if (Failed(ctx)) return {};
  const KavrinOrRecord& rec = cache.records[slot - 1];
  if (rec.kind == kKavrinOrPhoto) ++st.photoCount;
  return std::string(rec.name, kNameLength);
}

void KavrinRestartObservations(RunContext& ctx) {
  REWIND(ctx, kUnitIms);
  ctx.input.lookaheadHeld = false;
  ctx.input.currentName = kKavrinNoPoint;
  ctx.input.previousName = kKavrinNoPoint;
}

void KVPADR(RunContext& ctx, std::int32_t slot) {
  ObservationState& st = ctx.input;
  if (st.pointCode & kKavrinBorderFlag) {
    st.plainPoint = 0;
    st.pointCode -= kKavrinBorderFlag;
    const std::int32_t i = EnterBorderPoint(ctx, st.currentName);
    if (i == 0) return;
    st.borderPosition = 3 * i - 2;
  }
  if (st.cache.records[slot - 1].kind == kKavrinOrPhoto) return;
  st.plainPoint = 0;
  const std::int32_t i = EnterBorderPoint(ctx, st.currentName);
  if (i == 0) return;
  st.borderPosition = 3 * i - 2 + ctx.par.firstPointColumn - 2;
}

namespace {

// The next line of "KAVRIN.GPS" that holds something, reduced by the mass
// centre. False at the end of the file, or with code 116 for a damaged line.
bool ReadPointLine(RunContext& ctx, PointRecord& p, std::int32_t& control) {
  std::string& line = ctx.input.lineBuffer;
  for (;;) {
    if (ctx.units.ReadLine(ctx.pointFileUnit, line) != IoResult::Ok) return false;
    if (!KavrinBlankField(line)) break;  // an empty line holds no point
  }
  const std::string damage =
      ctx.units.LineEnded(ctx.pointFileUnit) ? ParseGpsLine(line, control, p.xyz) : std::string(kKavrinCutLine);
  if (!damage.empty()) {
    KavrinInputError(ctx, 116, ctx.pointFileUnit, "KAVRIN.GPS", damage);
    return false;
  }
  p.xyz[0] -= ctx.par.MSSX;
  p.xyz[1] -= ctx.par.MSSY;
  p.xyz[2] -= ctx.par.MSSZ;
  p.name = Name(line);
  return true;
}

}  // namespace

void KavrinReadRemainingPoints(RunContext& ctx) {
  if (ctx.pointFileUnit == 0) return;
  PointRecord p;
  std::int32_t control = 0;
  while (ReadPointLine(ctx, p, control)) NoteUnobserved(ctx, p.name, control);
}

void KVRPTN(RunContext& ctx) {
  ObservationState& st = ctx.input;
  if (ctx.pointFileUnit != 0) {
    PointRecord p;
    std::int32_t control = 0;
    for (;;) {
      if (!ReadPointLine(ctx, p, control)) {
        if (!Failed(ctx)) ERREXIT(ctx, 22);
        return;
      }
      if (p.name == st.currentName) break;
      NoteUnobserved(ctx, p.name, control);
    }
    p.code = KavrinPointCode(ctx, control);
    st.pointCode = p.code;
    st.point = p;
    unsigned char bytes[kKavrinPointRecordLength];
    KavrinEncodePoint(p, bytes);
    SEQWRI(ctx, st.pointFile, bytes);
    if (Failed(ctx)) return;
    if (p.code & kKavrinBorderFlag) {
      st.plainPoint = 0;
      st.pointCode -= kKavrinBorderFlag;
    } else if (st.plainPoint == 1) {
      return;
    }
    const std::int32_t i = EnterBorderPoint(ctx, p.name);
    if (i == 0) return;
    BorderPoint& b = st.border[i - 1];
    b.name = p.name;
    b.code = p.code;
    b.zero = 0;
    b.position = ctx.par.firstPointColumn + 3 * i - 4;
    std::copy(p.xyz, p.xyz + 3, b.xyz);
    st.borderPosition = b.position;
    return;
  }

  unsigned char bytes[kKavrinPointRecordLength];
  const std::int32_t end = SEQREA(ctx, st.pointFile, bytes);
  if (Failed(ctx)) return;
  if (end == 1) {
    ERREXIT(ctx, 24);
    return;
  }
  KavrinDecodePoint(bytes, st.point);
  st.pointCode = st.point.code;
  if (st.pointCode & kKavrinBorderFlag) {
    st.plainPoint = 0;
    st.pointCode -= kKavrinBorderFlag;
  } else if (st.plainPoint == 1) {
    if (st.point.name != st.currentName) ERREXIT(ctx, 25);
    return;
  }
  // A border point: its values are those of the list (corrected by the
  // update phase). A point missing from the list cannot be placed.
  const std::int32_t i = KavrinFindBorderPoint(ctx, st.currentName);
  if (i == 0) {
    ERREXIT(ctx, 21);
    return;
  }
  const BorderPoint& b = st.border[i - 1];
  st.point.name = b.name;
  st.point.code = b.code;
  std::copy(b.xyz, b.xyz + 3, st.point.xyz);
  st.pointCode = b.code & ~kKavrinBorderFlag;
  st.borderPosition = b.position;
}

}  // namespace kavrin
