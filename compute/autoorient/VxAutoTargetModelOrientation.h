#pragma once
// The model orientation of the target-based automatic orientation: every
// pair of photos oriented relatively from the targets' image measurements,
// a model of the pairs that succeeded, and a block grown along the model's
// chain from its best pair, each pair checked by a global orientation. With
// a camera to calibrate, the global orientations of three or more photos
// calibrate it, and the last valid calibration is kept with its quality.
//
//   VxAutoTargetModelOrientation orientation(&workingProject, &context);
//   orientation.m_bCalibrate = true;
//   orientation.m_CalibCameraId = 1;
//   orientation.FindAllRelorAndCalcAutoRelorModel();
//   orientation.OrientModelChain();
//   if (orientation.m_bCameraCalibrated) ...m_KalibCamera, m_KalibQuality...
//
// Everything runs on the calling thread; progress and the stop request
// travel through the run context.

#include <functional>

#include "compute/autoorient/VxAutoModelOrientationBase.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/orient/VXKalibCamera.h"
#include "compute/orient/VxKalibCameraQualityInfo.h"

class VxAutoTargetModelOrientation : public VxAutoModelOrientationBase {
 public:
  // Progress: a pair oriented relatively (id 1, id 2); the block's growth
  // (0, 0 at its start, then the pair's ids).
  static constexpr unsigned int kMsgPairAccepted = 1445;
  static constexpr unsigned int kMsgAddPair = 1524;
  // Pixel errors of the pair tolerances with and without calibration.
  static constexpr double kCalibratePixelError = 3.0;
  static constexpr double kPixelError = 15.0;
  // Oriented photos a calibrating global orientation needs.
  static constexpr unsigned int kMinCalibrationPhotos = 3;

  explicit VxAutoTargetModelOrientation(VxProject* project = nullptr, VxAutoOrientContext* context = nullptr);
  VxAutoTargetModelOrientation(const VxAutoTargetModelOrientation&) = delete;
  VxAutoTargetModelOrientation& operator=(const VxAutoTargetModelOrientation&) = delete;
  ~VxAutoTargetModelOrientation() override;

  // The relative orientation of every pair of working photos (first before
  // second in list order): each that succeeds joins the pair table, gives
  // its rejected measurements to m_RelorRejectedImos and is announced; the
  // one with the most model points becomes the model's best pair. Then the
  // model of the pairs. Always true.
  bool FindAllRelorAndCalcAutoRelorModel();
  // Grows the block along the model's chain: from the best pair to the end,
  // from the best pair back to the first, then passes over the pairs that
  // failed while they fail fewer. False at once for an empty chain.
  bool OrientModelChain();
  // Adds the pair to the block: relative orientation, placement, global
  // orientation; a block that did not improve is rolled back, but the pair
  // still counts as added. False when a photo is missing, the relative
  // orientation or the placement fails; true at once when both photos are
  // oriented already.
  bool AddPhotoPairTarget(int idA, int idB);
  // The global orientation of the block (sigma 0: the photos' mean pixel
  // size times the maximum pixel error), calibrating the camera when asked
  // and three or more photos are oriented. Updates the sigmas, quality and
  // counts; a valid calibration is kept.
  bool RunGlobalOrientationTarget(double sigma, bool doubleRemoval);
  // Whether a global orientation would calibrate now.
  bool WillCalibrate();

  // The order in which OrientModelChain tries the chain's pairs: from start
  // to the last, then from start back to the first, then the retry passes
  // over the failed indices. tryPair answers whether the pair of an index
  // was added; stop is asked before each pair. The failed indices are left
  // in failed.
  static void SweepChain(int count, int start, const std::function<bool(int)>& tryPair,
                         const std::function<bool()>& stop, TVxArray<unsigned int>& failed);

  void Reset() override;

  VxAutoRelorModel m_Model;
  bool m_bCalibrate = false;
  unsigned int m_CalibCameraId = 0;
  bool m_bCameraCalibrated = false;
  VXKalibCamera m_KalibCamera;
  VxKalibCameraQualityInfo m_KalibQuality;
};
