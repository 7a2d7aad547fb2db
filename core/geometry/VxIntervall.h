#pragma once
// Intersection of two closed intervals, used by the region intersection.

// low … high := [a1, a2] ∩ [b1, b2]; each interval may be given in either
// order. Disjoint intervals give low = high = 0.
//
// The ends are ranked by a stable sort in the order (a low, a high, b low,
// b high), so intervals that touch in one point keep an asymmetry that
// callers rely on: [3, 5] with [5, 7] gives (0, 0), while [5, 7] with [3, 5]
// gives the one-point interval (5, 5).
void VxIntervall(double& low, double& high, double a1, double a2, double b1, double b2);
