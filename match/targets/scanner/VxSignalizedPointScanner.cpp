/*
 * Scans a whole image in two steps run by the constructor: the circle transform fills m_Circles,
 * then the fine scan turns those that pass into m_Points. The second step reads what the first
 * left, so it must follow it; each step clears its own result and can be repeated.
 */
#include "match/targets/scanner/VxSignalizedPointScanner.h"

#include "core/base/VxProfiler.h"
#include "match/maps/VxBgraView.h"
#include "match/maps/VxImageOps.h"
#include "match/targets/hough/ImgHoughCircle.h"
#include "match/targets/scanner/VxFineScanTarget.h"

VxSignalizedPoint::~VxSignalizedPoint() = default;

VxSignalizedPointScanner::VxSignalizedPointScanner(const ImageMap<VxBgra>& image) : m_Image(image) {
  if (HoughScanTargets() > 0) FineScanTargets();
}

VxSignalizedPointScanner::~VxSignalizedPointScanner() = default;

int VxSignalizedPointScanner::HoughScanTargets() {
  VxProfiler profiler("HoughScanTargets");
  m_Circles.clear();
  VxCopyImage(VxBgraView(m_Image), m_WorkingCopy);
  VxCircleDiameterSelection diameters;
  for (int d = 5; d <= 19; ++d) VxSelectCircleDiameter(diameters, d, true);
  const ImgHoughCircle transform(m_WorkingCopy, 4, m_Circles, diameters);
  return static_cast<int>(m_Circles.size());
}

int VxSignalizedPointScanner::FineScanTargets() {
  m_Points.clear();
  for (const CShortCircle& circle : m_Circles) {
    // Measured in m_Image, not in the working copy the circles were found in.
    const VxFineScanSignalizedPoint target(m_Image, circle);
    if (target.IsValid()) m_Points.emplace_back(static_cast<int>(target.GetDiameter()), target.GetX(), target.GetY());
  }
  return static_cast<int>(m_Points.size());
}
