#pragma once
// VxRunAutoOrientTarget: one unattended target-based orientation of a
// project, as the batch run and the headless program start it: the working
// project from the user's photos, the test field from the coordinate file,
// the target detection and the orientation (with the calibration of a
// camera when one is named), and, when the run ends well, the result and the
// calibrated camera moved into the user's project.
//
//   VxAutoOrientOptions options;                 // processors, seed, engine
//   VxAutoOrientTargetCamera camera;             // new id? camera file?
//   VxAutoOrientTargetSummary summary =
//       VxRunAutoOrientTarget(project, "field.coo", 1, options, camera, &printer);
//   for (const std::string& line : VxFormatAutoOrientTargetSummary(summary)) puts(line.c_str());
//   return summary.outcome;                      // numbered as the program's exit codes
//
// Messages go to the target through the process-wide communication object
// (GetMeasureComm); its cancel flag stops the run within one step. A
// cancelled run, or one that orients nothing, leaves the user's project
// untouched.

#include <functional>
#include <string>
#include <vector>

#include "compute/autoorient/VxAutoOrientOptions.h"
#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxOrientAutoTarget.h"
#include "core/model/VxCamera.h"

class VxMsgTarget;
class VxProject;

// What becomes of a calibrated camera.
struct VxAutoOrientTargetCamera {
  // The calibrated camera joins the project under a new id when its id is
  // taken (else it replaces the camera of its id).
  bool newId = false;
  // The camera file written with the calibrated camera alone (empty: none).
  std::string file;
  // Called on the working project before the run when a calibration is
  // asked for: the id of the camera to calibrate (it may add one to the
  // working project); absent, the given id is calibrated.
  std::function<unsigned int(VxOrientAutoTarget& orient, unsigned int cameraId)> choose;
};

struct VxAutoOrientTargetSummary {
  // Numbered as the program's exit codes (those of the feature run, and
  // 3 for a coordinate file that cannot be read).
  enum eOutcome : int {
    AllOriented = 0,      // every user photo oriented
    Partial = 1,          // some oriented, photos left out
    NothingOriented = 2,  // no photo oriented, or too few control points for the calibration
    BadInput = 3,         // the coordinate file cannot be read
    Cancelled = 4,
    Failed = 5,  // the engine could not run
  };

  eOutcome outcome = NothingOriented;
  VxOrientAutoTarget::eRunStatus status = VxOrientAutoTarget::RunOk;
  bool transferred = false;  // the result went into the user's project

  int userPhotos = 0;
  int usablePhotos = 0;  // photos with a camera after the detection
  int orientedPhotos = 0;
  std::vector<VxAutoOrientLeftOut> leftOut;  // every user photo not oriented
  int targets = 0;                           // image measurements of the coded targets
  int controlPoints = 0;                     // of the test field

  int points = 0;          // object points of the result
  double sigma0Mm = 0.0;   // of the last global orientation (mm)
  double sigma0Px = 0.0;   // the same in pixels of the oriented photos
  double sigma0bMm = 0.0;  // from the misclosures of its last pass
  double rmsPx = 0.0;      // reprojection of the points into the oriented photos
  int observations = 0;
  double meanTrack = 0.0;

  // The calibration.
  bool calibrationAsked = false;
  bool calibrated = false;
  unsigned int cameraId = 0;  // the calibrated camera's id in the user's project
  VxCamera camera;            // the calibrated camera
  VxCamera sigmas;            // its standard deviations
  double calibrationQuality = 0.0;
  VxOrientAutoTarget::eCameraFileStatus cameraFile = VxOrientAutoTarget::CameraFileNone;
  std::string cameraFileName;

  double secondsTotal = 0.0;
  int engineRuns = 0;
  double engineSeconds = 0.0;
  std::string workingFile;
};

// coordinateFile empty: no test field (a local system). calibrateCameraId 0:
// no calibration.
VxAutoOrientTargetSummary VxRunAutoOrientTarget(VxProject& user, const std::string& coordinateFile,
                                                unsigned int calibrateCameraId, const VxAutoOrientOptions& options,
                                                const VxAutoOrientTargetCamera& camera = VxAutoOrientTargetCamera(),
                                                VxMsgTarget* target = nullptr);

// The summary of a finished run on the working project (photos above the
// pixel limit lose their orientation), as the wizard and the unattended run
// make it; nothing is transferred.
VxAutoOrientTargetSummary VxSummarizeAutoOrientTarget(VxProject& user, VxOrientAutoTarget& orient,
                                                      bool calibrationAsked);
// A result may go into the user's project: the run ended well (not
// cancelled, not refused for too few control points) and oriented photos.
bool VxAutoOrientTargetResultUsable(const VxAutoOrientTargetSummary& summary);
// The result and the calibrated camera into the user's project, and what
// became of the camera, into the summary.
void VxTransferAutoOrientTarget(VxAutoOrientTargetSummary& summary, VxOrientAutoTarget& orient);

// The summary as the program prints it (in the feature run's layout):
// photos, targets, points, sigma0, rms, the calibration with its standard
// deviations and the camera file, time, engine, the photos left out.
std::vector<std::string> VxFormatAutoOrientTargetSummary(const VxAutoOrientTargetSummary& summary);

// Text 3066, for a calibration refused for too few control points.
const char* VxTooFewControlPointsText();
