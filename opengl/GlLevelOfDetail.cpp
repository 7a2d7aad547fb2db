#include "opengl/GlLevelOfDetail.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 24;

size_t DrawnAt(const std::vector<size_t>& sizes, int step) {
  size_t drawn = 0;
  for (const size_t n : sizes) drawn += GlDecimatedCount(n, step);
  return drawn;
}

}  // namespace

int GlNextEllipseSegments(int segments, double seconds) {
  if (seconds > kGlPartBudget) return std::max(kMinSegments, segments - 1);
  return std::min(kMaxSegments, segments + 1);
}

int GlNextDecimationStep(int step, double seconds, size_t drawn, const std::vector<size_t>& sizes) {
  step = std::max(step, 0);
  if (!(seconds > kGlPartBudget)) return step;
  if (step >= INT_MAX - 1) return step;
  int low = step + 1;
  if (drawn == 0) return low;
  const double perPoint = seconds / static_cast<double>(drawn);
  auto fits = [&](int q) { return perPoint * static_cast<double>(DrawnAt(sizes, q)) <= kGlPartBudget; };
  if (fits(low)) return low;
  // Steps at or beyond the largest cloud draw nothing, so they always fit.
  const size_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  int high = static_cast<int>(std::min<size_t>(std::max<size_t>(largest, 1), INT_MAX - 1));
  if (high <= low) return std::max(high, low);
  // fits is false at low and true at high: bisect for the smallest fit.
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (fits(mid))
      high = mid;
    else
      low = mid;
  }
  return high;
}
