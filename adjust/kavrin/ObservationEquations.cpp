/*
 * Turns the observations of the current point into linearized rows and adds weights and geodetic
 * terms directly to normal matrices. KVBEQS relies on the point's records being in the cache and
 * its coordinates being in ctx.input.point, and passes each photo to KavrinImageEquation, which
 * fills two rows. The two weight routines add pseudo-observations to matrix diagonals, using the
 * same switches that lay out the calibration columns. KVGETR then loops over the groups KVRGOB
 * reads, starting from the marker line that KVROBS left held, and updates the border matrix.
 */
#include "adjust/kavrin/ObservationEquations.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/FixedField.h"
#include "adjust/kavrin/ObservationInput.h"

namespace kavrin {

namespace {

// Rows and columns count from 1 and columns are contiguous: with ld = 4, row 1 of column 7 is
// element 24.
inline double& E(double* eq, std::int32_t ld, std::int32_t row, std::int32_t col) {
  return eq[static_cast<std::ptrdiff_t>(col - 1) * ld + (row - 1)];
}

// Thresholds and constants of the pseudo-observations are single precision.
bool AboveThreshold(double v) { return static_cast<float>(v) > 0.0005f; }

struct Switches {
  bool k = false, h = false, r = false;
};
// A value of -1 removes the unknown, while 0 keeps it as a free unknown: it gets a column here but
// no weight in KavrinCalibWeights.
Switches CalibrationSwitches(const RunContext& ctx) {
  Switches s;
  if (ctx.par.NSAP > 0) {
    s.k = ctx.par.CALK > -0.5;
    s.h = ctx.par.CALH > -0.5;
    s.r = ctx.par.CALR > -0.5;
  }
  return s;
}

// Both cutting and padding are needed, because names are compared as whole 12-character strings
// with the border list and the marker.
std::string FixedName(const std::string& line) {
  std::string n = line.substr(0, std::min<std::size_t>(line.size(), 12));
  n.resize(12, ' ');
  return n;
}

}  // namespace

// Partials are packed without gaps in the order k, h, r, so the column of an unknown depends on
// the switches before it. With k and r on and h off, the K1 partial has index 1 and lands in
// column 12.
void KavrinCalibPartials(const RunContext& ctx, double xObs, double yObs, double u1, double u2, double n, double r0,
                         KavrinCalibTerms& t) {
  t = KavrinCalibTerms{};
  const Switches on = CalibrationSwitches(ctx);
  const CalibrationState& cal = ctx.input.calib;
  const double xb = xObs - cal.xh, yb = yObs - cal.yh;
  const double r2 = xb * xb + yb * yb, r4 = r2 * r2;
  const double r02 = r0 * r0, r04 = r02 * r02;
  if (on.h) {
    t.dx += cal.xh;
    t.dy += cal.yh;
  }
  if (on.r) {
    // The radial correction is zero at r = r0. For r = 100, r0 = 150 and k1 = 1e-8 it is 1e-8 *
    // (10000 - 22500) = -0.000125, so xb = 60 gives dx = -0.0075.
    const double radial = cal.k1 * (r2 - r02) + cal.k2 * (r4 - r04);
    t.dx += xb * radial;
    t.dy += yb * radial;
  }
  int m = 0;
  if (on.k) {
    t.px[m] = -u1 / n;
    t.py[m] = -u2 / n;
    ++m;
  }
  if (on.h) {
    // Each offset moves one coordinate only; the two cross partials stay zero from the reset
    // above.
    t.px[m] = 1.0;
    t.py[m + 1] = 1.0;
    m += 2;
  }
  if (on.r) {
    t.px[m] = xb * (r2 - r02);
    t.py[m] = yb * (r2 - r02);
    t.px[m + 1] = xb * (r4 - r04);
    t.py[m + 1] = yb * (r4 - r04);
    m += 2;
  }
  t.count = m;
}

// The zeros matter because the rows are reused for the next point and would keep its predecessor's
// partials. The test on count also keeps m, which runs past 4, inside the five-element arrays.
void KavrinCalibColumns(const KavrinCalibTerms& t, double* eq, std::int32_t ld, std::int32_t rx, std::int32_t ry) {
  for (std::int32_t col = 11; col <= kKavrinErrorColumns; ++col) {
    const std::int32_t m = col - 11;
    E(eq, ld, rx, col) = m < t.count ? t.px[m] : 0.0;
    E(eq, ld, ry, col) = m < t.count ? t.py[m] : 0.0;
  }
}

void KavrinImageEquation(RunContext& ctx, const char* photoName, std::int32_t k, const double p[3], double c,
                         const ObservationSlot& obs, const double x0[3], const double m[9], const double d[9],
                         double* eq, std::int32_t ld) {
  const double dd[3] = {p[0] - x0[0], p[1] - x0[1], p[2] - x0[2]};
  // Derivative of the difference vector by the first rotation angle; rotated by m it gives w, as d
  // gives q for the second angle.
  const double dw[3] = {0.0, dd[2], -dd[1]};
  double u[3], w[3], q[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = m[i] * dd[0] + m[3 + i] * dd[1] + m[6 + i] * dd[2];
    w[i] = m[i] * dw[0] + m[3 + i] * dw[1] + m[6 + i] * dw[2];
    q[i] = d[i] * dd[0] + d[3 + i] * dd[1] + d[6 + i] * dd[2];
  }
  const double n = u[2];
  KavrinCalibTerms t;
  // For other photos t stays zero, and xc and yc are the plain collinearity values.
  if (KavrinIsCalibrated(photoName) && ctx.par.NSAP > 0 && ctx.par.ncal > 0)
    KavrinCalibPartials(ctx, obs.x, obs.y, u[0], u[1], n, ctx.job.r0, t);
  // The computed coordinates include the calibration corrections, and so do
  // the rotation and projection-centre columns below.
  const double xc = t.dx - c * u[0] / n;
  const double yc = t.dy - c * u[1] / n;
  const std::int32_t rx = 2 * k - 1, ry = 2 * k;
  // Quotient rule on -c * u / n: the derivative of the denominator brings in the computed
  // coordinate itself.
  E(eq, ld, rx, 1) = -(c * w[0] + xc * w[2]) / n;
  E(eq, ld, ry, 1) = -(c * w[1] + yc * w[2]) / n;
  E(eq, ld, rx, 2) = -(c * q[0] + xc * q[2]) / n;
  E(eq, ld, ry, 2) = -(c * q[1] + yc * q[2]) / n;
  E(eq, ld, rx, 3) = yc;
  E(eq, ld, ry, 3) = -xc;
  for (int j = 0; j < 3; ++j) {
    // Only the difference P - X0 enters, so point and projection centre get opposite signs. With m
    // the identity, c = 150 and u = (10, 0, -100), xc is 15 and ax is -1.5: moving the point by +1
    // in X raises xc to 16.5, hence +1.5 in column 8.
    const double ax = (c * m[3 * j] + xc * m[3 * j + 2]) / n;
    const double ay = (c * m[3 * j + 1] + yc * m[3 * j + 2]) / n;
    E(eq, ld, rx, 4 + j) = ax;
    E(eq, ld, ry, 4 + j) = ay;
    E(eq, ld, rx, 8 + j) = -ax;
    E(eq, ld, ry, 8 + j) = -ay;
  }
  E(eq, ld, rx, 7) = obs.x - xc;
  E(eq, ld, ry, 7) = obs.y - yc;
  KavrinCalibColumns(t, eq, ld, rx, ry);
}

void KVBEQS(RunContext& ctx) {
  ObservationState& st = ctx.input;
  const std::size_t slots = st.slots.size();
  if (st.cameraIndex.size() < slots) {
    try {
      st.cameraIndex.assign(slots, 0);
    } catch (const std::bad_alloc&) {
      ERREXIT(ctx, 105);
      return;
    }
  }
  // The leading dimension follows the allocated slots, not the observations of this point, so it
  // agrees with the size KavrinObservationArrays allocates.
  const std::int32_t ld = static_cast<std::int32_t>(2 * slots);
  double* eq = st.errorEquations.data();
  for (std::int32_t k = 1; k <= st.observationCount; ++k) {
    const ObservationSlot& obs = st.slots[k - 1];
    const std::int32_t cs = KavrinCacheFind(ctx, obs.record);
    // Nothing is loaded here: a record that has left the cache since KVROBS read the point ends
    // the run.
    if (cs == 0) {
      ERREXIT(ctx, 26);
      return;
    }
    const KavrinOrRecord& rec = st.cache.records[cs - 1];
    if (rec.kind != kKavrinOrPhoto) {
      // Distance records have no image rows. Zeros keep row numbering tied to k, and -1 marks the
      // slot; neither ll nor imageCount grows.
      for (std::int32_t col = 1; col <= kKavrinErrorColumns; ++col)
        E(eq, ld, 2 * k - 1, col) = E(eq, ld, 2 * k, col) = 0.0;
      st.cameraIndex[k - 1] = -1;
      continue;
    }
    st.cameraIndex[k - 1] = ctx.par.ncal >= 1 && ctx.par.NSAP > 0 ? rec.camera : 0;
    // Must precede KavrinImageEquation, which takes the radius from ctx.job.r0; KavrinCalibWeights
    // reads the same value later.
    if (KavrinIsCalibrated(rec.name)) ctx.job.r0 = rec.r0;
    KavrinImageEquation(ctx, rec.name, k, st.point.xyz, rec.c, obs, rec.x0, rec.m, rec.d, eq, ld);
    const double lx = E(eq, ld, 2 * k - 1, 7), ly = E(eq, ld, 2 * k, 7);
    st.ll += lx * lx + ly * ly;
    st.imageCount += 2;
  }
}

void KavrinControlWeights(RunContext& ctx, double* block, std::int32_t ld) {
  const std::int32_t g = ctx.input.pointCode & ~kKavrinBorderFlag;
  // Group numbers index groupFactor from 1; a point outside that range leaves the block unchanged.
  if (g <= 0 || g > ParameterValues::kWeightGroups) return;
  const double seo[3] = {ctx.job.SEOX, ctx.job.SEOY, ctx.job.SEOZ};
  for (int a = 0; a < 3; ++a) {
    const double f = ctx.par.groupFactor[g - 1][a];
    // The weight is the squared ratio times the factor: SEBI = 0.01, a standard deviation of 0.02
    // and f = 1 add 0.25.
    const double ratio = ctx.job.SEBI / seo[a];
    block[static_cast<std::ptrdiff_t>(a) * ld + a] += ratio * ratio * f;
    if (AboveThreshold(f)) ++ctx.input.controlCount;
  }
}

void KavrinCalibWeights(RunContext& ctx, double* border, std::int32_t nr) {
  ObservationState& st = ctx.input;
  st.calibCount = 0;
  if (ctx.par.NSAP <= 0) return;
  const Switches on = CalibrationSwitches(ctx);
  const double sebi = ctx.job.SEBI, r0 = ctx.job.r0;
  // Row 1 is not a calibration unknown, so they start at 2. The index advances for every
  // switched-on unknown, weighted or not: with CALK = 0 and CALH = 0.01, row 2 gets nothing and
  // rows 3 and 4 get the weight.
  std::int32_t idx = 2;
  auto diag = [&](std::int32_t i, double v) { E(border, nr, i, i) += v; };
  if (on.k) {
    if (AboveThreshold(ctx.par.CALK)) {
      const double a = sebi / ctx.par.CALK;
      diag(idx, a * a);
      st.calibCount += 1;
    }
    idx += 1;
  }
  if (on.h) {
    if (AboveThreshold(ctx.par.CALH)) {
      const double a = sebi / ctx.par.CALH;
      diag(idx, a * a);
      diag(idx + 1, a * a);
      st.calibCount += 2;
    }
    idx += 2;
  }
  if (on.r && AboveThreshold(ctx.par.CALR)) {
    // The factors are widened from single precision on purpose of the arithmetic; double literals
    // would change the last digits of the weights. The powers of r0 match the K1 and K2 terms,
    // which grow with the third and fifth power of the radius.
    const double a1 = static_cast<double>(0.265f) * r0 * r0 * r0 * sebi / ctx.par.CALR;
    const double a2 = static_cast<double>(0.331f) * r0 * r0 * r0 * r0 * r0 * sebi / ctx.par.CALR;
    diag(idx, a1 * a1);
    diag(idx + 1, a2 * a2);
    st.calibCount += 2;
  }
}

// A group is a run of entries with one record number. Its end shows only when the next entry is
// read, so that entry is held in lookahead and opens the next call.
std::int32_t KVRGOB(RunContext& ctx) {
  ObservationState& st = ctx.input;
  const std::size_t limit = st.slots.size();
  st.group.clear();
  for (;;) {
    ObservationSlot e;
    std::string name;
    if (st.lookaheadHeld) {
      st.lookaheadHeld = false;
      if (st.lookaheadKind == kKavrinMarkerKind) continue;
      if (st.lookaheadName == kKavrinNoPoint) return static_cast<std::int32_t>(st.group.size());
      e = st.lookahead;
      name = st.lookaheadName;
    } else {
      std::string line;
      // At the end of the file the last group is still returned; the following call finds nothing
      // and returns 0.
      if (ctx.units.ReadLine(kUnitIms, line) != IoResult::Ok) return static_cast<std::int32_t>(st.group.size());
      if (!ctx.units.LineEnded(kUnitIms)) {
        KavrinInputError(ctx, 115, kUnitIms, "KAVRIN.IMS", kKavrinCutLine);
        return 0;
      }
      std::string field = line.size() >= 17 ? line.substr(12, 5) : (line.size() > 12 ? line.substr(12) : "");
      if (!KavrinParseInt(field, e.record)) return static_cast<std::int32_t>(st.group.size());
      name = FixedName(line);
      if (name == kKavrinGeodeticMarker) continue;
    }
    if (!st.group.empty() && e.record != st.group.front().record) {
      st.lookahead = e;
      st.lookaheadName = name;
      st.lookaheadKind = 1;
      st.lookaheadHeld = true;
      return static_cast<std::int32_t>(st.group.size());
    }
    if (st.group.size() + 1 > limit) {
      ERREXIT(ctx, 38);
      return 0;
    }
    e.name = name;
    st.group.push_back(e);
  }
}

void KVGETR(RunContext& ctx, double* border, std::int32_t nr) {
  ObservationState& st = ctx.input;
  for (;;) {
    const std::int32_t count = KVRGOB(ctx);
    // KVRGOB also returns 0 after an error, which the caller tells from the end by Failed.
    if (Failed(ctx) || count == 0) return;
    const std::int32_t cs = KavrinCacheFind(ctx, st.group.front().record);
    if (cs == 0) {
      ERREXIT(ctx, 37);
      return;
    }
    KavrinOrRecord& rec = st.cache.records[cs - 1];
    const std::int32_t type = rec.camera;
    // Type 123 is a spatial distance, 1 to 3 a difference along one axis. Writing !(sigma > 0.0)
    // also rejects a NaN, and a zero that would divide w.
    if (rec.kind != kKavrinOrDistance || (type != 123 && type != 1 && type != 2 && type != 3) || !(rec.sigma > 0.0) ||
        !std::isfinite(rec.sigma) || !std::isfinite(rec.observed)) {
      ERREXIT(ctx, 36);
      return;
    }
    const std::int32_t ia = count >= 2 ? KavrinFindBorderPoint(ctx, st.group[0].name) : 0;
    const std::int32_t ib = count >= 2 ? KavrinFindBorderPoint(ctx, st.group[1].name) : 0;
    if (ia == 0 || ib == 0) {
      ERREXIT(ctx, 21);
      return;
    }
    const BorderPoint& a = st.border[ia - 1];
    const BorderPoint& b = st.border[ib - 1];
    double d[3] = {b.xyz[0] - a.xyz[0], b.xyz[1] - a.xyz[1], b.xyz[2] - a.xyz[2]};
    double s;
    if (type == 123) {
      s = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    } else {
      for (int i = 0; i < 3; ++i)
        if (i != type - 1) d[i] = 0.0;
      // The difference is signed, second point minus first, so the order of the names in the group
      // matters.
      s = d[type - 1];
    }
    // The final pass reports every observation with its misclosure.
    if (ctx.iter.finalPass && ctx.iter.resultFileOpen) {
      // Written before the short-distance test below, so a pair that adds no equation is still
      // reported.
      const std::int32_t index = KavrinAdjWriteDistance(ctx, static_cast<std::int16_t>(type), st.group[0].name,
                                                        st.group[1].name, rec.observed, rec.observed - s);
      if (Failed(ctx)) return;
      rec.resultIndex = index;
    }
    const double w = ctx.job.SEBI / rec.sigma;
    const double wl = w * (rec.observed - s);
    double g[3];
    // For one axis d / s is 1, so g is w there; the last branch sets that directly when s is too
    // small to divide by.
    if (std::fabs(s) >= 1e-6) {
      for (int i = 0; i < 3; ++i) g[i] = w * d[i] / s;
    } else if (type == 123) {
      continue;  // two ends at one place give no direction
    } else {
      for (int i = 0; i < 3; ++i) g[i] = i == type - 1 ? w : 0.0;
    }
    E(border, nr, 1, 1) += wl * wl;
    // Positions are offsets from 0, hence the + 1: with firstPointColumn = 5, the second border
    // point has position 7 and rows 8 to 10.
    const std::int32_t pa = a.position, pb = b.position;
    for (int i = 0; i < 3; ++i) {
      E(border, nr, pa + 1 + i, 1) -= g[i] * wl;
      E(border, nr, pb + 1 + i, 1) += g[i] * wl;
      for (int j = 0; j < 3; ++j) {
        const double gg = g[i] * g[j];
        // The partials are -g at the first point and +g at the second, so own blocks gain gg and
        // cross blocks lose it. Both triangles are written to keep the matrix symmetric.
        E(border, nr, pa + 1 + i, pa + 1 + j) += gg;
        E(border, nr, pb + 1 + i, pb + 1 + j) += gg;
        E(border, nr, pa + 1 + i, pb + 1 + j) -= gg;
        E(border, nr, pb + 1 + j, pa + 1 + i) -= gg;
      }
    }
  }
}

}  // namespace kavrin
