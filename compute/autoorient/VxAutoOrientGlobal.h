#pragma once
// The bundle adjustment of the automatic orientation, without any dialog:
// the bundle driver's passes through the run context's engine runner, and
// after each result the image observations with the largest residuals
// taken out (VxAutoGlobalRemoval.h), until none exceeds 1.2 x sigma.
//
//   VxAutoOrientGlobal global(&workingProject, 1.2 * sigma, &rejected, &context);
//   global.m_FlagLokalSystem = 1;
//   if (global.DoAutoGlobalOrientation()) ...the project holds the result...
//
// The engine's files live in the context's private engine directory only;
// without a context (or its directory) nothing runs. A run stops after
// kMaxPasses passes and then accepts the last valid result; a pass that
// gives no result ends the run without one.

#include "compute/orient/VXBundleAdjust.h"
#include "core/base/TVxArray.h"
#include "core/base/VxIdTable.h"

class VxAutoOrientContext;

class VxAutoOrientGlobal : public VXBundleAdjust {
 public:
  static constexpr int kMaxPasses = 100;
  static constexpr int kSubProjectMinRays = 3;
  static constexpr int kSubProjectMinKnown = 6;

  VxAutoOrientGlobal(VxProject* project, double sigma, VxPointList* rejectedImos,
                     VxAutoOrientContext* context = nullptr);
  ~VxAutoOrientGlobal() override;

  // The whole run; true when a result was accepted and moved into the
  // project.
  bool DoAutoGlobalOrientation();
  // The same passes for one photo against the rest of the block: points
  // seen in 3 or more other photos are held as control, the photo's own
  // points and orientation are adjusted. False before any engine run when
  // fewer than 6 coordinates are held.
  bool DoAutoGlobalForSubProject(unsigned int photoId);
  // Analyses the last result: accept (1), or observations removed (2).
  eDlgAction RemoveBadImosFromBundleResult();
  // The result's orientations and points into the working copy, a new
  // local system when a point of its definition was lost, single rays out.
  bool PrepareRedoGlobal() override;
  // All photos, the local-system flag and the camera to calibrate. True.
  bool SelectAllValidPhotos();
  // Takes over the calibrated camera unless its principal point lies more
  // than half its reference radius off.
  void CheckCalibratedCamera();
  // The points without a valid intersection stay as they are. True.
  bool CheckNotValidVwsPoints();
  // A sub-project run keeps nothing of its own.
  void CreateSubProject();

  bool GuiShowStatus(const VxBundleStatusInfo& info) override;
  // The engine through the context's runner: true when the loader ran to
  // its end, whatever the engine's code.
  bool RunKavrin() override;
  void WaitCursor(bool on) override;
  // The accepted result's observations after the bundle's lists were freed.
  int CountBundleObservations() const override;

  int GetNbrPasses() const { return m_NbrPasses; }
  const VxIdTable& GetLostDefIds() const { return m_LostDefIds; }

  double m_Sigma;
  VxPointList* m_pRejectedImos;
  VxIdTable m_LostDefIds;
  int m_NbrPasses = 0;
  bool m_bDoubleRemoval = false;
  int m_FlagLokalSystem = 0;
  unsigned int m_CameraKalibId = 0;
  unsigned int m_SubProjectPhotoId = 0;
  int m_SubProjectMinPhotos = 6;
  TVxArray<unsigned int> m_SubProjectPhotoIds;
  // Set by the block runs, whose project's measurement list is a copy of
  // its photos' lists made just before: that copy is freed for the passes
  // and made anew from the photos before the result goes into the project
  // (and at the end of a run without one), and the accepted result's input
  // and removed observations are freed before that (the quality keeps
  // their count), the result's observations kept as their residuals only.
  // Unset, every list stays as the driver leaves it.
  bool m_bReleaseCopies = false;

 private:
  // The driver's pass loop: engine runs and removals until a result is
  // accepted, a pass gives no result (an earlier result is not taken in its
  // place), or the run is cancelled; the engine files are gone afterwards.
  bool RunPasses();
  // The steps of the driver's pass loop.
  bool StopPasses() override;
  bool OffersEarlierResult() const override { return false; }
  int AskPassResult() override { return RemoveBadImosFromBundleResult(); }
  // PrepareRedoGlobal; after kMaxPasses passes the last result is taken.
  bool PrepareRepeatPass() override;
  void AcceptPassResult() override { TakeResult(); }
  // The whole block's run; DoAutoGlobalOrientation puts the project's
  // measurement list back afterwards.
  bool OrientWholeBlock();
  // After the forward intersection the observations are in the bundle's
  // own lists (input and removed ones) and the engine input is written from
  // those: the working copy's measurements are freed for the passes.
  void ReleaseWorkingImos();
  // With m_bReleaseCopies: the project's measurement list freed once the
  // working copy has taken it over, and made anew from the photos. A block
  // of hundreds of photos holds millions of measurements.
  void ReleaseProjectImos();
  void RestoreProjectImos();
  // The accepted result into the project (with m_bReleaseCopies the
  // bundle's own lists freed first); the engine files go.
  void TakeResult();
  // The first working distance becomes the scale distance of the local
  // system of the driver's project.
  void SetScaleDistanceFromLokalSystem();
  // The engine sees the working points only: a local system with a
  // definition or scale point among them no more (its observations went in
  // a pass, or the intersection did not give it again) leaves the block
  // without datum and its normal equations singular. Such a system is
  // defined anew from the working points; true when that was done.
  bool KeepLokalSystemInBlock();
  // Defines the local system anew from the points, puts it into the
  // working project with its scale distance, and transforms the block into
  // it.
  void RedefineLokalSystem(const VxPointList& points);

  VxAutoOrientContext* m_pContext;
  bool m_bProjectImosReleased = false;
  int m_ResultObservations = -1;
};
