#pragma once
// VxCalcVxspTrafo: computes the rectification of one photo onto a plane and
// is itself the rectification record (VxVxspTrafo) the photo keeps. Three
// ways define the plane:
//   - by points: pass points with object coordinates in the plane whose
//     images are measured in the photo. The caller fills the pass points and
//     the plane points through the plane fit (the VxCalcPlane base) first;
//   - by distances: five of the six distances of a quadrangle's corners,
//     measured in the photo as points 1 ... 4 (no link to object space: the
//     plane-to-object matrix is the identity);
//   - by parallel lines: the trafo's own line definition (VxCalcVxspByParallel).
// The result is the 3 x 3 image -> plane matrix (GetVxspMat), the 4 x 4
// plane -> object matrix (GetTransMat) and the status (eCalcVxspStatus).
//
// Points are matched by id everywhere. A pass point is selected when its
// flag bit 4 is set.
//
// The GUI derives from it and overrides DisplayGeneratedMeasures; nothing
// here shows anything.

#include "compute/rectify/VxCalcVxspStatus.h"
#include "compute/rectify/VxVxspCamera.h"
#include "compute/rectify/VxVxspDist.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/model/VxPointList.h"
#include "core/model/VxVxspTrafo.h"

class VxIdTable;
class VxPhoto;
class VxProject;

class VxCalcVxspTrafo : public VxVxspTrafo, public VxCalcPlane {
 public:
  // The flag bit of a selected pass point.
  static constexpr int FlagSelected = 4;
  // The id of a computation's trafo until the photo gives it one.
  static constexpr unsigned int NoId = 4294967295u;

  // Empty trafo, status 1, id NoId.
  VxCalcVxspTrafo();
  // Both bases and every member (the photo pointer, not the photo).
  VxCalcVxspTrafo(const VxCalcVxspTrafo& other);
  VxCalcVxspTrafo& operator=(const VxCalcVxspTrafo& other);
  ~VxCalcVxspTrafo() override;

  VxPhoto* GetPhoto() const { return m_pPhoto; }
  int GetStatus() const { return m_nStatus; }
  // Nonzero exactly for status 0 / for a warning (status above 10).
  int IsVxspPlaneValid() const { return m_nStatus == CalcVxspOk ? 1 : 0; }
  int IsVxspPlaneWarning() const { return m_nStatus > 10 ? 1 : 0; }
  const VxVxspCamera& GetCameraParam() const { return m_Camera; }
  VxPointList& GetGeneratedMeasures() { return m_GeneratedMeasures; }
  VxPointList& GetGeneratedObjectMeasures() { return m_GeneratedObjectMeasures; }
  const VxCalcTrafo2D& GetEstimator() const { return m_Estimator; }
  // The points that passed the plane fit's filter.
  VxPointList& GetPassPoints() { return m_UsedPoints; }
  // When set, the reference triple of the plane system is the plane fit's
  // approximation triple (a true orthophoto's face) instead of one chosen
  // from the image points. Cleared by CalcPoints.
  bool GetFitReferencePoints() const { return m_bFitReferencePoints; }
  void SetFitReferencePoints(bool on) { m_bFitReferencePoints = on; }

  // --- by points
  // Moves the generated object measures (pixels, turned into image
  // coordinates) behind the generated measures and replaces the photo's
  // measurements by them. False when there is nothing to put in (the
  // measurements stay).
  bool GetGenCooMeasures();
  // The rectification from the photo's measurements of plane points:
  // status 1 without photo or reference triple, 2 with fewer than 4
  // measured plane points or when the projective estimate fails, else 0.
  // With distortion compensation the measurements are corrected for the
  // estimate and get their x and y back afterwards.
  bool CalcTrafoByPoints();
  // Generates the measures (false when there are none), shows them, puts
  // them into the photo and computes; true whatever the computation's
  // outcome (the status tells it).
  bool DoCalcTrafoByPoints(VxPhoto* photo, bool fromOtherSources);

  // --- by distances
  // The plane points become the corners 1 ... 4 of the quadrangle (z 0):
  // status 4 unless exactly five distances are given, 5 when they do not
  // close. The first two corners of the builder lie at the origin and on
  // +x, the others on +y; the corners run counter-clockwise.
  bool CalcPoints(const VxVxspDist& dist);
  // Corners, then CalcTrafoByPoints on the photo; the plane-to-object
  // matrix becomes the identity.
  bool DoCalcTrafoByDist(VxPhoto* photo, const VxVxspDist& dist);

  // --- by parallel lines (in VxCalcVxspByParallel.cpp)
  // Calc on the trafo's line definition; on success the camera found, the
  // result as rectification matrix and the identity as plane-to-object
  // matrix. True with status 0, a warning or 9; false (matrices
  // unchanged) otherwise.
  bool DoCalcTrafoByParallel(VxPhoto* photo);

  // --- between measurements
  // The ids of the selected pass points into the cleared table; their count.
  int GetSelectedPointId(VxIdTable* table);
  // The lowest selected pass point not yet measured in the photo; the
  // largest selected one when all are measured; 0 without photo, pass
  // points or selection.
  unsigned int SuggestNextMeasureId();

  // Appends the "VXSP PLANE" protocol to the project's log file: by
  // distances with dist, by points without. Sets the column masks of the
  // pass points and of the photo's measurements (they stay set). Nothing
  // without a photo.
  void WriteLogfile(const VxProject* project, const VxVxspDist* dist);
  using VxCalcPlane::WriteLogfile;

 protected:
  // Fills the generated lists for the photo: with fromOtherSources the
  // photo's image measurements of pass points and, for pass points still
  // missing, points of its rectification trafos; then every measurement
  // of the photo (these win); with an exterior orientation the remaining
  // pass points projected into pixels (those that do not project are
  // dropped). Their total count; 0 for null.
  int GenerateMeasures(VxPhoto* photo, bool fromOtherSources);
  // The GUI shows the generated lists; the result is ignored.
  virtual bool DisplayGeneratedMeasures() { return false; }
  // For computations of the GUI that prepare the photo's measurements
  // themselves.
  void SetPhoto(VxPhoto* photo) { m_pPhoto = photo; }
  void SetStatus(int status) { m_nStatus = status; }

 private:
  // The three reference points (object coordinates) of the plane system
  // for the measured plane points; false when there are not three that
  // span a triangle.
  bool FindReferenceTriple(const VxPointList& measured, VxPoint ref[3]);
  bool FitReferenceTriple(VxPoint ref[3]);
  // The object -> plane system matrix: ref[0] becomes the origin, ref[1]
  // lies on +x, the plane is z = 0. False when the points span no
  // triangle.
  static bool ObjectToPlaneSystem(const VxPoint ref[3], VxMatrix& objectToPlane);
  // The projective estimate onto the plane system's points; false when it
  // fails. Distortion compensation corrects the measurements for the
  // duration.
  bool EstimateProjective(VxPointList& planeSystemPoints);
  void ReplacePhotoMeasures(const VxPointList& points);

  VxPhoto* m_pPhoto = nullptr;
  int m_nStatus = CalcVxspNoPhoto;
  VxCalcTrafo2D m_Estimator;
  bool m_bFitReferencePoints = false;
  VxPointList m_GeneratedMeasures;
  VxPointList m_GeneratedObjectMeasures;
  VxVxspCamera m_Camera;
};
