// The triangle intersection test: the listed cases, and random pairs with
// small integer corners against the same steps in exact rational arithmetic.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxTriTriIntersect.h"

namespace {

// Checks the result, the coplanar flag and the end points that TriTriIntersectWithSegment hands
// back. The first test walks a table and prefills the outputs with marker values, so that an
// output left unwritten can be told from a written one. The second draws corners once and holds
// them both as fractions and as doubles; Exact works out the answer from the fractions, and pairs
// it finds coplanar or tied are passed over. Two counters at the end make sure that enough pairs
// were really compared.
struct Case {
  const char* name;
  std::vector<VxPoint3d> v, u;
  int result;
  int coplanar;  // -1: not written
  bool segment;  // end points expected
  VxPoint3d start, end;
};

}  // namespace

TEST(TriTriIntersect, Cases) {
  // The cross product of its edges has length 1, so a corner's plane value is simply its z; the
  // cases at 5e-7 and 2e-6 lie on either side of the tolerance.
  const std::vector<VxPoint3d> unit{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};  // normal (0, 0, 1)
  const std::vector<Case> cases = {
      {"proper crossing",
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
       {{0.5, -1, -1}, {0.5, 3, -1}, {0.5, 1, 1}},
       1,
       0,
       true,
       {0.5, 0, 0},
       {0.5, 1.5, 0}},
      {"corner touch",
       unit,
       {{0.25, 0.25, 0}, {0.25, 1, 1}, {1, 0.25, 1}},
       1,
       0,
       true,
       {0.25, 0.25, 0},
       {0.25, 0.25, 0}},
      {"corner 5e-7 off the plane",
       unit,
       {{0.25, 0.25, 5e-7}, {0.25, 1, 1}, {1, 0.25, 1}},
       1,
       0,
       true,
       {0.25, 0.25, 5e-7},
       {0.25, 0.25, 5e-7}},
      {"corner 2e-6 off the plane", unit, {{0.25, 0.25, 2e-6}, {0.25, 1, 1}, {1, 0.25, 1}}, 0, -1, false, {}, {}},
      {"coplanar overlap", unit, {{0.5, 0.5, 0}, {-1, 0.2, 0}, {0.3, -1, 0}}, 1, 1, false, {}, {}},
      {"coplanar edges touching", unit, {{0.5, 0.5, 0}, {1, 1, 0}, {0.5, 1.5, 0}}, 1, 1, false, {}, {}},
      {"coplanar containment",
       {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}},
       {{1, 1, 0}, {1.5, 1, 0}, {1, 1.5, 0}},
       1,
       1,
       false,
       {},
       {}},
      {"coplanar apart", unit, {{2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, 0, 1, false, {}, {}},
      {"parallel planes", unit, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0, -1, false, {}, {}},
      {"disjoint intervals", unit, {{0.5, 5, -1}, {0.5, 7, -1}, {0.5, 6, 1}}, 0, 0, false, {}, {}},
      {"V without normal",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
       {{0.5, -1, -1}, {0.5, 3, -1}, {0.5, 1, 1}},
       0,
       0,
       false,
       {},
       {}},
      {"U without normal", unit, {{0.2, 0.2, -1}, {0.2, 0.2, 1}, {0.2, 0.2, 3}}, 0, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    int coplanar = -1;
    // No expected point has a coordinate of -9, so a value still at -9 after the call was not
    // written.
    VxPoint3d start(-9, -9, -9), end(-9, -9, -9);
    const int result = TriTriIntersectWithSegment(c.v[0], c.v[1], c.v[2], c.u[0], c.u[1], c.u[2], coplanar, start, end);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(coplanar, c.coplanar) << c.name;
    if (c.segment) {
      EXPECT_LT(start.Distance(c.start), 1e-12) << c.name;
      EXPECT_LT(end.Distance(c.end), 1e-12) << c.name;
    } else {
      EXPECT_EQ(start.x, -9.0) << c.name;  // left as they were
      EXPECT_EQ(end.z, -9.0) << c.name;
    }
  }
}

namespace {

// Exact rationals for the reference.
struct Q {
  // Fractions are not reduced. Corners from -4 to 4 allow that: differences reach 8, normal
  // components 128 and plane values 3072, which leaves ample room in 128 bits for
  // cross-multiplying. The two-argument constructor moves the sign into n, so d stays positive.
  __int128 n = 0, d = 1;
  Q() = default;
  Q(long long v) : n(v), d(1) {}
  Q(__int128 num, __int128 den) : n(den < 0 ? -num : num), d(den < 0 ? -den : den) {}
  double Value() const { return static_cast<double>(n) / static_cast<double>(d); }
};
Q operator+(Q a, Q b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
Q operator-(Q a, Q b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
Q operator*(Q a, Q b) { return {a.n * b.n, a.d * b.d}; }
// A negative b puts a negative number below the line, which the constructor turns round; b must
// not be zero.
Q operator/(Q a, Q b) { return {a.n * b.d, a.d * b.n}; }
// Cross-multiplying keeps the order only because both denominators are positive.
bool operator<(Q a, Q b) { return a.n * b.d < b.n * a.d; }
bool operator==(Q a, Q b) { return a.n * b.d == b.n * a.d; }
int Sign(Q a) { return a.n > 0 ? 1 : (a.n < 0 ? -1 : 0); }

struct P {
  Q c[3];
};
P Minus(const P& a, const P& b) { return {{a.c[0] - b.c[0], a.c[1] - b.c[1], a.c[2] - b.c[2]}}; }
P Cross(const P& a, const P& b) {
  return {{a.c[1] * b.c[2] - a.c[2] * b.c[1], a.c[2] * b.c[0] - a.c[0] * b.c[2], a.c[0] * b.c[1] - a.c[1] * b.c[0]}};
}
Q Dot(const P& a, const P& b) { return a.c[0] * b.c[0] + a.c[1] * b.c[1] + a.c[2] * b.c[2]; }
Q Abs(Q a) { return Sign(a) < 0 ? Q(-a.n, a.d) : a; }

struct Reference {
  int result = 0;
  bool segment = false;
  bool tie = false;  // a comparison that rounding may decide either way
  P start, end;
};

// Finds where triangle t meets the other plane. l is the corner alone on its side, and the edges
// from it to f and s are cut; e holds the corners' plane values, p their coordinates along the
// chosen axis. Corners in the plane fit in too: e = (0, 0, 5) gives l = 2 and both factors 5 / 5 =
// 1, so the ends are corners 0 and 1 themselves. False means that the whole triangle lies in the
// plane.
bool Interval(const P* t, const Q* p, const Q* e, Q& a0, Q& a1, P& p0, P& p1) {
  int l, f, s;
  const auto pos = [](Q x, Q y) { return Sign(x) * Sign(y) > 0; };
  if (pos(e[0], e[1]))
    l = 2, f = 0, s = 1;
  else if (pos(e[0], e[2]))
    l = 1, f = 0, s = 2;
  else if (pos(e[1], e[2]) || Sign(e[0]) != 0)
    l = 0, f = 1, s = 2;
  else if (Sign(e[1]) != 0)
    l = 1, f = 0, s = 2;
  else if (Sign(e[2]) != 0)
    l = 2, f = 0, s = 1;
  else
    return false;
  // Neither divisor is zero: the caller has dropped triangles wholly on one side, so e[l] differs
  // from the other two in each branch. Values 12 and -4 give 12 / 16, a cut 0.75 of the way from l
  // to f.
  const Q tf = e[l] / (e[l] - e[f]), ts = e[l] / (e[l] - e[s]);
  a0 = p[l] + (p[f] - p[l]) * tf;
  a1 = p[l] + (p[s] - p[l]) * ts;
  for (int i = 0; i < 3; ++i) {
    p0.c[i] = t[l].c[i] + (t[f].c[i] - t[l].c[i]) * tf;
    p1.c[i] = t[l].c[i] + (t[s].c[i] - t[l].c[i]) * ts;
  }
  return true;
}

// The same steps exactly; coplanar pairs are left to the floating version
// (their tests are exact on small integers anyway).
Reference Exact(const P* v, const P* u) {
  Reference r;
  const P n1 = Cross(Minus(v[1], v[0]), Minus(v[2], v[0]));
  const P n2 = Cross(Minus(u[1], u[0]), Minus(u[2], u[0]));
  const auto zero = [](const P& n) { return Sign(n.c[0]) == 0 && Sign(n.c[1]) == 0 && Sign(n.c[2]) == 0; };
  if (zero(n1) || zero(n2)) return r;
  Q du[3], dv[3];
  for (int i = 0; i < 3; ++i) {
    du[i] = Dot(n1, Minus(u[i], v[0]));
    dv[i] = Dot(n2, Minus(v[i], u[0]));
  }
  // The products must be strictly positive, so a triangle with a corner in the plane is kept.
  const auto side = [](const Q* d) { return Sign(d[0]) * Sign(d[1]) > 0 && Sign(d[0]) * Sign(d[2]) > 0; };
  if (side(du) || side(dv)) return r;
  const P dir = Cross(n1, n2);
  int k = 0;
  // Positions on the common line are compared by the coordinate in which it runs furthest, since
  // that one cannot be constant along it.
  Q largest = Abs(dir.c[0]);
  if (largest < Abs(dir.c[1])) largest = Abs(dir.c[1]), k = 1;
  if (largest < Abs(dir.c[2])) k = 2;
  // With two equal components rounding could pick another axis and so exchange start and end. The
  // smaller two count as well: dir (0, 32, 0) is a tie because x equals z.
  r.tie = Abs(dir.c[0]) == Abs(dir.c[1]) || Abs(dir.c[1]) == Abs(dir.c[2]) || Abs(dir.c[0]) == Abs(dir.c[2]);
  Q vp[3] = {v[0].c[k], v[1].c[k], v[2].c[k]}, up[3] = {u[0].c[k], u[1].c[k], u[2].c[k]};
  Q a0, a1, b0, b1;
  P pa0, pa1, pb0, pb1;
  if (!Interval(v, vp, dv, a0, a1, pa0, pa1)) {
    r.result = -1;  // coplanar
    return r;
  }
  if (!Interval(u, up, du, b0, b1, pb0, pb1)) return r;
  // The points are swapped with their positions, so that each position still belongs to its point.
  if (a1 < a0) std::swap(a0, a1), std::swap(pa0, pa1);
  if (b1 < b0) std::swap(b0, b1), std::swap(pb0, pb1);
  r.tie = r.tie || a1 == b0 || b1 == a0;
  if (a1 < b0 || b1 < a0) return r;
  r.result = 1;
  r.segment = true;
  // The overlap runs from the later beginning to the earlier end. In the table's proper crossing V
  // spans y from 0 to 1.5 and U from 0 to 2, so start is pb0 = (0.5, 0, 0) and end is pa1 = (0.5,
  // 1.5, 0).
  if (b0 < a0) {
    r.start = pa0;
    r.end = b1 < a1 ? pb1 : pa1;
  } else {
    r.start = pb0;
    r.end = a1 < b1 ? pa1 : pb1;
  }
  return r;
}

VxPoint3d ToDouble(const P& p) { return {p.c[0].Value(), p.c[1].Value(), p.c[2].Value()}; }

}  // namespace

TEST(TriTriIntersect, RandomIntegerPairsAgreeWithExactArithmetic) {
  // The fixed seed repeats the same pairs on each run, so a reported round can be found again with
  // the same standard library.
  std::mt19937 random(51);
  std::uniform_int_distribution<int> c(-4, 4);
  int crossings = 0, compared = 0;
  for (int round = 0; round < 20000; ++round) {
    P v[3], u[3];
    // These are the corners as doubles, whereas dv and du in Exact are plane values.
    VxPoint3d dv[3], du[3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        v[i].c[j] = Q(c(random));
        u[i].c[j] = Q(c(random));
      }
      dv[i] = ToDouble(v[i]);
      du[i] = ToDouble(u[i]);
    }
    const Reference ref = Exact(v, u);
    if (ref.result < 0 || ref.tie) continue;
    int coplanar = -1;
    VxPoint3d start, end;
    const int result = TriTriIntersectWithSegment(dv[0], dv[1], dv[2], du[0], du[1], du[2], coplanar, start, end);
    ++compared;
    // A wrong result ends the test here, as the end points would then mean nothing.
    ASSERT_EQ(result, ref.result) << "round " << round;
    if (ref.segment) {
      ++crossings;
      EXPECT_LT(start.Distance(ToDouble(ref.start)), 1e-12) << "round " << round;
      EXPECT_LT(end.Distance(ToDouble(ref.end)), 1e-12) << "round " << round;
    }
  }
  // Without these floors the test would also pass if nearly each pair were skipped.
  EXPECT_GT(compared, 10000);
  EXPECT_GT(crossings, 1000);
}
