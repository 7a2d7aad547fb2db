#pragma once
// VxCalcReseauTrafo: the réseau transformations of one photo. The photo's
// measurement list holds its measured crosses (point id = cross id); the
// réseau file holds their calibrated positions under the same ids. From
// them this class computes the pre-transformation (from the first two or
// four crosses, digitizer to réseau coordinates), the main transformation
// (from all crosses) and, for a polynomial main transformation, its inverse;
// it decides how the photo lies turned on the digitizer, suggests a
// transformation type and writes the protocol "RÉSEAU MAINTRAFO" into the
// project's log file.
//
// The estimator base pairs measured and calibrated points by id: its
// reference (PP) list is the réseau file's cross list once a file is set.
// Without a réseau file every calculation returns false and no photo is
// changed.

#include <iosfwd>

#include "core/geometry/VxCalcTrafo2D.h"

class VxPhoto;
class VxProject;
class VxReseauDataDesc;
class VxReseauFile;

class VxCalcReseauTrafo : public VxCalcTrafo2D {
 public:
  // The project (not owned) finds and reads réseau files; no file yet.
  explicit VxCalcReseauTrafo(VxProject* project = nullptr);
  VxCalcReseauTrafo(const VxCalcReseauTrafo& other) = default;
  VxCalcReseauTrafo& operator=(const VxCalcReseauTrafo& other) = default;
  ~VxCalcReseauTrafo() override;

  void SetProject(VxProject* project) { m_pProject = project; }
  VxProject* GetProject() const { return m_pProject; }
  VxReseauFile* GetReseauFile() const { return m_pReseauFile; }

  // The réseau file: file, or the project's file for desc when file is
  // null (read when it is not loaded yet). Its crosses become the
  // reference list.
  void SetReseauData(const VxReseauDataDesc& desc, VxReseauFile* file);

  // The quadrant of b seen from a: 0 upper right, 1 upper left, 2 lower
  // left, 3 lower right; 0 when X or Y are equal.
  static int CalcRelPos(const VxPoint& a, const VxPoint& b);
  // The quarter turns (0 ... 3) between how the photo lies on the
  // digitizer and the réseau, from the first two measured crosses; 0 with
  // fewer than two or without their calibrated positions.
  int CalcPhotoAngle(VxPointList* measured);
  // SetReseauData for the photo, then the angle of its measurements, which
  // also becomes the photo's rotation.
  int CalcPhotoAngle(VxPhoto* photo, VxReseauFile* file);
  // Every point with a calibrated partner takes the partner's X and Y.
  void ReplacePointCoords(VxPointList* list);
  // A type for the photo's measured crosses by their spread over the
  // réseau region grown by 5; VxTrafo2DNone without réseau file.
  eVxTrafo2DType SuggestReseautrafo(VxPhoto* photo);
  // Estimates the type (1 Helmert ... 4 polynomial) from the measured
  // crosses with their residuals; false for any other type, without réseau
  // file or when the estimate fails.
  bool CalcReseautrafo(VxPointList* measured, eVxTrafo2DType type);
  // The same from the photo's measurements (type 0: the suggestion); on
  // success the result becomes the photo's pre-transformation (with the
  // photo's scale) or its main transformation (with the file as the
  // photo's réseau).
  bool CalcReseautrafo(VxPhoto* photo, bool pre, eVxTrafo2DType type);
  // Exchanges the reference and the actual list.
  void TogglePointList();
  // The inverse of the photo's polynomial main transformation (calibrated
  // to measured positions) as the photo's inverse polynomial. The
  // reference and actual lists stay exchanged afterwards.
  bool CalcInvPolynomTrafo(VxPhoto* photo);
  // Appends the protocol of the photo's main transformation to the
  // project's log file; nothing without a project.
  void WriteReseauLogFile(VxPhoto* photo);
  // The protocol itself.
  void WriteReseauProtocol(std::ostream& os, VxPhoto* photo);

 private:
  VxProject* m_pProject = nullptr;        // not owned
  VxReseauFile* m_pReseauFile = nullptr;  // not owned
};
