// Forward intersection of one point: exact and noisy rays against an
// independent Gauss-Newton and OpenCV's triangulation, the start pair,
// parallel and non-finite rays, the random-pair search and the counts of
// shared measurements.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <opencv2/calib3d.hpp>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "compute/orient/VxVorwartsschnittBase.h"
#include "compute/orient/tests/VwsTestSupport.h"
#include "compute/orient/tests/support/OpenCvCameras.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// The least-squares point of the rays by plain Gauss-Newton in Eigen, with
// its covariance m0² (J^T J)^-1, m0² = [vv] / (2n - 3).
struct OracleResult {
  // The adjusted point in project coordinates.
  Eigen::Vector3d X;
  // The standard deviation of each coordinate, comparable with Dx, Dy and Dz of the intersected
  // point.
  Eigen::Vector3d sigma;
};

// X is passed by value and serves as the start. Every ray needs its OwnerPhoto, from which centre,
// rotation and camera constant are taken, and at least two rays are needed for a positive
// redundancy.
OracleResult EigenIntersection(const VxPointList& rays, Eigen::Vector3d X) {
  const int n = rays.Count();
  // Two rows for each ray, x and then y; the three columns are the point's coordinates.
  Eigen::MatrixXd J(2 * n, 3);
  Eigen::VectorXd r(2 * n);
  for (int iteration = 0; iteration < 30; ++iteration) {
    int row = 0;
    for (const VxPoint* ray = rays.First(); ray; ray = ray->Next(), row += 2) {
      const VxPhoto* photo = ray->OwnerPhoto;
      Eigen::Matrix3d R;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R(i, j) = photo->GetRotAOR()[i + 1][j + 1];
      const Eigen::Vector3d X0(photo->GetPosAOR()[1], photo->GetPosAOR()[2], photo->GetPosAOR()[3]);
      // The absolute value makes the formulas below independent of the sign with which the camera
      // constant is stored.
      const double c = std::fabs(photo->GetCamera().c);
      // The point in the camera frame, where u2 is negative in front of the camera. With c = 24
      // and u = (10, 0, -20), x = -24 * 10 / -20 = 12.
      const Eigen::Vector3d u = R.transpose() * (X - X0);
      // x = -c u0/u2, y = -c u1/u2 and their derivatives by X.
      r(row) = ray->X - (-c * u(0) / u(2));
      r(row + 1) = ray->Y - (-c * u(1) / u(2));
      // Since u = R^T (X - X0), the derivative of component k by X is column k of R written as a
      // row.
      const Eigen::RowVector3d du0 = R.col(0).transpose(), du1 = R.col(1).transpose(), du2 = R.col(2).transpose();
      // The quotient rule applied to u0 / u2; the next row does the same for u1.
      J.row(row) = -c * (du0 * u(2) - u(0) * du2) / (u(2) * u(2));
      J.row(row + 1) = -c * (du1 * u(2) - u(1) * du2) / (u(2) * u(2));
    }
    const Eigen::Vector3d step = (J.transpose() * J).ldlt().solve(J.transpose() * r);
    X += step;
    // J and r belong to the point before this step. Stopping only once the step is below 1e-14
    // makes them valid for the residuals and covariance computed after the loop.
    if (step.norm() < 1e-14) break;
  }
  double vv = 0;
  int row = 0;
  // The list only drives the row counter here; the residuals of the last iteration are already in
  // r.
  for (const VxPoint* ray = rays.First(); ray; ray = ray->Next(), row += 2) {
    (void)ray;
    vv += r(row) * r(row) + r(row + 1) * r(row + 1);
  }
  const Eigen::Matrix3d Q = (J.transpose() * J).inverse();
  // Two rays give 2 * 2 - 3 = 1, so m0² is then simply the sum of the squared residuals.
  const double m0sq = vv / (2.0 * n - 3.0);
  return {X, Eigen::Vector3d(std::sqrt(m0sq * Q(0, 0)), std::sqrt(m0sq * Q(1, 1)), std::sqrt(m0sq * Q(2, 2)))};
}

// Without noise the result must match the true point to rounding level, for all rays together and
// for the first two alone.
TEST(VorwartsschnittBase, ExactRaysHitTheTruth) {
  // No distortion: its inversion alone leaves 1e-8 mm in the measurements.
  KitCamera camera;
  // An offset principal point, so that an image coordinate taken without this correction would
  // miss the truth.
  camera.xh = 0.012;
  camera.yh = -0.008;
  KitProject kit(Facade(6, 30, 11, camera));
  const double sceneSize = 20.0;
  int twoRayPoints = 0, manyRayPoints = 0;
  for (const KitPoint& truth : kit.Truth().points) {
    VxVorwartsschnittBase vws;
    const int n = FillRays(vws, kit, truth.id);
    // A point seen in fewer than two photos cannot be intersected and is passed over; the counts
    // at the end make sure that enough points remain.
    if (n < 2) continue;
    ASSERT_TRUE(vws.CalcCurrentVWS()) << truth.id << " " << vws.GetStatusAsText();
    EXPECT_EQ(vws.GetStatus(), VxVorwartsschnittBase::VwsOK);
    // The bound scales with the scene: 1e-9 * 20 = 2e-8 in project units.
    EXPECT_LT(DistanceToTruth(vws.GetVWSPos(), truth), 1e-9 * sceneSize) << truth.id;
    EXPECT_EQ(vws.GetVWSPos().NImo, n);
    EXPECT_LT(vws.GetSigma0(), 1e-7);  // rounding level
    // The resulting point carries sigma0 in Redu1, exactly the same value.
    EXPECT_EQ(vws.GetVWSPos().Redu1, vws.GetSigma0());
    for (const VxPoint* ray = vws.GetVwsBikoList().First(); ray; ray = ray->Next())
      EXPECT_LT(std::fabs(ray->Dx) + std::fabs(ray->Dy), 1e-9);
    ++manyRayPoints;

    // The first two rays alone, and the two-photo form on copies.
    VxPoint a(*vws.GetVwsBikoList().First()), b(*vws.GetVwsBikoList().First()->Next());
    // The two-photo form gets copies of the rays, and its result replaces the one from all rays in
    // the same object, so the checks on the full set have to come first.
    ASSERT_TRUE(vws.CalcVWS2Pic(&a, &b, a.OwnerPhoto, b.OwnerPhoto));
    EXPECT_LT(DistanceToTruth(vws.GetVWSPos(), truth), 1e-9 * sceneSize);
    EXPECT_EQ(vws.GetVWSPos().NImo, 2);
    ++twoRayPoints;
  }
  EXPECT_GT(manyRayPoints, 20);
  EXPECT_EQ(twoRayPoints, manyRayPoints);
}

TEST(VorwartsschnittBase, NoisyRaysAgreeWithAnIndependentGaussNewton) {
  KitProject kit(Facade(8, 12, 5, DistortedKitCamera()), KitOptions{0.7, 99, true});
  int compared = 0;
  for (const KitPoint& truth : kit.Truth().points) {
    // Takes the first two photos that see the point, then three, up to eight, so the agreement is
    // tested at every redundancy from 1 to 13.
    for (unsigned int count = 2; count <= 8; ++count) {
      std::vector<unsigned int> photos;
      for (unsigned int id = 1; id <= 8 && photos.size() < count; ++id)
        if (kit.Photo(id)->FindImo(truth.id)) photos.push_back(id);
      // The point is seen in fewer photos than asked for; comparing anyway would only repeat a
      // smaller count.
      if (photos.size() != count) continue;
      VxVorwartsschnittBase vws;
      FillRays(vws, kit, truth.id, photos);
      ASSERT_TRUE(vws.CalcCurrentVWS());
      // The start is deliberately off the truth and does not come from the intersection, so both
      // solutions reach the minimum on their own.
      const OracleResult oracle = EigenIntersection(
          vws.GetVwsBikoList(), Eigen::Vector3d(truth.X[0] + 0.3, truth.X[1] - 0.2, truth.X[2] + 0.1));
      const VxPoint& p = vws.GetVWSPos();
      EXPECT_NEAR(p.X, oracle.X(0), 1e-9);
      EXPECT_NEAR(p.Y, oracle.X(1), 1e-9);
      EXPECT_NEAR(p.Z, oracle.X(2), 1e-9);
      // Compared as a ratio, since the standard deviations are small and differ with the number of
      // rays; 1e-5 is thus a relative tolerance.
      EXPECT_NEAR(p.Dx / oracle.sigma(0), 1.0, 1e-5) << count;
      EXPECT_NEAR(p.Dy / oracle.sigma(1), 1.0, 1e-5) << count;
      EXPECT_NEAR(p.Dz / oracle.sigma(2), 1.0, 1e-5) << count;
      ++compared;
    }
  }
  EXPECT_GT(compared, 40);
}

TEST(VorwartsschnittBase, TwoRaysAgreeWithOpenCvTriangulationWithinTheNoise) {
  const KitScene scene = StereoPair(PairKind::Convergent, 40, 3, DistortedKitCamera());
  KitProject kit(scene, KitOptions{0.5, 8, true});
  const OpenCvCamera left = ToOpenCv(*kit.Photo(1)), right = ToOpenCv(*kit.Photo(2));
  std::vector<cv::Point2d> pl, pr;
  std::vector<unsigned int> ids;
  for (const KitPoint& truth : scene.points) {
    VxVorwartsschnittBase vws;
    // Only points with both rays enter, so ids, pl and pr stay parallel and index i means the same
    // point in all three.
    if (FillRays(vws, kit, truth.id) != 2) continue;
    // The first ray must belong to photo 1 and the last to photo 2, matching the two projection
    // matrices passed below.
    pl.push_back(ToOpenCvImagePoint(*vws.GetVwsBikoList().First()));
    pr.push_back(ToOpenCvImagePoint(*vws.GetVwsBikoList().Last()));
    ids.push_back(truth.id);
  }
  ASSERT_GT(ids.size(), 30u);
  cv::Mat homogeneous;
  // Gives one column of four homogeneous coordinates for each point.
  cv::triangulatePoints(left.Projection(), right.Projection(), pl, pr, homogeneous);
  for (size_t i = 0; i < ids.size(); ++i) {
    VxVorwartsschnittBase vws;
    FillRays(vws, kit, ids[i]);
    ASSERT_TRUE(vws.CalcCurrentVWS());
    // The fourth coordinate; the others must be divided by it to get project coordinates.
    const double w = homogeneous.at<double>(3, static_cast<int>(i));
    const double d[3] = {homogeneous.at<double>(0, static_cast<int>(i)) / w - vws.GetVWSPos().X,
                         homogeneous.at<double>(1, static_cast<int>(i)) / w - vws.GetVWSPos().Y,
                         homogeneous.at<double>(2, static_cast<int>(i)) / w - vws.GetVWSPos().Z};
    const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Both estimate the same point from the same two noisy rays: they
    // differ by far less than the error of either (the depth precision
    // of 0.5 px at 10 m with a 2 m base is about 4 mm).
    EXPECT_LT(distance, 1e-3) << ids[i];
    // A much wider bound than the one between the two methods, because here the noise of the
    // measurements itself counts.
    EXPECT_LT(DistanceToTruth(vws.GetVWSPos(), *scene.FindPoint(ids[i])), 0.03);
  }
}

// Photos on the line through the point (rays 1 to 3 exactly parallel) and
// one from the side: only the pair (1, 4) gives start values.
TEST(VorwartsschnittBase, StartPairIsTheFirstAndTheLastRayBeyondTheSecond) {
  KitScene scene;
  scene.points = {KitPoint{1, {0.0, 10.0, 0.0}}};
  const double target[3] = {0.0, 10.0, 0.0};
  // The distances from the first centre are 2 and 6. The side photo is at sqrt(3² + 1²), about
  // 3.16, and so lies beyond the second without being the farthest.
  const double onAxis[3][3] = {{0.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 6.0, 0.0}};
  for (unsigned int i = 0; i < 3; ++i) scene.photos.push_back(LookAt(i + 1, onAxis[i], target));
  const double side[3] = {3.0, 1.0, 0.0};  // farther from the first than the second, nearer than the third
  scene.photos.push_back(LookAt(4, side, target));
  KitProject kit(scene);

  VxVorwartsschnittBase vws;
  // The order of the ids is the order of the rays, and the choice of the start pair depends on it.
  // Here photo 4 comes last and is chosen although photo 3 is farther away.
  ASSERT_EQ(FillRays(vws, kit, 1, {1, 2, 3, 4}), 4);
  ASSERT_TRUE(vws.CalcCurrentVWS()) << vws.GetStatusAsText();
  EXPECT_LT(DistanceToTruth(vws.GetVWSPos(), scene.points[0]), 1e-9);

  // The pairs (1, 2) and (1, 3) alone are parallel.
  for (unsigned int other : {2u, 3u}) {
    FillRays(vws, kit, 1, {1, other});
    EXPECT_FALSE(vws.CalcCurrentVWS());
    EXPECT_EQ(vws.GetStatus(), VxVorwartsschnittBase::VwsErrorNoConvergence);
    // After a failure there are no residuals to rank, so no ray may be reported as the worst.
    EXPECT_EQ(vws.GetWorstRay(), nullptr);
  }
  // Without the side ray the list starts with parallel rays: failure.
  FillRays(vws, kit, 1, {1, 2, 3});
  EXPECT_FALSE(vws.CalcCurrentVWS());
  // With the side ray last but one, the third ray is the partner: failure.
  FillRays(vws, kit, 1, {1, 2, 4, 3});
  // The same four rays as in the successful case; only their order differs, and with it the start
  // pair (1, 3), which is parallel.
  EXPECT_FALSE(vws.CalcCurrentVWS());
}

// Checks that both overloads of the two-ray start report rays without an intersection as a
// failure, as they do a non-finite input.
TEST(VorwartsschnittBase, ParallelRaysFailInEveryForm) {
  VxVorwartsschnittBase vws;
  VxMatrix R(3, 3);
  R.SetIdent();
  const VxVector p(0.1, 0.2, -24.0);
  // The same image vector under the same rotation from two centres one unit apart: the rays are
  // parallel and never meet.
  EXPECT_FALSE(vws.CalcApproxVWS2Pic(p, p, R, R, VxVector(0, 0, 0), VxVector(1, 0, 0), true));
  EXPECT_EQ(vws.GetStatus(), VxVorwartsschnittBase::VwsErrorNoConvergence);
  // Now the rays converge: five times each vector reaches (0.5, 1, -120) from both centres, 5 *
  // 0.1 on one side and 1 - 5 * 0.1 on the other.
  EXPECT_TRUE(vws.CalcApproxVWS2Pic(p, VxVector(-0.1, 0.2, -24.0), R, R, VxVector(0, 0, 0), VxVector(1, 0, 0), true));
  EXPECT_EQ(vws.GetStatus(), VxVorwartsschnittBase::VwsOK);
  const VxVector3d d(0.1, 0.2, -24.0);
  EXPECT_FALSE(vws.CalcApproxVWS2Pic(d, d, VxAffinMap3d(), VxAffinMap3d(), VxVector3d(0, 0, 0), VxVector3d(1, 0, 0)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN must lead to a failure as well, although comparisons with NaN are false and a simple
  // threshold could let it pass.
  EXPECT_FALSE(vws.CalcApproxVWS2Pic(VxVector(nan, 0, -1), p, R, R, VxVector(0, 0, 0), VxVector(1, 0, 0), true));

  // Two shots from one place: every pair of rays meets at the centre only.
  KitProject kit(StereoPair(PairKind::SamePlace, 10, 2));
  for (const KitPoint& truth : kit.Truth().points) {
    if (FillRays(vws, kit, truth.id) != 2) continue;
    vws.CalcCurrentVWS();  // no crash, no endless iteration; any result is finite or a failure
    if (vws.GetStatus() == VxVorwartsschnittBase::VwsOK) {
      EXPECT_TRUE(std::isfinite(vws.GetVWSPos().X));
    }
  }
}

// Uses the smallest possible set of rays to check the residuals, standard deviations and normal,
// then the status for a single ray and the copy constructor.
TEST(VorwartsschnittBase, TwoRaysRedundancyOneAndTheNormal) {
  KitProject kit(StereoPair(PairKind::Normal, 10, 4), KitOptions{1.0, 3, true});
  VxVorwartsschnittBase vws;
  ASSERT_EQ(FillRays(vws, kit, 1), 2);
  ASSERT_TRUE(vws.CalcCurrentVWS());
  double vv = 0;
  for (const VxPoint* ray = vws.GetVwsBikoList().First(); ray; ray = ray->Next()) {
    // Redu3 of a ray is its squared residual length, a squared image distance; the limit passed to
    // FindBestVWS has the same unit.
    EXPECT_EQ(ray->Redu3, ray->Dx * ray->Dx + ray->Dy * ray->Dy);
    vv += ray->Redu3;
  }
  const OracleResult oracle = EigenIntersection(vws.GetVwsBikoList(), Eigen::Vector3d(1, 10, 0));
  EXPECT_NEAR(vws.GetVWSPos().Dx / oracle.sigma(0), 1.0, 1e-5);  // m0 = sqrt([vv]) with redundancy 1
  EXPECT_EQ(vws.GetVWSPos().DirX, 0.0f);                         // normals off by default: exactly 0
  EXPECT_EQ(vws.GetVWSPos().DirY, 0.0f);
  EXPECT_EQ(vws.GetVWSPos().DirZ, 0.0f);
  EXPECT_GT(vv, 0.0);

  // The switch acts on the next intersection, so the point has to be computed again before the
  // normal can be read.
  EXPECT_TRUE(vws.SetCalcNormVect(true));
  ASSERT_TRUE(vws.CalcCurrentVWS());
  // Both photos look along +y: the normal is their common axis R (0, 0, 1) = (0, -1, 0).
  EXPECT_NEAR(vws.GetVWSPos().DirX, 0.0f, 1e-6);
  EXPECT_NEAR(vws.GetVWSPos().DirY, -1.0f, 1e-6);
  EXPECT_NEAR(vws.GetVWSPos().DirZ, 0.0f, 1e-6);

  VxVorwartsschnittBase one;
  FillRays(one, kit, 1, {1});
  EXPECT_FALSE(one.CalcCurrentVWS());
  EXPECT_EQ(one.GetStatus(), VxVorwartsschnittBase::VwsWarningToLessPoints);
  EXPECT_STREQ(one.GetStatusAsText(), "VwsWarningToLessPoints");
  // A code outside the known states still yields a text rather than a null pointer.
  EXPECT_STREQ(VxVorwartsschnittBase::GetStatusAsText(6), "VwsUnknown");

  // A copy owns its own rays; its worst ray is one of them.
  VxVorwartsschnittBase copy(vws);
  EXPECT_EQ(copy.GetVwsBikoList().Count(), 2);
  // The pointer must not be copied as it stands: it would then refer to a ray owned by the other
  // object. The position in the list is what both have in common.
  EXPECT_NE(copy.GetWorstRay(), vws.GetWorstRay());
  EXPECT_EQ(copy.GetVwsBikoList().Index(copy.GetWorstRay()), vws.GetVwsBikoList().Index(vws.GetWorstRay()));
}

// ---------------------------------------------------------------------------
// FindBestVWS

class FindBestTest : public ::testing::Test {
 protected:
  // Six photos with little noise, 0.2 pixels, so undisturbed rays stay well within the limit of
  // 1.5 pixels and only rays spoilt by a test exceed it.
  FindBestTest() : kit(Facade(6, 20, 21, DistortedKitCamera()), KitOptions{0.2, 5, true}) {}

  // A point seen in all six photos.
  unsigned int PointInAllPhotos() {
    for (const KitPoint& p : kit.Truth().points) {
      VxVorwartsschnittBase probe;
      if (FillRays(probe, kit, p.id) == 6) return p.id;
    }
    // No scene point has id 0, so the value stands for not found.
    return 0;
  }
  // The photo ids identify rays across lists and objects, where pointers could not be compared.
  std::set<unsigned int> PhotoIds(VxPointList& list) {
    std::set<unsigned int> ids;
    for (const VxPoint* p = list.First(); p; p = p->Next()) ids.insert(p->GetPhotoId());
    return ids;
  }

  KitProject kit;
  const double pixel = 0.004;
  // The limit is a squared length, like Redu3: 1.5 pixels are 0.006 mm, squared 3.6e-5.
  const double maxRes = (1.5 * 0.004) * (1.5 * 0.004);
};

// When all rays fit at once there is no need for random pairs, so the search must leave the random
// sequence as it was.
TEST_F(FindBestTest, AFittingSetDrawsNothing) {
  const unsigned int id = PointInAllPhotos();
  ASSERT_NE(id, 0u);
  VxVorwartsschnittBase vws;
  FillRays(vws, kit, id);
  VxSrand(5);
  ASSERT_TRUE(vws.FindBestVWS(maxRes, 20));
  // The first number after the search. Had the search drawn one, this would be a later member of
  // the sequence than the one drawn after seeding again.
  const int next = VxRand();
  VxSrand(5);
  EXPECT_EQ(next, VxRand());  // the sequence did not move
  EXPECT_EQ(vws.GetVwsBikoList().Count(), 6);
  EXPECT_EQ(vws.GetRejectedList().Count(), 0);
}

TEST_F(FindBestTest, OneDisplacedRayOfSixIsRejected) {
  const unsigned int id = PointInAllPhotos();
  VxVorwartsschnittBase vws;
  FillRays(vws, kit, id);
  // 40 * 0.004 = 0.16 mm, far above both the noise and the limit of 0.006 mm.
  vws.GetVwsBikoList().Get(3)->X += 40 * pixel;
  // Noted before the search, because the search moves the ray out of this list and the positions
  // change.
  const unsigned int displacedPhoto = vws.GetVwsBikoList().Get(3)->GetPhotoId();
  VxSrand(1);
  ASSERT_TRUE(vws.FindBestVWS(maxRes, 20));
  EXPECT_EQ(vws.GetVwsBikoList().Count(), 5);
  ASSERT_EQ(vws.GetRejectedList().Count(), 1);
  EXPECT_EQ(vws.GetRejectedList().First()->GetPhotoId(), displacedPhoto);
  EXPECT_FALSE(PhotoIds(vws.GetVwsBikoList()).count(displacedPhoto));
  // The worst of the remaining rays is within the limit, hence all of them are.
  EXPECT_LE(vws.GetWorstRay()->Redu3, maxRes);
  EXPECT_LT(DistanceToTruth(vws.GetVWSPos(), *kit.Truth().FindPoint(id)), 0.01);
}

TEST_F(FindBestTest, ANonFiniteRayIsRejected) {
  const unsigned int id = PointInAllPhotos();
  VxVorwartsschnittBase vws;
  FillRays(vws, kit, id);
  // Such a ray makes every residual computed with it NaN, so the search cannot rely on finding a
  // large value.
  vws.GetVwsBikoList().Get(1)->Y = std::numeric_limits<double>::quiet_NaN();
  const unsigned int badPhoto = vws.GetVwsBikoList().Get(1)->GetPhotoId();
  VxSrand(2);
  ASSERT_TRUE(vws.FindBestVWS(maxRes, 20));
  EXPECT_EQ(vws.GetVwsBikoList().Count(), 5);
  ASSERT_EQ(vws.GetRejectedList().Count(), 1);
  EXPECT_EQ(vws.GetRejectedList().First()->GetPhotoId(), badPhoto);
  EXPECT_TRUE(std::isfinite(vws.GetVWSPos().X));
}

TEST_F(FindBestTest, NoConsistentSubsetAndTheSameSeedGivesTheSameResult) {
  const unsigned int id = PointInAllPhotos();
  // Builds the intersection anew for each run, so the two runs share nothing but the seed; equal
  // results then show that the search depends on the random sequence alone.
  auto run = [&](unsigned int seed, std::set<unsigned int>& used, VxPoint& result) {
    VxVorwartsschnittBase vws;
    FillRays(vws, kit, id);
    // Two displaced rays, by 0.12 mm in x here and 0.1 mm in y below, leave four that agree.
    vws.GetVwsBikoList().Get(0)->X += 30 * pixel;
    vws.GetVwsBikoList().Get(4)->Y -= 25 * pixel;
    VxSrand(seed);
    const bool ok = vws.FindBestVWS(maxRes, 20);
    // Taken out here because the lists end with the local object.
    used = PhotoIds(vws.GetVwsBikoList());
    result = vws.GetVWSPos();
    return ok;
  };
  std::set<unsigned int> first, second;
  VxPoint a, b;
  ASSERT_TRUE(run(9, first, a));
  ASSERT_TRUE(run(9, second, b));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 4u);
  // Exact equality is intended: the same seed must lead through the same pairs and the same
  // arithmetic.
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(a.Z, b.Z);

  // Two rays that do not fit have no consistent subset.
  VxVorwartsschnittBase vws;
  FillRays(vws, kit, id, {1, 2});
  // 0.2 mm across. With only two rays there is no smaller set to fall back on, so the search has
  // to give up.
  vws.GetVwsBikoList().First()->Y += 50 * pixel;
  EXPECT_FALSE(vws.FindBestVWS(maxRes, 20));
  EXPECT_EQ(vws.GetStatus(), VxVorwartsschnittBase::VwsErrorNoConvergence);
  // On failure no ray stays in use: both are in the rejected list, and none is lost.
  EXPECT_EQ(vws.GetVwsBikoList().Count(), 0);
  EXPECT_EQ(vws.GetRejectedList().Count(), 2);
}

// ---------------------------------------------------------------------------
// Shared measurements

TEST(VorwartsschnittBase, CommonMeasurementCountsAndIdSets) {
  // The photos only; the single point is placed by hand so that the expected counts are known.
  KitScene scene = Facade(8, 0, 1);
  scene.points = {KitPoint{1, {0.0, 0.0, 5.0}}};  // seen in all eight photos
  KitProject kit(scene);
  const double corner[3] = {-6.0, 0.0, 5.0};
  ASSERT_TRUE(kit.AddSingleRayPoint(1, 2, corner));  // seen in photo 1 only
  // A photo without an orientation does not count, so point 1 has seven usable measurements at
  // first.
  kit.Photo(8)->SetHasAOR(false);
  VxVorwartsschnittBase vws;
  // The first argument is the reference photo. Photo 3 sees the point, so its id belongs to the
  // set of points in the reference photo.
  ASSERT_TRUE(vws.FindNeighboursFromCommonImo(3, kit->GetPhotoList()));
  EXPECT_EQ(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPt7AndMore), std::set<unsigned int>{1});
  EXPECT_EQ(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPtInRefPhoto), std::set<unsigned int>{1});
  EXPECT_TRUE(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPtNotInRefPhoto).empty());
  EXPECT_TRUE(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPt2).empty());  // point 2 enters no set

  kit.Photo(8)->SetHasAOR(true);
  // No photo has the id 99, so the point now falls into the set outside the reference photo.
  ASSERT_TRUE(vws.FindNeighboursFromCommonImo(99, kit->GetPhotoList()));
  int forward = 0, backward = 0;
  for (VxPhoto* a = kit->FirstPhoto(); a; a = a->Next()) {
    // Maps the other photo's id to the number of shared points. Every pair is entered on both
    // sides, which the two sums below count separately.
    for (const auto& [other, count] : a->GetCommonImo()) {
      EXPECT_EQ(count, 1);
      (a->GetId() < other ? forward : backward) += count;
    }
  }
  // Eight photos form 8 * 7 / 2 = 28 pairs, each sharing one point.
  EXPECT_EQ(forward, 28);
  EXPECT_EQ(backward, 28);
  EXPECT_EQ(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPtNotInRefPhoto), std::set<unsigned int>{1});
  // A missing photo list is reported as false.
  EXPECT_FALSE(vws.FindNeighboursFromCommonImo(1, nullptr));

  // The counts live on the photos, not in the intersection object, so they have to be cleared
  // there before counting again.
  VxVorwartsschnittBase::ClearPhotoId_CommonImo(kit->GetPhotoList());
  EXPECT_TRUE(kit.Photo(1)->GetCommonImo().empty());

  // The same counts from a ray list.
  FillRays(vws, kit, 1, {1, 2, 3});
  // The id sets belong to the object and still hold the results of the search above; without this
  // they would mix with those of the ray list.
  vws.Clear_xImoPt();
  vws.SetPhotoIdCommonImoAnd_xImoPt();
  EXPECT_EQ(kit.Photo(1)->GetCommonImo()[2], 1);
  EXPECT_EQ(kit.Photo(3)->GetCommonImo()[1], 1);
  // Three rays put the point into the set for exactly three measurements.
  EXPECT_EQ(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPt3), std::set<unsigned int>{1});
  EXPECT_EQ(vws.GetImoPtSet(VxVorwartsschnittBase::ImoPtNotInRefPhoto), std::set<unsigned int>{1});
}

}  // namespace
}  // namespace orient_test
