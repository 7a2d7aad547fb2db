#pragma once
// Reference results from Eigen for the rectification tests; the
// decompositions live in one translation unit.

#include <array>
#include <vector>

namespace rectify_test {

struct Pair {
  double x, y;  // source (image)
  double X, Y;  // target (plane)
};

using Homography = std::array<double, 9>;  // row-major, scaled to unit norm

// The direct linear transformation of the pairs (SVD of the homogeneous
// system on normalised coordinates), as a unit-norm matrix.
Homography DltHomography(const std::vector<Pair>& pairs);
// The least-squares solution of the linearised projective model
// X = c0 x + c1 y + c2 - c6 x X - c7 y X, Y = c3 x + c4 y + c5 - c6 x Y - c7 y Y
// by column-pivot QR: c0 ... c7.
std::array<double, 8> LinearisedProjective(const std::vector<Pair>& pairs);
// a scaled to unit norm with the sign of b's largest element.
Homography Normalised(const Homography& a, const Homography& b);

}  // namespace rectify_test
