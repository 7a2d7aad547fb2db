#pragma once
// VxKalibCameraQualityInfo: how good a camera calibration by a bundle run
// is, graded from 0 to 1: how well the observations cover the image (15 x 15
// tiles), whether the calibrated values stand out of their standard
// deviations, how strongly they correlate, and the redundancy of the run
// (VXBundleAdjust::GetGlobalQuality); the total weighs them 2 : 6.5 : 3 : 2.5.

#include "core/model/VxPhoto.h"

class VXBundleAdjust;

class VxKalibCameraQualityInfo {
 public:
  static constexpr int kTiles = 15;

  VxKalibCameraQualityInfo() = default;
  // CalcQuality with the driver.
  explicit VxKalibCameraQualityInfo(VXBundleAdjust* driver);
  virtual ~VxKalibCameraQualityInfo();

  // Grades the calibration of the driver's last result; nothing for null.
  void CalcQuality(VXBundleAdjust* driver);

  // A copy of the first working photo of the calibrated camera, holding the
  // result's observations of all its photos (residuals 0).
  VxPhoto m_Photo;
  VXBundleAdjust* m_pDriver = nullptr;
  double m_dPointDistribution = 0;
  double m_dCameraValues = 0;
  double m_dCorrelations = 0;
  double m_dGlobal = 0;
  double m_dTotal = 0;
  int m_nPhotos = 0;  // photos of the calibrated camera
};
