#pragma once
// The scale function of base 1.3 of the cover trees (VxCoverTree.h).

// The base of the tree's scales: the single-precision 1.3.
constexpr double VX_COVER_TREE_BASE = static_cast<double>(1.3f);
// crScaleOfDist(0): the scale of points that coincide.
constexpr int VX_COVER_TREE_ZERO_SCALE = -2147483647;

// 1.3^s: from a table for 1 <= s <= 149, otherwise by repeated squaring
// (the reciprocal for negative s). The table holds the same values.
double crDistOfScale(int s);
// ceil(ln(d) / ln(1.3)); VX_COVER_TREE_ZERO_SCALE for d = 0 (and for a
// negative or NaN d), the largest int for an infinite d.
int crScaleOfDist(double d);
