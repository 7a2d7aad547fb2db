// A plane rectification by distances: the quadrangle of four corners from
// five of their six distances.

#include <cmath>

#include "compute/rectify/VxCalcVxspTrafo.h"

namespace {

struct Corner {
  double x = 0.0, y = 0.0;
};

// The apex above the base R1 (0, 0) - R2 (a, 0) (y >= 0) at the distances
// toR1 and toR2; false when they do not reach (a negative radicand; a NaN
// passes: the corner then is not finite).
bool Apex(double a, double toR1, double toR2, Corner& apex) {
  apex.x = (a * a - toR2 * toR2 + toR1 * toR1) / (2.0 * a);
  const double q = toR2 * toR2 - (a - apex.x) * (a - apex.x);
  if (q < 0.0) return false;
  apex.y = std::sqrt(q);
  return true;
}

// R1 (0, 0), R2 (a, 0); R3 from |R1R3| = e, |R2R3| = b; R4 from |R1R4| = d,
// |R3R4| = c on the left of the diagonal R1R3 (the apex over that diagonal).
bool BuildWithDiagonal(double a, double b, double c, double d, double e, Corner r[4]) {
  r[1].x = a;
  Corner onDiagonal;
  if (!Apex(a, e, b, r[2]) || !Apex(e, d, c, onDiagonal)) return false;
  const double ux = r[2].x / e, uy = r[2].y / e;
  r[3].x = onDiagonal.x * ux - onDiagonal.y * uy;
  r[3].y = onDiagonal.x * uy + onDiagonal.y * ux;
  return true;
}

// R1 (0, 0), R2 (a, 0); R3 from |R2R3| = b, |R1R3| = d; R4 from |R1R4| = c,
// |R2R4| = x (both diagonals, no side R3R4).
bool BuildWithBothDiagonals(double a, double b, double c, double d, double x, Corner r[4]) {
  r[1].x = a;
  return Apex(a, d, b, r[2]) && Apex(a, c, x, r[3]);
}

// Per missing distance (1 ... 6): the builder, its five arguments (distance
// numbers) and the corners its R1 ... R4 become.
struct QuadrangleRule {
  bool bothDiagonals;
  int args[5];
  int corners[4];
};

const QuadrangleRule kRules[6] = {
    /* P1-P2 */ {true, {3, 4, 2, 5, 6}, {3, 4, 1, 2}},
    /* P2-P3 */ {true, {4, 1, 3, 6, 5}, {4, 1, 2, 3}},
    /* P3-P4 */ {true, {1, 2, 4, 5, 6}, {1, 2, 3, 4}},
    /* P4-P1 */ {true, {2, 3, 1, 6, 5}, {2, 3, 4, 1}},
    /* P1-P3 */ {false, {2, 3, 4, 1, 6}, {2, 3, 4, 1}},
    /* P2-P4 */ {false, {1, 2, 3, 4, 5}, {1, 2, 3, 4}},
};

}  // namespace

bool VxCalcVxspTrafo::CalcPoints(const VxVxspDist& dist) {
  if (!dist.IsValid()) {
    m_nStatus = CalcVxspNotFiveDistances;
    return false;
  }
  const QuadrangleRule& rule = kRules[dist.Missing() - 1];
  double v[5];
  for (int i = 0; i < 5; ++i) v[i] = dist.Get(rule.args[i]);
  Corner r[4];
  const bool built = rule.bothDiagonals ? BuildWithBothDiagonals(v[0], v[1], v[2], v[3], v[4], r)
                                        : BuildWithDiagonal(v[0], v[1], v[2], v[3], v[4], r);
  Corner p[4];
  bool finite = built;
  for (int i = 0; i < 4; ++i) {
    p[rule.corners[i] - 1] = r[i];
    finite = finite && std::isfinite(r[i].x) && std::isfinite(r[i].y);
  }
  if (!finite) {
    m_nStatus = CalcVxspNoQuadrangle;
    return false;
  }

  m_PointsInPlane.Destroy();
  for (unsigned int i = 0; i < 4; ++i) m_PointsInPlane.Add(new VxPoint(i + 1, p[i].x, p[i].y, 0.0));
  m_bFitReferencePoints = false;
  return true;
}

bool VxCalcVxspTrafo::DoCalcTrafoByDist(VxPhoto* photo, const VxVxspDist& dist) {
  if (!CalcPoints(dist)) return false;
  m_pPhoto = photo;
  const bool ok = CalcTrafoByPoints();
  // A plane by distances has no link to object space.
  GetTransMat().SetIdent();
  return ok;
}
