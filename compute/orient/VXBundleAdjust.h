#pragma once
// VXBundleAdjust: the driver of a global orientation (bundle adjustment) of
// a project.
//
// It works on a private working copy of the project (the oriented photos
// with at least 4 measurements, the measurements, distances, cameras and
// settings), lets the user choose photos and the coordinate system,
// computes approximate object points by forward intersection, decides
// whether the control suffices for the datum (else a local system is used),
// and then runs passes: the engine's input files are written into the
// engine directory, the run hook runs the engine, the result file is read
// and the result hook decides: accept (protocol and update of the project),
// cancel, or repeat (observations of single rays dropped first).
//
// Every question to the user is a virtual hook whose base version is inert
// (false, 0, nothing; PrepareRedoGlobal true), so the driver runs without a
// user interface: a run with the base hooks ends at the photo selection. A
// GUI or a script (VXBundleAdjustBatch) overrides them. Nothing throws;
// refusals end DoBundle with false and leave the project unchanged.
//
// The engine directory holds the engine's files of a run. By default it is
// the project's folder when that is writable, else a folder of the user's
// own below the temporary folder; SetEngineDirectory sets another one. The
// current directory of the process is never changed.
//
// The driver is made for one project and one DoBundle, on one thread.

#include <memory>
#include <string>
#include <vector>

#include "compute/orient/KavrinMsgTag.h"
#include "compute/orient/VXKalibCamera.h"
#include "compute/orient/VxBundleAdjustResult.h"
#include "compute/orient/VxBundleStatusInfo.h"
#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/VxVorwartsschnittBase.h"

class VxPhotoImoLookup;
class VxReseauFile;

class VXBundleAdjust : public VxModelOrientation {
 public:
  // Why CanRecalcBundle answers as it does.
  enum eRedoBundle : int {
    RedoTooLittleControl = 1,  // too little control and no usable distance
    RedoByDistances = 2,       // too little control, but a distance has both points
  };
  // Answers of DlgBundleResult: any other value repeats the pass.
  enum eDlgAction : int { DlgActionCancel = 0, DlgActionAccept = 1, DlgActionRepeat = 2 };

  // Flag bits: a working photo selected for the run; a rejected point kept.
  static constexpr int kPhotoSelected = 2;
  static constexpr int kKeepPoint = 4;
  // Status attribute (Mark) of a rejected point that missed its control point.
  static constexpr int kControlDeviation = 5;
  // Observations a photo needs to take part.
  static constexpr int kMinPhotoImos = 4;

  explicit VXBundleAdjust(VxProject* project = nullptr);
  VXBundleAdjust(const VXBundleAdjust&) = delete;
  VXBundleAdjust& operator=(const VXBundleAdjust&) = delete;
  ~VXBundleAdjust() override;

  // --- hooks, in the order of their virtual operations
  // The user chose the photos (selection flag of the working photos).
  virtual bool DlgSelPhotos();
  // The user confirmed the local coordinate system of the working project.
  virtual bool DlgSelKoordSys();
  // The user reviewed the rejected points and their keep flags.
  virtual bool DlgNotValidVWS();
  // The user reviewed the working distances.
  virtual bool DlgAob();
  // Cancel (0), accept (1) or repeat (any other value) the pass's result.
  virtual int DlgBundleResult();
  // A status event; the answer is not used.
  virtual bool GuiShowStatus(const VxBundleStatusInfo& info);
  // Runs the engine on the input files in the engine directory and returns
  // when it has ended; true when it ran.
  virtual bool RunKavrin();
  // Busy indication around long steps.
  virtual void WaitCursor(bool on);
  // After a repeat answer: true repeats the pass, false accepts the result.
  virtual bool PrepareRedoGlobal();

  // --- project, working project and options
  // Switches the handle to the project; true.
  bool SetProject(VxProject* project);
  VxProject* GetOriginalProject() const { return GetProject(); }
  VxProject* GetOrientProject() { return &m_OrientProject; }
  VxPhotoList* GetOrientPhotos() { return m_OrientProject.GetPhotoList(); }
  // The working coordinates and distances (not the project's).
  VxPointList* GetCooList() { return m_OrientProject.GetCooList(); }
  VxBundleAOBList* GetAobList() { return m_OrientProject.GetAobList(); }

  // The working settings BUNDLE_LOKALSYS, BUNDLE_AOB (the integer flag) and
  // BUNDLE_KAMERA (camera to calibrate, 0 none).
  int GetFlagDlgLokalSystem() { return m_OrientProject.GetProjectSettings().m_nBundleLokalSys; }
  void SetFlagDlgLokalSystem(int on) { m_OrientProject.GetProjectSettings().m_nBundleLokalSys = on; }
  int GetFlagDlgAob() { return m_OrientProject.GetProjectSettings().m_nBundleAob; }
  void SetFlagDlgAob(int on) { m_OrientProject.GetProjectSettings().m_nBundleAob = on; }
  int GetCameraKalibId() { return m_OrientProject.GetProjectSettings().m_nBundleKamera; }
  void SetCameraKalibId(int id) { m_OrientProject.GetProjectSettings().m_nBundleKamera = id; }

  // Every intersected point seen in minRays photos or more (none of them
  // the excluded photo) becomes a full control point.
  void SetControlFromRays(bool on, int minRays = 3, unsigned int excludedPhoto = 0);
  void SetLogOption(bool on) { m_bLog = on; }
  void SetCameraUpdateOption(bool on) { m_bUpdateCamera = on; }
  void SetProgressOption(bool on) { m_bProgress = on; }
  void SetNotifyOption(bool on) { m_bNotify = on; }
  void SetAobRepairOption(bool on) { m_bRepairAob = on; }
  void SetResidualLimitFactor(double pixels) { m_dResidualLimit = pixels; }

  // The engine directory: the one set, else DefaultEngineDirectory.
  void SetEngineDirectory(const std::string& folder) { m_EngineDirectory = folder; }
  std::string GetEngineDirectory() const;
  // The project's folder when it is writable (the current folder for a
  // project file without folder), else the user's own folder below the
  // temporary folder, created when missing.
  static std::string DefaultEngineDirectory(const VxProject* project);

  // --- preparation (VXBundleAdjust.cpp, VXBundleAdjustPrepare.cpp)
  void DoSelectAllPhotos();
  void DoDeselectAllPhotos();
  void DoFlipPhotoSelection();
  // The photos of the last run (bundle photo table), or all of them.
  void DoRestoreLastSelection();
  // The working project from the project: oriented photos with at least 4
  // measurements, measurements (into their photos), distances, cameras,
  // settings, local system, unit and bundle photo table. False without a
  // project. With takeImos the project's measurement list is moved into
  // the working copy, not copied: it is left empty.
  bool CopyProjectDataToLocalProject(bool takeImos = false);
  // Removes unselected photos and selected ones with fewer than 4
  // measurements (status 2), their measurements kept unassigned; rebuilds
  // the bundle photo table. The number of photos left.
  int RemoveDeselPhotos();
  // The collected control points become copies of the list's points with
  // control flags; then CountPInfos. True.
  bool CollectPPoints(VxPointList* list);
  // The control counts: collected control points with X, Y, Z control and
  // active working distances.
  void CountPInfos();
  // The control suffices for the datum: X, Y and Z each counted, at least
  // 6 in all, and at least 7 with the distances.
  bool TestPInfos() const;
  int CountAndTestPInfos();
  int CanDoLokalSystem();
  // A camera can be calibrated: the working project has a camera.
  bool CanDoCameraKalib();
  // Known values: distances, control coordinates and 2 per observation.
  int CountNbrKnown();
  // Whether a repeated run can fix its datum (see eRedoBundle).
  bool CanRecalcBundle(eRedoBundle* why);
  // Approximate object points by forward intersection of every point's
  // observations (reduced to the principal point, distortion removed):
  // valid points with their observations, rejected points (sigma above
  // BUNDLE_MAXSIGMA, failed, or off their control point) with theirs
  // removed. True.
  bool CalcVWS();
  // Rejected points with keep flags (set on the refused but successful
  // ones, then asked) go back to the valid points with their
  // observations. False when the user refused.
  bool TestNotValidVWS();
  // The valid points become the working coordinates with the control of
  // the collected control points; True.
  bool CollectControlPoints();
  // Datum flags on the local system's origin, axis and plane points.
  void AddLokalPPoints();
  // Transforms the block into the working local system. False (nothing
  // changed) when the local system cannot be computed.
  bool CalcLokalSystem();
  // Active working distances with both points present; the others become
  // inactive.
  int ValidateActiveAOB();
  // The camera to calibrate becomes the input camera of the calibration.
  void PrepareCameraAdjust();

  // --- passes (VXBundleAdjustRun.cpp)
  // The whole run; true when a result was accepted and moved into the
  // project. Every path out of it leaves no engine file behind.
  bool DoBundle();
  // "KAVRIN.CCP" and the five engine input files of the working state in
  // the engine directory; false (logged) when they could not be written.
  bool WriteKsetupFiles();
  // Deletes every engine file of a run in the engine directory and in the
  // project's folder.
  void DeleteKavrinFiles();
  // Drops observations of points seen in one photo only, and the working
  // points left without observations. True.
  bool RemoveSingleImo();

  // --- results (VXBundleAdjustResultFile.cpp)
  // Reads "KAVRIN.ADJ"; true when a valid result was read into the
  // driver's result (else the previous result stays).
  bool ReadKavrinResultFile();
  // The progress record from "KAVRIN.MSG"; empty fields when the file is
  // missing.
  void ReadKavrinMessageFile(KavrinMsgTag* record);
  // The working photos whose share of large residuals is at least ratio
  // become the bad photos; their number.
  int AnalyzeBadAorInKavrinResult(double ratio);
  // A figure of the redundancy of the result, 0 ... 0.99.
  double GetGlobalQuality();
  // The observations of the last result, the known values of the quality:
  // the bundle's input list. A driver that frees the list once it has a
  // result gives the count the list had.
  virtual int CountBundleObservations() const { return m_BundleImos.Count(); }

  // --- accepted results (VXBundleAdjustUpdate.cpp)
  // The "BUNDLE ADJUST" protocol in the project's log file.
  void WriteLogFile();
  // Moves the result into the project. True.
  bool UpdateProject();
  // The result's image residuals as UpdateProject reads them (point, photo
  // and the two residuals, sorted), then the result's observation list
  // freed: a block's millions of observations in 24 bytes each instead of
  // a point each while the project's lists are rebuilt.
  void CompactResultResiduals();
  // The calibrated camera into the working and the project's camera lists,
  // the project's photos and "<project>.CAM". False when the option is
  // off.
  bool UpdateCamera();
  // Moves every entry with point number id to the end of to; the count.
  static int MoveAllImos(VxPointList* from, VxPointList* to, unsigned int id);
  // Clears the control flags of every point of the list.
  static void RemovePassInfos(VxPointList* list);
  // Clears the control flags of the local system's points in the list.
  void RemoveLokalPPoints(VxPointList* list);
  // Copies the point's control flags to the collected control point and
  // the working point of its number. True.
  bool AdjustPPInfo(VxPoint& point);
  // The working settings into the project's.
  void SaveLokalProjectSettingsToProject();
  // Scales the working block to its distances. True.
  bool RescaleProjectToAob();
  // The present value of a distance of the type in the working
  // coordinates, rounded to decimals; false (0) when a point is missing.
  bool CalcAobValue(double* out, int type, unsigned int id1, unsigned int id2, int decimals);
  // From start (or the first working distance), the first active distance
  // whose present value is missing or off by more than a tenth; null.
  VxBundleAOB* TestAobValues(VxBundleAOB* start);

  // --- state
  VxBundleAdjustResult& GetResult() { return m_Result; }
  bool IsResultValid() const { return m_bResultValid; }
  VXKalibCamera& GetKalibCamera() { return m_Kalib; }
  VxPointList& GetBundleImoList() { return m_BundleImos; }
  VxPointList& GetRemovedImoList() { return m_RemovedImos; }
  VxPointList& GetValidPointList() { return m_ValidPoints; }
  VxPointList& GetRejectedPointList() { return m_RejectedPoints; }
  VxPointList& GetControlPointList() { return m_ControlPoints; }
  VxPointList& GetDeletedImoList() { return m_DeletedImos; }
  const std::vector<VxPhoto*>& GetBadPhotos() const { return m_BadPhotos; }
  int GetCountX() const { return m_nCountX; }
  int GetCountY() const { return m_nCountY; }
  int GetCountZ() const { return m_nCountZ; }
  int GetCountAob() const { return m_nCountAob; }

 protected:
  // A path in the engine directory.
  std::string EngineFile(const char* name) const;
  // The ids of the working local system's origin, axis and plane points.
  void LokalSystemPoints(unsigned int ids[3]);
  // One pass: files, run, result. True when this pass gave a valid
  // result; otherwise the result of an earlier pass, if any, stays.
  bool RunPass();
  // The result hook with the deletion links of the result dialog active.
  int AskBundleResult();

  // --- the pass loop, written once for every driver (VXBundleAdjustRun.cpp)
  // Runs passes until the result is accepted (AcceptPassResult; true) or
  // the run ends without one (false): a cancel answer, StopPasses, or a
  // pass without a result when no earlier result may stand in for it.
  bool RunPassLoop();
  // Asked before every pass: true ends the run without a result.
  virtual bool StopPasses() { return false; }
  // A pass without a result (engine crash, cancel, time limit, unreadable
  // result file) after an earlier one that had a result: true offers the
  // earlier result to the result hook again, where a person decides on it;
  // false ends the run as failed. A driver without a person answers false:
  // a result that nobody looked at again must not be taken as the last
  // pass's.
  virtual bool OffersEarlierResult() const { return true; }
  // The answer to the pass's result: DlgActionCancel, DlgActionAccept or
  // repeat (any other value). By default the result hook's.
  virtual int AskPassResult() { return AskBundleResult(); }
  // After a repeat answer: true runs the next pass, false accepts the
  // result. By default the single rays go, then PrepareRedoGlobal.
  virtual bool PrepareRepeatPass();
  // Moves the accepted result into the project. By default the protocol,
  // then UpdateProject.
  virtual void AcceptPassResult();
  // One point's observations: intersected, then sorted into the lists.
  void IntersectPoint(VxPointList& group, bool candidate, bool checkControl, const VxPointList* control);
  // Takes the measurement of the point out of the list of the working photo
  // of that number (null when there is none). During CalcVWS through
  // indexes (VxPhotoImoLookup) instead of walking the lists.
  VxPoint* SubtractPhotoImo(unsigned int photoId, unsigned int id);
  // m_ResultResiduals from the result's observations.
  void BuildResultResiduals();

  VxProject m_OrientProject;
  bool m_bControlFromRays = false;
  int m_nMinRays = 3;
  unsigned int m_nExcludedPhoto = 0;
  VxPointList m_BundleImos;  // the observations handed to the engine
  VxPointList m_RemovedImos;
  VxPointList m_ValidPoints;
  VxPointList m_RejectedPoints;
  VxPointList m_ControlPoints;        // copies of the project's control points
  VxPointList m_DeletedImos;          // observations deleted in the result dialog
  std::vector<VxPhoto*> m_BadPhotos;  // working photos, not owned
  int m_nCountX = 0;
  int m_nCountY = 0;
  int m_nCountZ = 0;
  int m_nCountAob = 0;
  VxBundleAdjustResult m_Result;
  // The result's residuals for UpdateProject; made from the result's
  // observations when empty, emptied by UpdateProject.
  struct ImoResidual {
    unsigned int point, photo;
    double dx, dy;
  };
  std::vector<ImoResidual> m_ResultResiduals;
  VXKalibCamera m_Kalib;
  bool m_bResultValid = false;
  bool m_bLog = true;
  bool m_bUpdateCamera = true;
  bool m_bProgress = true;
  bool m_bNotify = true;
  bool m_bRepairAob = true;
  double m_dResidualLimit = 3.0;
  std::string m_EngineDirectory;
  VxVorwartsschnittBase m_Vws;
  // While CalcVWS runs: the working photos by number and their measurement
  // lists by point number (the lists lose points only through
  // SubtractPhotoImo then).
  std::unique_ptr<VxPhotoImoLookup> m_pPhotoImoLookup;
};

// A third of the diagonal of the réseau's image region, truncated; 1 without
// a réseau.
double CalcCameraR0(VxReseauFile* reseau);
