/*
 * The constructor stores the corners and refuses unbounded work before any recursion starts. Split
 * then works on point indices: it either emits a triple or adds one midpoint and calls itself on
 * the two halves that share it.
 */
#include "cad/surface/AcGeSplitTriangle.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether splitting a triangle whose longest edge is longest down to
// maxLength stays within the triangle limit.
bool IsSplitBounded(double longest, double maxLength) noexcept {
  if (!(maxLength > 0.0) || !std::isfinite(maxLength) || !std::isfinite(longest)) return false;
  if (longest <= maxLength) return true;
  // Length 10 with a maximum of 3 needs ceil(log2(3.33)) = 2 halvings, estimated as 16 triangles.
  // Eleven halvings (4194304) pass the limit, twelve do not.
  const double halvings = std::ceil(std::log2(longest / maxLength));
  return std::pow(4.0, halvings) <= AcGeSplitTriangle::kMaxTriangles;
}

}  // namespace

AcGeSplitTriangle::AcGeSplitTriangle(const VxPoint3d& p0, const VxPoint3d& p1, const VxPoint3d& p2, double maxLength)
    : m_Points{p0, p1, p2}, m_MaxLength(maxLength) {
  double ab, bc, ca;
  GetEdgeLengths(0, 1, 2, ab, bc, ca);
  if (IsSplitBounded(std::max({ab, bc, ca}), maxLength)) Split(0, 1, 2);
}

void AcGeSplitTriangle::GetEdgeLengths(int a, int b, int c, double& ab, double& bc, double& ca) const noexcept {
  ab = m_Points[a].Distance(m_Points[b]);
  bc = m_Points[b].Distance(m_Points[c]);
  ca = m_Points[c].Distance(m_Points[a]);
}

int AcGeSplitTriangle::AddMidpoint(int a, int b) {
  m_Points.push_back(m_Points[a].MiddlePoint(m_Points[b]));
  return static_cast<int>(m_Points.size()) - 1;
}

void AcGeSplitTriangle::Split(int a, int b, int c) {
  double ab, bc, ca;
  GetEdgeLengths(a, b, c, ab, bc, ca);
  // A copy of one of the three lengths, so the equality tests below are exact.
  const double longest = std::max({ab, bc, ca});
  if (longest <= m_MaxLength) {
    m_Triangles.Add(a, b, c);
    return;
  }
  // Ties go to ab, then bc, then ca.
  if (ab == longest) {
    // Both halves keep the turn of (a, b, c). Indices, unlike references, survive m_Points moving
    // its storage as it grows.
    const int n = AddMidpoint(a, b);
    Split(a, n, c);
    Split(n, b, c);
  } else if (bc == longest) {
    const int n = AddMidpoint(b, c);
    Split(a, b, n);
    Split(a, n, c);
  } else {
    const int n = AddMidpoint(c, a);
    Split(a, b, n);
    Split(n, b, c);
  }
}
