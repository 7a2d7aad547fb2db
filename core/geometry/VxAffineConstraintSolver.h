#pragma once
// VxAffineConstraintSolver: intersects the circles of the constraints
// pairwise and takes the most frequent intersection point in the upper
// half-plane (beta >= 0) as (alpha, beta). The points are clustered with a
// tolerance of a tenth of the larger extent of all upper points; a cluster
// stays at its founding point, and among clusters of equal size the last one
// wins. Invalid constraints are removed from the caller's array.
//
// Debug trace (see VxAffineConstraint::SetDbgTrace): every intersection
// point is appended to "AffinConstraintRes.txt" in the diagnostics folder.

#include <vector>

#include "core/geometry/VxAffineConstraint.h"

class VxAffineConstraintSolver {
 public:
  explicit VxAffineConstraintSolver(std::vector<VxAffineConstraint>& constraints);
  VxAffineConstraintSolver(const VxAffineConstraintSolver&) = default;
  VxAffineConstraintSolver& operator=(const VxAffineConstraintSolver&) = default;

  bool IsValid() const { return m_bValid; }
  double GetA() const { return m_dA; }
  double GetB() const { return m_dB; }
  double GetAlpha() const { return m_dAlpha; }
  double GetBeta() const { return m_dBeta; }

 protected:
  void Calc(std::vector<VxAffineConstraint>& constraints);

  bool m_bValid = false;
  double m_dAlpha = 0.0;
  double m_dBeta = 0.0;
  double m_dA = 0.0;
  double m_dB = 0.0;
};
