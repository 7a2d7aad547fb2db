#pragma once
// The least-squares ellipse fit (OpenCV's fitEllipse) behind a plain
// interface, and the conversion of its box into the detector's convention.

#include "match/targets/ellipse/VxEllipseBox.h"

#include <cstddef>
#include <vector>

struct VxPoint2f {
  float x = 0.0f;
  float y = 0.0f;
};

// The fitted box with the fitter's own angle (width <= height). Fewer than
// minPoints points (6, the detector's rule, unless the caller allows fewer;
// never below the fitter's own 5), a fit the fitter refuses or a box with a
// non-finite value give the degenerate box (all zero).
VxBox2D VxFitEllipseRaw(const std::vector<VxPoint2f>& points, std::size_t minPoints = 6);

// The detector's convention: angle' = 360 - angle, less 180 when above 180;
// the centre moved by half a pixel (pixel x covers x ... x + 1).
VxBox2D VxToDetectorBox(const VxBox2D& raw);

// VxToDetectorBox(VxFitEllipseRaw(points)).
VxBox2D VxFitEllipse(const std::vector<VxPoint2f>& points);

// The same least-squares ellipse as VxFitEllipseRaw, solved in closed form
// without the fitter's allocations and decompositions (for the many
// six-point samples of the Hough transform): points centred on their
// centroid and scaled, the conic A x² + B y² + C xy - D x - E y = 1 by
// least squares, its centre from the conic's gradient, the quadratic terms
// fitted again about that centre, and the axes and angle from them. False,
// with the box untouched, for fewer than 6 points or a system too close to
// singular (a near-straight sample); the fitter then decides, as it
// handles such samples its own way.
bool VxFitEllipseQuickRaw(const VxPoint2f* points, int n, VxBox2D& box);

// VxFitEllipseQuickRaw, else VxFitEllipseRaw, in the detector's convention.
VxBox2D VxFitSampleEllipse(const std::vector<VxPoint2f>& points);
