#pragma once
// The projects' cameras as OpenCV sees them, for tests that use OpenCV as an
// oracle (triangulation, essential matrices, poses).
//
// The system's camera looks along -z with y up in the image; OpenCV's looks
// along +z with y down. With F = diag(1, -1, -1):
//   R_cv = F R^T,  t_cv = -F R^T X0,  K = diag(c, c, 1),
// and a corrected image point (x, y) (reduced to the principal point,
// distortion removed) is the OpenCV image point (x, -y).

#include <opencv2/core.hpp>

class VxPhoto;
class VxPoint;

namespace orient_test {

struct KitPhoto;

struct OpenCvCamera {
  cv::Matx33d K;
  cv::Matx33d R;
  cv::Vec3d t;

  // K [R | t].
  cv::Matx34d Projection() const;
};

OpenCvCamera ToOpenCv(const VxPhoto& photo);
OpenCvCamera ToOpenCv(const KitPhoto& photo, double c);
// (x, -y) of a corrected image point.
cv::Point2d ToOpenCvImagePoint(double x, double y);
cv::Point2d ToOpenCvImagePoint(const VxPoint& corrected);

}  // namespace orient_test
