/*
 * Checks pose comparison and reprojection statistics against cases whose answers are known
 * beforehand. The pose tests build a ring of true poses, carry it through the inverse of a known
 * similarity, disturb one of the two sets, and expect the comparison to recover the similarity and
 * report just the disturbance. Photos are paired by file name, so a renamed one counts as unknown.
 * The last test instead takes a synthetic project with chosen image noise and compares its
 * residuals with what that noise implies.
 */
#include "compute/autoorient/tests/support/OrientationMetrics.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <random>

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/model/VxPhoto.h"

namespace {

using autoorient_test::Mat3;
using autoorient_test::PhotoPose;
using autoorient_test::Vec3;

Mat3 ToMat3(const Eigen::Matrix3d& e) {
  Mat3 m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = e(i, j);
  return m;
}

Eigen::Matrix3d ToEigen(const Mat3& m) {
  Eigen::Matrix3d e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e(i, j) = m[i][j];
  return e;
}

// A known similarity between the frame of an orientation and the true one:
// true = t + s R oriented.
struct KnownSimilarity {
  // One unit of the oriented frame is 0.37 true units, so the ring of radius 10 has a radius of
  // about 27 there.
  double s = 0.37;
  Eigen::Matrix3d R = (Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 3).normalized())).toRotationMatrix();
  Eigen::Vector3d t{120.0, -40.0, 8.5};
};

// 24 true photos on a ring of radius 10 around the origin, looking inwards,
// and their orientation in the frame of the known similarity.
struct RingOfPoses {
  std::vector<PhotoPose> truth, oriented;

  explicit RingOfPoses(const KnownSimilarity& known) {
    for (int i = 0; i < 24; ++i) {
      const double a = i * M_PI / 12;
      PhotoPose pose;
      pose.file = "img_" + std::to_string(i + 1) + ".jpg";
      pose.X0 = {10 * std::cos(a), 10 * std::sin(a), 3.0 + 0.2 * (i % 3)};
      // The second rotation tilts the camera, the first turns it with the ring: the camera's minus
      // z axis then points towards the ring's axis and downwards.
      const Eigen::Matrix3d R = Eigen::AngleAxisd(a + M_PI / 2, Eigen::Vector3d::UnitZ()).toRotationMatrix() *
                                Eigen::AngleAxisd(1.0, Eigen::Vector3d::UnitX()).toRotationMatrix();
      pose.R = ToMat3(R);
      truth.push_back(pose);
      PhotoPose mapped = pose;
      // Inverse of the known similarity, oriented = R^T (true - t) / s. Rotations take only the
      // R^T part, since shift and scale do not affect them.
      const Eigen::Vector3d X =
          known.R.transpose() * (Eigen::Vector3d(pose.X0[0], pose.X0[1], pose.X0[2]) - known.t) / known.s;
      mapped.X0 = {X(0), X(1), X(2)};
      mapped.R = ToMat3(known.R.transpose() * R);
      oriented.push_back(mapped);
    }
  }
};

TEST(OrientationMetrics, KnownSimilarityWithNoiseGivesItsRmseBack) {
  const KnownSimilarity known;
  RingOfPoses ring(known);
  std::mt19937_64 rng(7);
  std::normal_distribution<double> noise(0.0, 0.002);
  double sum = 0;
  // Only the true positions get noise, so the error is already in true units and the rotations
  // stay exact.
  for (PhotoPose& pose : ring.truth)
    for (double& x : pose.X0) {
      const double e = noise(rng);
      x += e;
      sum += e * e;
    }
  // Divided by the 24 photos, not the 72 coordinates: this is the RMS length of a photo's 3D
  // error, to match positionRmse.
  const double noiseRms = std::sqrt(sum / ring.truth.size());

  const auto c = autoorient_test::ComparePoses(ring.truth, ring.oriented);
  ASSERT_TRUE(c.fitted);
  EXPECT_EQ(c.orientedPhotos, 24);
  EXPECT_DOUBLE_EQ(c.Registration(), 1.0);
  EXPECT_NEAR(c.similarity.scale, known.s, 1e-4 * known.s);
  EXPECT_LT((ToEigen(c.similarity.R) - known.R).norm(), 1e-3);
  // Seven of the 72 coordinates' degrees of freedom go to the similarity.
  EXPECT_LE(c.positionRmse, noiseRms);
  // The expected ratio is about sqrt(65 / 72) = 0.95; 0.85 leaves room for this one noise sample.
  EXPECT_GE(c.positionRmse, 0.85 * noiseRms);
  EXPECT_LT(c.rotationMaxMgon, 30.0);
}

TEST(OrientationMetrics, OneMovedAndTurnedPhotoShowsInRmseAndMaximumRotation) {
  const KnownSimilarity known;
  RingOfPoses ring(known);
  const double moved = 0.05;  // true units
  PhotoPose& bad = ring.oriented[5];
  // Divided by the scale because the comparison maps back to true units: 0.05 / 0.37 = 0.135 here
  // becomes 0.05 there.
  bad.X0[2] += moved / known.s;
  const double turn = 500.0 * M_PI / 200000.0;  // 500 mgon about the camera's x axis
  // Multiplied on the right, so the turn is about the camera's own axis rather than an axis of the
  // frame.
  bad.R = ToMat3(ToEigen(bad.R) * Eigen::AngleAxisd(turn, Eigen::Vector3d::UnitX()).toRotationMatrix());

  const auto c = autoorient_test::ComparePoses(ring.truth, ring.oriented);
  ASSERT_TRUE(c.fitted);
  // Least squares spreads the move: the photo keeps most of it.
  const double n = 24;
  // One error of 0.05 among 24 photos gives at most 0.05 / sqrt(24) = 0.0102.
  EXPECT_LE(c.positionRmse, moved / std::sqrt(n));
  EXPECT_GE(c.positionRmse, 0.9 * moved / std::sqrt(n));
  EXPECT_NEAR(c.rotationMaxMgon, 500.0, 25.0);
  // Index 5 carries the name img_6.jpg, as names count from 1.
  EXPECT_EQ(c.worstRotationFile, "img_6.jpg");
  EXPECT_LT(c.rotationMedianMgon, 25.0);
}

TEST(OrientationMetrics, UnfittableAndUnknownPhotos) {
  const KnownSimilarity known;
  RingOfPoses ring(known);
  std::vector<PhotoPose> two(ring.oriented.begin(), ring.oriented.begin() + 2);
  two.push_back(ring.oriented[0]);
  two.back().file = "elsewhere.jpg";
  const auto c = autoorient_test::ComparePoses(ring.truth, two);
  // Two matched positions leave the rotation about their connecting line open, so no similarity is
  // fitted, yet the photo counts stay valid.
  EXPECT_FALSE(c.fitted);
  EXPECT_EQ(c.orientedPhotos, 2);
  EXPECT_EQ(c.unknownPhotos, 1);
  EXPECT_NEAR(c.Registration(), 2.0 / 24, 1e-12);

  // Enough points, but all on one line: the same open rotation.
  std::vector<Vec3> line = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  autoorient_test::Similarity s;
  EXPECT_FALSE(autoorient_test::FitSimilarity(line, line, s));
}

TEST(OrientationMetrics, ReprojectionOfAKitProject) {
  const orient_test::KitScene scene = orient_test::Facade(4, 60, 3, orient_test::DistortedKitCamera());
  struct Case {
    double noise;
    double low, high;
  };
  // The residual is a length: sqrt(2) times the noise per coordinate.
  for (const Case& k : {Case{0.0, 0.0, 1e-3}, Case{0.5, 0.6, 0.8}}) {
    orient_test::KitOptions options;
    options.noisePixels = k.noise;
    orient_test::KitProject kit(scene, options);
    const auto all = autoorient_test::Reprojection(kit.Project());
    EXPECT_GE(all.rmsPixels, k.low) << k.noise;
    EXPECT_LE(all.rmsPixels, k.high) << k.noise;
    EXPECT_GT(all.points, 40);
    EXPECT_NEAR(all.meanTrack, double(all.observations) / all.points, 1e-12);

    // An unoriented photo's measurements do not count.
    const long ofPhoto = kit.Photo(2)->GetImoList()->Count();
    kit.Photo(2)->SetHasAOR(false);
    EXPECT_EQ(autoorient_test::Reprojection(kit.Project()).observations, all.observations - ofPhoto);
    EXPECT_EQ(autoorient_test::OrientedPoses(kit.Project()).size(), 3u);
  }
}

}  // namespace
