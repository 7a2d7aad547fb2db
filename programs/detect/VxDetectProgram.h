#pragma once
// The detection program VexaDetect: detects the feature points of one grey
// image handed over in an exchange file and replaces that file by the
// keypoint file.
//
//   VexaDetect <exchange file>
//
// The arguments after the program name, joined with single blanks, are the
// path (blanks need no quotes; quotes that reach the program stay part of
// it). On a failure the file stays as it was and one line on stderr names
// the path and the reason.

#include <iosfwd>
#include <string>

// Exit statuses.
enum VxDetectExit {
  VX_DETECT_OK = 0,              // the keypoint file replaced the exchange file (also with 0 keypoints)
  VX_DETECT_USAGE = 2,           // no path given
  VX_DETECT_CANNOT_READ = 3,     // the file cannot be opened or read
  VX_DETECT_NOT_AN_IMAGE = 4,    // no exchange image magic (a keypoint file, for one)
  VX_DETECT_BAD_SIZE = 5,        // a bad size, or too large for this machine
  VX_DETECT_WRITE_FAILED = 6,    // the keypoint file could not be written
  VX_DETECT_DOES_NOT_FIT = 7,    // the detection does not fit in memory
  VX_DETECT_INTERNAL_ERROR = 8,  // anything else
};

// The path: argv[1 ..] joined with single blanks; empty without arguments.
std::string VxDetectPathFromArguments(int argc, const char* const* argv);

// Reads the exchange image at path, detects at full size and replaces the
// file by the keypoint file (levels 0 and 1 empty, all keypoints in level
// 2). Returns the exit status; a failure leaves the file alone and writes
// one line to err.
int CalcAndSaveFeatures(const std::string& path, std::ostream& err);

// The whole program: the usage text without a path (status 2), else
// CalcAndSaveFeatures.
int VxDetectProgramMain(int argc, const char* const* argv, std::ostream& err);
