#pragma once
// The result of a fine scan: the centre of a target found near a candidate
// circle, its diameter, and whether it looks like a signalised target (the
// window's border is mostly brighter than the centre and the centre colour
// is grey).

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/hough/CShortCircle.h"

class VxFineScanTarget {
 public:
  VxFineScanTarget() = default;
  // Runs FineScan with offsets 0.
  VxFineScanTarget(const ImageMap<VxBgra>& image, const CShortCircle& circle);
  VxFineScanTarget(const VxFineScanTarget&) = default;
  VxFineScanTarget& operator=(const VxFineScanTarget&) = default;
  virtual ~VxFineScanTarget();

  // The centre is the centroid of the pixels like the centre colour
  // (VxThreshholdImage) plus the offsets, the diameter the circle's; valid
  // when more than 4 of every 5 border pixels are brighter than the centre
  // and the centre is grey. Always true.
  bool FineScan(const ImageMap<VxBgra>& image, const CShortCircle& circle, double offsetX, double offsetY);

  double GetX() const { return m_X; }
  double GetY() const { return m_Y; }
  unsigned GetDiameter() const { return m_Diameter; }
  bool IsValid() const { return m_bValid; }
  void SetCentre(double x, double y) {
    m_X = x;
    m_Y = y;
  }
  void SetDiameter(unsigned diameter) { m_Diameter = diameter; }

 private:
  double m_X = 0.0;
  double m_Y = 0.0;
  unsigned m_Diameter = 0;
  bool m_bValid = false;
};

class VxFineScanSignalizedPoint : public VxFineScanTarget {
 public:
  using VxFineScanTarget::VxFineScanTarget;
};
