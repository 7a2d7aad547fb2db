/*
 * Adds the error equations of one object point after another to a banded and bordered system of
 * normal equations. Kavrin21 takes a point through the steps: KVBSCH builds its 3-row block in
 * ctx.iter.schreiber, KavrinBandAccumulate spreads that over the band and border blocks,
 * KavrinBorderReduce subtracts it from the border matrix, and KavrinWriteSchreiber saves it in the
 * record order that KVRSCH expects. Two slots in ctx.iter.slots cache the blocks, and additions
 * live there until a slot is written out. KavrinBandStartPass therefore has to run before the
 * first point and KavrinBandWriteBack after the last.
 */
#include "adjust/kavrin/BandAssembly.h"

#include <algorithm>
#include <cstring>

#include "adjust/kavrin/BandScratch.h"
#include "adjust/kavrin/MessageChannel.h"
#include "adjust/kavrin/ObservationEquations.h"
#include "adjust/kavrin/ScratchFiles.h"

namespace kavrin {

namespace {

// Element (r, c), from 1, of a matrix stored column by column.
inline double A(const KavrinPointView& v, std::int32_t r, std::int32_t c) {
  return v.a[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(v.lda) + static_cast<std::size_t>(r - 1)];
}
inline double& At(double* m, std::int32_t ld, std::int32_t r, std::int32_t c) {
  return m[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(r - 1)];
}
// Σ over the two rows of observation k of A(r, c1) · A(r, c2).
inline double Rows(const KavrinPointView& v, std::int32_t k, std::int32_t c1, std::int32_t c2) {
  return A(v, 2 * k - 1, c1) * A(v, 2 * k - 1, c2) + A(v, 2 * k, c1) * A(v, 2 * k, c2);
}
// Σ over the three rows of the Schreiber block of S(p, c1) · S(p, c2).
inline double Cols(double* s, std::int32_t c1, std::int32_t c2) {
  return SchreiberAt(s, 1, c1) * SchreiberAt(s, 1, c2) + SchreiberAt(s, 2, c1) * SchreiberAt(s, 2, c2) +
         SchreiberAt(s, 3, c1) * SchreiberAt(s, 3, c2);
}

// Index 1 is the right-hand side. The callers keep i ≤ j, so just the upper triangle is filled.
double& Border(RunContext& ctx, std::int32_t i, std::int32_t j) {
  return At(ctx.iter.border.data(), ctx.iter.nr, i, j);
}

std::int32_t BandCount(const RunContext& ctx) { return ctx.iter.layout.nb * ctx.iter.band; }
std::int32_t BorderCount(const RunContext& ctx) { return ctx.iter.layout.nb * ctx.iter.nr; }

// Record number 0 marks an empty half, which is skipped. Nothing notes whether a slot was changed,
// so a loaded slot is written even when its block still equals the file.
void WriteSlot(RunContext& ctx, int slot) {
  IterationState& it = ctx.iter;
  if (it.slots.bandRecord[slot] > 0) {
    RNDWRI(ctx, it.bandFile, it.slots.bandRecord[slot], it.slots.band[slot], BandCount(ctx));
    if (Failed(ctx)) return;
  }
  if (it.slots.borderRecord[slot] > 0) {
    RNDWRI(ctx, it.borderFile, it.slots.borderRecord[slot], it.slots.border[slot], BorderCount(ctx));
  }
}

void ReadSlot(RunContext& ctx, int slot, std::int32_t block) {
  IterationState& it = ctx.iter;
  // The numbers are cleared before the transfer and set after both reads, so a failed read leaves
  // an empty slot that WriteSlot will not put over a good block.
  it.slots.bandRecord[slot] = it.slots.borderRecord[slot] = 0;
  RNDREA(ctx, it.bandFile, block, it.slots.band[slot], BandCount(ctx));
  if (Failed(ctx)) return;
  RNDREA(ctx, it.borderFile, block, it.slots.border[slot], BorderCount(ctx));
  if (Failed(ctx)) return;
  it.slots.bandRecord[slot] = it.slots.borderRecord[slot] = block;
}

bool Holds(const RunContext& ctx, int slot, std::int32_t block) {
  return ctx.iter.slots.bandRecord[slot] == block && ctx.iter.slots.borderRecord[slot] == block;
}

// The displaced primary block moves to slot 1 together with its unsaved additions and record
// numbers, so the exchange needs no file transfer.
void SwapSlots(KavrinBandSlots& s) {
  std::swap(s.band[0], s.band[1]);
  std::swap(s.border[0], s.border[1]);
  std::swap(s.bandRecord[0], s.bandRecord[1]);
  std::swap(s.borderRecord[0], s.borderRecord[1]);
}

// The calibration border indices of observation k (first and last), or an
// empty range.
void CalibrationRange(const RunContext& ctx, std::int32_t camera, std::int32_t& first, std::int32_t& last) {
  const std::int32_t ncal = ctx.par.ncal;
  // Index 1 is taken by the right-hand side, hence the + 2. With ncal = 3, camera 1 gets indices 2
  // to 4 and camera 2 gets 5 to 7; with ncal = 0, last is first − 1 and the callers' loops do not
  // run.
  first = (camera - 1) * ncal + 2;
  last = first + ncal - 1;
}

bool WriteRecord(RunContext& ctx, const std::vector<unsigned char>& bytes) {
  if (!ctx.units.WriteRecord(kUnitSchreiber, bytes.data(), bytes.size())) {
    ERREXIT(ctx, 114);
    return false;
  }
  return true;
}

void Put(std::vector<unsigned char>& out, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  out.insert(out.end(), p, p + bytes);
}

// Appends columns first … first + count − 1 of the Schreiber block.
void PutColumns(std::vector<unsigned char>& out, double* s, std::int32_t first, std::int32_t count) {
  // The three rows of a column lie next to each other, so count columns are one run of 3 · count
  // doubles.
  Put(out, &SchreiberAt(s, 1, first), sizeof(double) * 3 * static_cast<std::size_t>(count));
}

}  // namespace

// With 10 photos per block, photo 10 is in block 1 and starts at row 55, while photo 11 is in
// block 2 and starts at row 1.
std::int32_t KavrinPhotoBlock(const RunContext& ctx, std::int32_t photo) {
  return (photo - 1) / ctx.iter.layout.photosPerBlock + 1;
}

std::int32_t KavrinPhotoRow(const RunContext& ctx, std::int32_t photo) {
  return 6 * ((photo - 1) % ctx.iter.layout.photosPerBlock) + 1;
}

void KavrinBandStartPass(RunContext& ctx) {
  IterationState& it = ctx.iter;
  const std::size_t bandCount = static_cast<std::size_t>(BandCount(ctx));
  const std::size_t borderCount = static_cast<std::size_t>(BorderCount(ctx));
  for (int slot = 0; slot < 2; ++slot) {
    std::fill(it.slots.band[slot], it.slots.band[slot] + bandCount, 0.0);
    std::fill(it.slots.border[slot], it.slots.border[slot] + borderCount, 0.0);
    it.slots.bandRecord[slot] = it.slots.borderRecord[slot] = 0;
  }
  // Slot 0 has just been zeroed and serves as the source for all blocks, so sums of an earlier
  // pass do not carry over.
  for (std::int32_t b = 1; b <= it.layout.blocks; ++b) {
    RNDWRI(ctx, it.bandFile, b, it.slots.band[0], BandCount(ctx));
    if (Failed(ctx)) return;
    RNDWRI(ctx, it.borderFile, b, it.slots.border[0], BorderCount(ctx));
    if (Failed(ctx)) return;
  }
  // Both slots are still zero, as the blocks on file are now, so they can be labelled without a
  // read.
  it.slots.bandRecord[0] = it.slots.borderRecord[0] = 1;
  it.slots.bandRecord[1] = it.slots.borderRecord[1] = 2;
}

void KavrinBandPrimary(RunContext& ctx, std::int32_t block) {
  KavrinBandSlots& s = ctx.iter.slots;
  if (Holds(ctx, 0, block)) return;
  if (Holds(ctx, 1, block)) {
    SwapSlots(s);  // taken over from the secondary slot
    return;
  }
  // The old primary block may hold sums that exist in memory alone, so it goes to file before the
  // read overwrites it.
  WriteSlot(ctx, 0);
  if (Failed(ctx)) return;
  ReadSlot(ctx, 0, block);
}

// Slot 0 is left alone here, so the primary block stays resident however often the secondary one
// is replaced.
std::int32_t KavrinBandResident(RunContext& ctx, std::int32_t block) {
  if (Holds(ctx, 0, block)) return 0;
  if (Holds(ctx, 1, block)) return 1;
  WriteSlot(ctx, 1);
  if (Failed(ctx)) return -1;
  ReadSlot(ctx, 1, block);
  return Failed(ctx) ? -1 : 1;
}

void KavrinBandWriteBack(RunContext& ctx) {
  WriteSlot(ctx, 0);
  if (Failed(ctx)) return;
  WriteSlot(ctx, 1);
}

// Row r of the band keeps its diagonal in column 1 and the element d columns to the right in
// column d + 1. For dist = 12, i = 2, m = 5 the element lies 12 + 5 − 2 = 15 columns right of the
// diagonal and goes to band column 16. The range check precedes the loops, so a rejected block
// leaves the band unchanged.
void KavrinAddBandBlock(RunContext& ctx, double* band, std::int32_t row0, const double b[36], std::int32_t dist) {
  const std::int32_t bw = ctx.iter.band;
  const std::int32_t nb = ctx.iter.layout.nb;
  // The farthest element of the block lies dist + 6 columns from the diagonal.
  if (dist < 0 || dist + 6 > bw || row0 < 1 || row0 + 5 > nb) {
    ERREXIT(ctx, 113);
    return;
  }
  for (std::int32_t i = 1; i <= 6; ++i) {
    // For dist 0 an m below i would give a band column of 0 or less, so the loop starts at the
    // diagonal.
    for (std::int32_t m = dist == 0 ? i : 1; m <= 6; ++m) {
      At(band, nb, row0 + i - 1, dist + m - i + 1) += b[(m - 1) * 6 + (i - 1)];
    }
  }
}

// The block holds photo columns 1 to 6n, the right-hand side in column c, the point's normal block
// in c + 1 to c + 3 and border index n in c + n + 2. In the error equations, columns 1 to 6 belong
// to the photo, 7 is the right-hand side, 8 to 10 the point and 11 onwards the calibration. Most
// terms are added with +=, so the caller must clear the block and load the control weights first.
void KVBSCH(RunContext& ctx, const KavrinPointView& v, bool& singular) {
  IterationState& it = ctx.iter;
  double* s = it.schreiber.data();
  const std::int32_t c = it.rhsColumn;
  const std::int32_t nr = it.nr;
  singular = false;
  if (v.n > it.schreiberSlots) {
    ERREXIT(ctx, 14);
    return;
  }
  for (std::int32_t k = 1; k <= v.n; ++k) {
    const std::int32_t camera = v.camera[k - 1];
    // This range is empty, so an observation without a calibrated camera skips the calibration
    // loop. One that is not a photo still adds to the right-hand side and the normal block here,
    // although KavrinBandAccumulate passes over it.
    std::int32_t first = 0, last = -1;
    if (camera > 0) {
      CalibrationRange(ctx, camera, first, last);
      if (last > ctx.par.lastCalibrationColumn) {  // a camera the parameter file does not know
        ERREXIT(ctx, 26);
        return;
      }
    }
    for (std::int32_t p = 1; p <= 3; ++p) {
      for (std::int32_t j = 1; j <= 6; ++j) SchreiberAt(s, p, 6 * (k - 1) + j) = Rows(v, k, 7 + p, j);
      SchreiberAt(s, p, c) += Rows(v, k, 7, 7 + p);
      for (std::int32_t n = first; n <= last; ++n) {
        // Observations taken with the same camera share these columns, so the terms are summed,
        // unlike the photo columns, which belong to one observation and are assigned.
        SchreiberAt(s, p, SchreiberBorderColumn(ctx, n)) += Rows(v, k, 7 + p, 10 + (n - first + 1));
      }
    }
  }
  // The normal block, on top of the control weights already there.
  for (std::int32_t p = 1; p <= 3; ++p) {
    for (std::int32_t q = p; q <= 3; ++q) {
      double sum = SchreiberAt(s, p, c + q);
      for (std::int32_t r = 1; r <= 2 * v.n; ++r) sum += A(v, r, 7 + p) * A(v, r, 7 + q);
      SchreiberAt(s, p, c + q) = sum;
      SchreiberAt(s, q, c + p) = sum;
    }
  }
  if (v.borderPoint) {
    const std::int32_t pos = v.borderPosition;
    // The three unknowns must lie behind the calibration indices and inside the border: with
    // lastCalibrationColumn = 4 and position 4 they take 5 to 7, which needs nr ≥ 7.
    if (pos < ctx.par.lastCalibrationColumn || pos + 3 > nr) {  // more border points than the file said
      ERREXIT(ctx, 20);
      return;
    }
    for (std::int32_t p = 1; p <= 3; ++p) {
      Border(ctx, 1, pos + p) += SchreiberAt(s, p, c);
      for (std::int32_t q = p; q <= 3; ++q) Border(ctx, pos + p, pos + q) += SchreiberAt(s, p, c + q);
      for (std::int32_t n = 2; n <= ctx.par.lastCalibrationColumn; ++n) {
        Border(ctx, n, pos + p) += SchreiberAt(s, p, SchreiberBorderColumn(ctx, n));
      }
    }
    // Leaving before the reduction keeps the photo columns as plain sums of products, and KVNEBL
    // relies on that when it adds them to the border rows.
    return;
  }
  KavrinRootFault fault;
  // Factor the normal block and reduce the photo columns, then the
  // right-hand side, then the border columns.
  int flag = Kvuti(&SchreiberAt(s, 1, c + 1), 3, s, 3, 3, 6 * v.n, 3, 3, fault);
  if (!fault.flag && !flag) flag = Kvuti(&SchreiberAt(s, 1, c + 1), 3, &SchreiberAt(s, 1, c), 3, 3, 1, 3, 2, fault);
  // nr counts the right-hand side as index 1, so nr − 1 border columns are left to reduce, and
  // none when nr is 1.
  if (!fault.flag && !flag && nr > 1) {
    flag = Kvuti(&SchreiberAt(s, 1, c + 1), 3, &SchreiberAt(s, 1, c + 4), 3, 3, nr - 1, 3, 2, fault);
  }
  if (fault.flag) {
    KavrinReportRootFault(ctx, fault, "Kvuti");
    // Both kinds of failure set singular, so Kavrin21 drops the point before a half-reduced block
    // can reach the band.
    singular = true;
    return;
  }
  if (flag) {
    singular = true;
    ERREXIT(ctx, 28);
  }
}

// Runs after KVBSCH and reads the Schreiber block without changing it. For an eliminated point
// those columns are already reduced, so the dot products formed by Cols are exactly the terms that
// the elimination takes away from the direct sums in Rows.
void KVNEBL(RunContext& ctx, const KavrinPointView& v, std::int32_t k) {
  IterationState& it = ctx.iter;
  double* t = it.schreiber.data();
  const std::int32_t c = it.rhsColumn;
  const std::int32_t j = v.group[k - 1];
  if (j < 1 || j > ctx.par.NBLD) {  // a photo record beyond the photos of the block
    ERREXIT(ctx, 26);
    return;
  }
  const std::int32_t slot = KavrinBandResident(ctx, KavrinPhotoBlock(ctx, j));
  if (Failed(ctx)) return;
  double* band = it.slots.band[slot];
  double* g = it.slots.border[slot];
  const std::int32_t nb = it.layout.nb;
  const std::int32_t row0 = KavrinPhotoRow(ctx, j);
  const bool eliminated = !v.borderPoint;
  const std::int32_t kc = 6 * (k - 1);
  double b[36];
  // 1. The photo's diagonal block.
  for (std::int32_t i = 1; i <= 6; ++i) {
    for (std::int32_t m = i; m <= 6; ++m) {
      double value = Rows(v, k, i, m);
      if (eliminated) value -= Cols(t, kc + i, kc + m);
      // Elements of b below the diagonal are not set; KavrinAddBandBlock does not read them for
      // dist 0.
      b[(m - 1) * 6 + (i - 1)] = value;
    }
  }
  KavrinAddBandBlock(ctx, band, row0, b, 0);
  if (Failed(ctx)) return;
  // 2. Couplings with the photos of the later observations.
  if (eliminated) {
    for (std::int32_t k2 = k + 1; k2 <= v.n; ++k2) {
      if (v.camera[k2 - 1] < 0) continue;
      const std::int32_t j2 = v.group[k2 - 1];
      const std::int32_t dist = 6 * (j2 - j);
      // The later photo must have a higher record number, since the band stores just the part
      // right of the diagonal. The next photo gives 6 − 4 = 2 and passes; the same photo gives −4
      // and an earlier one less, and both end with 106.
      if (dist - 4 < 1) {
        ERREXIT(ctx, 106);
        return;
      }
      for (std::int32_t i = 1; i <= 6; ++i) {
        // Two observations have no row in common, so there is no direct sum: the coupling comes
        // from the elimination alone.
        for (std::int32_t m = 1; m <= 6; ++m) b[(m - 1) * 6 + (i - 1)] = -Cols(t, kc + i, 6 * (k2 - 1) + m);
      }
      KavrinAddBandBlock(ctx, band, row0, b, dist);
      if (Failed(ctx)) return;
    }
  }
  // 3. The border rows of the photo.
  const std::int32_t camera = v.camera[k - 1];
  std::int32_t first = 0, last = -1;
  if (camera > 0) CalibrationRange(ctx, camera, first, last);
  for (std::int32_t i = 1; i <= 6; ++i) {
    const std::int32_t row = row0 + i - 1;
    double rhs = Rows(v, k, i, 7);
    if (eliminated) rhs -= Cols(t, kc + i, c);
    At(g, nb, row, 1) += rhs;
    for (std::int32_t n = first; n <= last; ++n) At(g, nb, row, n) += Rows(v, k, i, 10 + (n - first + 1));
    if (eliminated) {
      // This runs over the calibration columns of all cameras, because the eliminated point ties
      // this photo to the cameras of its other observations.
      for (std::int32_t n = 2; n <= ctx.par.lastCalibrationColumn; ++n) {
        At(g, nb, row, n) -= Cols(t, kc + i, SchreiberBorderColumn(ctx, n));
      }
    } else {
      // A border point remains an unknown, so its unreduced products with the photo go into its
      // own three border columns.
      for (std::int32_t p = 1; p <= 3; ++p) At(g, nb, row, v.borderPosition + p) += SchreiberAt(t, p, kc + i);
    }
  }
  // 4. The border matrix.
  Border(ctx, 1, 1) += A(v, 2 * k - 1, 7) * A(v, 2 * k - 1, 7) + A(v, 2 * k, 7) * A(v, 2 * k, 7);
  // Just the direct sums are added here. The part due to the elimination covers the whole point at
  // once and is subtracted by KavrinBorderReduce.
  for (std::int32_t n = first; n <= last; ++n) {
    Border(ctx, 1, n) += Rows(v, k, 7, 10 + (n - first + 1));
    for (std::int32_t n2 = n; n2 <= last; ++n2) {
      Border(ctx, n, n2) += Rows(v, k, 10 + (n - first + 1), 10 + (n2 - first + 1));
    }
  }
}

void KavrinBandAccumulate(RunContext& ctx, const KavrinPointView& v) {
  std::int32_t firstPhoto = 0;
  for (std::int32_t k = 1; k <= v.n && firstPhoto == 0; ++k) {
    if (v.camera[k - 1] >= 0) firstPhoto = v.group[k - 1];
  }
  if (firstPhoto == 0) return;
  if (firstPhoto < 1 || firstPhoto > ctx.par.NBLD) {
    ERREXIT(ctx, 26);
    return;
  }
  // The first photo's block goes to slot 0 and stays there for the whole point; photos that fall
  // into other blocks pass through slot 1.
  KavrinBandPrimary(ctx, KavrinPhotoBlock(ctx, firstPhoto));
  if (Failed(ctx)) return;
  for (std::int32_t k = 1; k <= v.n; ++k) {
    if (v.camera[k - 1] < 0) continue;
    KVNEBL(ctx, v, k);
    if (Failed(ctx)) return;
  }
}

// Call it once per eliminated point, after KVBSCH has reduced the columns. A border point must
// skip it, because its columns are not reduced.
void KavrinBorderReduce(RunContext& ctx) {
  double* t = ctx.iter.schreiber.data();
  const std::int32_t c = ctx.iter.rhsColumn;
  const std::int32_t lastCal = ctx.par.lastCalibrationColumn;
  Border(ctx, 1, 1) -= Cols(t, c, c);
  // The loop can end at the last calibration column: KVBSCH puts nothing into the columns of the
  // border points, so their products would be 0.
  for (std::int32_t n = 2; n <= lastCal; ++n) {
    const std::int32_t cn = SchreiberBorderColumn(ctx, n);
    Border(ctx, 1, n) -= Cols(t, c, cn);
    for (std::int32_t n2 = n; n2 <= lastCal; ++n2) Border(ctx, n, n2) -= Cols(t, cn, SchreiberBorderColumn(ctx, n2));
  }
}

// The order is one record per observation (number and 18 doubles), one for the point (name,
// right-hand side and normal block, 12 doubles), then the border columns in groups. Nothing states
// how many records follow, so the reader must know n and nr.
void KavrinWriteSchreiber(RunContext& ctx, const KavrinPointView& v) {
  double* s = ctx.iter.schreiber.data();
  const std::int32_t c = ctx.iter.rhsColumn;
  std::vector<unsigned char> record;
  for (std::int32_t k = 1; k <= v.n; ++k) {
    record.clear();
    Put(record, &v.group[k - 1], sizeof(std::int32_t));
    PutColumns(record, s, 6 * (k - 1) + 1, 6);
    if (!WriteRecord(ctx, record)) return;
  }
  record.clear();
  char name[12];
  // The name is padded with blanks or cut to 12 bytes without a terminator; KVRSCH builds it the
  // same way before comparing.
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, v.name.data(), std::min(v.name.size(), sizeof name));
  Put(record, name, sizeof name);
  PutColumns(record, s, c, 4);
  if (!WriteRecord(ctx, record)) return;
  const std::int32_t zero = 0;
  // Up to six columns go into a record. With nr = 9 the first takes indices 2 to 7 and the second
  // takes 8 and 9.
  for (std::int32_t n = 2; n <= ctx.iter.nr; n += 6) {
    record.clear();
    Put(record, &zero, sizeof zero);
    PutColumns(record, s, SchreiberBorderColumn(ctx, n), std::min(6, ctx.iter.nr - n + 1));
    if (!WriteRecord(ctx, record)) return;
  }
}

// Points must be read in the order they were written, with the same observations and the same nr.
// The columns are overwritten as they arrive, so a failure part way leaves a mixture of old and
// new values.
void KVRSCH(RunContext& ctx, const KavrinPointView& v) {
  double* s = ctx.iter.schreiber.data();
  const std::int32_t c = ctx.iter.rhsColumn;
  std::vector<unsigned char> record;
  // A record of the wrong length counts as a read error, so the copies below cannot run past its
  // end.
  auto read = [&](std::size_t bytes) {
    return ctx.units.ReadRecord(kUnitSchreiber, record) == IoResult::Ok && record.size() == bytes;
  };
  for (std::int32_t k = 1; k <= v.n; ++k) {
    if (!read(sizeof(std::int32_t) + 18 * sizeof(double))) {
      ERREXIT(ctx, 46);
      return;
    }
    std::int32_t group = 0;
    std::memcpy(&group, record.data(), sizeof group);
    if (group != v.group[k - 1]) {
      ERREXIT(ctx, 44);
      return;
    }
    std::memcpy(&SchreiberAt(s, 1, 6 * (k - 1) + 1), record.data() + sizeof group, 18 * sizeof(double));
  }
  if (!read(12 + 12 * sizeof(double))) {
    ERREXIT(ctx, 46);
    return;
  }
  char name[12];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, v.name.data(), std::min(v.name.size(), sizeof name));
  if (std::memcmp(record.data(), name, sizeof name) != 0) {
    ERREXIT(ctx, 45);
    return;
  }
  std::memcpy(&SchreiberAt(s, 1, c), record.data() + 12, 12 * sizeof(double));
  for (std::int32_t n = 2; n <= ctx.iter.nr; n += 6) {
    const std::int32_t count = std::min(6, ctx.iter.nr - n + 1);
    std::int32_t lead = -1;
    if (!read(sizeof lead + 3 * sizeof(double) * static_cast<std::size_t>(count))) {
      ERREXIT(ctx, 46);
      return;
    }
    std::memcpy(&lead, record.data(), sizeof lead);
    if (lead != 0) {
      ERREXIT(ctx, 46);
      return;
    }
    std::memcpy(&SchreiberAt(s, 1, SchreiberBorderColumn(ctx, n)), record.data() + sizeof lead,
                3 * sizeof(double) * static_cast<std::size_t>(count));
  }
}

// The view owns nothing: it points into ctx, and the next call refills the record numbers behind
// an earlier view.
KavrinPointView KavrinCurrentPoint(RunContext& ctx) {
  ObservationState& in = ctx.input;
  IterationState& it = ctx.iter;
  KavrinPointView v;
  v.n = in.observationCount;
  it.groups.resize(static_cast<std::size_t>(std::max(v.n, 1)));
  for (std::int32_t k = 1; k <= v.n; ++k)
    it.groups[static_cast<std::size_t>(k - 1)] = in.slots[static_cast<std::size_t>(k - 1)].record;
  v.a = in.errorEquations.data();
  // The leading dimension follows the number of slots, not n, so rows beyond 2n exist in the array
  // and must not be summed.
  v.lda = static_cast<std::int32_t>(2 * in.slots.size());
  v.group = it.groups.data();
  v.camera = in.cameraIndex.data();
  v.borderPoint = in.plainPoint == 0;
  v.borderPosition = in.borderPosition;
  v.name = in.currentName;
  return v;
}

void Kavrin21(RunContext& ctx) {
  KVBEQS(ctx);
  if (Failed(ctx)) return;
  std::fill(ctx.iter.schreiber.begin(), ctx.iter.schreiber.end(), 0.0);
  // The weights go straight into the normal block, after the clearing and before KVBSCH adds its
  // sums to them.
  KavrinControlWeights(ctx, &SchreiberAt(ctx.iter.schreiber.data(), 1, ctx.iter.rhsColumn + 1), 3);
  if (Failed(ctx)) return;
  // Border points and eliminated points both count three unknowns.
  ctx.input.pointUnknownCount += 3;
  const KavrinPointView v = KavrinCurrentPoint(ctx);
  bool singular = false;
  KVBSCH(ctx, v, singular);
  if (Failed(ctx) || singular) return;
  KavrinBandAccumulate(ctx, v);
  if (Failed(ctx)) return;
  if (!v.borderPoint) KavrinBorderReduce(ctx);
  KavrinWriteSchreiber(ctx, v);
}

void Kavrin22(RunContext& ctx) {
  ObservationState& in = ctx.input;
  IterationState& it = ctx.iter;
  if (in.imageCount <= 0) return;
  // All misclosures exactly 0: nothing to take a root of, and the m_l of an
  // earlier pass would stand beside a σ0 of 0.
  if (!(in.ll > 0.0)) {
    // A negative or undefined sum also gets here, and then m_l and the message fields stay as they
    // were.
    if (in.ll == 0.0) {
      it.ml = 0.0;
      KavrinSetMessageReal(ctx.message, 4, it.ml);
    }
    return;
  }
  it.observationCount = in.imageCount + in.controlCount + in.calibCount;
  it.unknownCount = 6 * ctx.par.NBLD + in.pointUnknownCount + ctx.par.ncal;
  it.redundancy = it.observationCount - it.unknownCount;
  it.ml = 0.0;
  // Without redundancy there is nothing to divide by and m_l stays 0. With ll = 0.02 and a
  // redundancy of 200 it is √0.0001 = 0.01.
  if (it.redundancy > 0) {
    it.ml = KavrinSqrt(ctx, in.ll / it.redundancy);
    KavrinMathErrorCheck(ctx, "Kavrin22", 95);
    if (Failed(ctx)) return;
  }
  KavrinSetMessageInt(ctx.message, 3, in.imageCount);
  KavrinSetMessageReal(ctx.message, 4, it.ml);
}

}  // namespace kavrin
