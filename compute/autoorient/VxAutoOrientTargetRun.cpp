/*
 * Orients a project from coded targets, calibrates a camera if asked, and reports the result.
 * VxRunAutoOrientTarget loads the control points, detects the targets and orients in the calling
 * thread, then hands the run to VxSummarizeAutoOrientTarget. As in the ordinary run, photos above
 * the pixel limit lose their orientation before anything is counted, and the outcome is derived
 * from the counts. A usable result is transferred last, and that step fills in the summary's
 * camera id and camera file status.
 */
#include "compute/autoorient/VxAutoOrientTargetRun.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace {

[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

// The status decides before the counts. Too few control points give NothingOriented, not Failed.
// BadInput does not come from here: VxRunAutoOrientTarget sets it when the test field cannot be
// read.
VxAutoOrientTargetSummary::eOutcome OutcomeOf(const VxAutoOrientTargetSummary& summary) {
  switch (summary.status) {
    case VxOrientAutoTarget::RunCancelled: return VxAutoOrientTargetSummary::Cancelled;
    case VxOrientAutoTarget::RunEngineMissing: return VxAutoOrientTargetSummary::Failed;
    case VxOrientAutoTarget::TooFewControlPoints: return VxAutoOrientTargetSummary::NothingOriented;
    case VxOrientAutoTarget::RunOk: break;
  }
  if (summary.orientedPhotos == 0) return VxAutoOrientTargetSummary::NothingOriented;
  return summary.leftOut.empty() ? VxAutoOrientTargetSummary::AllOriented : VxAutoOrientTargetSummary::Partial;
}

// Why a user photo is not oriented by the run.
std::string ReasonNotOriented(VxOrientAutoTarget& orient, const VxPhoto* copy,
                              const std::map<unsigned int, std::string>& aboveLimit) {
  // The pixel limit is asked first, because such a photo has lost its orientation and would
  // otherwise be put down to one of the later causes.
  if (copy)
    if (const auto failed = aboveLimit.find(copy->GetId()); failed != aboveLimit.end()) return failed->second;
  if (!copy) return "not a usable photo (inactive, not digital or without camera)";
  if (orient.GetRunStatus() != VxOrientAutoTarget::RunOk)
    return std::string("run ended: ") + VxOrientAutoTarget::RunStatusText(orient.GetRunStatus());
  // A photo with 4 measurements gets this reason even if it is in the model. From 5 on, the model
  // list separates photos the block orientation missed from photos without a pair.
  if (copy->CountImo() < 5) return "too few coded targets";
  const VxIdTable& model = orient.m_Orientation.m_Model.m_ModelPhotos;
  for (int i = 0; i < model.Size(); ++i)
    if (model[i] == copy->GetId()) return "not oriented by the block orientation";
  return "no pair with another photo";
}

void FillPhotos(VxAutoOrientTargetSummary& summary, VxProject& user, VxOrientAutoTarget& orient,
                const std::map<unsigned int, std::string>& aboveLimit) {
  VxProject& working = orient.GetWorkingProject();
  summary.usablePhotos = orient.CountUsablePhotos();
  // Sums measurements over the working photos, so a target measured in 4 photos counts 4 times.
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next()) summary.targets += photo->CountImo();
  for (VxPhoto* photo = user.FirstPhoto(); photo; photo = photo->Next()) {
    const VxPhoto* copy = working.FindPhoto(photo->GetId());
    if (copy && copy->HasAOR() && orient.GetRunStatus() == VxOrientAutoTarget::RunOk) {
      ++summary.orientedPhotos;
      continue;
    }
    summary.leftOut.push_back({photo->GetId(), photo->GetName().chars(), ReasonNotOriented(orient, copy, aboveLimit)});
  }
}

void FillQuality(VxAutoOrientTargetSummary& summary, VxOrientAutoTarget& orient) {
  VxProject& working = orient.GetWorkingProject();
  const VxAutoTargetModelOrientation& o = orient.m_Orientation;
  summary.points = working.GetCooList()->Count();
  summary.sigma0Mm = o.m_Sigma0;
  summary.sigma0bMm = o.m_Sigma0b;
  summary.sigma0Px = VxImageLengthInPixels(working, summary.sigma0Mm);
  VxReprojectionStatistics(working, summary.rmsPx, summary.observations, summary.meanTrack);
  summary.calibrated = o.m_bCameraCalibrated;
  // Without a calibration the camera, its sigmas and the quality are not filled in, so readers
  // must check calibrated first.
  if (summary.calibrated) {
    summary.camera = o.m_KalibCamera.GetAdjustedCamera();
    summary.sigmas = o.m_KalibCamera.GetSigmaCamera();
    summary.calibrationQuality = o.m_KalibQuality.m_dTotal;
  }
}

}  // namespace

// Call it once, after the run has ended: it takes orientations off the working project, and a
// second call could no longer name the limit as the reason.
VxAutoOrientTargetSummary VxSummarizeAutoOrientTarget(VxProject& user, VxOrientAutoTarget& orient,
                                                      bool calibrationAsked) {
  VxAutoOrientTargetSummary summary;
  summary.userPhotos = user.GetPhotoList()->Count();
  summary.calibrationAsked = calibrationAsked;
  summary.workingFile = orient.GetWorkingProject().GetProjectFilename().chars();
  // Any non-zero control flag makes a control point. The list is counted as it stands after the
  // run, so VxRunAutoOrientTarget puts its earlier count back.
  for (const VxPoint* p = orient.GetWorkingProject().GetCooList()->First(); p; p = p->Next())
    summary.controlPoints += p->GetControlFlags() != 0 ? 1 : 0;
  summary.status = orient.GetRunStatus();
  // Photos whose residuals fail the pixel limit are not oriented.
  std::map<unsigned int, std::string> aboveLimit;
  if (summary.status == VxOrientAutoTarget::RunOk) {
    const double limit = orient.m_Orientation.GetMaxPixelError();
    for (const VxPhotoAboveLimit& photo : VxUnorientPhotosAboveLimit(orient.GetWorkingProject(), limit))
      aboveLimit[photo.photoId] = VxAboveLimitReason(photo, limit);
  }
  FillPhotos(summary, user, orient, aboveLimit);
  FillQuality(summary, orient);
  summary.outcome = OutcomeOf(summary);
  summary.engineRuns = orient.GetContext().GetEngineRuns();
  summary.engineSeconds = orient.GetContext().GetEngineSeconds();
  summary.secondsTotal = orient.GetTimeTotal().Value();
  return summary;
}

// The outcome must be set already. Both accepted values imply at least one oriented photo, because
// OutcomeOf returns NothingOriented for none.
bool VxAutoOrientTargetResultUsable(const VxAutoOrientTargetSummary& summary) {
  return summary.status == VxOrientAutoTarget::RunOk && (summary.outcome == VxAutoOrientTargetSummary::AllOriented ||
                                                         summary.outcome == VxAutoOrientTargetSummary::Partial);
}

// Does not test the result; callers ask VxAutoOrientTargetResultUsable first. Camera id and file
// status are read after the transfer so that they describe it.
void VxTransferAutoOrientTarget(VxAutoOrientTargetSummary& summary, VxOrientAutoTarget& orient) {
  orient.FinishResultIntoProject();
  summary.transferred = true;
  summary.cameraId = orient.GetTransferredCameraId();
  summary.cameraFile = orient.GetCameraFileStatus();
  summary.cameraFileName = orient.GetCameraFileName();
}

const char* VxTooFewControlPointsText() {
  return "Es sind zuwenige Passpunkte in der Testfelddatei. Es kann keine Kamerakalibrierung gerechnet werden!";
}

VxAutoOrientTargetSummary VxRunAutoOrientTarget(VxProject& user, const std::string& coordinateFile,
                                                unsigned int calibrateCameraId, const VxAutoOrientOptions& options,
                                                const VxAutoOrientTargetCamera& camera, VxMsgTarget* target) {
  const auto start = std::chrono::steady_clock::now();
  VxAutoOrientTargetSummary summary;
  summary.userPhotos = user.GetPhotoList()->Count();
  summary.calibrationAsked = calibrateCameraId != 0;

  VxVirtualProject handle(&user);
  VxOrientAutoTarget orient(nullptr);
  VxAutoMeasureComm& comm = GetMeasureComm();
  orient.SetComm(&comm);
  orient.SetMeasure(&handle);
  // The options supply the thread count, engine runner, seed and engine time limit here; a
  // negative limit becomes 0, which means none.
  orient.m_NbrThreads = options.ThreadCount(VxAutoOrientOptions::AvailableProcessors());
  orient.SetEngineRunner(options.m_EngineRunner);
  orient.GetContext().SetSeed(options.m_Seed);
  orient.GetContext().SetWallTimeLimit(std::max(options.m_EngineTimeLimit, 0.0));
  // Asked only when a calibration is wanted. The answer may be another camera id, or 0 to switch
  // the calibration off, and calibrationAsked in the final summary follows it.
  if (calibrateCameraId != 0 && camera.choose) calibrateCameraId = camera.choose(orient, calibrateCameraId);
  orient.m_Orientation.m_bCalibrate = calibrateCameraId != 0;
  orient.m_Orientation.m_CalibCameraId = calibrateCameraId;
  orient.m_bReplaceCamera = !camera.newId;
  orient.m_bSaveCameraFile = !camera.file.empty();
  const std::string file = camera.file;
  // The hook ignores its arguments and returns the given path, from its own copy of the string.
  orient.SetCameraFileHook([file](const VxCamera&, const std::string&) { return file; });
  summary.workingFile = orient.GetWorkingProject().GetProjectFilename().chars();

  // An empty name skips the reading. A failed read returns before the target is bound, so no end
  // message is sent and nothing is transferred.
  if (!coordinateFile.empty() && !orient.ReadTestField(coordinateFile)) {
    summary.outcome = VxAutoOrientTargetSummary::BadInput;
    return summary;
  }
  for (const VxPoint* p = orient.GetWorkingProject().GetCooList()->First(); p; p = p->Next())
    summary.controlPoints += p->GetControlFlags() != 0 ? 1 : 0;

  // The target is bound (and the cancel flag cleared) once for both
  // stages, so a cancel between them is not lost.
  comm.SetHWnd(target);
  // Both stages run in this thread, so the running flag and the stopwatch are handled here. The
  // end message must go out before the target is unbound.
  comm.m_Running = 1;
  orient.GetTimeTotal().Start();
  orient.DetectTargets(true);
  if (orient.GetRunStatus() == VxOrientAutoTarget::RunOk) orient.DoOrient();
  orient.GetTimeTotal().Stop();
  comm.m_Running = 0;
  comm.Send(VxOrientAutoTarget::kMsgEnd, 0, 0);
  comm.SetHWnd(nullptr);

  // The control points as the test field gave them, before the run.
  const int controlPoints = summary.controlPoints;
  summary = VxSummarizeAutoOrientTarget(user, orient, calibrateCameraId != 0);
  summary.controlPoints = controlPoints;
  if (VxAutoOrientTargetResultUsable(summary)) VxTransferAutoOrientTarget(summary, orient);
  summary.secondsTotal = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return summary;
}

std::vector<std::string> VxFormatAutoOrientTargetSummary(const VxAutoOrientTargetSummary& s) {
  std::vector<std::string> lines;
  const double percent = s.usablePhotos > 0 ? 100.0 * s.orientedPhotos / s.usablePhotos : 0.0;
  lines.push_back(Printf("photos   %d usable, %d oriented (%.1f %%), %d left out", s.usablePhotos, s.orientedPhotos,
                         percent, static_cast<int>(s.leftOut.size())));
  lines.push_back(Printf("targets  %d, %d control points", s.targets, s.controlPoints));
  lines.push_back(Printf("points   %d", s.points));
  // Millimetres times 1000 give micrometres: 0.0012 mm prints as 1.20.
  lines.push_back(Printf("sigma0   %.2f \xC2\xB5m (%.2f px)", s.sigma0Mm * 1000.0, s.sigma0Px));
  lines.push_back(
      Printf("rms      %.2f px over %d observations, mean track %.1f", s.rmsPx, s.observations, s.meanTrack));
  if (s.status == VxOrientAutoTarget::TooFewControlPoints) lines.push_back(VxTooFewControlPointsText());
  if (s.calibrated) {
    // The id from the transfer is preferred; while it is 0, the adjusted camera's own id is
    // printed.
    lines.push_back(Printf("camera   %u \"%s\"%s", s.cameraId ? s.cameraId : s.camera.GetId(),
                           s.camera.GetName().chars(), s.transferred ? "" : " (not taken over)"));
    lines.push_back(Printf("c        %.4f +- %.4f mm", s.camera.c, s.sigmas.c));
    lines.push_back(Printf("xh       %.4f +- %.4f mm", s.camera.xh, s.sigmas.xh));
    lines.push_back(Printf("yh       %.4f +- %.4f mm", s.camera.yh, s.sigmas.yh));
    lines.push_back(Printf("quality  %.2f", s.calibrationQuality));
  } else if (s.calibrationAsked) {
    lines.push_back("camera   not calibrated");
  }
  // Joined as strings, so a long path is not cut by Printf's 512-byte buffer. Other statuses add
  // no line.
  if (s.cameraFile == VxOrientAutoTarget::CameraFileWritten)
    lines.push_back("file     " + s.cameraFileName);
  else if (s.cameraFile == VxOrientAutoTarget::CameraFileFailed)
    lines.push_back("file     " + s.cameraFileName + " could not be written");
  lines.push_back(Printf("time     %.1f s", s.secondsTotal));
  lines.push_back(Printf("engine   %d runs, %.1f s", s.engineRuns, s.engineSeconds));
  for (const VxAutoOrientLeftOut& photo : s.leftOut)
    lines.push_back(Printf("left out %u %s: %s", photo.photoId, photo.name.c_str(), photo.reason.c_str()));
  return lines;
}
