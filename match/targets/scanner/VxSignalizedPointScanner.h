#pragma once
// The unattended scanner: every circular target of diameter 5 to 19 pixels
// in a whole image (the circle transform in its most sensitive mode on a
// grey working copy), each fine-scanned in the image itself; the targets
// that look like signalised points (brighter surroundings, grey centre)
// become points. Positions are in the image class's y-up frame.
//
// It passes its diameters to the transform itself: the process-wide
// selection is neither read nor changed, so scanners may run on several
// threads at once.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/hough/CShortCircle.h"
#include "match/targets/scanner/VxTargetScanner.h"

#include <vector>

class VxSignalizedPoint {
 public:
  VxSignalizedPoint(int diameter, double x, double y) : m_Diameter(diameter), m_X(x), m_Y(y) {}
  VxSignalizedPoint(const VxSignalizedPoint&) = default;
  VxSignalizedPoint& operator=(const VxSignalizedPoint&) = default;
  virtual ~VxSignalizedPoint();

  int m_Number = 0;
  int m_Diameter = 0;
  double m_X = 0.0;
  double m_Y = 0.0;
};

class VxSignalizedPointScanner : public VxTargetScannerBase {
 public:
  // Scans the image (which must outlive the scanner) at once.
  explicit VxSignalizedPointScanner(const ImageMap<VxBgra>& image);
  VxSignalizedPointScanner(const VxSignalizedPointScanner&) = delete;
  VxSignalizedPointScanner& operator=(const VxSignalizedPointScanner&) = delete;
  ~VxSignalizedPointScanner() override;

  // The circle transform over the working copy; the number of circles.
  int HoughScanTargets();
  // The fine scan of every circle; the number of points.
  int FineScanTargets();

  const std::vector<CShortCircle>& GetCircles() const { return m_Circles; }
  const std::vector<VxSignalizedPoint>& GetPoints() const { return m_Points; }

 private:
  const ImageMap<VxBgra>& m_Image;
  ImageMap<VxBgra> m_WorkingCopy;
  std::vector<CShortCircle> m_Circles;
  std::vector<VxSignalizedPoint> m_Points;
};
