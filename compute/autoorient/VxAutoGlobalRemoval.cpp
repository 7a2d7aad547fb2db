/*
 * Collects the squared residuals at or over the limit, sorts them largest first and cuts that list
 * to the count computed from the list sizes and the pass.
 */
#include "compute/autoorient/VxAutoGlobalRemoval.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int VxAutoGlobalRemovalCount(int observations, int collected, int pass, bool doubleRemoval) {
  if (observations < 1) return 0;
  const int n = observations;
  int k = static_cast<int>(std::log(static_cast<double>(n)) / 1.5 + 1.0);
  if (doubleRemoval) k *= 2;
  const double p = collected * 100.0 / n;
  // With n = 2000 and 100 collected, k = 6 and p = 5 give 30, under the cap of 40.
  if (p >= 2.0 && n > 1000) k = static_cast<int>(k * p);
  // Below 50 observations this cap is 0; the share added from pass 4 comes after it and may exceed
  // n / 50.
  k = std::min(k, n / 50);
  if (pass > 3) {
    const double share = pass > 12 ? 1.1 : pass > 5 ? 0.75 : 0.2;
    const int e = static_cast<int>(collected * share);
    k = e > k ? e : k + e;
  }
  return k;
}

std::vector<std::size_t> VxAutoGlobalPickRemovals(const std::vector<double>& squaredResiduals, double limit, int pass,
                                                  bool doubleRemoval) {
  std::vector<std::size_t> bad;
  for (std::size_t i = 0; i < squaredResiduals.size(); ++i)
    if (squaredResiduals[i] >= limit) bad.push_back(i);
  std::stable_sort(bad.begin(), bad.end(),
                   [&](std::size_t a, std::size_t b) { return squaredResiduals[a] > squaredResiduals[b]; });
  const int k = VxAutoGlobalRemovalCount(static_cast<int>(squaredResiduals.size()), static_cast<int>(bad.size()), pass,
                                         doubleRemoval);
  // From pass 13 the count can exceed the candidates: 100 collected give at least 110.
  bad.resize(std::min<std::size_t>(bad.size(), static_cast<std::size_t>(std::max(k, 0))));
  return bad;
}
