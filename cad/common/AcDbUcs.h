#pragma once
// The user's coordinate system (UCS) and the current view, as the plug-ins'
// commands use them: switching to the world system for a scope, setting the
// UCS from a normal or a plane, converting points between UCS and world
// (WCS), the arbitrary axis algorithm and the camera of the current view.

#include "cadhost/arx/acge.h"

class VxPlane;

// Makes the world system current for the object's life; the UCS that was
// current comes back at the end.
class AcDbTemporaryWcs {
 public:
  AcDbTemporaryWcs();
  virtual ~AcDbTemporaryWcs();
  AcDbTemporaryWcs(const AcDbTemporaryWcs&) = delete;
  AcDbTemporaryWcs& operator=(const AcDbTemporaryWcs&) = delete;

  // Saves the current UCS again.
  void SaveUcs();
  // Makes the saved UCS current.
  void RestoreUcs();
  // The saved UCS differs from the world within the default tolerance.
  bool IsSavedUcsNotWorld() const;
  const AcGeMatrix3d& GetSavedUcs() const noexcept { return mSaved; }

 private:
  AcGeMatrix3d mSaved;
};

void AcDbGetCurrentUcs(AcGeMatrix3d& ucs);
void AcDbSetCurrentUcs(const AcGeMatrix3d& ucs);
// Makes the world system current.
void AcDbSetWcs();
// The current UCS's z axis as a world vector (also into zAxis).
AcGeVector3d AcDbGetUcsZAxis(AcGeVector3d& zAxis);
// Makes the system (origin; x and y by the arbitrary axis algorithm of the
// z axis; z) current. True.
bool AcDbSetUcsFromNormal(const AcGePoint3d& origin, const AcGeVector3d& zAxis);
// The same with the world origin's projection onto the plane as origin and
// the plane's normal as z axis; false for a null plane or one without a
// normal.
bool AcDbSetUcsFromPlane(const VxPlane* plane);

// The drawing format's arbitrary axis algorithm: when |Nx| and |Ny| are both
// below 1/64 the x axis is world Y x N, else world Z x N; y = N x x; both
// normalised.
void AcGeArbitraryAxis(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis);

// Point conversions between UCS and world. The returning forms give a
// process-wide result point that the next call of the same function
// overwrites; the in-place forms overwrite the given point.
const AcGePoint3d& AcEdUcsToWcs(const AcGePoint3d& point);
const AcGePoint3d& AcEdWcsToUcs(const AcGePoint3d& point);
void AcEdUcsToWcsInPlace(AcGePoint3d& point);
void AcEdWcsToUcsInPlace(AcGePoint3d& point);

// The distance between the images of (0, 1, 0) and (0, 1, 1).
double AcGeMatrixEdgeLength(const AcGeMatrix3d& matrix);

// The current viewport's camera; each output may be null. False when the
// view cannot be read.
bool AcGsGetCurrentViewParameters(AcGePoint3d* position, AcGePoint3d* target, AcGeVector3d* upVector,
                                  double* fieldWidth, double* fieldHeight);
// The view direction (unit, from the target to the camera) and the twist
// angle of the view; false when the view cannot be read.
bool AcGsGetViewDirectionAndTwist(AcGeVector3d* direction, double* twist);
