#pragma once
// The dense point cloud of a project without its wizard: the computation of
// VxCalcHdPointCloud started and waited for, with what it did.
//
//   VxHdCloudSummary summary = VxRunHdCloud(project, &target);
//   if (summary.cloudPoints == 0) ...no cloud...
//
// The target (may be null) receives the 1425 messages of every photo; the
// cancel flag of the communication object stops the run after the photo in
// progress.

#include <cstddef>
#include <string>

class VxAutoMeasureComm;
class VxMsgTarget;
class VxProject;

struct VxHdCloudSummary {
  int usablePhotos = 0;         // photos the computation took
  int preparedCopies = 0;       // reduced copies made
  bool cancelled = false;       // a stop was asked for during the run
  std::string cloudName;        // the cloud added to the project, empty without one
  std::size_t cloudPoints = 0;  // its points
  double seconds = 0.0;         // the worker's run time
};

// comm: the communication object of the run (null: GetMeasureComm).
VxHdCloudSummary VxRunHdCloud(VxProject& project, VxMsgTarget* progress = nullptr, VxAutoMeasureComm* comm = nullptr);
