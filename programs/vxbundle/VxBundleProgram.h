#pragma once
// The program vxbundle: a bundle adjustment of a project without a user
// interface, the engine run by the loader program kloader beside it.
//
//   vxbundle [--write] [--repeat N] [--engine-dir DIR] [--time-limit SECONDS]
//            [--kloader PROGRAM] [--calibrate CAMERA_ID [--calibrate-parts c,pp,radial]]
//            PROJECT.pro
//
// Every oriented photo with at least 4 measurements takes part, the local
// system and the distances are accepted as the project defines them, the
// result is repeated N times (observations of single rays dropped) and then
// accepted. The figures go to stdout: the photos adjusted, the iterations,
// sigma 0 (image unit, mm), the unknowns and every adjusted point's
// standard deviations in mm; with --calibrate the camera of that number is
// calibrated in the same adjustment (camera constant, principal point and
// radial distortion, or the parts named) and its values with their
// standard deviations, the correlations and the grade follow; the
// engine's progress goes to stderr. Without
// --write the project's files stay as they are (the engine's files live in
// the engine folder only while it runs); with --write the project is saved
// (the previous project file kept as .bak), the protocol appended to its
// log and a calibrated camera written to its ".CAM" file. Ctrl-C stops the
// engine.

#include <iosfwd>

enum VxBundleExit {
  VX_BUNDLE_OK = 0,
  VX_BUNDLE_NO_RESULT = 1,     // the adjustment gave no result
  VX_BUNDLE_USAGE = 2,         // bad arguments
  VX_BUNDLE_CANNOT_READ = 3,   // the project cannot be read
  VX_BUNDLE_CANNOT_WRITE = 4,  // the project cannot be saved
};

int VxBundleProgramMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
