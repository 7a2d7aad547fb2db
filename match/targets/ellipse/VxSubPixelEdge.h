#pragma once
// Sub-pixel positions of edge pixels, for the final ellipse fit of the
// detector: an edge pixel of the edge map only says that the edge passes
// within half a pixel, which leaves the centre of a small ellipse about a
// tenth of a pixel off. The grey map is smoothed with the 5 x 5 Gaussian of
// the edge map (in floating point, not truncated) and the Sobel gradient
// magnitude is taken at the pixel and its two neighbours along the axis
// nearer to the gradient (left and right, or above and below); a parabola
// through the logarithms of the three magnitudes (exact for a Gaussian
// profile) puts the edge at its top. The point moved along that axis lies
// on the edge curve, so the fit needs no direction correction.
//
// Coordinates are those of the fitter: pixel (x, y) at (x, y), rows from the
// top.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/ellipse/VxEllipseFit.h"

#include <vector>

class VxSubPixelEdge {
 public:
  // The grey values of the image (rows from the top).
  void SetImage(const ImageMap<VxBgra>& image);
  void Clear();
  bool IsEmpty() const { return m_grey.empty(); }

  // The edge through pixel (x, y) at sub-pixel precision. False (p
  // untouched) when the pixel is too near the border, has no gradient or is
  // no maximum of the magnitude along the axis (another pixel of the row or
  // column holds that crossing of the edge).
  bool Refine(int x, int y, VxPoint2f& p) const;

  // Pixels from the border that a refined pixel keeps: the Gaussian and the
  // Sobel of its neighbours reach this far.
  static constexpr int kBorder = 4;

 private:
  // The smoothed map at (x + i, y + j) for i, j in -2 ... 2.
  void SmoothAround(int x, int y, double s[5][5]) const;

  // A plain copy (the detector is copied and assigned with it).
  std::vector<unsigned char> m_grey;
  int m_width = 0, m_height = 0;
};
