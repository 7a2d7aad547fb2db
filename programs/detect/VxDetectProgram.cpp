/*
 * Turns the command line into one path, detects the keypoints of the image there and writes them
 * back to the same path. The detector fills a level inside the features object, which then writes
 * the file, so writing starts only after a detection that ended with Ok. Failed statuses and
 * exceptions both become one message line and an exit status.
 */
#include "programs/detect/VxDetectProgram.h"

#include "match/features/VxDetectFeaturePoints.h"
#include "match/features/VxImgFeatures.h"

#include <exception>
#include <ostream>

namespace {

// Two statuses share the bad size exit. A status without a case of its own ends as an internal
// error.
int ExitStatusOf(VxDetectStatus status) {
  switch (status) {
    case VxDetectStatus::Ok: return VX_DETECT_OK;
    case VxDetectStatus::CannotRead: return VX_DETECT_CANNOT_READ;
    case VxDetectStatus::NotAnImage: return VX_DETECT_NOT_AN_IMAGE;
    case VxDetectStatus::BadImageSize:
    case VxDetectStatus::TooLarge: return VX_DETECT_BAD_SIZE;
    case VxDetectStatus::DoesNotFit: return VX_DETECT_DOES_NOT_FIT;
    default: return VX_DETECT_INTERNAL_ERROR;
  }
}

int Fail(std::ostream& err, const std::string& path, const std::string& reason, int status) {
  err << "VexaDetect: " << path << ": " << reason << '\n' << std::flush;
  return status;
}

}  // namespace

std::string VxDetectPathFromArguments(int argc, const char* const* argv) {
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) path += ' ';
    path += argv[i];
  }
  return path;
}

int CalcAndSaveFeatures(const std::string& path, std::ostream& err) {
  try {
    VxImgFeatures features;
    // The constructor already reads and detects, so its status can be asked at once.
    VxDetectFeaturePoints detector(path, &features.GetLevel(eKpLevel2));
    if (detector.GetStatus() != VxDetectStatus::Ok)
      return Fail(err, path, detector.GetStatusText(), ExitStatusOf(detector.GetStatus()));
    if (!features.Write(path)) return Fail(err, path, "the keypoint file could not be written", VX_DETECT_WRITE_FAILED);
    return VX_DETECT_OK;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to stand first to keep its own
    // status.
    return Fail(err, path, "the detection does not fit in memory", VX_DETECT_DOES_NOT_FIT);
  } catch (const std::exception& e) {
    return Fail(err, path, e.what(), VX_DETECT_INTERNAL_ERROR);
  }
}

int VxDetectProgramMain(int argc, const char* const* argv, std::ostream& err) {
  const std::string path = VxDetectPathFromArguments(argc, argv);
  // A single empty argument ends here too, while two empty ones join to one blank and count as a
  // path.
  if (path.empty()) {
    err << "usage: VexaDetect <exchange file>\n"
           "  Detects the feature points of the grey image in the exchange file and\n"
           "  replaces the file by the keypoint file.\n";
    return VX_DETECT_USAGE;
  }
  return CalcAndSaveFeatures(path, err);
}
