#pragma once
// The best-fit ellipse through picked 3D points: a jig that shows the
// ellipse while the user picks, refitted after every point taken (at least
// five: a best-fit plane, the points in its coordinates, the 2D ellipse
// fit, the ellipse placed back into the plane). Enter keeps the last valid
// ellipse; cancel discards it.

#include "cadhost/arx/acge.h"
#include "cadhost/arx/dbjig.h"
#include "core/model/VxPointList.h"

class AcDbEllipse;

namespace vexatools {

class AsdkEllipseJig : public AcEdJig {
 public:
  AsdkEllipseJig();
  ~AsdkEllipseJig() override;

  // The point loop; the ellipse is in the drawing afterwards when Enter came
  // after a valid fit.
  void Run();
  // Refits the ellipse to the points taken (valid with five points or more
  // that span a plane).
  void Fit();
  bool IsValid() const noexcept { return m_bValid; }
  const VxPointList& Points() const noexcept { return m_Points; }

  DragStatus sampler() override;
  Adesk::Boolean update() override;
  AcDbEntity* entity() const override;

  // Forgets the sample remembered across sampler calls (each command run
  // starts without one).
  static void ResetPreviousSample();

 private:
  AcDbEllipse* m_pEllipse = nullptr;
  AcGePoint3d m_Centre;
  AcGeVector3d m_MajorAxis{1, 0, 0};
  AcGeVector3d m_Normal{0, 0, 1};
  double m_dRadiusRatio = 1e-5;
  AcGePoint3d m_SamplePoint;
  AcGePoint3d m_LastPoint;
  VxPointList m_Points;
  bool m_bValid = false;
};

// "VxEllipse" (also "VxtTest6").
void VxEllipse();

}  // namespace vexatools
