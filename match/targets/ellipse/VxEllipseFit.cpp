// Ellipse fit through OpenCV (the only place of the library that sees it).
#include "match/targets/ellipse/VxEllipseFit.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

VxBox2D VxFitEllipseRaw(const std::vector<VxPoint2f>& points) {
  if (points.size() < 6) return {};
  std::vector<cv::Point2f> in;
  in.reserve(points.size());
  for (const VxPoint2f& p : points) in.emplace_back(p.x, p.y);
  cv::RotatedRect r;
  try {
    r = cv::fitEllipse(in);
  } catch (const cv::Exception&) {
    return {};
  }
  VxBox2D box{r.center.x, r.center.y, r.size.width, r.size.height, r.angle};
  if (!std::isfinite(box.cx) || !std::isfinite(box.cy) || !std::isfinite(box.width) || !std::isfinite(box.height) ||
      !std::isfinite(box.angle))
    return {};
  if (box.width > box.height) {
    std::swap(box.width, box.height);
    box.angle += 90.0f;
  }
  return box;
}

VxBox2D VxToDetectorBox(const VxBox2D& raw) {
  VxBox2D box = raw;
  box.angle = 360.0f - raw.angle;
  if (box.angle > 180.0f) box.angle -= 180.0f;
  box.cx += 0.5f;
  box.cy += 0.5f;
  return box;
}

VxBox2D VxFitEllipse(const std::vector<VxPoint2f>& points) { return VxToDetectorBox(VxFitEllipseRaw(points)); }
