#pragma once
// Epipolar geometry between the pixel grids of two photos as OpenCV sees it,
// for tests and benchmarks that use OpenCV's epipolar lines as the oracle.
//
// A pixel grid has its rows top-down: grid pixel (x, y) of a photo is its
// digitizer point (x, rows - y), rows = digitizing height + 1. The photo's
// pixel transformation (réseau main x pre) takes that to image coordinates,
// and (x, -y) is the OpenCV image point of the camera K = diag(c, c, 1)
// (OpenCvCameras.h). Lens distortion and the principal point play no part
// (pinhole photos). AllocateGrid sizes the grids the lines are computed into.

#include <cstddef>

#include <opencv2/core.hpp>

#include "match/maps/ValArray2D.h"

class VxPhoto;

namespace orient_test {

// Grid pixel (homogeneous) -> OpenCV image point (homogeneous).
cv::Matx33d PixelGridToOpenCv(const VxPhoto& photo);

// F with l = F (x, y, 1): the epipolar line in the target's grid of the
// source's grid pixel (x, y); for cv::computeCorrespondEpilines with
// whichImage 1.
cv::Matx33d PixelGridFundamental(const VxPhoto& source, const VxPhoto& target);

// width x height new cells (value-initialised) in place of the grid's own.
template <class T>
void AllocateGrid(ValArray2DXY<T>& grid, int width, int height) {
  grid.Create(width, height, true);
}

}  // namespace orient_test
