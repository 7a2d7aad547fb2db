/*
 * Finds the parameter pair on which most constraint circles agree. Calc drops invalid constraints,
 * cuts each remaining pair, and sorts the points by the sign of beta. The upper points are grouped
 * into clusters, and the winning cluster's founding point supplies alpha and beta, from which A
 * and B follow.
 */
#include "core/geometry/VxAffineConstraintSolver.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/VxCadBogenschlag.h"

namespace {

struct Cluster {
  double alpha;
  double beta;
  int count;
};

void Place(const VxPoint3d& p, std::vector<VxPoint3d>& upper, std::vector<VxPoint3d>& lower) {
  (p.y >= 0.0 ? upper : lower).push_back(p);
  const double values[2] = {p.x, p.y};
  VxAffineTraceLine("AffinConstraintRes.txt", values, 2);
}

}  // namespace

VxAffineConstraintSolver::VxAffineConstraintSolver(std::vector<VxAffineConstraint>& constraints) { Calc(constraints); }

void VxAffineConstraintSolver::Calc(std::vector<VxAffineConstraint>& constraints) {
  constraints.erase(
      std::remove_if(constraints.begin(), constraints.end(), [](VxAffineConstraint& c) { return c.IsInvalid(); }),
      constraints.end());
  // A single circle has no partner to cut, so the result stays invalid with its zero defaults.
  if (constraints.size() < 2) return;

  std::vector<VxPoint3d> upper, lower;
  constexpr double kHalfPi = 3.141592653589793 / 2.0;
  for (size_t i = 0; i < constraints.size(); ++i) {
    const VxAffineConstraint& ci = constraints[i];
    for (size_t j = i + 1; j < constraints.size(); ++j) {
      const VxAffineConstraint& cj = constraints[j];
      const VxCadBogenschlag cut(VxPoint3d(ci.GetCenterAlpha(), ci.GetCenterBeta(), 0.0), ci.GetRadius(),
                                 VxPoint3d(cj.GetCenterAlpha(), cj.GetCenterBeta(), 0.0), cj.GetRadius(), 1e-8);
      if (cut.IsValid()) {
        Place(cut.P1(), upper, lower);
        Place(cut.P2(), upper, lower);
      } else if (cut.IsConcentric()) {
        // Concentric circles have no cut points; the positions for pi / 4 and -pi / 4 stand in as
        // candidates.
        Place(cut.GetConcentricPx(kHalfPi * 0.5), upper, lower);
        Place(cut.GetConcentricPx(kHalfPi * -0.5), upper, lower);
      }
    }
  }
  // The extents and clusters.front() below need at least one point.
  if (upper.empty()) return;

  double minA = upper[0].x, maxA = upper[0].x, minB = upper[0].y, maxB = upper[0].y;
  for (const VxPoint3d& p : upper) {
    minA = std::min(minA, p.x);
    maxA = std::max(maxA, p.x);
    minB = std::min(minB, p.y);
    maxB = std::max(maxB, p.y);
  }
  // Extents of 3 in alpha and 0.5 in beta give a tolerance of 0.3. If all points coincide it is 0,
  // and the <= test still joins them.
  const double tol = std::max(maxA - minA, maxB - minB) / 10.0;

  std::vector<Cluster> clusters;
  for (const VxPoint3d& p : upper) {
    bool joined = false;
    // A point joins the first cluster within reach, not the nearest, so the result depends on the
    // order of the points.
    for (Cluster& c : clusters) {
      if (std::hypot(p.x - c.alpha, p.y - c.beta) <= tol) {
        ++c.count;
        joined = true;
        break;
      }
    }
    // The count starts at 0 and excludes the founder; this holds for every cluster, so comparing
    // counts still ranks them by size.
    if (!joined) clusters.push_back({p.x, p.y, 0});
  }
  const Cluster* best = &clusters.front();
  for (const Cluster& c : clusters)
    if (c.count >= best->count) best = &c;

  m_dAlpha = best->alpha;
  m_dBeta = best->beta;
  // With beta 0 there is no finite A, so alpha and beta are kept but the solver stays invalid.
  // Otherwise, alpha = 0.5 and beta = 2 give A = 0.5 and B = -0.25.
  if (m_dBeta != 0.0) {
    m_dA = 1.0 / m_dBeta;
    m_dB = -m_dAlpha / m_dBeta;
    m_bValid = true;
  }
}
