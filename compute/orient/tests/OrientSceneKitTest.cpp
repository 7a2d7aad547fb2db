// The scene kit itself: every pair kind sees its points in both photos, the
// measurements are the cameras' projections with the distortion put on, the
// OpenCV mapping reproduces them, and the spoilers change only what they say.

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>

#include <cmath>
#include <vector>

#include "compute/orient/tests/support/OpenCvCameras.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// For each pair kind, OpenCV projects the true object points through the camera mapped by
// ToOpenCv, and the result must meet the photo's measure list that FillMeasurements prepared.
TEST(OrientSceneKit, PairsAreSeenByBothPhotosAndOpenCvProjectsTheCorrectedMeasurements) {
  const PairKind kinds[] = {PairKind::Normal,   PairKind::Convergent, PairKind::ForwardMotion, PairKind::Kappa100,
                            PairKind::Kappa200, PairKind::Kappa300,   PairKind::SamePlace};
  for (PairKind kind : kinds) {
    const KitScene scene = StereoPair(kind, 50, 7, DistortedKitCamera());
    KitProject kit(scene);
    kit.FillMeasurements();
    for (unsigned int id : {1u, 2u}) {
      VxPhoto* photo = kit.Photo(id);
      ASSERT_NE(photo, nullptr);
      // At least 40 of the 50 scene points must fall in each photo; a pair with little overlap
      // would leave later checks nearly empty.
      EXPECT_GE(photo->CountImo(), 40) << static_cast<int>(kind) << " photo " << id;
      EXPECT_NEAR(photo->GetPixelSize(), 0.004, 1e-12);
      const OpenCvCamera cam = ToOpenCv(*photo);
      std::vector<cv::Point3d> object;
      std::vector<const VxPoint*> measured;
      for (const VxPoint* m = photo->FirstMeasure(); m; m = m->Next()) {
        const KitPoint* truth = scene.FindPoint(m->GetId());
        object.emplace_back(truth->X[0], truth->X[1], truth->X[2]);
        // Both vectors grow in step, so index i names the same point in the projection and in the
        // measurement.
        measured.push_back(m);
      }
      std::vector<cv::Point2d> projected;
      cv::Mat rvec;
      cv::Rodrigues(cv::Mat(cam.R), rvec);
      // No distortion coefficients go in although the kit camera is distorted, so the 1e-7
      // agreement holds only for measurements already corrected.
      cv::projectPoints(object, rvec, cv::Mat(cam.t), cv::Mat(cam.K), cv::noArray(), projected);
      for (size_t i = 0; i < projected.size(); ++i) {
        const cv::Point2d want = ToOpenCvImagePoint(*measured[i]);
        EXPECT_NEAR(projected[i].x, want.x, 1e-7);
        EXPECT_NEAR(projected[i].y, want.y, 1e-7);
      }
    }
  }
  // The kappa pairs turn the second photo about its axis.
  KitProject turned(StereoPair(PairKind::Kappa100, 5, 1));
  const VxMatrix& r = turned.Photo(2)->GetRotAOR();
  // VxMatrix indices start at 1; rows are object axes and columns photo axes. The absolute value
  // leaves the sense of the turn open.
  EXPECT_NEAR(std::fabs(r[3][1]), 1.0, 1e-12);  // image x along the object z axis
  EXPECT_NEAR(std::fabs(r[1][2]), 1.0, 1e-12);  // image y along the object x axis
}

TEST(OrientSceneKit, MeasurementsCarryTheDistortionAndTheNoise) {
  const KitScene scene = Facade(3, 40, 2, DistortedKitCamera());
  KitProject exact(scene);
  KitProject noisy(scene, KitOptions{1.0, 4, true});
  double sum = 0, sumSq = 0;
  int n = 0;
  for (unsigned int id = 1; id <= 3; ++id) {
    for (const VxPoint* e = exact.Photo(id)->FirstImo(); e; e = e->Next()) {
      const VxPoint* m = noisy.Photo(id)->FindImo(e->GetId());
      ASSERT_NE(m, nullptr);
      // Dividing by the pixel size turns the difference into pixels: 0.002 mm gives 0.5.
      const double d = (m->X - e->X) / 0.004;
      sum += d;
      sumSq += d * d;
      ++n;
      // Correcting the measurement gives the pinhole projection.
      VxPoint corrected(*e);
      // The conversion works in place, hence on a copy; the list's own point keeps its distortion.
      exact.Photo(id)->ConvertBiko(&corrected, BikoToCorrBiko);
      const KitPhoto& photo = *scene.FindPhoto(id);
      const KitPoint& point = *scene.FindPoint(e->GetId());
      double cam[3];
      // The transposed rotation takes the offset from the projection centre into the camera frame.
      for (int j = 0; j < 3; ++j)
        cam[j] = photo.R[0][j] * (point.X[0] - photo.X0[0]) + photo.R[1][j] * (point.X[1] - photo.X0[1]) +
                 photo.R[2][j] * (point.X[2] - photo.X0[2]);
      // The camera looks along its negative z axis, so cam[2] is negative for a visible point: cam
      // = (2, 1, -20) gives x = 2.4 and y = 1.2.
      EXPECT_NEAR(corrected.X, -24.0 * cam[0] / cam[2], 1e-7);
      EXPECT_NEAR(corrected.Y, -24.0 * cam[1] / cam[2], 1e-7);
    }
  }
  // Guards the divisions by n below and gives the noise statistics enough samples for their
  // tolerances.
  ASSERT_GT(n, 60);
  EXPECT_NEAR(sum / n, 0.0, 0.3);
  EXPECT_NEAR(std::sqrt(sumSq / n), 1.0, 0.25);  // one pixel of noise
  EXPECT_EQ(exact->GetImoList()->Count(),
            exact.Photo(1)->CountImo() + exact.Photo(2)->CountImo() + exact.Photo(3)->CountImo());
}

TEST(OrientSceneKit, SpoilersChangeTheProjectButNotTheTruth) {
  const KitScene scene = PlanarSet(4, 30, 3);
  KitProject kit(scene);
  for (const KitPoint& p : kit.Truth().points) EXPECT_EQ(p.X[1], 0.0);

  const double x = kit.Photo(2)->FindImo(5)->X;
  ASSERT_TRUE(kit.AddGrossError(2, 5, 3.0));
  // Three pixels of 0.004 mm make 0.012 mm.
  EXPECT_NEAR(kit.Photo(2)->FindImo(5)->X - x, 0.012, 1e-12);
  EXPECT_FALSE(kit.AddGrossError(2, 9999, 3.0));

  const int before = kit.Photo(3)->CountImo();
  const int changed = kit.MismatchIds(3, 0.3, 11);
  EXPECT_GE(changed, 2);
  EXPECT_EQ(kit.Photo(3)->CountImo(), before);
  int wrong = 0;
  for (const VxPoint* m = kit.Photo(3)->FirstImo(); m; m = m->Next()) {
    double want[2];
    // Reprojects the true point that the measurement's present id names; without noise, only a
    // wrongly numbered measurement differs from it.
    kit.Measure(*scene.FindPhoto(3), scene.FindPoint(m->GetId())->X, want[0], want[1]);
    wrong += std::fabs(m->X - want[0]) > 1e-9;
  }
  EXPECT_EQ(wrong, changed);

  double x0 = kit.Photo(1)->GetPosAOR()[1];
  kit.PerturbPhotos(0.1, 0.01, 5);
  EXPECT_NE(kit.Photo(1)->GetPosAOR()[1], x0);
  // The truth must stay apart from the project's photos, or results would be compared with
  // perturbed values.
  EXPECT_EQ(kit.Truth().FindPhoto(1)->X0[0], scene.FindPhoto(1)->X0[0]);
}

}  // namespace
}  // namespace orient_test
