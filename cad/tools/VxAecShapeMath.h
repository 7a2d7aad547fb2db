#pragma once
// The geometry engines of the cylinder and box commands: they collect the
// points picked one by one, decide when a shape is complete, compute it and
// document the measurement with construction lines. They never prompt or
// print; the commands feed them points and draw the final body.
//
// VxAecAnyShapeMath finds a cylinder or box in any direction from two
// cross-sections of three points each plus a start and an end point.
// VxAecPerpShapeMath finds a vertical one (axis along world Z) from one
// cross-section measured in plan. All coordinates are world coordinates.

#include <vector>

#include "cadhost/arx/acge.h"
#include "cadhost/arx/dbmain.h"

namespace vexatools {

// Known dimensions for the two-point modes of the vertical engine.
class VxAecShapeInfo {
 public:
  virtual ~VxAecShapeInfo() = default;

  int m_iKind = 0;
  double m_dDiameter = 0.0;
  double m_dSideLength1 = 0.0;
  double m_dSideLength2 = 0.0;
};

class VxAecAnyShapeMath {
 public:
  VxAecAnyShapeMath() = default;
  virtual ~VxAecAnyShapeMath() = default;

  // One measured point; true when the shape is complete. A complete shape
  // draws six construction lines on the layer (none for a null id) and
  // leaves its results here for the caller.
  bool AddPoint(const AcGePoint3d& p, AcDbObjectId layer);
  bool CalcCrossSections();
  bool CalcAxisEnds();
  // Empties the point lists; results and state stay.
  void Reset();

  virtual bool IsCylinder() const { return m_iKind == 0; }
  virtual bool IsBox() const { return m_iKind == 1; }
  void SetCylinder() { m_iKind = 0; }
  void SetBox() { m_iKind = 1; }
  void SetShapeKind(int kind) { m_iKind = kind; }
  int GetShapeKind() const { return m_iKind; }

  double GetAxisLength() const { return m_AxisStart.distanceTo(m_AxisEnd); }
  AcGeVector3d GetAxisVector() const { return m_AxisEnd - m_AxisStart; }

  std::vector<AcGePoint3d> m_Section1;
  std::vector<AcGePoint3d> m_Section2;
  std::vector<AcGePoint3d> m_EndPoints;
  AcGePoint3d m_Center1;
  AcGePoint3d m_Center2;
  AcGePoint3d m_AxisStart;
  AcGePoint3d m_AxisEnd;
  double m_dRadius1 = 0.0;
  double m_dRadius2 = 0.0;
  AcGeVector3d m_SideDir1;
  double m_Sizes1[2] = {0.0, 0.0};
  AcGeVector3d m_SideDir2;
  double m_Sizes2[2] = {0.0, 0.0};
  // 0 measuring cross-section 1, 1 cross-section 2, 2 start and end.
  int m_iState = 0;
  // 1 after a cross-section could not be computed.
  int m_iError = 0;
  // 0 cylinder, 1 box; cylinder until the caller sets its stored kind.
  int m_iKind = 0;
};

class VxAecPerpShapeMath {
 public:
  enum Error { kNone = 0, kDiameter = 1, kInLine = 2, kNoRectangle = 3 };

  VxAecPerpShapeMath() = default;
  virtual ~VxAecPerpShapeMath() = default;

  // One measured point; true when the cross-section is complete.
  bool AddPoint(const AcGePoint3d& p, AcDbObjectId layer, const VxAecShapeInfo& info);
  void Reset() { m_Points.clear(); }
  // The body lies on the side of the measured points away from this point.
  virtual AcGePoint3d GetReferencePoint() const { return AcGePoint3d(0, 0, 0); }

  void SetMode(int mode) { m_iMode = mode; }
  int GetMode() const { return m_iMode; }
  void SetCircle3Points() { m_iMode = 1; }
  void SetRectangle3Points() { m_iMode = 3; }
  bool IsRound() const { return m_iMode < 2; }
  bool IsRectangular() const { return m_iMode == 2 || m_iMode == 3; }

  // 0 circle by two points and the diameter, 1 circle by three points,
  // 2 rectangle by one side and both side lengths, 3 rectangle by three
  // corners.
  int m_iMode = 1;
  int m_iError = kNone;
  std::vector<AcGePoint3d> m_Points;
  AcGePoint3d m_Center;
  double m_dRadius = 0.0;
  double m_dAngle = 0.0;
  double m_dSideA = 0.0;
  double m_dSideB = 0.0;

 private:
  void DrawVectors() const;
  bool Finish(bool result);
};

}  // namespace vexatools
