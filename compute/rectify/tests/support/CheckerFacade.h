#pragma once
// Photo images of a checkered façade for the rectified-image tests. The
// façade of a PlaneScene carries squares of a given side in its plane
// coordinates (a, b); square (i, j) = (floor(a / side), floor(b / side)) has
// red 20 + 40 (i mod 5) and blue 20 + 40 (j mod 5), so that neighbouring
// squares differ; green is the photo's tint, so that a test can tell which
// photo a pixel came from.

#include <cstdint>

#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/image/VxPixelBuffer.h"

namespace rectify_test {

VxPixel CheckerColour(double a, double b, double side, std::uint8_t tint);
// Distance of (a, b) from the nearest square edge.
double CheckerEdgeDistance(double a, double b, double side);
// The façade coordinates of an object point.
void FacadeCoordinates(const PlaneScene& scene, const VxPoint& object, double& a, double& b);
// The photo's image: each pixel's ray meets the façade plane, and the pixel
// takes the colour of the square there (rows top-down, pixel (x, y) of the
// digitised region at column x, row height - 1 - y).
VxPixelBuffer RenderCheckerPhoto(PlaneScene& scene, unsigned int photoId, double side, std::uint8_t tint);

}  // namespace rectify_test
