#include "cad/surface/VxExactPredicates.h"

#include <cmath>

namespace {

// Half the distance from 1 to the next double: the unit roundoff.
constexpr double kRoundoff = 0x1p-53;
// Bounds on the relative rounding error of the two determinants as computed
// below, relative to their permanents.
constexpr double kOrientBound = (3.0 + 16.0 * kRoundoff) * kRoundoff;
constexpr double kInCircleBound = (10.0 + 96.0 * kRoundoff) * kRoundoff;

// a + b = x + y exactly, x the rounded sum.
inline void TwoSum(double a, double b, double& x, double& y) noexcept {
  x = a + b;
  const double bVirtual = x - a;
  const double aVirtual = x - bVirtual;
  y = (a - aVirtual) + (b - bVirtual);
}

// a = hi + lo, each of at most 26 significant bits, so that products of
// halves are exact.
inline void Split(double a, double& hi, double& lo) noexcept {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double big = c - a;
  hi = c - big;
  lo = a - hi;
}

// a b = x + y exactly, x the rounded product (without relying on a fused
// multiply-add instruction).
inline void TwoProduct(double a, double b, double& x, double& y) noexcept {
  x = a * b;
  double ahi, alo, bhi, blo;
  Split(a, ahi, alo);
  Split(b, bhi, blo);
  const double err1 = x - ahi * bhi;
  const double err2 = err1 - alo * bhi;
  const double err3 = err2 - ahi * blo;
  y = alo * blo - err3;
}

// A sum of at most N doubles of increasing magnitude that do not overlap,
// zeros left out: the largest (last) one carries the sign of the sum.
template <int N>
struct Expansion {
  double c[N];
  int n = 0;

  // Adds b exactly (growing the expansion by at most one component).
  void Add(double b) noexcept {
    double q = b;
    int k = 0;
    for (int i = 0; i < n; ++i) {
      double h;
      TwoSum(q, c[i], q, h);
      if (h != 0.0) c[k++] = h;
    }
    if (q != 0.0) c[k++] = q;
    n = k;
  }
  int Sign() const noexcept { return n == 0 ? 0 : (c[n - 1] > 0.0 ? 1 : -1); }
};

Expansion<2> Difference(double a, double b) noexcept {
  Expansion<2> e;
  double x, y;
  TwoSum(a, -b, x, y);
  e.Add(y);
  e.Add(x);
  return e;
}

template <int A, int B>
Expansion<2 * A * B> Product(const Expansion<A>& x, const Expansion<B>& y) noexcept {
  Expansion<2 * A * B> r;
  for (int i = 0; i < x.n; ++i)
    for (int j = 0; j < y.n; ++j) {
      double hi, lo;
      TwoProduct(x.c[i], y.c[j], hi, lo);
      r.Add(lo);
      r.Add(hi);
    }
  return r;
}

// x + s y for s = +1 or -1.
template <int A, int B>
Expansion<A + B> Sum(const Expansion<A>& x, const Expansion<B>& y, double s = 1.0) noexcept {
  Expansion<A + B> r;
  for (int i = 0; i < x.n; ++i) r.c[i] = x.c[i];
  r.n = x.n;
  for (int j = 0; j < y.n; ++j) r.Add(s * y.c[j]);
  return r;
}

int Sign(double v) noexcept { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

int ExactOrient2d(double ax, double ay, double bx, double by, double cx, double cy) noexcept {
  const Expansion<2> acx = Difference(ax, cx), acy = Difference(ay, cy);
  const Expansion<2> bcx = Difference(bx, cx), bcy = Difference(by, cy);
  return Sum(Product(acx, bcy), Product(acy, bcx), -1.0).Sign();
}

int ExactInCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) noexcept {
  const Expansion<2> adx = Difference(ax, dx), ady = Difference(ay, dy);
  const Expansion<2> bdx = Difference(bx, dx), bdy = Difference(by, dy);
  const Expansion<2> cdx = Difference(cx, dx), cdy = Difference(cy, dy);
  const auto alift = Sum(Product(adx, adx), Product(ady, ady));
  const auto blift = Sum(Product(bdx, bdx), Product(bdy, bdy));
  const auto clift = Sum(Product(cdx, cdx), Product(cdy, cdy));
  const auto bc = Sum(Product(bdx, cdy), Product(cdx, bdy), -1.0);
  const auto ca = Sum(Product(cdx, ady), Product(adx, cdy), -1.0);
  const auto ab = Sum(Product(adx, bdy), Product(bdx, ady), -1.0);
  return Sum(Sum(Product(alift, bc), Product(blift, ca)), Product(clift, ab)).Sign();
}

}  // namespace

int VxOrient2d(double ax, double ay, double bx, double by, double cx, double cy) noexcept {
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  const double bound = kOrientBound * (std::fabs(left) + std::fabs(right));
  if (std::fabs(det) > bound) return Sign(det);
  return ExactOrient2d(ax, ay, bx, by, cx, cy);
}

int VxInCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) noexcept {
  const double adx = ax - dx, ady = ay - dy;
  const double bdx = bx - dx, bdy = by - dy;
  const double cdx = cx - dx, cdy = cy - dy;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double alift = adx * adx + ady * ady;
  const double blift = bdx * bdx + bdy * bdy;
  const double clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  if (std::fabs(det) > kInCircleBound * permanent) return Sign(det);
  return ExactInCircle(ax, ay, bx, by, cx, cy, dx, dy);
}
