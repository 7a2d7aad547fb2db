// The epipolar lines of runs of source pixels, several pixels at once.
//
// The pixels of a run are taken N at a time, one per lane
// (VxEpipolarLanes.h): N = 4 where the processor has AVX2 (the function
// compiled for it is picked at run time), N = 2 on the baseline. A run is
// cut into blocks, each computed in steps over its groups of lanes (Block).
// Every choice is a selection between computed values; only two rare cases
// branch, for all lanes together: the plane cuts, when some pixel's line
// misses the image region, and the reciprocals one by one, when the
// one-division form is out of range for some pixel. The lanes of a last,
// partial group compute pixels beyond the run, which are not stored.
//
// This file is compiled with -fno-math-errno (the square root of the lanes
// stays one instruction) and without fused multiply-add.

#include "compute/orient/VxEpipolarPixelLines.h"

#include <cfloat>

#include "compute/orient/VxEpipolarDirection.h"
#include "compute/orient/VxEpipolarLanes.h"
#include "compute/orient/VxFastPinholeEpipolarLine.h"

// Lanes never pass a call here (everything on them is inlined), so GCC's
// warning about how AVX2 lanes would be passed, which it gives at the end of
// the file, is off.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using vx_epipolar_lanes::Lanes;

// m (px, py, 1) = column px + row: the part of py, a run's constant, first.
struct Affine {
  double column = 0.0, row = 0.0;
  void Set(const double (&m)[3], double py) {
    column = m[0];
    row = m[1] * py + m[2];
  }
  template <class Values>
  [[gnu::always_inline]] Values operator()(Values px) const {
    return column * px + row;
  }
};

// The matrices of one source row.
struct RowMaps {
  RowMaps(const VxEpipolarPixelLines& k, double py) {
    for (int r = 0; r < 3; ++r) {
      line[r].Set(k.pixelLine[r], py);
      for (int p = 0; p < 4; ++p) planeCut[p][r].Set(k.planeCut[p][r], py);
    }
  }
  Affine line[3];         // the pixel line a, b, c
  Affine planeCut[4][3];  // the homogeneous cut with each side plane
};

// A block of up to kPixels pixels of a run, N per group of lanes, computed
// step by step: each step is a loop over the groups whose iterations are
// independent, so the processor overlaps several groups (the steps of one
// group form long chains of dependent operations). The last step stores
// each group's lines as soon as they are complete, so that writing them out
// overlaps the computation.
template <int N>
struct Block {
  using L = Lanes<N>;
  using Values = typename L::Values;
  using Mask = typename L::Mask;
  // Half a line: four doubles (two registers on the baseline).
  using Row = typename Lanes<4>::Values;
  static constexpr int kPixels = 64;
  static constexpr int kGroups = kPixels / N;

  // The pixel lines a x + b y + c = 0.
  Values a[kGroups], b[kGroups], c[kGroups];
  // 1 / a, 1 / b and 1 / |(a, b)|.
  Values ra[kGroups], rb[kGroups], norm[kGroups];
  // Whether the pixel may have a line: its line meets the image region,
  // or two of the side planes' cuts lie inside the grown region.
  Mask candidate[kGroups];
  // The direction angles of the lines.
  Values angle[kGroups];

  // The lines of the pixels (x + first + i, y), i < count <= kPixels,
  // into out[i]. Returns the number of lines.
  [[gnu::always_inline]] int Compute(const VxEpipolarPixelLines& k, const RowMaps& row, double x, int first, int count,
                                     VxFastPinholeEpipolarLine* out) {
    const int groups = (count + N - 1) / N;
    const double start = x + first;
    if (!PixelLines(k, row, start, groups)) Unusual(k, row, start, groups);
    for (int g = 0; g < groups; ++g) angle[g] = vx_epipolar_direction::DirectionAngle<N>(b[g], -a[g]);
    int lines = 0;
    for (int g = 0; g < groups; ++g)
      lines += ClipToBorder(k, g).Store(count - g * N < N ? count - g * N : N, out + g * N);
    return lines;
  }

  [[gnu::always_inline]] static Values Pixels(double start, int g) { return L::Steps(start + g * N); }

  // The pixel lines, whether they meet the image region, and the
  // reciprocals from one division. Returns false when some pixel needs
  // more (Unusual).
  [[gnu::always_inline]] bool PixelLines(const VxEpipolarPixelLines& k, const RowMaps& row, double start, int groups) {
    Mask unusual{};
    for (int g = 0; g < groups; ++g) {
      const Values px = Pixels(start, g);
      a[g] = row.line[0](px);
      b[g] = row.line[1](px);
      c[g] = row.line[2](px);
      candidate[g] = k.regionCornerTest ? MeetRegion(k, a[g], b[g], c[g]) : Mask{};
      unusual |= ~candidate[g] | ~Reciprocals(g);
    }
    return !L::Any(unusual);
  }

  // The rare cases: the plane cuts where a line misses the image region,
  // the reciprocals one by one where one division is out of range.
  [[gnu::always_inline]] void Unusual(const VxEpipolarPixelLines& k, const RowMaps& row, double start, int groups) {
    for (int g = 0; g < groups; ++g) {
      if (L::Any(~candidate[g])) candidate[g] |= TwoPlaneCutsInside(k, row, Pixels(start, g));
      const Values square = Square(g);
      const Mask inRange = InRange(Product(g, square));
      if (L::Any(~inRange)) {
        ra[g] = inRange ? ra[g] : 1.0 / a[g];
        rb[g] = inRange ? rb[g] : 1.0 / b[g];
        norm[g] = inRange ? norm[g] : 1.0 / L::Sqrt(square);
      }
    }
  }

  // Whether each line meets the image region: its corners not all on one
  // side.
  [[gnu::always_inline]] static Mask MeetRegion(const VxEpipolarPixelLines& k, Values a, Values b, Values c) {
    const double(&corner)[4][2] = k.regionCorners;
    const Values s0 = a * corner[0][0] + b * corner[0][1] + c, s1 = a * corner[1][0] + b * corner[1][1] + c;
    const Values s2 = a * corner[2][0] + b * corner[2][1] + c, s3 = a * corner[3][0] + b * corner[3][1] + c;
    Values low = s1 < s0 ? s1 : s0, high = s1 > s0 ? s1 : s0;
    low = s2 < low ? s2 : low;
    high = s2 > high ? s2 : high;
    low = s3 < low ? s3 : low;
    high = s3 > high ? s3 : high;
    return (low <= 0.0) & (high >= 0.0);
  }

  // Whether at least two of the four side planes' cuts lie inside the
  // grown region (x = g0 / g2 and y = g1 / g2 compared without dividing).
  [[gnu::always_inline]] static Mask TwoPlaneCutsInside(const VxEpipolarPixelLines& k, const RowMaps& row, Values px) {
    const double lowX = k.regionLow[0], lowY = k.regionLow[1], highX = k.regionHigh[0], highY = k.regionHigh[1];
    Mask inside{};  // minus the count: a true comparison is -1
    for (int p = 0; p < 4; ++p) {
      const Values g0 = row.planeCut[p][0](px), g1 = row.planeCut[p][1](px), g2 = row.planeCut[p][2](px);
      const Values s = g2 > 0.0 ? L::Fill(1.0) : L::Fill(-1.0);
      const Values w = g2 * s, gx = g0 * s, gy = g1 * s;
      inside += (w > 0.0) & (lowX * w <= gx) & (gx <= highX * w) & (lowY * w <= gy) & (gy <= highY * w);
    }
    return inside <= -2;
  }

  // Whether 1 / v is neither infinite nor below the normal range (nor
  // NaN).
  [[gnu::always_inline]] static Mask InRange(Values v) {
    const Values size = L::Abs(v);
    return (size >= DBL_MIN) & (size <= DBL_MAX);
  }

  // a^2 + b^2 and a b (a^2 + b^2) of group g.
  [[gnu::always_inline]] Values Square(int g) const { return a[g] * a[g] + b[g] * b[g]; }
  [[gnu::always_inline]] Values Product(int g, Values square) const { return a[g] * b[g] * square; }

  // 1 / a, 1 / b and 1 / |(a, b)| = |(a, b)| / (a^2 + b^2) of group g from
  // one division (beside the square root, not after it). Returns where
  // that is safe: a b (a^2 + b^2) in range; elsewhere Unusual divides one
  // by one (a border parallel to the line has an infinite reciprocal: its
  // cut is not finite and never counts).
  [[gnu::always_inline]] Mask Reciprocals(int g) {
    const Values square = Square(g), product = Product(g, square);
    const Values r = 1.0 / product;
    ra[g] = b[g] * square * r;
    rb[g] = a[g] * square * r;
    norm[g] = a[g] * b[g] * L::Sqrt(square) * r;
    return InRange(product);
  }

  // Whether the cuts (x, y) are apart from the cuts (fx, fy): not the same
  // corner.
  [[gnu::always_inline]] static Mask Apart(Values x, Values y, Values fx, Values fy, double tol) {
    return (L::Abs(x - fx) > tol) | (L::Abs(y - fy) > tol);
  }

  // The lines of one group: ends, unit direction, length, direction
  // angle, and whether there is one.
  struct Lines {
    Values x1, y1, x2, y2, ux, uy, length, angle;
    Mask valid;

    // Stores the valid lines of the first lanes lanes into out: the
    // eight values of the lanes turned into each pixel's two halves of
    // the line (start, end; angle, ux, uy, length) first. Returns how
    // many.
    [[gnu::always_inline]] int Store(int lanes, VxFastPinholeEpipolarLine* out) const {
      Row ends[N], rest[N];
      Transpose(x1, y1, x2, y2, ends);
      Transpose(angle, ux, uy, length, rest);
      int stored = 0;
      if (lanes == N) {
        // Unrolled: the rows stay in registers.
        for (int i = 0; i < N; ++i) stored += StoreLane(valid[i], ends[i], rest[i], out[i]);
      } else {
        for (int i = 0; i < lanes; ++i) stored += StoreLane(valid[i], ends[i], rest[i], out[i]);
      }
      return stored;
    }
  };

  // The ends of group g's lines: the cuts with the borders y = 0 (top),
  // y = H (bottom), x = 0 (left), x = W (right) in this order, the first
  // two on their border segment (with the tolerance) that are not one
  // corner; then the unit direction from the first end to the second and
  // the distance between them.
  [[gnu::always_inline]] Lines ClipToBorder(const VxEpipolarPixelLines& k, int g) const {
    const double W = k.width, H = k.height, tol = k.borderTolerance;
    const double low = -tol, highX = W + tol, highY = H + tol;
    const Values zero = L::Fill(0.0), borderH = L::Fill(H), borderW = L::Fill(W);
    const Values atTop = -c[g] * ra[g], atBottom = -(b[g] * H + c[g]) * ra[g];
    const Values atLeft = -c[g] * rb[g], atRight = -(a[g] * W + c[g]) * rb[g];
    const Mask onTop = (atTop >= low) & (atTop <= highX), onBottom = (atBottom >= low) & (atBottom <= highX);
    const Mask onLeft = (atLeft >= low) & (atLeft <= highY), onRight = (atRight >= low) & (atRight <= highY);

    // The first end: the first cut on its segment. The second: the first
    // cut on its segment apart from the first end (which is not apart
    // from itself). Chosen from the last cut back.
    Values fx = onLeft ? zero : borderW, fy = onLeft ? atLeft : atRight;
    fx = onBottom ? atBottom : fx;
    fy = onBottom ? borderH : fy;
    fx = onTop ? atTop : fx;
    fy = onTop ? zero : fy;
    const Mask secondBottom = onBottom & Apart(atBottom, borderH, fx, fy, tol);
    const Mask secondLeft = onLeft & Apart(zero, atLeft, fx, fy, tol);
    const Mask secondRight = onRight & Apart(borderW, atRight, fx, fy, tol);
    Values sx = secondLeft ? zero : borderW, sy = secondLeft ? atLeft : atRight;
    sx = secondBottom ? atBottom : sx;
    sy = secondBottom ? borderH : sy;

    // The unit direction (b, -a), turned to run from the first end to
    // the second.
    const Values dx = b[g] * norm[g], dy = -a[g] * norm[g];
    const Values along = (sx - fx) * dx + (sy - fy) * dy;
    const Mask turn = along < 0.0;
    Lines lines;
    lines.x1 = fx;
    lines.y1 = fy;
    lines.x2 = sx;
    lines.y2 = sy;
    lines.ux = turn ? -dx : dx;
    lines.uy = turn ? -dy : dy;
    lines.length = turn ? -along : along;
    lines.angle = angle[g];
    lines.valid = candidate[g] & (secondBottom | secondLeft | secondRight);
    return lines;
  }

  [[gnu::always_inline]] static int StoreLane(std::int64_t valid, Row ends, Row rest, VxFastPinholeEpipolarLine& line) {
    if (!valid) return 0;
    line.start.x = ends[0];
    line.start.y = ends[1];
    line.end.x = ends[2];
    line.end.y = ends[3];
    line.angle = rest[0];
    line.ux = rest[1];
    line.uy = rest[2];
    line.length = rest[3];
    return 1;
  }

  // rows[i] = (v0[i], v1[i], v2[i], v3[i]) by shuffles.
  [[gnu::always_inline]] static void Transpose(Values v0, Values v1, Values v2, Values v3, Row (&rows)[N]) {
    if constexpr (N == 4) {
      const Values t0 = __builtin_shuffle(v0, v1, Mask{0, 4, 2, 6}), t1 = __builtin_shuffle(v0, v1, Mask{1, 5, 3, 7});
      const Values t2 = __builtin_shuffle(v2, v3, Mask{0, 4, 2, 6}), t3 = __builtin_shuffle(v2, v3, Mask{1, 5, 3, 7});
      rows[0] = __builtin_shuffle(t0, t2, Mask{0, 1, 4, 5});
      rows[1] = __builtin_shuffle(t1, t3, Mask{0, 1, 4, 5});
      rows[2] = __builtin_shuffle(t0, t2, Mask{2, 3, 6, 7});
      rows[3] = __builtin_shuffle(t1, t3, Mask{2, 3, 6, 7});
    } else {
      for (int i = 0; i < N; ++i) rows[i] = Row{v0[i], v1[i], v2[i], v3[i]};
    }
  }
};

template <int N>
[[gnu::always_inline]] inline int LinesOfRun(const VxEpipolarPixelLines& k, double x, double y, int count,
                                             VxFastPinholeEpipolarLine* out) {
  using Pixels = Block<N>;
  const RowMaps row(k, y);
  Pixels block;
  int lines = 0;
  for (int first = 0; first < count; first += Pixels::kPixels) {
    const int n = count - first < Pixels::kPixels ? count - first : Pixels::kPixels;
    lines += block.Compute(k, row, x, first, n, out + first);
  }
  return lines;
}

[[gnu::target("avx2")]] int LinesOfRunAvx2(const VxEpipolarPixelLines& k, double x, double y, int count,
                                           VxFastPinholeEpipolarLine* out) {
  return LinesOfRun<4>(k, x, y, count, out);
}

int LinesOfRunBaseline(const VxEpipolarPixelLines& k, double x, double y, int count, VxFastPinholeEpipolarLine* out) {
  return LinesOfRun<2>(k, x, y, count, out);
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

}  // namespace

int VxEpipolarPixelLines::Compute(double x, double y, int count, VxFastPinholeEpipolarLine* out) const {
  return HasAvx2() ? LinesOfRunAvx2(*this, x, y, count, out) : LinesOfRunBaseline(*this, x, y, count, out);
}

int VxEpipolarPixelLines::ComputeOnBaseline(double x, double y, int count, VxFastPinholeEpipolarLine* out) const {
  return LinesOfRunBaseline(*this, x, y, count, out);
}
