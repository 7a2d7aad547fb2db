#pragma once
// The least-squares ellipse fit (OpenCV's fitEllipse) behind a plain
// interface, and the conversion of its box into the detector's convention.

#include "match/targets/ellipse/VxEllipseBox.h"

#include <vector>

struct VxPoint2f {
  float x = 0.0f;
  float y = 0.0f;
};

// The fitted box with the fitter's own angle (width <= height). Fewer than 6
// points, a fit the fitter refuses or a box with a non-finite value give the
// degenerate box (all zero).
VxBox2D VxFitEllipseRaw(const std::vector<VxPoint2f>& points);

// The detector's convention: angle' = 360 - angle, less 180 when above 180;
// the centre moved by half a pixel (pixel x covers x ... x + 1).
VxBox2D VxToDetectorBox(const VxBox2D& raw);

// VxToDetectorBox(VxFitEllipseRaw(points)).
VxBox2D VxFitEllipse(const std::vector<VxPoint2f>& points);
