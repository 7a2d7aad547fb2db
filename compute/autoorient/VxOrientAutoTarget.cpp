/*
 * Finds signalised targets in the working photos, orients those photos as a block and carries the
 * result, with a calibrated camera if there is one, into the user's project. The stages build on
 * each other: detection fills the image measurements of the working project, orientation reads
 * them, and the transfer comes last. Detection and orientation can run directly or on the single
 * worker thread, and a new worker first waits for the previous one. The communication object
 * carries progress messages out and the cancel flag in. Figures and target ids that a page may
 * read during a run are copied under one mutex.
 */
#include "compute/autoorient/VxOrientAutoTarget.h"

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "compute/autoorient/VxAutoOrientOptions.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/project/VxVirtualProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxCooOrGsiFile.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace {

// Trials of the robust intersection before the last global orientation.
constexpr int kIntersectionTrials = 20;
// The wait of the orientation worker before it starts.
constexpr std::chrono::milliseconds kOrientStartDelay(100);

}  // namespace

// The context starts with a default-constructed engine runner, and m_Orientation receives only a
// raw pointer to it. Whatever replaces m_pContext must therefore also set the hook and that
// pointer again, as RebuildContext does.
VxOrientAutoTarget::VxOrientAutoTarget(VxVirtualProject* measure)
    : m_NbrThreads(VxAutoOrientOptions::AvailableProcessors()),
      m_pComm(&GetMeasureComm()),
      m_pContext(std::make_unique<VxAutoOrientContext>(VxKavrinEngineRunner(), m_pComm)) {
  m_pContext->SetBeforePost([this] { PublishFigures(); });
  m_Orientation.SetContext(m_pContext.get());
  SetMeasure(measure);
}

VxOrientAutoTarget::~VxOrientAutoTarget() {
  if (m_Worker.Joinable()) {
    // The flag has to be set before the join, otherwise the destructor would wait for the whole
    // run. Without a communication object there is no flag to set, and the join waits until the
    // body ends by itself.
    if (m_pComm) m_pComm->m_Cancel = 1;
    m_Worker.Join();
  }
}

void VxOrientAutoTarget::SetMeasure(VxVirtualProject* measure) {
  m_pMeasure = measure;
  m_pProject = GetUserProject();
  // With a null handle the working project and the project given to m_Orientation stay as they
  // were.
  if (!measure) return;
  CreateLokalProject(m_pProject, false);
  m_Orientation.SetProject(&m_Project);
}

void VxOrientAutoTarget::SetComm(VxAutoMeasureComm* comm) {
  m_pComm = comm;
  RebuildContext();
}

void VxOrientAutoTarget::SetEngineRunner(VxKavrinEngineRunner runner) {
  m_EngineRunner = std::move(runner);
  RebuildContext();
}

// Builds a new context from the stored runner and communication object, so setting one keeps the
// other. Seed and time limit are read from the old context before the assignment destroys it. Call
// it only while no worker runs, because a run uses the context being replaced.
void VxOrientAutoTarget::RebuildContext() {
  auto context = std::make_unique<VxAutoOrientContext>(m_EngineRunner, m_pComm);
  context->SetSeed(m_pContext->GetSeed());
  context->SetWallTimeLimit(m_pContext->GetWallTimeLimit());
  m_pContext = std::move(context);
  m_pContext->SetBeforePost([this] { PublishFigures(); });
  m_Orientation.SetContext(m_pContext.get());
}

// Runs as the context's hook before it posts. Messages sent through this class's own Post do not
// pass the hook and leave the figures unchanged.
void VxOrientAutoTarget::PublishFigures() {
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  m_Figures.oriented = m_Orientation.m_NbrOriented;
  m_Figures.toOrient = m_Orientation.m_NbrModelPhotos;
  m_Figures.objPoints = m_Orientation.m_NbrObjPoints;
  m_Figures.sigma0Mm = m_Orientation.m_Sigma0;
}

VxAutoOrientFigures VxOrientAutoTarget::GetFigures() const {
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  return m_Figures;
}

// An empty result means either that no ids are stored for the photo or that its detection found
// none.
std::vector<unsigned int> VxOrientAutoTarget::GetTargetIds(unsigned int photoId) const {
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  const auto found = m_TargetIds.find(photoId);
  return found == m_TargetIds.end() ? std::vector<unsigned int>() : found->second;
}

void VxOrientAutoTarget::Post(unsigned int message, unsigned int wParam, unsigned int lParam) {
  if (m_pComm) m_pComm->Send(message, wParam, lParam);
}

bool VxOrientAutoTarget::IsCancelled() const { return m_pComm && m_pComm->m_Cancel.load() != 0; }

bool VxOrientAutoTarget::ReadTestField(const std::string& path) {
  // The old points go first, so they are lost even when the new file cannot be read.
  m_Project.GetCooList()->Destroy();
  if (VxReadCooOrGsiFile(*m_Project.GetCooList(), path.c_str())) return true;
  VxApplicationLogger::Log(1, "Target orientation: the coordinate file %s cannot be read", path.c_str());
  return false;
}

// --- worker threads -----------------------------------------------------------

int VxOrientAutoTarget::StartThread(VxMsgTarget* page, std::function<void()> body) {
  // Waits for the previous worker without cancelling it, so the caller blocks until that run ends.
  JoinThread();
  if (m_pComm) m_pComm->SetHWnd(page);
  m_Worker.Start([this, body = std::move(body)] {
    // The cancel flag was cleared with the target: a stop asked for
    // since then is kept.
    if (m_pComm) m_pComm->m_Running = 1;
    body();
    // The running flag drops before the end message goes out, so a page reacting to the message
    // does not find the worker still marked as running.
    if (m_pComm) m_pComm->m_Running = 0;
    Post(kMsgEnd, 0, 0);
  });
  return 1;
}

void VxOrientAutoTarget::JoinThread() { m_Worker.Join(); }

int VxOrientAutoTarget::StartDetectThread(VxMsgTarget* page) {
  return StartThread(page, [this] {
    const VxProfiler profiler("TheTargetDetectThread");
    // The total time starts here and stops at the end of StartOrientThread's body, so it also
    // includes any pause between the two stages.
    m_TimeTotal.Start();
    DetectTargets(true);
  });
}

int VxOrientAutoTarget::StartOrientThread(VxMsgTarget* page) {
  return StartThread(page, [this] {
    const VxProfiler profiler("TheTargetOrientThread");
    std::this_thread::sleep_for(kOrientStartDelay);
    DoOrient();
    m_TimeTotal.Stop();
  });
}

// --- detection ----------------------------------------------------------------

void VxOrientAutoTarget::DetectTargets(bool post) {
  const VxProfiler profiler("VxOrientAutoTarget::DetectTargets");
  m_RunStatus = RunOk;
  DeleteUnusablePhotos(false);
  std::vector<VxPhoto*> photos;
  // The photos are copied into a vector because the parallel loop needs an index, while the
  // project offers only a linked list.
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
  std::mutex lock;
  VxParallelFor(std::max(m_NbrThreads, 1), static_cast<std::ptrdiff_t>(photos.size()),
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  // Cancel is checked before each photo: one already started is finished, the rest
                  // are skipped.
                  for (std::ptrdiff_t i = begin; i < end; ++i)
                    if (!IsCancelled()) DetectPhoto(photos[static_cast<std::size_t>(i)], lock, post);
                });
  DeleteUnusablePhotos(true);
  if (IsCancelled()) m_RunStatus = RunCancelled;
}

void VxOrientAutoTarget::DetectPhoto(VxPhoto* photo, std::mutex& lock, bool post) {
  const auto start = std::chrono::steady_clock::now();
  VxDetectSignalizedTargets targets;
  targets.m_photo = photo;
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  bool restored = false;
  {
    // Restoring and image loading run one photo at a time under the shared lock. Detect stays
    // outside it, which is what lets the threads work in parallel.
    const std::lock_guard<std::mutex> guard(lock);
    restored = targets.RestoreTargets();
    bool loaded = false;
    if (!restored) services.FindOrLoadImage(photo, loaded);
  }
  if (post) Post(kMsgPhotoStart, photo->GetId(), 0);
  if (!restored) targets.Detect();
  targets.AssignTargetsAsImo(0);
  services.ReleaseImage(photo);
  if (post) {
    std::vector<unsigned int> ids;
    for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) ids.push_back(imo->GetId());
    {
      // The ids are stored before kMsgPhotoDone is sent, so a page can fetch them as soon as the
      // message arrives.
      const std::lock_guard<std::mutex> guard(m_FiguresMutex);
      m_TargetIds[photo->GetId()] = std::move(ids);
    }
    // The time counts from entry and so includes waiting for the lock.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Post(kMsgPhotoDone, photo->GetId(), static_cast<unsigned int>(ms.count()));
  }
}

// --- orientation ----------------------------------------------------------------

bool VxOrientAutoTarget::HasEnoughControlPoints() {
  std::set<unsigned int> control;
  for (const VxPoint* p = m_Project.GetCooList()->First(); p; p = p->Next())
    if (p->GetControlFlags() != 0) control.insert(p->GetId());
  // At least nine different control points are needed, since exactly eight is refused. The photo
  // test below accepts eight. With nine points and photos holding 8, 9, 7 and 8 measurements of
  // them, three photos count and the result is true.
  if (static_cast<int>(control.size()) <= kMinControlPoints) return false;
  int photos = 0;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) {
    int seen = 0;
    // Counts measurements, not different points: an id measured twice in a photo counts twice.
    for (const VxPoint* p = photo->GetImoList()->First(); p; p = p->Next()) seen += control.count(p->GetId()) ? 1 : 0;
    if (seen >= kMinControlPoints) ++photos;
  }
  return photos >= kMinControlPhotos;
}

void VxOrientAutoTarget::DoOrient() {
  const VxProfiler profiler("VxOrientAutoTarget::DoOrient");
  m_RunStatus = RunOk;
  VxAutoTargetModelOrientation& o = m_Orientation;
  o.FindAllRelorAndCalcAutoRelorModel();
  if (StopRequested()) return;
  if (o.m_bCalibrate && !HasEnoughControlPoints()) {
    // The caller tells the user (text 3066); nobody else's run is stopped.
    VxApplicationLogger::Log(1, "Target orientation: too few control points for a camera calibration");
    m_RunStatus = TooFewControlPoints;
    // The request is cleared too, so a later DoOrient runs without calibration unless the caller
    // sets it again.
    o.m_bCalibrate = false;
    return;
  }
  if (!IsCancelled()) o.OrientModelChain();
  if (StopRequested()) return;
  // Without a successful calibration the block from OrientModelChain is already the final result.
  if (!o.m_bCalibrate || o.m_CalibCameraId == 0 || !o.m_bCameraCalibrated) return;
  // The whole block once more with every measurement that can be
  // intersected within the tolerance.
  m_Project.MoveToPhotoImo(&o.m_RelorRejectedImos);
  {
    VxVorwartsschnitt intersection(&m_Project);
    intersection.RobustCalcVWS(true, kFinalIntersectionPixels, o.m_RelorRejectedImos, nullptr, nullptr,
                               kIntersectionTrials, false, true);
  }
  o.RunGlobalOrientationTarget(0.0, false);
  // Called only for its effect on m_RunStatus, so that a cancel or missing engine during the last
  // orientation is still reported.
  StopRequested();
}

// A missing engine takes precedence over a cancel. The status is never reset here, so an earlier
// failure keeps the result true until the next stage sets RunOk.
bool VxOrientAutoTarget::StopRequested() {
  if (m_pContext->IsEngineMissing())
    m_RunStatus = RunEngineMissing;
  else if (IsCancelled())
    m_RunStatus = RunCancelled;
  return m_RunStatus != RunOk;
}

const char* VxOrientAutoTarget::RunStatusText(eRunStatus status) {
  switch (status) {
    case RunOk: return "ok";
    case TooFewControlPoints: return "too few control points for a camera calibration";
    case RunCancelled: return "cancelled";
    case RunEngineMissing: return "the bundle engine could not be started";
  }
  // Reached only by a value outside the enum.
  return "unknown";
}

// --- result -----------------------------------------------------------------------

bool VxOrientAutoTarget::IsCalibratedCameraInProject() const {
  return m_Orientation.m_bCameraCalibrated && m_pProject &&
         HasCamera(*m_pProject, m_Orientation.m_KalibCamera.GetAdjustedCamera().GetId());
}

bool VxOrientAutoTarget::HasCamera(const VxProject& project, unsigned int id) {
  if (project.GetCameraList()->Find(id)) return true;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    if (photo->GetCamera().GetId() == id) return true;
  return false;
}

std::string VxOrientAutoTarget::ProposedCameraFileName(const VxCamera& camera) {
  return std::string(camera.GetName().chars()) + ".cam";
}

void VxOrientAutoTarget::FinishResultIntoProject() {
  m_CameraFileStatus = CameraFileNone;
  m_CameraFileName.clear();
  m_TransferredCameraId = 0;
  // Which user photos the run oriented, before the base moves the result.
  std::set<unsigned int> oriented;
  for (const VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    if (photo->HasAOR()) oriented.insert(photo->GetId());
  // A project read from its file knows its cameras through its photos
  // only: the list gets them first, so that a camera in use keeps its id.
  if (VxProject* user = GetUserProject(); user && m_Orientation.m_bCameraCalibrated)
    user->GenerateCamerasFromProject(true);
  VxOrientAutoBase::FinishResultIntoProject();
  VxProject* user = GetUserProject();
  if (!user || !m_Orientation.m_bCameraCalibrated) return;

  VxCamera camera = m_Orientation.m_KalibCamera.GetAdjustedCamera();
  const unsigned int calibratedId = camera.GetId();
  VxCameraList* cameras = user->GetCameraList();
  // Removes every entry with this id, duplicates included; a subtracted camera belongs to the
  // caller and is deleted here.
  if (m_bReplaceCamera) {
    while (VxCamera* old = cameras->Subtract(calibratedId)) delete old;
  } else if (cameras->Find(calibratedId)) {
    // Only a clash of ids leads to a new one; otherwise the camera keeps its own. From here
    // camera.GetId() can differ from calibratedId, which is why the photo loop compares with the
    // saved value.
    camera.SetId(cameras->GetFreeId(0));
  }
  cameras->Add(camera);
  m_TransferredCameraId = camera.GetId();
  // The photos that carry the calibrated camera's id: every one when it
  // replaces the old camera, only those the run oriented with it when it
  // joins under a new id.
  for (VxPhoto* photo = user->FirstPhoto(); photo; photo = photo->Next())
    if (photo->GetCamera().GetId() == calibratedId && (m_bReplaceCamera || oriented.count(photo->GetId())))
      photo->SetCamera(camera);
  user->GetPhotoList()->NotifyChanged(nullptr, nullptr);
  user->SetDirty(true);
  if (m_bSaveCameraFile) WriteCameraFile(camera);
}

void VxOrientAutoTarget::WriteCameraFile(const VxCamera& camera) {
  m_CameraFileStatus = CameraFileNone;
  m_CameraFileName.clear();
  const std::string name = m_CameraFileHook ? m_CameraFileHook(camera, ProposedCameraFileName(camera)) : std::string();
  if (name.empty()) return;
  // Stored before writing, so the name is also available after a failure.
  m_CameraFileName = name;
  // A separate list holding just this camera keeps the user's other cameras out of the file.
  VxCameraList single;
  single.Add(camera);
  if (single.WriteFile(String(name.c_str()), false)) {
    m_CameraFileStatus = CameraFileWritten;
    return;
  }
  m_CameraFileStatus = CameraFileFailed;
  VxApplicationLogger::Log(1, "Target orientation: the camera file %s could not be written", name.c_str());
}
