#pragma once
// The self-tuning of the coordinate painter's costly parts. Both measure the
// time of their part of a frame (OpenGL finished, so rasterisation counts)
// and adjust what the next frame draws so that a frame stays interactive.

#include <cstddef>
#include <vector>

// Seconds a costly part of a frame may take.
constexpr double kGlPartBudget = 0.08;

// Segments of the accuracy ellipsoids after a glyph part that took seconds:
// one fewer, but at least 3, when it was slower than the budget; otherwise
// one more, but at most 24.
int GlNextEllipseSegments(int segments, double seconds);

// Points a cloud of n points draws at decimation step q: every (q + 1)-th,
// starting with point q (10 points at step 2: points 2, 5 and 8).
inline size_t GlDecimatedCount(size_t n, int step) { return step < 0 ? n : n / (static_cast<size_t>(step) + 1); }
inline size_t GlDecimatedIndex(size_t k, int step) {
  return static_cast<size_t>(step) + k * (static_cast<size_t>(step) + 1);
}

// The decimation step after a cloud part that took seconds and drew drawn
// points at step, for clouds of the given sizes. Within the budget the step
// stays. Otherwise it becomes the smallest step whose predicted time
// (seconds per drawn point times the points it draws) is within the budget,
// at least step + 1.
int GlNextDecimationStep(int step, double seconds, size_t drawn, const std::vector<size_t>& sizes);
