#pragma once
// VxOrientAutoTarget: the automatic orientation from signalised and coded
// targets, with the calibration of a camera on a test field of control
// points. The detection finds the targets of every working photo (restored
// from their target files when possible) and turns the coded ones into
// image measurements numbered by their codes; the orientation grows a block
// from the pairs of photos (VxAutoTargetModelOrientation) and, when asked,
// calibrates the camera in the global orientations. The user's project
// changes only in FinishResultIntoProject.
//
//   VxOrientAutoTarget orient(&handle);              // working copy of the user's photos
//   orient.ReadTestField("field.coo");               // control points of the test field
//   orient.m_Orientation.m_bCalibrate = true;
//   orient.m_Orientation.m_CalibCameraId = 1;
//   orient.DetectTargets(true);                      // or StartDetectThread(page)
//   orient.DoOrient();                               // or StartOrientThread(page)
//   if (orient.GetRunStatus() == VxOrientAutoTarget::TooFewControlPoints) ...text 3066...
//   orient.FinishResultIntoProject();
//
// The worker threads post their progress through the communication object
// (GetMeasureComm unless another is set) and end with 1424; its cancel flag
// stops them. One worker runs at a time; the destructor stops and joins it.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientFigures.h"
#include "compute/autoorient/VxAutoOrientMessages.h"
#include "compute/autoorient/VxAutoTargetModelOrientation.h"
#include "compute/autoorient/VxOrientAutoBase.h"
#include "core/base/VxWorkerThread.h"

class VxAutoMeasureComm;
class VxCamera;
class VxMsgTarget;

class VxOrientAutoTarget : public VxOrientAutoBase {
 public:
  // Messages to the page (wParam, lParam).
  static constexpr unsigned int kMsgEnd = VxAutoOrientMsg::kFinished;             // 0, 0: a worker's last message
  static constexpr unsigned int kMsgPhotoStart = VxAutoOrientMsg::kTargetsBegin;  // photo id, 0
  static constexpr unsigned int kMsgPhotoDone = VxAutoOrientMsg::kTargetsDone;    // photo id, milliseconds
  // Control points a calibration needs (more than this many), and photos
  // with at least as many measurements of them.
  static constexpr int kMinControlPoints = 8;
  static constexpr int kMinControlPhotos = 3;
  // The tolerance (pixels) of the intersection before the last global
  // orientation of a calibration.
  static constexpr double kFinalIntersectionPixels = 1.7;

  // How the last stage ended (numbered as the feature run's where they
  // mean the same).
  enum eRunStatus : int {
    RunOk = 0,
    TooFewControlPoints = 1,  // a calibration was asked for on too few control points
    RunCancelled = 2,         // the cancel flag was set
    RunEngineMissing = 3,     // the bundle engine could not be started
  };
  static const char* RunStatusText(eRunStatus status);
  // What became of the calibrated camera's file.
  enum eCameraFileStatus : int {
    CameraFileNone = 0,  // none asked for (no calibration, switched off, or no name)
    CameraFileWritten = 1,
    CameraFileFailed = 2,
  };

  // The name of the camera file (empty: none is written); given the
  // calibrated camera and the proposed name.
  using CameraFileHook = std::function<std::string(const VxCamera& camera, const std::string& proposed)>;

  explicit VxOrientAutoTarget(VxVirtualProject* measure = nullptr);
  VxOrientAutoTarget(const VxOrientAutoTarget&) = delete;
  VxOrientAutoTarget& operator=(const VxOrientAutoTarget&) = delete;
  // Stops a running worker (cancel flag) and joins it.
  ~VxOrientAutoTarget() override;

  // Stores the handle of the user's project and builds the working project
  // (copies of the active digital photos, not turned); null only stores.
  void SetMeasure(VxVirtualProject* measure);
  // The communication object of progress and cancel (null: none).
  void SetComm(VxAutoMeasureComm* comm);
  VxAutoMeasureComm* GetComm() const { return m_pComm; }
  // The bundle engine of the global orientations.
  void SetEngineRunner(VxKavrinEngineRunner runner);
  VxAutoOrientContext& GetContext() { return *m_pContext; }

  // The test field: the working object points become the points of the
  // coordinate or GSI file. False (no points) when it cannot be read.
  bool ReadTestField(const std::string& path);

  // Names the message target, then runs the detection or the orientation
  // on a worker thread (after the previous worker has ended). 1.
  int StartDetectThread(VxMsgTarget* page);
  int StartOrientThread(VxMsgTarget* page);
  // Waits for the worker to end.
  void JoinThread();

  // The targets of every usable working photo as image measurements, on
  // m_NbrThreads threads; photos without a camera are then removed. With
  // post, 1434 and 1435 for each photo (in any photo order).
  void DetectTargets(bool post);
  // The relative orientations, the control-point check of a calibration,
  // the block, and the last calibrating global orientation.
  void DoOrient();
  // More than 8 control points in the working project, and at least 3
  // photos with 8 or more measurements of them.
  bool HasEnoughControlPoints();
  // The base transfer, then the calibrated camera into the user's camera
  // list (replacing the camera of its id, or under a new id) and its file.
  void FinishResultIntoProject() override;
  // A calibration was made and the user's project has a camera of its id
  // (in its camera list or in a photo).
  bool IsCalibratedCameraInProject() const;
  // The project's camera list or one of its photos has a camera of the id.
  static bool HasCamera(const VxProject& project, unsigned int id);

  // The camera file of the camera through the hook (nothing without a
  // hook or name); the outcome in GetCameraFileStatus, a failure logged.
  void WriteCameraFile(const VxCamera& camera);
  // "<camera name>.cam".
  static std::string ProposedCameraFileName(const VxCamera& camera);
  void SetCameraFileHook(CameraFileHook hook) { m_CameraFileHook = std::move(hook); }

  // The figures of the block as they stood at the worker's last message,
  // and the target ids of a photo as its detection posted them; both are
  // copies taken under a lock, for pages that show them during a run.
  VxAutoOrientFigures GetFigures() const;
  std::vector<unsigned int> GetTargetIds(unsigned int photoId) const;

  eRunStatus GetRunStatus() const { return m_RunStatus; }
  eCameraFileStatus GetCameraFileStatus() const { return m_CameraFileStatus; }
  const std::string& GetCameraFileName() const { return m_CameraFileName; }
  // The id the calibrated camera has in the user's project (0: none moved).
  unsigned int GetTransferredCameraId() const { return m_TransferredCameraId; }

  VxProject* m_pProject = nullptr;
  VxAutoTargetModelOrientation m_Orientation;
  bool m_bReplaceCamera = true;
  bool m_bSaveCameraFile = true;
  int m_NbrThreads = 1;

 private:
  void Post(unsigned int message, unsigned int wParam, unsigned int lParam);
  bool IsCancelled() const;
  // Sets the status of a missing engine or a cancel; true for either.
  bool StopRequested();
  // One photo's targets; the lock guards the target file and the image
  // loading.
  void DetectPhoto(VxPhoto* photo, std::mutex& lock, bool post);
  // Runs body on the worker thread between the running flag and 1424.
  int StartThread(VxMsgTarget* page, std::function<void()> body);
  // The calibrated camera into the user's camera list and photos.
  void RebuildContext();
  // Copies the block's figures for GetFigures (on the posting thread).
  void PublishFigures();

  VxAutoMeasureComm* m_pComm;
  VxKavrinEngineRunner m_EngineRunner;
  std::unique_ptr<VxAutoOrientContext> m_pContext;
  CameraFileHook m_CameraFileHook;
  eRunStatus m_RunStatus = RunOk;
  eCameraFileStatus m_CameraFileStatus = CameraFileNone;
  std::string m_CameraFileName;
  unsigned int m_TransferredCameraId = 0;
  mutable std::mutex m_FiguresMutex;
  VxAutoOrientFigures m_Figures;
  std::map<unsigned int, std::vector<unsigned int>> m_TargetIds;
  VxWorkerThread m_Worker;
};
