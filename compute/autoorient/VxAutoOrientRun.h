#pragma once
// VxRunAutoOrient: one unattended automatic orientation of a project, as the
// batch run and the headless program start it: the working project from the
// user's photos, the image analysis and the orientation on worker threads,
// and, when the run ends well, the result moved into the user's project.
//
//   VxAutoOrientOptions options;             // values of the command line
//   options.m_EngineRunner = runner;         // the bundle engine's loader
//   VxAutoOrientSummary summary = VxRunAutoOrient(project, options, &printer);
//   for (const std::string& line : VxFormatAutoOrientSummary(summary)) puts(line.c_str());
//   return summary.outcome;                  // numbered as the program's exit codes
//
// Messages (VxAutoOrientMessages.h) go to the target through the
// process-wide communication object (GetMeasureComm); setting its cancel
// flag (an atomic int, safe from a signal handler) stops the run within
// one step. The run holds that object while it works: one run at a time.
//
// A photo grid file in the options gives the candidate pairs (the project's
// own grid is back afterwards); a file without a grid is logged and every
// pair is searched.
//
// A cancelled or failed run (out of memory, no engine) leaves the user's
// project untouched and the working file ("<project>_auto.pro") with its
// last state; so does a run without any photo pair.

#include <string>
#include <vector>

#include "compute/autoorient/VxAutoOrientOptions.h"
#include "compute/autoorient/VxOrientAuto.h"

class VxMsgTarget;
class VxProject;

// A photo of the user's project that the run did not orient, and why.
struct VxAutoOrientLeftOut {
  unsigned int photoId = 0;
  std::string name;
  std::string reason;
};

struct VxAutoOrientSummary {
  // Numbered as the program's exit codes.
  enum eOutcome : int {
    AllOriented = 0,      // every usable photo oriented, none left out
    Partial = 1,          // some oriented; photos left out or not oriented
    NothingOriented = 2,  // no usable photo or no overlapping pair
    Cancelled = 4,
    Failed = 5,  // out of memory, or the engine could not run
  };

  eOutcome outcome = NothingOriented;
  VxOrientAuto::eRunStatus status = VxOrientAuto::RunOk;
  bool noPairs = false;      // the run found no photo pair
  bool transferred = false;  // the result went into the user's project

  int userPhotos = 0;    // photos of the user's project
  int usablePhotos = 0;  // photos with camera and features after the analysis
  int orientedPhotos = 0;
  std::vector<VxAutoOrientLeftOut> leftOut;  // every user photo not oriented
  // Groups of photos whose pairs do not reach the oriented group (the
  // largest), each ascending.
  std::vector<std::vector<unsigned int>> otherGroups;

  int points = 0;         // object points of the result
  double sigma0Mm = 0.0;  // of the last global orientation, in the image (mm)
  double sigma0Px = 0.0;  // the same in pixels of the oriented photos
  // Reprojection of the object points into the oriented photos, from the
  // final orientations: root mean square in pixels, the number of image
  // measurements it covers, and measurements per observed point.
  double rmsPx = 0.0;
  int observations = 0;
  double meanTrack = 0.0;

  double secondsTotal = 0.0;
  double secondsFeatures = 0.0;
  double secondsPairs = 0.0;
  double secondsKorrel = 0.0;
  double secondsOrient = 0.0;
  int engineRuns = 0;
  double engineSeconds = 0.0;
  std::size_t featurePeakBytes = 0;  // the feature budget's peak

  std::string workingFile;  // the run's working project file
};

VxAutoOrientSummary VxRunAutoOrient(VxProject& user, const VxAutoOrientOptions& options, VxMsgTarget* target);

// The summary of a finished run (its threads ended): the photos whose
// residuals fail the run's pixel limit lose their orientation in the
// working project first, so what the summary counts is what a transfer
// would take. Nothing is transferred (transferred stays false); the total
// time is the run's stopwatch. The batch run and the wizard both end with
// it.
VxAutoOrientSummary VxSummarizeAutoOrient(VxProject& user, VxOrientAuto& orient);
// Whether the run's result may go into the user's project: the run ended
// well, found pairs and oriented at least one photo.
bool VxAutoOrientResultUsable(const VxAutoOrientSummary& summary);

// The summary as the program prints it: the photos, points, sigma0, rms,
// time and engine lines, then one line per left-out photo and per other
// group.
std::vector<std::string> VxFormatAutoOrientSummary(const VxAutoOrientSummary& summary);

// A length in the image (mm) in pixels of the project's oriented photos
// (their mean pixel size); 0 without an oriented photo.
double VxImageLengthInPixels(VxProject& project, double mm);

// Root mean square reprojection error of the project's object points in its
// oriented photos (pixels), with the measurement count and the mean track
// length; measurements without an object point do not count.
void VxReprojectionStatistics(VxProject& project, double& rmsPx, int& observations, double& meanTrack);

// An oriented photo whose final residuals fail the run's pixel limit.
struct VxPhotoAboveLimit {
  unsigned int photoId = 0;
  double rmsPx = 0.0;    // its reprojection error (root mean square)
  int observations = 0;  // its measurements with an object point
};

// A photo counts as oriented only when the root mean square of its
// reprojection errors is within the run's pixel limit: the orientation is
// taken off every oriented photo of the project above the limit, or
// without any measured object point, and those photos are returned.
std::vector<VxPhotoAboveLimit> VxUnorientPhotosAboveLimit(VxProject& project, double limitPx);

// The left-out reason of such a photo.
std::string VxAboveLimitReason(const VxPhotoAboveLimit& photo, double limitPx);
