#pragma once
// What the camera distortion display computes, without widgets: the camera
// with parameter groups switched off, the raster of image points over a
// photo's image-coordinate region with each point's distortion correction
// (first vector: Dx, Dy) and the residual of the correction followed by
// its inverse (second vector: Redu1, Redu2), and the raster step with its
// lower bound, its up-down steps and its registry value.

#include <string>

class VxCamera;
class VxPhoto;

// The parameter groups of the display; an unchecked group is set to 0.
struct VxDistortionGroups {
  bool principalPoint = true;  // Xh, Yh, XhV, YhV
  bool radial = true;          // A1, A2, A3
  bool affine = true;          // B1, B2
  bool tangential = true;      // C1, C2
};
VxCamera VxDistortionCamera(const VxCamera& camera, const VxDistortionGroups& groups);

// Replaces the photo's image measurements by the raster of its camera over
// its image-coordinate region: x and y from the region's minimum rounded up
// to 0.01 mm to its maximum in steps (both ends included), inside the
// radius limit (XhYh radius² + Rmax², none for Rmax 0), ids from 1. The
// point list is quiet while it fills and announces one change at the end.
// Returns the number of points.
int VxGenerateDistortionRaster(VxPhoto& photo, double step);

inline constexpr double kMinRasterStep = 0.05;
inline constexpr double kRasterStepIncrement = 0.05;
inline constexpr double kDefaultRasterStep = 0.5;
inline constexpr const char* kRasterStepValue = "DlgCamDistortRaster";
// Below 0.05 gives 0.05.
double VxClampRasterStep(double step);
// One up-down step: a negative delta raises the step by 0.05, a positive
// one lowers it, never below 0.05.
double VxSpinRasterStep(double step, int delta);
// The stored step ("%g" in the C locale under the settings key), 0.5 when
// there is none, clamped.
double VxReadRasterStep();
void VxWriteRasterStep(double step);
// "%g" in the C locale.
std::string VxRasterStepText(double step);
