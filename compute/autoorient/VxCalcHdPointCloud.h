#pragma once
// The dense ("HD") point cloud of a project from its oriented photos: every
// usable photo is copied at a reduced size (longer side at most 800 pixels),
// each copy gets its dense descriptors (DAISY) and a depth map from the
// project's meshes, and the depth map of the first copy becomes a coloured
// point cloud "Cloud <photo name>" in the project's point-cloud container.
//
//   VxCalcHdPointCloud cloud;               // lives as long as its wizard
//   cloud.SetProject(&project);             // false: fewer than 3 usable photos
//   cloud.StartCalcThread(page);            // 0: a run of this object is active
//   ... page receives 1425 (photo id, 0) and (0, 0) per photo ...
//   cloud.Wait();                           // or poll IsRunning()
//
// It works on the user's project itself, not on a copy: the photos keep
// their image measurements (the copies get copies of them) and the cloud is
// added to the project. One object carries one run at a time; the reduced
// copies of all runs stay until the object goes. Destroying the object
// during a run asks the run to stop and waits for it.
//
// Progress and the stop request go through a communication object
// (GetMeasureComm unless another is set): its target receives the 1425
// messages, its cancel flag stops the run after the photo in progress, and
// its running flag is set while the worker runs. No message marks the end.

#include "core/base/VxDifftime.h"
#include "core/base/VxWorkerThread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class VxAttributeDepthMap;
class VxAutoMeasureComm;
class VxMsgTarget;
class VxPhoto;
class VxPointCloudContainer;
class VxProject;

class VxCalcHdPointCloud {
 public:
  // wParam: the id of the photo whose preparation begins, 0 when it ended.
  static constexpr unsigned int kMsgPhoto = 1425;
  // Longer side in pixels up to which a photo is not reduced.
  static constexpr double kMaxSide = 800.0;

  VxCalcHdPointCloud();
  VxCalcHdPointCloud(const VxCalcHdPointCloud&) = delete;
  VxCalcHdPointCloud& operator=(const VxCalcHdPointCloud&) = delete;
  // Stops and joins a running worker, then deletes the reduced copies.
  virtual ~VxCalcHdPointCloud();

  // Takes the project, drops earlier copies, collects its usable photos and
  // fills the photos' own measurement lists from the project's. True when at
  // least 3 photos are usable. False, and nothing changed, while a run is
  // active or for a null project.
  bool SetProject(VxProject* project);

  // Where a run puts its cloud: the project's container (the default), or,
  // with false, a container of this object's own, so that the worker never
  // touches the project's clouds, which windows observe on the GUI thread.
  // TransferClouds then moves the cloud into the project on the caller's
  // thread once the run has ended.
  void SetAddToProject(bool direct) { m_bAddToProject = direct; }
  bool AddsToProject() const { return m_bAddToProject; }
  // Moves the clouds that ended runs left in the own container into the
  // project's; their number. 0 while a run is active or without a project.
  int TransferClouds();
  // The clouds not yet transferred.
  const VxPointCloudContainer& GetOwnClouds() const { return *m_pOwnClouds; }

  // The communication object of later runs (null: GetMeasureComm).
  void SetComm(VxAutoMeasureComm* comm);
  VxAutoMeasureComm& GetComm() const;

  // Names the message target in the communication object (which clears its
  // cancel flag) and starts the worker; returns at once. 1 when started, 0
  // (nothing done) while an earlier run of this object is still active.
  int StartCalcThread(VxMsgTarget* page);
  // True from a start until the worker has finished its run.
  bool IsRunning() const { return m_bActive.load(); }
  // Waits for the worker of the last start (nothing without one).
  void Wait();

  // The worker's body: the running flag around CalcHdCloud, timed.
  static int CalcHdPointCloudThread(VxCalcHdPointCloud* self);
  // PrepareImages, then DbgTest2Photos, each unless a stop was asked for.
  void CalcHdCloud();
  // A reduced copy of every usable photo with its descriptors and depth map.
  void PrepareImages();
  // The coloured cloud of the first copy's depth map, when there are at
  // least two copies.
  void DbgTest2Photos();

  // The factor that halves the photo's longer side (of its digitised
  // region) until it is at most kMaxSide: 1, 0.5, 0.25, ... (1 for null).
  static double GetScaleFactor(const VxPhoto* photo);
  // Oriented, digital, its image file exists and not an instrument panorama.
  static bool IsUsable(const VxPhoto& photo);

  VxProject* GetProject() const { return m_pProject; }
  const std::vector<VxPhoto*>& GetPhotos() const { return m_Photos; }
  const std::vector<VxPhoto*>& GetScaledPhotos() const { return m_ScaledPhotos; }
  const VxDifftime& GetTimeRun() const { return m_TimeRun; }

 private:
  bool IsCancelled() const;
  // The reduced copy of one photo with its measurements, descriptors and
  // depth map; null when no copy can be made.
  VxPhoto* PrepareImage(VxPhoto& photo);
  void DeleteScaledPhotos();

  VxProject* m_pProject = nullptr;
  std::vector<VxPhoto*> m_Photos;
  std::vector<VxPhoto*> m_ScaledPhotos;
  VxDifftime m_TimeRun;

  VxAutoMeasureComm* m_pComm = nullptr;
  bool m_bAddToProject = true;
  std::unique_ptr<VxPointCloudContainer> m_pOwnClouds;
  // Its cancel flag is set by the destructor: the run stops even when the
  // cancel flag of the communication object is cleared meanwhile by someone
  // else.
  VxWorkerThread m_Worker;
  std::mutex m_StartMutex;  // one start or wait at a time
  std::atomic<bool> m_bActive{false};
};

// What the edge flagging leaves usable for a cloud: the valid bit on every
// pixel of the map that has a depth and is not an edge pixel. Returns the
// number of pixels flagged.
std::size_t VxFlagValidDepths(VxAttributeDepthMap& map);
