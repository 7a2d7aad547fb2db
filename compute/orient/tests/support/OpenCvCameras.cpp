// The projects' cameras as OpenCV sees them (OpenCvCameras.h).

#include "compute/orient/tests/support/OpenCvCameras.h"

#include <cmath>

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// Turns a photo's rotation, projection centre and principal distance into an OpenCV camera. Both
// ToOpenCv overloads pass plain arrays to one conversion, so project photos and kit photos get the
// same axis flips and can be compared directly.
OpenCvCamera FromProjectMatrix(const double R[3][3], const double X0[3], double c) {
  const cv::Matx33d F(1, 0, 0, 0, -1, 0, 0, 0, -1);
  cv::Matx33d Rt;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Rt(i, j) = R[j][i];
  OpenCvCamera cam;
  // The absolute value makes the sign of c irrelevant; the change of viewing direction is left to
  // F.
  cam.K = cv::Matx33d(std::fabs(c), 0, 0, 0, std::fabs(c), 0, 0, 0, 1);
  cam.R = F * Rt;
  // Uses the finished cam.R, flip included, so that X0 itself maps to the zero vector.
  cam.t = -(cam.R * cv::Vec3d(X0[0], X0[1], X0[2]));
  return cam;
}

}  // namespace

cv::Matx34d OpenCvCamera::Projection() const {
  cv::Matx34d Rt;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) Rt(i, j) = R(i, j);
    Rt(i, 3) = t[i];
  }
  return K * Rt;
}

OpenCvCamera ToOpenCv(const VxPhoto& photo) {
  double R[3][3], X0[3];
  const VxMatrix& r = photo.GetRotAOR();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = r[i + 1][j + 1];
  photo.GetPosAOR(&X0[0], &X0[1], &X0[2]);
  return FromProjectMatrix(R, X0, photo.GetCamera().c);
}

OpenCvCamera ToOpenCv(const KitPhoto& photo, double c) { return FromProjectMatrix(photo.R, photo.X0, c); }

cv::Point2d ToOpenCvImagePoint(double x, double y) { return {x, -y}; }

cv::Point2d ToOpenCvImagePoint(const VxPoint& corrected) { return {corrected.X, -corrected.Y}; }

}  // namespace orient_test
