#pragma once
// The engine's sample blocks.
//
// The sample block (examples/kavrin-block): 2 strips of 6 photos
// over about 400 ground points, 8 full control points, one spatial distance
// between two new points, image noise 2 µm, start values perturbed. Made
// from a fixed seed, so the files are the same on every machine.

#include <string>

#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

inline constexpr double kExampleNoise = 0.002;  // mm

struct ExampleBlock {
  Scene scene;  // the start values, as written to the files
  Scene truth;  // the same block without the perturbation
};

ExampleBlock KavrinExampleBlock();

// Writes the five input files of the sample block (LF line ends).
bool WriteExampleBlock(const std::string& dir);

// The calibration sample (examples/kavrin-calibration): 12 convergent
// photos of the camera under calibration from a ring around a target field
// of 100 points in a 4 × 4 × 3 m box, rolled by 0 and 90 degrees in turn, 8
// full control points; the camera's principal distance (true 50.3 mm,
// starting from 50.0), principal point and radial distortion are estimated;
// image noise 2 µm, start values perturbed. From a fixed seed.
ExampleBlock KavrinCalibrationBlock();
bool WriteCalibrationBlock(const std::string& dir);

}  // namespace kavrin_test
