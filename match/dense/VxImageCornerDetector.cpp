/*
 * Detects corners at whole pixels, appends them to the caller's list and refines that list in
 * place, even when nothing new was found.
 */
#include "match/dense/VxImageCornerDetector.h"

#include "core/base/VxProfiler.h"

bool VxImageCornerDetector::Calc(const ImageMap<unsigned char>& image, std::vector<VexaImageCornerDescriptor>& corners,
                                 unsigned char threshold) {
  VxProfiler profiler("VxImageCornerDetector::Calc");
  // The width doubles as row length, so rows must follow without gaps.
  const std::vector<VxIntPt2d> found =
      VxDetectFast9Corners(image.GetData(), image.GetWidth(), image.GetHeight(), image.GetWidth(), threshold);
  corners.reserve(corners.size() + found.size());
  for (const VxIntPt2d& p : found) corners.emplace_back(p.x, p.y);
  VxRefineCornersSubPix(image, corners);
  return true;
}
