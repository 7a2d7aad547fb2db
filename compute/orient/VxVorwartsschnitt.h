#pragma once
// VxVorwartsschnitt: forward intersection on a project. It collects the
// measurements of one point id from the oriented photos and intersects them,
// deletes measurements, and intersects every measured point of the project
// robustly (RobustCalcVWS), moving the image measurements of rejected rays
// out of the photos; RemoveBadCooFromRobustRelorResult then removes the
// least accurate results with their image measurements.
//
// The measuring context derives from it; the project handle is a virtual
// base, shared with the other bases of such a class.
//
// Destroy points (VxVorwartsschnittBase::SetDestroyPoints, set by default)
// decides whether the rays are the photos' own measurements, taken out of
// the photos, or copies. With it set, a robust run consumes the photos'
// measurement lists.

#include "compute/orient/VxVorwartsschnittBase.h"
#include "compute/project/VxVirtualProject.h"

// Counters of a robust run.
struct VxRobustVwsStat {
  int points = 0;        // points intersected
  int failedPoints = 0;  // points without a consistent subset of rays
  int raysUsed = 0;      // rays left in the ray lists of the searches
  int raysRejected = 0;  // rays rejected by the search or dropped with single and two-ray points
};

class VxVorwartsschnitt : public VxVorwartsschnittBase, public virtual VxVirtualProject {
 public:
  VxVorwartsschnitt();
  explicit VxVorwartsschnitt(VxProject* project);
  VxVorwartsschnitt(const VxVorwartsschnitt& other);
  VxVorwartsschnitt& operator=(const VxVorwartsschnitt& other);
  ~VxVorwartsschnitt() override;

  // Intersects point id from the measurement lists of the oriented photos
  // (through their measurement indexes when sorted). False with fewer than
  // two rays (VwsWarningToLessPoints).
  bool CalcVWS(unsigned int id, bool destroyPoints, bool sorted);

  // The project's photo list into VxVorwartsschnittBase's counts.
  bool FindNeighboursFromCommonImo(unsigned int refPhotoId);

  // Intersects every point measured in the oriented photos. With prepare,
  // each oriented photo's measurement list becomes its image measurements
  // corrected for distortion (BikoToCorrBiko), collected by point id;
  // without it nothing is intersected. Single rays (and, with
  // dropTwoRayPoints, points of two rays) are not intersected and keep
  // their image measurements. Every other point goes through FindBestVWS
  // with maxRes = (factor x mean pixel size of the oriented photos)²: the
  // factor is a tolerance in pixels on the length of a ray's residual
  // (1.5 rejects a ray 3 pixels off and keeps one 1 pixel off). The image
  // measurements of rejected rays move from their photos into
  // rejectedImos; a copy of every result point is appended to result (when
  // given). Returns the number of points intersected; 0 without an
  // oriented photo (stat then stays untouched).
  int RobustCalcVWS(bool prepare, double factor, VxPointList& rejectedImos, VxPointList* result, VxRobustVwsStat* stat,
                    int maxTrials, bool dropTwoRayPoints, bool dropSingleRays);

  // After RobustCalcVWS: removes at most int(point count x fraction) result
  // points, largest spatial sigma first, whose sigma is at least
  // min(boxFactor x largest side of the result box, sigmaFactor x mean
  // sigma), and moves their image measurements from the oriented photos
  // into removedImos. Points the caller removed from the result list
  // meanwhile are passed over; no point is removed twice. Returns the
  // number of image measurements moved; 0 without a result list.
  int RemoveBadCooFromRobustRelorResult(VxPointList& removedImos, double boxFactor, double sigmaFactor,
                                        double fraction);

  // Results of the last robust run.
  int GetRobustPointCount() const { return m_nPointCount; }
  double GetMaxSigma() const { return m_dMaxSigma; }
  double GetMinSigma() const { return m_dMinSigma; }
  double GetMeanSigma() const { return m_dMeanSigma; }
  const VxBoundingBox3d& GetResultBox() const { return m_ResultBox; }

 protected:
  // Fills the ray list with the measurements of id from the oriented
  // photos (taken out of them with destroy points set, else copies);
  // returns their number.
  int CollectMeasurements(unsigned int id, bool sorted);
  // Deletes the measurement of id in every photo, then the ray list;
  // returns how many were deleted.
  int DeleteMeasurements(unsigned int id);
  // Deletes one photo's measurement of id and the rejected ray of that
  // photo and id. False when the photo or the measurement is missing.
  bool DeleteMeasurement(unsigned int photoId, unsigned int id);

 private:
  void ResetRobustRun(VxPointList* result);
  // Moves the image measurements of the rejected rays of point id out of
  // their photos into rejectedImos.
  void MoveRejectedImos(unsigned int id, VxPointList& rejectedImos);
  void EnterResult();
};
