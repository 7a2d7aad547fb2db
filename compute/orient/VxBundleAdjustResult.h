#pragma once
// VxBundleAdjustResult: what one bundle pass returned, as read from the
// engine's result file "KAVRIN.ADJ" (VXBundleAdjust::ReadKavrinResultFile).
//
// - new points and control points: adjusted coordinates, standard
//   deviations in Dx, Dy, Dz, ray count in NImo; a control point carries its
//   control flags and its deviations from the given coordinates in Redu1 ...
//   Redu3;
// - image observations, one entry per observation: Id the point, PhotoId the
//   photo, X, Y the measured image coordinates, Dx, Dy the residuals, Redu1,
//   Redu2 the redundancy numbers, Z and Redu3 the residuals normalised by
//   them (x 100), Mark the ray count of the point;
// - photos, one entry per photo: Id and PhotoId the photo, CameraId its
//   camera, X, Y, Z the projection centre, Dx, Dy, Dz the result angles
//   (radians) of the engine's matrix;
// - distances with their residual in Result;
// - the summary figures and four statistics.

#include <cstdint>

#include "core/model/VxBundleAOB.h"
#include "core/model/VxPointList.h"

// Count, sum (the mean once finished), largest and smallest of a set of values.
struct VxBundleStatistic {
  int32_t Count = 0;
  double Sum = 0;
  double Max = 2.2250738585072014e-308;
  double Min = 1.7976931348623157e308;

  void Add(double value);
  // Sum becomes the mean (a count of 0 counting as 1).
  void Finish() { Sum /= Count == 0 ? 1 : Count; }
};

class VxBundleAdjustResult {
 public:
  VxBundleAdjustResult();
  VxBundleAdjustResult(const VxBundleAdjustResult&) = delete;
  VxBundleAdjustResult& operator=(const VxBundleAdjustResult&) = delete;
  virtual ~VxBundleAdjustResult();

  // Image observations, new or control points, and photos are present.
  bool IsValid() const;
  // Empties the five lists and zeroes the summary values.
  void Clear();
  // Empties the target's lists, moves the five lists into it and copies the
  // summary values and statistics.
  void MoveTo(VxBundleAdjustResult& target);
  // Divides every statistic's sum by its count.
  void FinishStatistics();

  VxPointList m_NewPoints;
  VxPointList m_ControlPoints;
  VxPointList m_ImageObservations;
  VxPointList m_Photos;
  VxBundleAOBList m_Distances;

  double m_dSigma0 = 0;        // sigma 0 of the solution ("Sigma 0 total")
  double m_dSigma0Photos = 0;  // from the misclosures of the last pass ("Sigma 0 Photos")
  int32_t m_nIterations = 0;
  int32_t m_nUnknowns = 0;

  VxBundleStatistic m_NewPointStat;      // dx² + dy² + dz² of the new points
  VxBundleStatistic m_ControlPointStat;  // the same of the control points
  VxBundleStatistic m_ResidualXStat;     // signed image residuals x
  VxBundleStatistic m_ResidualYStat;     // signed image residuals y
};
