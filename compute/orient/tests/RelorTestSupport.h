#pragma once
// Helpers of the relative-orientation and epipolar tests: a relative
// orientation with its internal steps open and its messages recorded, the
// true relative orientation of a kit pair, and OpenCV's essential-matrix
// pose of the same pair.

#include <opencv2/calib3d.hpp>

#include <cmath>
#include <vector>

#include "compute/orient/VxRelativeOrientation.h"
#include "compute/orient/tests/support/OpenCvCameras.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"

namespace orient_test {

class TestRelor : public VxRelativeOrientation {
 public:
  struct Message {
    eOrientStat status;
    unsigned int leftPhotoId;
  };

  explicit TestRelor(VxProject* project = nullptr) : VxOrientProjectUpdate(project) {}

  using VxRelativeOrientation::CollectCommonImos;
  using VxRelativeOrientation::DoRelor;
  using VxRelativeOrientation::DoRelorStep;
  using VxRelativeOrientation::UseAllCommonImos;

  // Drops working pairs from the end until n are left (they join no set).
  void KeepFirstWorkingPairs(int n) {
    if (static_cast<int>(m_Working.size()) > n) m_Working.resize(static_cast<size_t>(n));
  }

  int DoRelorMsg(eOrientStat status) override {
    messages.push_back({status, GetPhotoLeft() ? GetPhotoLeft()->GetId() : 0u});
    return VxRelativeOrientation::DoRelorMsg(status);
  }

  // Both photos set, every common pair in the working lists.
  int Use(VxPhoto* left, VxPhoto* right) {
    SetPhotoLeft(left);
    SetPhotoRight(right);
    const int n = CollectCommonImos();
    UseAllCommonImos();
    return n;
  }

  std::vector<Message> messages;
};

struct Mat3 {
  double m[3][3] = {};

  static Mat3 From(const VxMatrix& r) {
    Mat3 out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.m[i][j] = r[i + 1][j + 1];
    return out;
  }
  static Mat3 From(const double r[3][3]) {
    Mat3 out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.m[i][j] = r[i][j];
    return out;
  }
  Mat3 operator*(const Mat3& b) const {
    Mat3 out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) out.m[i][j] += m[i][k] * b.m[k][j];
    return out;
  }
  Mat3 T() const {
    Mat3 out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.m[i][j] = m[j][i];
    return out;
  }
  cv::Vec3d operator*(const cv::Vec3d& v) const {
    cv::Vec3d out;
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
  }
  cv::Matx33d Cv() const {
    cv::Matx33d out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out(i, j) = m[i][j];
    return out;
  }
};

// The variance factor of the coplanarity equations at the final parameters,
// sum F² / (n - 5): the unit of the cofactor matrix Qxx (sigma0 measures the
// image residuals instead).
inline double CoplanarityVariance(TestRelor& relor) {
  const double c1 = std::fabs(relor.GetPhotoLeft()->GetCamera().c);
  const double c2 = std::fabs(relor.GetPhotoRight()->GetCamera().c);
  const Mat3 r1 = Mat3::From(relor.GetR1()), r2 = Mat3::From(relor.GetR2());
  const VxRelorStartvalue& v = relor.GetStartValue();
  const cv::Vec3d b(v.GetBx(), v.GetBy(), v.GetBz());
  double sum = 0;
  int n = 0;
  for (int k : relor.GetWorkingPairs()) {
    const VxPoint *l = &relor.GetPairLeft(k), *r = &relor.GetPairRight(k);
    ++n;
    const cv::Vec3d p = r1 * cv::Vec3d(l->X, l->Y, -c1), m = r2 * cv::Vec3d(r->X, r->Y, -c2);
    const double F = b.dot(p.cross(m));
    sum += F * F;
  }
  return sum / (n - 5);
}

// The pose of the right camera in the left one's OpenCV frame: x2 = R x1 + t
// (t a unit vector).
struct RelativePose {
  cv::Matx33d R;
  cv::Vec3d t;
};

// The angle of the rotation that takes a to b, radians.
inline double RotationAngle(const cv::Matx33d& a, const cv::Matx33d& b) {
  const cv::Matx33d d = a.t() * b;
  const double c = std::max(-1.0, std::min(1.0, (cv::trace(d) - 1.0) / 2.0));
  return std::acos(c);
}

// The angle between two directions, radians.
inline double DirectionAngle(const cv::Vec3d& a, const cv::Vec3d& b) {
  const double c = a.dot(b) / cv::norm(a) / cv::norm(b);
  return std::acos(std::max(-1.0, std::min(1.0, c)));
}

// The relative orientation's result in OpenCV form: R = F R2^T R1 F and
// t = -F R2^T b, normalised.
inline RelativePose PoseOf(const VxRelativeOrientation& relor) {
  const cv::Matx33d f(1, 0, 0, 0, -1, 0, 0, 0, -1);
  const Mat3 r1 = Mat3::From(relor.GetR1()), r2 = Mat3::From(relor.GetR2());
  const VxRelorStartvalue& v = relor.GetStartValue();
  RelativePose pose;
  pose.R = f * (r2.T() * r1).Cv() * f;
  const cv::Vec3d t = -(f * (r2.T() * cv::Vec3d(v.GetBx(), v.GetBy(), v.GetBz())));
  pose.t = t / cv::norm(t);
  return pose;
}

// The same from the true orientations of the kit photos.
inline RelativePose TruePose(const KitPhoto& left, const KitPhoto& right) {
  const cv::Matx33d f(1, 0, 0, 0, -1, 0, 0, 0, -1);
  const Mat3 r1 = Mat3::From(left.R), r2 = Mat3::From(right.R);
  const cv::Vec3d base(right.X0[0] - left.X0[0], right.X0[1] - left.X0[1], right.X0[2] - left.X0[2]);
  RelativePose pose;
  pose.R = f * (r2.T() * r1).Cv() * f;
  const cv::Vec3d t = -(f * (r2.T() * base));
  pose.t = t / cv::norm(t);
  return pose;
}

// The corrected image points (OpenCV form) of the common measurements of two
// photos, in the left photo's order.
inline void CommonCvPoints(VxPhoto* left, VxPhoto* right, std::vector<cv::Point2d>& a, std::vector<cv::Point2d>& b) {
  for (const VxPoint* l = left->FirstImo(); l; l = l->Next()) {
    const VxPoint* r = right->FindImo(l->GetId());
    if (!r) continue;
    VxPoint lc(*l), rc(*r);
    left->ConvertBiko(&lc, BikoToCorrBiko);
    right->ConvertBiko(&rc, BikoToCorrBiko);
    a.push_back(ToOpenCvImagePoint(lc));
    b.push_back(ToOpenCvImagePoint(rc));
  }
}

// OpenCV's pose of the pair: findEssentialMat (RANSAC, probability 0.999,
// threshold in image units), then recoverPose.
inline RelativePose OpenCvPose(VxPhoto* left, VxPhoto* right, double threshold, cv::Mat* inliers = nullptr,
                               int method = cv::RANSAC) {
  std::vector<cv::Point2d> a, b;
  CommonCvPoints(left, right, a, b);
  const double c = std::fabs(left->GetCamera().c);
  cv::Mat mask;
  const cv::Mat E = cv::findEssentialMat(a, b, c, cv::Point2d(0, 0), method, 0.999, threshold, mask);
  cv::Mat R, t;
  cv::recoverPose(E, a, b, R, t, c, cv::Point2d(0, 0), mask);
  if (inliers) *inliers = mask;
  RelativePose pose;
  pose.R = cv::Matx33d(R);
  pose.t = cv::Vec3d(t);
  pose.t /= cv::norm(pose.t);
  return pose;
}

}  // namespace orient_test
