#pragma once
// VxCadRectangle: a right-angled rectangle from three measured corners.
//
// The second point is the corner; the third is turned about it until the
// corner is square (its measured distance stays), and the fourth corner is
// added. The tolerance bounds |cos| of the measured corner angle (0.1 admits
// about 84.3 to 95.7 degrees). Status: 0 made, 1 no list or fewer than three
// points, 2 a side of length zero or a corner not square enough (also while
// the calculation runs). The measured angle is stored even when refused.

#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

class VxCadRectangle {
 public:
  VxCadRectangle(VxPointList* list, double tolerance);
  VxCadRectangle(const VxCadRectangle&) = default;
  VxCadRectangle& operator=(const VxCadRectangle&) = default;
  ~VxCadRectangle() = default;

  // 1 when the rectangle was made, 0 otherwise.
  int CalcRectangle(VxPointList* list, double tolerance);

  int IsOk() const { return m_iStatus == 0 ? 1 : 0; }
  int GetStatus() const { return m_iStatus; }
  // The fourth corner, id 4.
  const VxPoint& GetResult() const { return m_Result; }
  double GetSideALength() const { return m_dSideA; }
  double GetSideBLength() const { return m_dSideB; }
  double GetAngle() const { return m_dAngle; }
  double GetArea() const { return m_dSideA * m_dSideB; }
  double GetSegmentLength() const { return 2.0 * (m_dSideA + m_dSideB); }

  VxPoint m_Result;
  double m_dSideA = 0.0;
  double m_dSideB = 0.0;
  double m_dAngle = 0.0;
  // After success: first corner, middle corner, squared third corner,
  // fourth corner.
  VxPointList m_Corners;
  int m_iStatus = 1;
};
