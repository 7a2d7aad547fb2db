/*
 * Produces the results of the adjustment from the inverted normal equations: photo, point, image
 * observation, camera and summary records. KVOPTS drives the pass, first over the cached photos
 * and then over the points in file order; for each point the corrections, cofactors, residuals and
 * redundancy numbers are formed and written. It needs the inverse left by KavrinFinalInverse in
 * the border array and the scratch records. Band and border blocks of that inverse are read
 * through two buffer slots, which PhotoBlock and PhotoBorder share. The cofactor array has the
 * column layout of the reduced point equations and holds one point at a time.
 */
#include "adjust/kavrin/FinalPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "adjust/common/KavrinRotation.h"
#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/BandKernels.h"
#include "adjust/kavrin/BandScratch.h"
#include "adjust/kavrin/BorderSolution.h"
#include "adjust/kavrin/KeyList.h"
#include "adjust/kavrin/ObservationEquations.h"
#include "adjust/kavrin/ObservationInput.h"
#include "adjust/kavrin/ScratchFiles.h"
#include "adjust/kavrin/Update.h"

namespace kavrin {

namespace {

inline double& At(double* m, std::int32_t ld, std::int32_t r, std::int32_t c) {
  return m[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(r - 1)];
}
inline double A(const KavrinPointView& v, std::int32_t r, std::int32_t c) {
  return v.a[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(v.lda) + static_cast<std::size_t>(r - 1)];
}

// Fills v with count zero elements. Lack of memory and a count beyond the vector's maximum size
// both become the given run code.
template <typename T>
bool Allocate(RunContext& ctx, std::vector<T>& v, std::size_t count, std::int32_t code) {
  try {
    v.assign(count, T{});
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {}
  ERREXIT(ctx, code);
  return false;
}

// Swapping with an empty vector gives the memory back, which clear() would not do.
template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

// Width of a band record of the inverse (row-aligned).
std::int32_t InverseWidth(const RunContext& ctx) { return ctx.iter.band + ctx.iter.layout.nb; }

std::int32_t BlockCount(const RunContext& ctx) { return KavrinBlockCount(ctx.iter.n, ctx.iter.layout.nb); }

// Both slots lie one after the other in a single buffer: with nb = 24 and a width of 60, slot 1
// starts at element 1440.
double* BandSlot(RunContext& ctx, int slot) {
  return ctx.results.bandBuffer.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(ctx.iter.layout.nb) *
                                             static_cast<std::size_t>(InverseWidth(ctx));
}
double* BorderSlot(RunContext& ctx, int slot) {
  return ctx.results.borderBuffer.data() + static_cast<std::size_t>(slot) *
                                               static_cast<std::size_t>(ctx.iter.layout.nb) *
                                               static_cast<std::size_t>(ctx.iter.nr);
}

// The slot that holds a block of the inverse; a block that neither slot
// holds replaces the one used less recently. −1 after a read failure.
int InverseSlot(RunContext& ctx, std::int32_t block) {
  // A pointer from BandSlot or BorderSlot keeps its contents only until another block is loaded,
  // so callers copy what they need before they ask for the next block.
  ResultState& rs = ctx.results;
  for (int s = 0; s < 2; ++s) {
    if (rs.slotBlock[s] == block) {
      rs.lastSlot = s;
      return s;
    }
  }
  // With two slots, the one not used last is the one to replace.
  const int s = 1 - rs.lastSlot;
  // The label is cleared before reading and set after both records have arrived; a failed transfer
  // thus cannot leave a half-filled slot that looks valid.
  rs.slotBlock[s] = 0;
  const IterationState& it = ctx.iter;
  RNDREA(ctx, it.bandFile, block, BandSlot(ctx, s), it.layout.nb * InverseWidth(ctx));
  if (Failed(ctx)) return -1;
  RNDREA(ctx, it.borderFile, block, BorderSlot(ctx, s), it.layout.nb * it.nr);
  if (Failed(ctx)) return -1;
  rs.slotBlock[s] = block;
  rs.lastSlot = s;
  return s;
}

// The 6 × 6 block of the inverse between photos j and j2 (column by column,
// rows of j). False after a read failure.
bool PhotoBlock(RunContext& ctx, std::int32_t j, std::int32_t j2, double q[36]) {
  // The records hold a block's own and later columns, so the pair is ordered first and the result
  // transposed if it was swapped.
  const bool swap = j2 < j;
  if (swap) std::swap(j, j2);
  const std::int32_t nb = ctx.iter.layout.nb;
  const int slot = InverseSlot(ctx, KavrinPhotoBlock(ctx, j));
  if (slot < 0) return false;
  double* band = BandSlot(ctx, slot);
  const std::int32_t r0 = KavrinPhotoRow(ctx, j);
  // Column of the record: the global column counted from the block's first row.
  const std::int32_t c0 = 6 * (j2 - 1) + 1 - (KavrinPhotoBlock(ctx, j) - 1) * nb;
  const std::int32_t w = InverseWidth(ctx);
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b) {
      // Only the upper triangle of a diagonal block is taken; the lower one mirrors it.
      const bool upper = j != j2 || a <= b;
      // For j = j2 an element below the diagonal is fetched from its mirror position, which makes
      // q exactly symmetric.
      const std::int32_t col = upper ? c0 + b : c0 + a;
      const std::int32_t row = upper ? r0 + a : r0 + b;
      double value = 0.0;
      // A column outside the record width is not stored and yields 0 instead of reading past the
      // row's data.
      if (col >= 1 && col <= w) value = At(band, nb, row, col);
      if (swap) {
        q[a * 6 + b] = value;  // transposed
      } else {
        q[b * 6 + a] = value;
      }
    }
  }
  return true;
}

// Row a (0 … 5) of photo j against border index n.
bool PhotoBorder(RunContext& ctx, std::int32_t j, std::int32_t n, double out[6]) {
  const std::int32_t nb = ctx.iter.layout.nb;
  const int slot = InverseSlot(ctx, KavrinPhotoBlock(ctx, j));
  if (slot < 0) return false;
  double* border = BorderSlot(ctx, slot);
  const std::int32_t r0 = KavrinPhotoRow(ctx, j);
  // n counts border columns from 1, and column 1 is the right-hand side, so cofactors start at n =
  // 2.
  for (int a = 0; a < 6; ++a) out[a] = At(border, nb, r0 + a, n);
  return true;
}

// The border array holds cofactors from KavrinFinalInverse on; before that it holds the normal
// matrix or its factor.
double Qbb(RunContext& ctx, std::int32_t n, std::int32_t n2) { return At(ctx.iter.border.data(), ctx.iter.nr, n, n2); }

// The cached record of an observation's group, or null.
KavrinOrRecord* GroupRecord(RunContext& ctx, std::int32_t group) {
  // Cache slots count from 1, with 0 for a group that is not loaded.
  const std::int32_t slot = KavrinCacheFind(ctx, group);
  if (slot == 0) return nullptr;
  return &ctx.input.cache.records[static_cast<std::size_t>(slot - 1)];
}

// The error equations of every observation of the current point at the
// photos' current values and the point's coordinates.
void RebuildEquations(RunContext& ctx, const KavrinPointView& v) {
  ObservationState& in = ctx.input;
  double* eq = in.errorEquations.data();
  const std::int32_t ld = v.lda;
  // Observation k owns rows 2k - 1 (x) and 2k (y) of the equation array.
  for (std::int32_t k = 1; k <= v.n; ++k) {
    KavrinOrRecord* rec = GroupRecord(ctx, v.group[k - 1]);
    if (rec == nullptr) {
      ERREXIT(ctx, 47);
      return;
    }
    // A group that is not a photo gets zero rows, so nothing of an earlier point remains in them.
    if (rec->kind != kKavrinOrPhoto) {
      for (std::int32_t col = 1; col <= kKavrinErrorColumns; ++col)
        At(eq, ld, 2 * k - 1, col) = At(eq, ld, 2 * k, col) = 0.0;
      continue;
    }
    // KVAPPR later writes job.r0 with the camera result.
    if (KavrinIsCalibrated(rec->name)) ctx.job.r0 = rec->r0;
    KavrinImageEquation(ctx, rec->name, k, in.point.xyz, rec->c, in.slots[static_cast<std::size_t>(k - 1)], rec->x0,
                        rec->m, rec->d, eq, ld);
  }
}

// Q_pp of a border point, in cofactor columns c + 1 … c + 3: its block of
// the inverse of the reduced system at its border position, which holds the
// uncertainty of the photos, the calibration and the distances it carries.
// Its own normal block is still factorised: code 102 when it is singular.
void BorderPointInverse(RunContext& ctx, const KavrinPointView& v) {
  double* s = ctx.iter.schreiber.data();
  const std::int32_t c = ctx.iter.rhsColumn;
  // The block is copied because Kvuti factorises in place and the reduced equations must stay
  // intact.
  double block[9];
  for (int q = 0; q < 3; ++q)
    for (int p = 0; p < 3; ++p) block[q * 3 + p] = SchreiberAt(s, p + 1, c + q + 1);
  KavrinRootFault fault;
  // Mode 1 with a band of 3 is a plain 3 × 3 factorisation without right-hand sides, hence the
  // null pointer. The factor itself is dropped; what counts is whether it exists.
  const int singular = Kvuti(block, 3, nullptr, 3, 3, 0, 3, 1, fault);
  if (fault.flag) {
    KavrinReportRootFault(ctx, fault, "Kvuti");
    return;
  }
  if (singular) {
    ERREXIT(ctx, 102);
    return;
  }
  // The border inverse has the point's coordinates at indices borderPosition + 1 to borderPosition
  // + 3, the same positions from which the corrections are taken.
  double* cof = ctx.results.cofactor.data();
  for (int q = 0; q < 3; ++q)
    for (int p = 0; p < 3; ++p)
      SchreiberAt(cof, p + 1, c + q + 1) = Qbb(ctx, v.borderPosition + p + 1, v.borderPosition + q + 1);
}

// The 9 × 9 cofactor matrix of observation k's photo and the point.
bool ObservationCofactors(RunContext& ctx, const KavrinPointView& v, std::int32_t k, double q9[81]) {
  // Indices 0 to 5 of q9 are the photo's unknowns and 6 to 8 the point's, stored column by column.
  // For a point that is not in the border the cofactor array must already hold the result of
  // KavrinPointInverse for this very point.
  double* cof = ctx.results.cofactor.data();
  const std::int32_t c = ctx.iter.rhsColumn;
  const std::int32_t j = v.group[k - 1];
  double qjj[36];
  if (!PhotoBlock(ctx, j, j, qjj)) return false;
  double qpo[3][6];  // point rows against the photo's columns
  if (v.borderPoint) {
    for (int p = 0; p < 3; ++p) {
      double col[6];
      if (!PhotoBorder(ctx, j, v.borderPosition + p + 1, col)) return false;
      for (int a = 0; a < 6; ++a) qpo[p][a] = col[a];
    }
  } else {
    for (int p = 0; p < 3; ++p)
      for (int a = 0; a < 6; ++a) qpo[p][a] = SchreiberAt(cof, p + 1, 6 * (k - 1) + a + 1);
  }
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b) q9[b * 9 + a] = qjj[b * 6 + a];
  // The mixed part is written to both triangles, because KavrinRedundancyNumbers sums over the
  // full matrix.
  for (int p = 0; p < 3; ++p) {
    for (int a = 0; a < 6; ++a) {
      q9[a * 9 + 6 + p] = qpo[p][a];
      q9[(6 + p) * 9 + a] = qpo[p][a];
    }
    for (int q = 0; q < 3; ++q) {
      q9[(6 + q) * 9 + 6 + p] = v.borderPoint ? Qbb(ctx, v.borderPosition + p + 1, v.borderPosition + q + 1)
                                              : SchreiberAt(cof, p + 1, c + q + 1);
    }
  }
  return true;
}

// Standard deviations, the point record and its image observation records.
void PointResults(RunContext& ctx, const KavrinPointView& v, const double d[3]) {
  ObservationState& in = ctx.input;
  const IterationState& it = ctx.iter;
  double* cof = ctx.results.cofactor.data();
  const std::int32_t c = it.rhsColumn;
  double sigma[3];
  // This is σ0 times the root of the coordinate's cofactor: σ0 = 0.005 and a cofactor of 4 give
  // 0.01. A negative cofactor is left to the math-error check.
  for (int i = 0; i < 3; ++i) {
    sigma[i] = KavrinSqrt(ctx, it.sigma0 * it.sigma0 * SchreiberAt(cof, i + 1, c + i + 1));
    KavrinMathErrorCheck(ctx, "Kavrin34", 230);
    if (Failed(ctx)) return;
  }
  // Point codes outside 1 to kWeightGroups get class 0, which also keeps the table index in range.
  const std::int32_t group = in.pointCode;
  const std::int16_t pointClass =
      group >= 1 && group <= ParameterValues::kWeightGroups
          ? static_cast<std::int16_t>(ctx.par.groupCode[static_cast<std::size_t>(group - 1)])
          : std::int16_t{0};
  // The adjustment works with coordinates reduced by MSSX, MSSY and MSSZ; the offsets are added
  // back for output.
  const double xyz[3] = {in.point.xyz[0] + ctx.par.MSSX, in.point.xyz[1] + ctx.par.MSSY,
                         in.point.xyz[2] + ctx.par.MSSZ};
  KavrinAdjWritePoint(ctx, in.currentName, pointClass, static_cast<std::int16_t>(in.photoCount), xyz, d, sigma);
  if (Failed(ctx)) return;
  // With calibration every coordinate gets the mean share of the redundancy.
  const std::int32_t observations = in.imageCount + in.controlCount + in.calibCount;
  // For example, redundancy 120 with 400 observations gives a share of 0.3 for x and y alike.
  const double share = observations > 0 ? static_cast<double>(it.redundancy) / static_cast<double>(observations) : 0.0;
  for (std::int32_t k = 1; k <= v.n; ++k) {
    KavrinOrRecord* rec = GroupRecord(ctx, v.group[k - 1]);
    if (rec == nullptr) {
      ERREXIT(ctx, 47);
      return;
    }
    if (rec->kind != kKavrinOrPhoto) continue;
    const ObservationSlot& obs = in.slots[static_cast<std::size_t>(k - 1)];
    double residuals[2];
    KavrinImageResiduals(ctx, obs, *rec, in.point.xyz, residuals);
    double r[2] = {share, share};
    // q9 covers one photo and the point but no calibration unknowns, so individual redundancy
    // numbers are formed just when no calibration is carried.
    if (ctx.par.NSAP <= 0) {
      double q9[81];
      if (!ObservationCofactors(ctx, v, k, q9)) return;
      KavrinRedundancyNumbers(v, k, q9, r);
    }
    const double measured[2] = {obs.x, obs.y};
    const std::int32_t index = KavrinAdjWriteImageObs(ctx, std::string_view(rec->name, 12), measured, residuals, r);
    if (Failed(ctx)) return;
    // This replaces the index that KavrinFinalPhotoUpdate stored when it wrote the photo's own
    // record.
    rec->resultIndex = index;
  }
}

// One point of the final pass: its reduced equations, its corrections and
// cofactors, its rebuilt equations, then its records.
void PointOfTheFinalPass(RunContext& ctx) {
  ObservationState& in = ctx.input;
  ResultState& rs = ctx.results;
  // The order matters here: KVRSCH supplies the reduced equations of the point, from which its
  // solution and inverse follow; the error equations are rebuilt after that, and PointResults
  // needs both the cofactors and the rebuilt rows.
  const KavrinPointView v = KavrinCurrentPoint(ctx);
  KVRSCH(ctx, v);
  if (Failed(ctx)) return;
  // The groups of the observations, and their camera index as the
  // equations of the pass had it.
  for (std::int32_t k = 1; k <= v.n; ++k) {
    const KavrinOrRecord* rec = GroupRecord(ctx, v.group[k - 1]);
    if (rec == nullptr) {
      ERREXIT(ctx, 47);
      return;
    }
    // -1 marks a group that is not a photo. KavrinPointInverse leaves out observations with a
    // negative camera value.
    in.cameraIndex[static_cast<std::size_t>(k - 1)] =
        rec->kind != kKavrinOrPhoto ? -1 : (ctx.par.ncal >= 1 && ctx.par.NSAP > 0 ? rec->camera : 0);
  }
  double d[3];
  if (v.borderPoint) {
    if (KavrinFindBorderPoint(ctx, in.currentName) == 0) {
      ERREXIT(ctx, 65);
      return;
    }
    // A border point was solved together with the border, so its corrections are read from there;
    // the index is one less than the border index because the vector counts from 0.
    for (int i = 0; i < 3; ++i) d[i] = ctx.iter.borderSolution[static_cast<std::size_t>(v.borderPosition + i)];
  } else {
    KavrinPointSolution(ctx, v, d);
    if (Failed(ctx)) return;
    KavrinPointInverse(ctx, v);
    if (Failed(ctx)) return;
  }
  RebuildEquations(ctx, v);
  if (Failed(ctx)) return;
  if (v.borderPoint) {
    // KavrinPointInverse clears the cofactors itself, but a border point does not pass through it,
    // so those of the previous point are removed here.
    std::fill(rs.cofactor.begin(), rs.cofactor.end(), 0.0);
    BorderPointInverse(ctx, v);
    if (Failed(ctx)) return;
  }
  PointResults(ctx, v, d);
}

}  // namespace

void KavrinFinalPhotoUpdate(RunContext& ctx, KavrinOrRecord& rec) {
  if (rec.kind != kKavrinOrPhoto) return;
  // A mark equal to the pass number, with either sign, means that the record was handled in this
  // pass; the function can be reached from the queue loop and from the loading hook.
  if (std::abs(static_cast<std::int32_t>(rec.updateMark)) == ctx.iter.pass) return;  // done already
  // The adjusted c has to be in the record before it is written out below.
  if (ctx.par.NSAP > 0 && ctx.par.CALK > -0.5 && KavrinIsCalibrated(rec.name)) rec.c = ctx.input.calib.c;
  const double x0[3] = {rec.x0[0] + ctx.par.MSSX, rec.x0[1] + ctx.par.MSSY, rec.x0[2] + ctx.par.MSSZ};
  double angles[3];
  // The angles come from the matrix in its present state, before KavrinPhotoUpdate at the end
  // applies the final corrections. Moving that call up would change the record written.
  KavrinResultAngles(rec.m, angles[0], angles[1], angles[2]);
  const std::int32_t index = KavrinAdjWritePhoto(ctx, std::string_view(rec.name, 12),
                                                 static_cast<std::int16_t>(rec.record), rec.c, x0, angles, rec.m);
  if (Failed(ctx)) return;
  rec.resultIndex = index;
  KavrinPhotoUpdate(ctx, rec, false);
}

void KavrinImageResiduals(RunContext& ctx, const ObservationSlot& obs, const KavrinOrRecord& photo, const double p[3],
                          double v[2]) {
  // The difference vector is turned into the image system, projected with the photo's c, and
  // subtracted from the measurement. With c = 150, u[0] = 10, u[2] = -1000 and no calibration
  // term, the computed x is 1.5; a measured 1.502 leaves a residual of 0.002.
  const double d[3] = {p[0] - photo.x0[0], p[1] - photo.x0[1], p[2] - photo.x0[2]};
  double u[3];
  for (int i = 0; i < 3; ++i) u[i] = photo.m[i] * d[0] + photo.m[3 + i] * d[1] + photo.m[6 + i] * d[2];
  KavrinCalibTerms t;
  if (KavrinIsCalibrated(photo.name) && ctx.par.NSAP > 0 && ctx.par.ncal > 0)
    KavrinCalibPartials(ctx, obs.x, obs.y, u[0], u[1], u[2], photo.r0, t);
  v[0] = obs.x - (t.dx - photo.c * u[0] / u[2]);
  v[1] = obs.y - (t.dy - photo.c * u[1] / u[2]);
}

// Forms r = 1 - a·Q·aᵀ for the x and the y row of one observation. A quadratic form of 0.35 means
// r = 0.65: that share of an error in the measurement shows up in its own residual.
void KavrinRedundancyNumbers(const KavrinPointView& v, std::int32_t k, const double q9[81], double r[2]) {
  for (int xy = 0; xy < 2; ++xy) {
    const std::int32_t row = 2 * k - 1 + xy;
    double a[9];
    for (int i = 0; i < 6; ++i) a[i] = A(v, row, i + 1);
    // The point's coefficients start at column 8; column 7 is passed over and does not enter the
    // form.
    for (int i = 0; i < 3; ++i) a[6 + i] = A(v, row, 8 + i);
    double aqa = 0.0;
    for (int j = 0; j < 9; ++j) {
      double qa = 0.0;
      for (int i = 0; i < 9; ++i) qa += q9[j * 9 + i] * a[i];
      aqa += a[j] * qa;
    }
    r[xy] = 1.0 - aqa;
  }
}

// Recovers the cofactors of a point that was eliminated before the reduced system was solved. With
// U the point's factor, T its reduced rows and Q_oo the cofactors of photos and calibration, H =
// U⁻¹·T carries their uncertainty over to the point. The results go to the cofactor array in the
// columns of the reduced equations, where ObservationCofactors and PointResults pick them up.
void KavrinPointInverse(RunContext& ctx, const KavrinPointView& v) {
  IterationState& it = ctx.iter;
  ResultState& rs = ctx.results;
  double* s = it.schreiber.data();
  double* cof = rs.cofactor.data();
  const std::int32_t c = it.rhsColumn;
  // 1. U⁻¹ from the point's factor.
  double u[9];
  // Elements below the diagonal are set to 0 rather than copied, as the factor is upper
  // triangular.
  for (int q = 0; q < 3; ++q)
    for (int p = 0; p < 3; ++p) u[q * 3 + p] = p <= q ? SchreiberAt(s, p + 1, c + q + 1) : 0.0;
  if (KavrinTriangularInverse(u, 3, 3) != 0) {
    ERREXIT(ctx, 79);
    return;
  }
  // The unknowns the point was eliminated against: the six of each photo
  // observation, then the calibration indices.
  const std::int32_t lastCal = ctx.par.lastCalibrationColumn;
  // Calibration takes border indices 2 to lastCal, so lastCal = 4 stands for three unknowns and a
  // value of 0 or 1 for none.
  const std::int32_t ncal = std::max(lastCal - 1, 0);
  std::int32_t photos = 0;
  std::vector<std::int32_t> obsOf;
  obsOf.reserve(static_cast<std::size_t>(v.n));
  // obsOf maps the compact photo index to the observation number, since skipped observations leave
  // gaps in the columns of the reduced equations.
  for (std::int32_t k = 1; k <= v.n; ++k) {
    if (v.camera[k - 1] < 0) continue;
    obsOf.push_back(k);
    ++photos;
  }
  // Four photos and three calibration unknowns give m = 27 and a Q_oo of 729 elements.
  const std::int32_t m = 6 * photos + ncal;
  // The buffers grow when needed and are kept between points; they are addressed with the current
  // m, so surplus length does no harm.
  if (rs.h.size() < static_cast<std::size_t>(3 * m) && !Allocate(ctx, rs.h, static_cast<std::size_t>(3 * m), 100))
    return;
  if (rs.qoo.size() < static_cast<std::size_t>(m) * static_cast<std::size_t>(m) &&
      !Allocate(ctx, rs.qoo, static_cast<std::size_t>(m) * static_cast<std::size_t>(m), 100)) {
    return;
  }
  double* h = rs.h.data();
  double* qoo = rs.qoo.data();
  // 2. H = U⁻¹·T.
  auto tcol = [&](std::int32_t col, int p) -> double {
    // With obsOf = {1, 3}, column 8 belongs to the second photo, k = 3, and is read from column 6
    // * 2 + 2 + 1 = 15.
    if (col < 6 * photos) {
      const std::int32_t k = obsOf[static_cast<std::size_t>(col / 6)];
      return SchreiberAt(s, p + 1, 6 * (k - 1) + col % 6 + 1);
    }
    return SchreiberAt(s, p + 1, SchreiberBorderColumn(ctx, col - 6 * photos + 2));
  };
  for (std::int32_t col = 0; col < m; ++col) {
    for (int p = 0; p < 3; ++p) {
      double sum = 0.0;
      // U⁻¹ is upper triangular, so its row p starts at q = p.
      for (int q = p; q < 3; ++q) sum += u[q * 3 + p] * tcol(col, q);
      h[static_cast<std::size_t>(col) * 3 + static_cast<std::size_t>(p)] = sum;
    }
  }
  // 3. Q_oo from the inverse of the reduced system.
  auto qAt = [&](std::int32_t r, std::int32_t col) -> double& {
    return qoo[static_cast<std::size_t>(col) * static_cast<std::size_t>(m) + static_cast<std::size_t>(r)];
  };
  // Pairs with b >= a are fetched and mirrored, which halves the block reads. Photo numbers need
  // not ascend, because PhotoBlock orders each pair itself.
  for (std::int32_t a = 0; a < photos; ++a) {
    const std::int32_t ja = v.group[obsOf[static_cast<std::size_t>(a)] - 1];
    for (std::int32_t b = a; b < photos; ++b) {
      const std::int32_t jb = v.group[obsOf[static_cast<std::size_t>(b)] - 1];
      double q[36];
      if (!PhotoBlock(ctx, ja, jb, q)) return;
      for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) {
          qAt(6 * a + x, 6 * b + y) = q[y * 6 + x];
          qAt(6 * b + y, 6 * a + x) = q[y * 6 + x];
        }
    }
    for (std::int32_t n = 2; n <= lastCal; ++n) {
      double col[6];
      if (!PhotoBorder(ctx, ja, n, col)) return;
      for (int x = 0; x < 6; ++x) {
        qAt(6 * a + x, 6 * photos + n - 2) = col[x];
        qAt(6 * photos + n - 2, 6 * a + x) = col[x];
      }
    }
  }
  for (std::int32_t n = 2; n <= lastCal; ++n)
    for (std::int32_t n2 = 2; n2 <= lastCal; ++n2) qAt(6 * photos + n - 2, 6 * photos + n2 - 2) = Qbb(ctx, n, n2);
  // Q_po = −H·Q_oo, then Q_pp = U⁻¹·U⁻ᵀ − Q_po·Hᵀ.
  std::fill(cof, cof + rs.cofactor.size(), 0.0);
  std::vector<double> qpo(static_cast<std::size_t>(3 * m));
  for (std::int32_t col = 0; col < m; ++col) {
    for (int p = 0; p < 3; ++p) {
      double sum = 0.0;
      for (std::int32_t r = 0; r < m; ++r)
        sum += h[static_cast<std::size_t>(r) * 3 + static_cast<std::size_t>(p)] * qAt(r, col);
      qpo[static_cast<std::size_t>(col) * 3 + static_cast<std::size_t>(p)] = -sum;
    }
  }
  for (int p = 0; p < 3; ++p) {
    for (int q = 0; q < 3; ++q) {
      double sum = 0.0;
      // Both factors of U⁻¹·U⁻ᵀ vanish for l below the larger of p and q.
      for (int l = std::max(p, q); l < 3; ++l) sum += u[l * 3 + p] * u[l * 3 + q];
      // Q_po already carries the minus sign, so subtracting its product with Hᵀ adds H·Q_oo·Hᵀ:
      // the uncertainty of photos and calibration makes that of the point larger.
      for (std::int32_t r = 0; r < m; ++r)
        sum -= qpo[static_cast<std::size_t>(r) * 3 + static_cast<std::size_t>(p)] *
               h[static_cast<std::size_t>(r) * 3 + static_cast<std::size_t>(q)];
      SchreiberAt(cof, p + 1, c + q + 1) = sum;
    }
  }
  // The rows laid out like the reduced equations.
  for (std::int32_t a = 0; a < photos; ++a) {
    // Going back through obsOf puts each photo's rows under its observation number again.
    const std::int32_t k = obsOf[static_cast<std::size_t>(a)];
    for (int x = 0; x < 6; ++x)
      for (int p = 0; p < 3; ++p)
        SchreiberAt(cof, p + 1, 6 * (k - 1) + x + 1) =
            qpo[static_cast<std::size_t>(6 * a + x) * 3 + static_cast<std::size_t>(p)];
  }
  for (std::int32_t n = 2; n <= lastCal; ++n)
    for (int p = 0; p < 3; ++p)
      SchreiberAt(cof, p + 1, SchreiberBorderColumn(ctx, n)) =
          qpo[static_cast<std::size_t>(6 * photos + n - 2) * 3 + static_cast<std::size_t>(p)];
}

void KVAPPR(RunContext& ctx) {
  const IterationState& it = ctx.iter;
  // With zero redundancy there is no accuracy to estimate; the function then returns without an
  // error and without a camera record.
  const std::int32_t f = it.redundancy;
  if (f == 0) return;
  // [vv] within rounding of 0 was stored as 0 by the solution step; what is
  // still negative is not rounding.
  if (f < 0 || it.vv < 0.0) {
    ERREXIT(ctx, 51);
    return;
  }
  const ParameterValues& par = ctx.par;
  if (par.NSAP <= 0) return;
  double sigma[5] = {}, correlation[25] = {};
  // The output arrays have room for five parameters, so the count is cut to 5.
  const std::int32_t ncal = std::min(par.lastCalibrationColumn - 1, 5);
  for (std::int32_t i = 0; i < ncal; ++i) {
    // At takes a pointer to non-const; the cast serves reading alone. Parameter i stands at border
    // index i + 2, after the right-hand side.
    const double qii = At(const_cast<double*>(it.border.data()), it.nr, i + 2, i + 2);
    // Equals σ0 times the root of the cofactor, since [vv] / f is σ0 squared.
    sigma[i] = KavrinSqrt(ctx, it.vv * qii / f);
    KavrinMathErrorCheck(ctx, "KVAPPR", 60);
    if (Failed(ctx)) return;
  }
  for (std::int32_t j = 0; j < ncal; ++j) {
    for (std::int32_t i = 0; i < ncal; ++i) {
      const double qij = At(const_cast<double*>(it.border.data()), it.nr, i + 2, j + 2);
      const double qii = At(const_cast<double*>(it.border.data()), it.nr, i + 2, i + 2);
      const double qjj = At(const_cast<double*>(it.border.data()), it.nr, j + 2, j + 2);
      const double root = KavrinSqrt(ctx, qii * qjj);
      KavrinMathErrorCheck(ctx, "KVAPPR", 71);
      if (Failed(ctx)) return;
      // Cofactors 4 and 9 with a mixed term of 3 give 3 / 6 = 0.5. A zero root yields 0 instead of
      // a division by zero.
      correlation[5 * j + i] = root > 0.0 ? qij / root : 0.0;
    }
  }
  const CalibrationState& cal = ctx.input.calib;
  const double state[5] = {cal.c, cal.xh, cal.yh, cal.k1, cal.k2};
  KavrinAdjWriteCamera(ctx, par.CALK, par.CALH, par.CALR, par.CALA, cal.c, state, sigma, ctx.job.r0, correlation);
}

// The buffers must exist before the photos and points are handled, and the photos come before the
// points whose residuals are computed from their records. An early return leaves the buffers
// allocated; they are released at the regular end.
void KVOPTS(RunContext& ctx) {
  if (!KavrinPhaseHook(ctx, RunPhase::Results, ctx.iter.pass)) return;
  if (KavrinCheckInterrupt(ctx)) return;
  IterationState& it = ctx.iter;
  ObservationState& in = ctx.input;
  ResultState& rs = ctx.results;
  const std::size_t nb = static_cast<std::size_t>(it.layout.nb);
  // 1. Two blocks of the inverse, the first two resident.
  if (!Allocate(ctx, rs.bandBuffer, 2 * nb * static_cast<std::size_t>(InverseWidth(ctx)), 100) ||
      !Allocate(ctx, rs.borderBuffer, 2 * nb * static_cast<std::size_t>(it.nr), 100) ||
      !Allocate(ctx, rs.cofactor, it.schreiber.size(), 100)) {
    return;
  }
  rs.slotBlock[0] = rs.slotBlock[1] = 0;
  // Naming slot 1 as the last used makes block 1 go into slot 0 and block 2 into slot 1.
  rs.lastSlot = 1;
  // A band of a single block loads just that one.
  for (std::int32_t b = 1; b <= std::min(BlockCount(ctx), 2); ++b) {
    InverseSlot(ctx, b);
    if (Failed(ctx)) return;
  }
  // 2. The photos: result records, then their final corrections. A photo
  // that is loaded only later (a small cache) is handled when it is loaded.
  in.photoUpdate = [](RunContext& c, KavrinOrRecord& rec) { KavrinFinalPhotoUpdate(c, rec); };
  in.photoCorrectionsPending = true;
  {
    std::int32_t position = 0, key = 0;
    // A slot number of 0 ends the walk through the queue; other values count from 1.
    while (std::int32_t slot = KavrinKeyListNext(position, in.cache.queue, key)) {
      KavrinFinalPhotoUpdate(ctx, in.cache.records[static_cast<std::size_t>(slot - 1)]);
      if (Failed(ctx)) return;
    }
  }
  // 3. The points, in file order.
  SEQOPN(ctx, in.pointFile, "INPU");
  if (Failed(ctx)) return;
  // The points are read a second time from the start, so the observation input is reset along with
  // the reopened file.
  KavrinRestartObservations(ctx);
  if (Failed(ctx)) return;
  if (!KavrinForEachPoint(ctx, [&] { PointOfTheFinalPass(ctx); })) return;
  // 4. Calibration accuracies, the summary, and the end of the pass.
  KVAPPR(ctx);
  if (Failed(ctx)) return;
  const std::int32_t unknowns = 6 * ctx.par.NBLD + in.pointUnknownCount + ctx.par.ncal;
  KavrinAdjWriteSummary(ctx, it.pass, unknowns, it.redundancy, it.sigma0, it.ml, it.rms);
  if (Failed(ctx)) return;
  SEQEND(ctx, in.pointFile);
  if (Failed(ctx)) return;
  Release(rs.bandBuffer);
  Release(rs.borderBuffer);
  Release(rs.cofactor);
  Release(rs.h);
  Release(rs.qoo);
  // Without memory behind them the slots must not claim a block, or the next InverseSlot call
  // could take it for loaded.
  rs.slotBlock[0] = rs.slotBlock[1] = 0;
}

}  // namespace kavrin
