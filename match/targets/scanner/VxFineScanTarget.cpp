/*
 * Measures a candidate circle through a VxThreshholdImage window and keeps the centre, diameter
 * and validity, replacing the earlier result.
 */
#include "match/targets/scanner/VxFineScanTarget.h"

#include "match/targets/scanner/VxTargetPixels.h"
#include "match/targets/scanner/VxThreshholdImage.h"

VxFineScanTarget::VxFineScanTarget(const ImageMap<VxBgra>& image, const CShortCircle& circle) {
  FineScan(image, circle, 0.0, 0.0);
}

VxFineScanTarget::~VxFineScanTarget() = default;

bool VxFineScanTarget::FineScan(const ImageMap<VxBgra>& image, const CShortCircle& circle, double offsetX,
                                double offsetY) {
  const VxThreshholdImage window(image, circle);
  // The comparison is strict: 40 brighter and 10 other pixels fail, and so does an empty border.
  m_bValid =
      window.GetBrighterCount() > 4 * window.GetNotBrighterCount() && VxIsGreyTargetPixel(window.CenterMedianPixel());
  m_X = window.GetCenterX() + offsetX;
  m_Y = window.GetCenterY() + offsetY;
  // A negative diameter would turn into a huge unsigned value.
  m_Diameter = circle.diameter > 0 ? static_cast<unsigned>(circle.diameter) : 0u;
  return true;
}
