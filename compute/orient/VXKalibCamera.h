#pragma once
// VXKalibCamera: the calibration of one camera by a bundle run. The driver
// sets the camera before the run (the input camera) and the a-priori
// switches and standard errors it hands to the engine; the engine's
// calibration record (15 values and a 5 x 5 correlation matrix) becomes
// three cameras: the adjusted camera, the corrections and the standard
// deviations (InterpretResults).
//
// The 15 results: r0 (0); whether c, the principal point and the radial
// distortion were estimated (1, 3, 4: estimated above -0.5); the adjusted c
// (2); the corrections (5-9) and standard deviations (10-14) of the
// estimated parameters, packed in the order c, xh, yh, a1, a2.

#include "core/base/String.h"
#include "core/model/VxCamera.h"

class VXKalibCamera {
 public:
  static constexpr int kResults = 15;
  static constexpr int kCorrelations = 25;

  VXKalibCamera();
  VXKalibCamera(const VXKalibCamera&) = default;
  VXKalibCamera& operator=(const VXKalibCamera&) = default;
  virtual ~VXKalibCamera();

  void SetCamera(const VxCamera& camera) { m_InputCamera = camera; }
  const VxCamera& GetCamera() const { return m_InputCamera; }
  const VxCamera& GetAdjustedCamera() const { return m_AdjustedCamera; }
  const VxCamera& GetCorrectionCamera() const { return m_CorrectionCamera; }
  const VxCamera& GetSigmaCamera() const { return m_SigmaCamera; }
  bool IsValid() const { return m_bValid; }
  void SetValid(bool valid) { m_bValid = valid; }

  // The three cameras from the results (all copies of the input camera
  // first). False when no calibration record was read.
  bool InterpretResults();
  // The correlations of the calibrated parameters ("c"; "xH", "yH"; "R1",
  // "R2", as their switches are on) as a table with its header row, each
  // row ended by lineEnd.
  String GetCorrelationMatrix(const String& lineEnd) const;
  // Names of the calibrated parameters in that order; their number.
  int CalibratedParameterNames(const char* names[5]) const;
  // Element (i, j) of the correlation matrix.
  double Correlation(int i, int j) const { return m_dCorrelations[5 * i + j]; }

  // Whether a group was estimated (its result control value above -0.5).
  bool PrincipalDistanceEstimated() const { return m_dResults[1] > -0.5; }
  bool PrincipalPointEstimated() const { return m_dResults[3] > -0.5; }
  bool RadialDistortionEstimated() const { return m_dResults[4] > -0.5; }

  int m_nPrincipalDistance = 1;  // calibrate c
  int m_nPrincipalPoint = 1;     // calibrate xh, yh
  int m_nRadial = 1;             // calibrate a1, a2
  double m_dSigmaPrincipalDistance = 0.5;
  double m_dSigmaPrincipalPoint = 0.5;
  double m_dSigmaRadial = 0.5;
  double m_dResults[kResults];
  double m_dCorrelations[kCorrelations];

 private:
  VxCamera m_InputCamera;
  VxCamera m_AdjustedCamera;
  VxCamera m_SigmaCamera;
  VxCamera m_CorrectionCamera;
  bool m_bValid = false;
};
