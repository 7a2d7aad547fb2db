#pragma once
// The program vxorient: the automatic orientation of photos without a user
// interface, the bundle engine run by the loader program kloader beside it.
//
//   vxorient (--photos DIR|FILE... | --project IN.pro) --out OUT.pro
//            [--cpu N] [--density 0..2] [--start-id N] [--no-fast-check] [--no-gps]
//            [--pixel-error X] [--grid FILE] [--repeat-until P] [--use-measurements]
//            [--targets] [--low-contrast] [--deep-search] [--camera FILE.cam]
//            [--focal-mm F] [--pixel-um P] [--seed N] [--engine-timeout S] [--quiet]
//            [--targets-only [--coordinates FILE] [--calibrate CAMERA_ID] [--new-camera-id]
//                            [--save-camera FILE]]
//
// --photos imports the image files of the folders (and the files named) into
// a new project (VxImportPhotoFolder); --project orients the photos of a
// project file, which is never written. Before any work the photo folders
// (keypoint and cache files go there) and the output folder must be
// writable and kloader must lie beside the program. The result is saved
// to OUT.pro atomically, the previous file kept as OUT.bak; the run's
// working project "<OUT>_auto.pro" lies beside it. One line per worker
// message goes to stdout (not with --quiet), then the summary. SIGINT and
// SIGTERM cancel the run; the engine is stopped and the program ends
// within seconds.
//
// --targets-only orients from the photos' coded targets instead of
// features (VxRunAutoOrientTarget): --coordinates names the test field's
// coordinate or GSI file (missing: exit 3), --calibrate the camera to
// calibrate on it, which replaces the project's camera of its id or, with
// --new-camera-id, joins it under a new id; --save-camera writes the
// calibrated camera into a camera file (not written: reported, exit 1).
// Too few control points for the calibration: the text is printed, the
// photos stay unoriented (exit 2).

#include <iosfwd>

enum VxOrientExit {
  VX_ORIENT_ALL = 0,        // every usable photo oriented
  VX_ORIENT_PARTIAL = 1,    // output written; photos left out or not oriented, disjoint groups, or no camera file
  VX_ORIENT_NOTHING = 2,    // output written with the photos unoriented
  VX_ORIENT_IO = 3,         // usage or I/O error, nothing written
  VX_ORIENT_CANCELLED = 4,  // output not written, working file kept
  VX_ORIENT_FAILED = 5,     // memory or engine failure; output not written, working file kept
};

int VxOrientProgramMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
