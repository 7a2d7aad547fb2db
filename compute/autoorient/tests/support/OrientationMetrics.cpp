/*
 * Measures an orientation against the truth and against itself. ComparePoses pairs photos by file
 * name, fits a similarity from the oriented to the true projection centres, and takes position and
 * rotation errors after applying it, so the free choice of origin, axes and scale does not count
 * as error. OrientedPoses supplies its input from a project. Reprojection needs no truth: it
 * compares measured and projected pixels within the project.
 */
#include "compute/autoorient/tests/support/OrientationMetrics.h"

#include <Eigen/LU>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "compute/project/VxProject.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"

namespace autoorient_test {

namespace {

Eigen::Vector3d ToEigen(const Vec3& v) { return {v[0], v[1], v[2]}; }

Eigen::Matrix3d ToEigen(const Mat3& m) {
  Eigen::Matrix3d e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e(i, j) = m[i][j];
  return e;
}

Mat3 FromEigen(const Eigen::Matrix3d& e) {
  Mat3 m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = e(i, j);
  return m;
}

// Takes a copy because nth_element reorders it. For an even count the lower middle value is the
// largest of the front part: 1, 9, 3, 5 gives upper 5 and lower 3, so 4. An empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + mid, values.end());
  const double upper = values[mid];
  if (values.size() % 2) return upper;
  return 0.5 * (upper + *std::max_element(values.begin(), values.begin() + mid));
}

}  // namespace

Vec3 Similarity::Apply(const Vec3& from) const {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = t[i] + scale * (R[i][0] * from[0] + R[i][1] * from[1] + R[i][2] * from[2]);
  return out;
}

// Umeyama's closed form: the rotation from the SVD of the cross-covariance
// of the centred point sets (a reflection turned into a rotation), then the
// scale and the translation.
bool FitSimilarity(const std::vector<Vec3>& from, const std::vector<Vec3>& to, Similarity& out) {
  const std::size_t n = from.size();
  if (n < 3 || to.size() != n) return false;
  Eigen::Vector3d meanFrom = Eigen::Vector3d::Zero(), meanTo = Eigen::Vector3d::Zero();
  for (std::size_t i = 0; i < n; ++i) {
    meanFrom += ToEigen(from[i]);
    meanTo += ToEigen(to[i]);
  }
  meanFrom /= double(n);
  meanTo /= double(n);
  Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
  double varianceFrom = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Eigen::Vector3d a = ToEigen(from[i]) - meanFrom, b = ToEigen(to[i]) - meanTo;
    // `to` stands on the left, so U * V^T turns `from` into `to`; swapped, it would give the
    // inverse rotation. Neither this sum nor varianceFrom is divided by n, which cancels in the
    // scale.
    covariance += b * a.transpose();
    varianceFrom += a.squaredNorm();
  }
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(covariance, Eigen::ComputeFullU | Eigen::ComputeFullV);
  // Sorted in descending order, so sigma(1) near zero means a single direction. Points in a plane
  // only make sigma(2) zero and still pass.
  const Eigen::Vector3d sigma = svd.singularValues();
  // Points on a line leave the rotation about that line undetermined.
  if (varianceFrom <= 0 || sigma(1) <= 1e-12 * sigma(0)) return false;
  // A mirrored solution is avoided by flipping the direction of the smallest singular value, which
  // costs the least fit. The scale must use the same signs: values 6, 4, 1 then add up to 9
  // instead of 11.
  Eigen::Vector3d sign(1, 1, 1);
  if (svd.matrixU().determinant() * svd.matrixV().determinant() < 0) sign(2) = -1;
  const Eigen::Matrix3d R = svd.matrixU() * sign.asDiagonal() * svd.matrixV().transpose();
  const double scale = sigma.dot(sign) / varianceFrom;
  // Makes the centroid of `from` land exactly on the centroid of `to`.
  const Eigen::Vector3d t = meanTo - scale * R * meanFrom;
  out.scale = scale;
  out.R = FromEigen(R);
  out.t = {t(0), t(1), t(2)};
  return true;
}

// The trace is 1 + 2 cos, the skew part gives the sine. A quarter turn about z has trace 1 and
// sine 1, hence pi / 2 or 100000 mgon. The sine is never negative, so the result lies between 0
// and 200000.
double RotationAngleMgon(const Mat3& a, const Mat3& b) {
  const Eigen::Matrix3d d = ToEigen(a).transpose() * ToEigen(b);
  const double cosine = std::clamp((d.trace() - 1.0) / 2.0, -1.0, 1.0);
  // acos loses precision near 0: the angle from the skew part there.
  const double sine = 0.5 * std::hypot(d(2, 1) - d(1, 2), d(0, 2) - d(2, 0), d(1, 0) - d(0, 1));
  return std::atan2(sine, cosine) * 200000.0 / M_PI;
}

PoseComparison ComparePoses(const std::vector<PhotoPose>& truth, const std::vector<PhotoPose>& oriented) {
  PoseComparison result;
  result.truePhotos = static_cast<int>(truth.size());
  std::map<std::string, const PhotoPose*> byFile;
  // Should the truth name a file twice, the later pose wins.
  for (const PhotoPose& pose : truth) byFile[pose.file] = &pose;
  std::vector<const PhotoPose*> trueOnes, foundOnes;
  std::vector<Vec3> from, to;
  for (const PhotoPose& pose : oriented) {
    const auto it = byFile.find(pose.file);
    if (it == byFile.end()) {
      ++result.unknownPhotos;
      continue;
    }
    trueOnes.push_back(it->second);
    foundOnes.push_back(&pose);
    from.push_back(pose.X0);
    to.push_back(it->second->X0);
  }
  // Set before the fit, so the registration is valid even when the fit fails. The errors then
  // remain 0, and callers must look at `fitted` before reading them.
  result.orientedPhotos = static_cast<int>(foundOnes.size());
  result.fitted = FitSimilarity(from, to, result.similarity);
  if (!result.fitted) return result;

  double sum = 0;
  std::vector<double> angles;
  const Eigen::Matrix3d turn = ToEigen(result.similarity.R);
  for (std::size_t i = 0; i < foundOnes.size(); ++i) {
    const Vec3 mapped = result.similarity.Apply(from[i]);
    const double squared =
        std::pow(mapped[0] - to[i][0], 2) + std::pow(mapped[1] - to[i][1], 2) + std::pow(mapped[2] - to[i][2], 2);
    sum += squared;
    result.positionMax = std::max(result.positionMax, std::sqrt(squared));
    // R leads from camera to object frame, so the similarity's rotation goes on the left; scale
    // and translation do not affect directions.
    const Mat3 inTrueFrame = FromEigen(turn * ToEigen(foundOnes[i]->R));
    angles.push_back(RotationAngleMgon(trueOnes[i]->R, inTrueFrame));
    // With >= a file is named even when all angles are 0; among equal angles the last one stays.
    if (angles.back() >= result.rotationMaxMgon) {
      result.rotationMaxMgon = angles.back();
      result.worstRotationFile = foundOnes[i]->file;
    }
  }
  result.positionRmse = std::sqrt(sum / double(foundOnes.size()));
  result.rotationMedianMgon = Median(angles);
  return result;
}

std::vector<PhotoPose> OrientedPoses(const VxProject& project) {
  std::vector<PhotoPose> poses;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    PhotoPose pose;
    pose.file = VxGetFilename(photo->GetName()).chars();
    // VxVector and VxMatrix are read with indices from 1, the arrays of PhotoPose from 0.
    const VxVector& centre = photo->GetPosAOR();
    const VxMatrix& R = photo->GetRotAOR();
    for (int i = 0; i < 3; ++i) {
      pose.X0[i] = centre[i + 1];
      for (int j = 0; j < 3; ++j) pose.R[i][j] = R[i + 1][j + 1];
    }
    poses.push_back(pose);
  }
  return poses;
}

ReprojectionStats Reprojection(const VxProject& project) {
  // Indexed by id once, so that each measurement finds its point without walking the list; of
  // equal ids the first is kept.
  std::unordered_map<unsigned int, const VxPoint*> coordinates;
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) coordinates.emplace(p->GetId(), p);
  ReprojectionStats stats;
  std::set<unsigned int> seen;
  double sum = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) {
      const auto it = coordinates.find(imo->GetId());
      if (it == coordinates.end()) continue;
      // Copies, because ConvertBiko changes the point it is given and the project is to stay as it
      // is.
      VxPoint measured(*imo), projected(*it->second);
      if (!photo->ConvertBiko(&measured, BikoToPixel) || !photo->ConvertBiko(&projected, ObjectToPixel)) continue;
      // Sums squared lengths, not single coordinates: one residual of 3 and 4 pixels gives an RMS
      // of 5.
      sum += std::pow(measured.X - projected.X, 2) + std::pow(measured.Y - projected.Y, 2);
      ++stats.observations;
      seen.insert(imo->GetId());
    }
  }
  stats.points = static_cast<long>(seen.size());
  // One counted observation implies at least one point, so both divisions are defined; without
  // any, the values stay 0. Six observations of two points give a mean track of 3.
  if (stats.observations) {
    stats.rmsPixels = std::sqrt(sum / double(stats.observations));
    stats.meanTrack = double(stats.observations) / double(stats.points);
  }
  return stats;
}

}  // namespace autoorient_test
