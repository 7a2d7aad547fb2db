/*
 * Finds where two lines should be trimmed or extended to meet. The constructor flattens the points
 * for a plane mode, runs Calc once and then puts the set-aside coordinate into the results. Calc
 * either solves for the closest points of crossing lines or, for nearly parallel ones, projects a
 * shared midpoint onto both. The distance queries only read those stored results, so check IsValid
 * before using them.
 */
#include "core/geometry/VxCad2LinesMatch.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/VxMatrix.h"

namespace {

// Index of the coordinate that a plane mode sets aside, -1 for space.
int AsideIndex(VxCad2LinesMatch::eMatchMode mode) {
  switch (mode) {
    case VxCad2LinesMatch::PlaneXY: return 2;
    case VxCad2LinesMatch::PlaneXZ: return 1;
    case VxCad2LinesMatch::PlaneYZ: return 0;
    default: return -1;
  }
}

// Returns a reference so that the constructor can both read and overwrite the chosen coordinate.
double& Coord(VxPoint3d& p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); }

}  // namespace

VxCad2LinesMatch::VxCad2LinesMatch(const VxPoint3d& p1, const VxPoint3d& p2, const VxPoint3d& p3, const VxPoint3d& p4,
                                   double extension1, double extension2, double angle, eMatchMode mode)
    : m_P1(p1), m_P2(p2), m_P3(p3), m_P4(p4), m_dExtension1(extension1), m_dExtension2(extension2) {
  // This equals the sine of the angle, to be compared with the length of the cross product of two
  // unit vectors. An angle of 30 gives 0.5.
  const double threshold = std::cos((90.0 - angle) / 180.0 * 3.141592653589793);
  const int aside = AsideIndex(mode);
  double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  if (aside >= 0) {
    v1 = Coord(m_P1, aside);
    v2 = Coord(m_P2, aside);
    v3 = Coord(m_P3, aside);
    v4 = Coord(m_P4, aside);
    // The stored input points keep this zero; only the far ends and meeting points get a value
    // back.
    Coord(m_P1, aside) = Coord(m_P2, aside) = Coord(m_P3, aside) = Coord(m_P4, aside) = 0.0;
  }
  m_bValid = Calc(threshold);
  if (aside >= 0) {
    Coord(m_FarEnd1, aside) = v1;
    Coord(m_FarEnd2, aside) = v4;
    Coord(m_Match1, aside) = Coord(m_Match2, aside) = (v2 + v3) / 2.0;
  }
}

bool VxCad2LinesMatch::Calc(double threshold) {
  m_bValid = m_bParallel = false;
  const double l1 = m_P1.Distance(m_P2);
  const double l2 = m_P3.Distance(m_P4);
  // A line of two coincident points has no direction.
  if (!(l1 > 0.0) || !(l2 > 0.0) || std::isinf(l1) || std::isinf(l2)) return false;
  // With unit directions, the parameters t1 and t2 below are lengths, so the extensions can be
  // added to them directly.
  const VxVector3d u1 = (m_P2 - m_P1) / l1;
  const VxVector3d u2 = (m_P4 - m_P3) / l2;
  const VxVector3d n = u1 % u2;

  auto farEnds = [this]() {
    m_FarEnd1 = m_Match1.Distance(m_P1) < m_Match1.Distance(m_P2) ? m_P2 : m_P1;
    m_FarEnd2 = m_Match2.Distance(m_P3) < m_Match2.Distance(m_P4) ? m_P4 : m_P3;
  };

  if (n.Norm() > threshold) {
    VxMatrix A(3, 3);
    VxMatrix B(3, 1);
    const VxVector3d rhs = m_P3 - m_P1;
    // Solves s * n + t1 * u1 - t2 * u2 = P3 - P1, where n spans the gap between skew lines. The
    // unknowns are in the order s, t1, t2, and the matrix counts from 1, so t1 and t2 are read
    // from rows 2 and 3.
    const double cols[3][3] = {{n.x, n.y, n.z}, {u1.x, u1.y, u1.z}, {-u2.x, -u2.y, -u2.z}};
    const double r[3] = {rhs.x, rhs.y, rhs.z};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) A.SetElem(i + 1, j + 1, cols[j][i]);
      B.SetElem(i + 1, 1, r[i]);
    }
    if (GaussLoeserRelMax(A, B) != 0) return false;
    const double t1 = B.GetElem(2, 1);
    const double t2 = B.GetElem(3, 1);
    m_Match1 = m_P1 + t1 * u1;
    m_Match2 = m_P3 + t2 * u2;
    // Must run before the extensions are applied, because the far ends are chosen by distance from
    // the bare crossing.
    farEnds();
    // The new end moves away from the far end. For a line from x = 0 to 10 crossed at 4 with
    // extension 1, P1 is nearer, so the end lands at 3 and the line runs from 10 to 3.
    m_Match1 = m_Match1.Distance(m_P1) <= m_Match1.Distance(m_P2) ? m_P1 + (t1 - m_dExtension1) * u1
                                                                  : m_P1 + (t1 + m_dExtension1) * u1;
    m_Match2 = m_Match2.Distance(m_P3) <= m_Match2.Distance(m_P4) ? m_P3 + (t2 - m_dExtension2) * u2
                                                                  : m_P3 + (t2 + m_dExtension2) * u2;
    m_bValid = true;
    return true;
  }

  m_bValid = true;
  const VxPoint3d* pairs[4][2] = {{&m_P1, &m_P3}, {&m_P1, &m_P4}, {&m_P2, &m_P3}, {&m_P2, &m_P4}};
  int best = 0;
  double bestDist = pairs[0][0]->Distance(*pairs[0][1]);
  for (int i = 1; i < 4; ++i) {
    const double d = pairs[i][0]->Distance(*pairs[i][1]);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  // Extensions are not used for parallel lines. With x from 0 to 10 at y = 0 and from 12 to 20 at
  // y = 2, the closest ends give M = (11, 1) and the feet (11, 0) and (11, 2).
  const VxPoint3d M = pairs[best][0]->MiddlePoint(*pairs[best][1]);
  m_Match1 = m_P1 + (u1 * (M - m_P1)) * u1;
  m_Match2 = m_P3 + (u2 * (M - m_P3)) * u2;
  farEnds();
  m_bParallel = true;
  return true;
}

double VxCad2LinesMatch::Distance() const { return m_Match1.Distance(m_Match2); }

int VxCad2LinesMatch::ValueDistance() const {
  const double f = std::min(m_FarEnd1.Distance(m_Match1), m_FarEnd2.Distance(m_Match2));
  const double g = Distance();
  // A resulting line of zero length also yields 0, which keeps f out of the division. A gap of 0.4
  // against 10 gives 0.04 and so 1.
  if (g != 0.0 && f != 0.0) return g / f <= 0.05 ? 1 : 2;
  return 0;
}

VxPoint3d VxCad2LinesMatch::MiddlePoint() const { return m_Match1.MiddlePoint(m_Match2); }
