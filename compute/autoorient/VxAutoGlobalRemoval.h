#pragma once
// Which image observations a pass of the automatic global orientation
// removes: those whose squared residual length reaches the limit, largest
// first, as many as the pass's count allows. The count grows with the
// share of bad observations and, from the fourth pass on, with their
// number, so that every pass removes more and the loop ends.

#include <cstddef>
#include <vector>

// The number of observations to remove in pass `pass` (1 for the first)
// when `collected` of `observations` reach the limit:
//   k = int(ln(n) / 1.5 + 1), doubled with doubleRemoval;
//   with p = collected x 100 / n: k = int(k x p) when p >= 2 and n > 1000;
//   k at most n / 50 (integer division);
//   from pass 4: e = int(collected x 0.2), from pass 6 x 0.75, from pass 13
//   x 1.1; k becomes e when e > k, else k + e.
// 0 without observations.
int VxAutoGlobalRemovalCount(int observations, int collected, int pass, bool doubleRemoval);

// The indices of the observations to remove, largest squared residual
// first (equal values in list order), from the squared residual lengths
// of all observations and the limit (the squared tolerance).
std::vector<std::size_t> VxAutoGlobalPickRemovals(const std::vector<double>& squaredResiduals, double limit, int pass,
                                                  bool doubleRemoval);
