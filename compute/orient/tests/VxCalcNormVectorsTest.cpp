// Normal vectors of the object points from the viewing axes of the photos.

#include <gtest/gtest.h>

#include <cmath>

#include "compute/orient/VxCalcNormVectors.h"
#include "compute/orient/tests/VwsTestSupport.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

void ExpectNormal(const VxPoint* p, const double n[3], double tolerance, const char* what) {
  ASSERT_NE(p, nullptr) << what;
  EXPECT_NEAR(p->DirX, n[0], tolerance) << what;
  EXPECT_NEAR(p->DirY, n[1], tolerance) << what;
  EXPECT_NEAR(p->DirZ, n[2], tolerance) << what;
}

TEST(CalcNormVectors, OnePhotoAxisMeanAxesAndMissingPoints) {
  KitProject kit(WithCentralPoints(Facade(3, 0, 4), 5));
  const double lone[3] = {-9.0, 0.0, 8.0};
  ASSERT_TRUE(kit.AddSingleRayPoint(1, 100, lone));
  // A point measured only in a photo without orientation, and one without any measurement.
  const double far[3] = {9.0, 0.0, 8.0};
  ASSERT_TRUE(kit.AddSingleRayPoint(3, 101, far));
  kit->GetCooList()->Add(VxPoint(102, 0.0, 0.0, 9.9));
  kit.Photo(3)->SetHasAOR(false);

  const VxCalcNormVectors normals(&kit.Project());
  EXPECT_EQ(normals.GetMissing(), 2);
  EXPECT_EQ(normals.GetBox().GetCount(), static_cast<unsigned>(kit->GetCooList()->Count()));

  // Seen in photo 1 only: exactly its axis R (0, 0, 1).
  const VxMatrix& r1 = kit.Photo(1)->GetRotAOR();
  const double axis1[3] = {r1[1][3], r1[2][3], r1[3][3]};
  ExpectNormal(kit->GetCooList()->Find(100, 0, nullptr), axis1, 1e-7, "one photo");

  // Seen in photos 1 and 2: their normalised sum.
  const VxMatrix& r2 = kit.Photo(2)->GetRotAOR();
  double sum[3] = {r1[1][3] + r2[1][3], r1[2][3] + r2[2][3], r1[3][3] + r2[3][3]};
  const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  for (double& v : sum) v /= length;
  ExpectNormal(kit->GetCooList()->Find(1, 0, nullptr), sum, 1e-7, "two photos");

  // The missing points receive the mean of the other normals, a unit vector.
  const VxPoint* mean = kit->GetCooList()->Find(101, 0, nullptr);
  const double meanNormal[3] = {mean->DirX, mean->DirY, mean->DirZ};
  EXPECT_NEAR(std::sqrt(meanNormal[0] * meanNormal[0] + meanNormal[1] * meanNormal[1] + meanNormal[2] * meanNormal[2]),
              1.0, 1e-6);
  ExpectNormal(kit->GetCooList()->Find(102, 0, nullptr), meanNormal, 0.0, "no measurement");
  EXPECT_NEAR(meanNormal[0], sum[0], 0.2);  // near the common viewing direction

  VxCalcNormVectors none(nullptr);
  EXPECT_EQ(none.GetMissing(), 0);
  EXPECT_FALSE(none.Calculate(nullptr));
}

TEST(CalcNormVectors, OppositeAxesGiveZeroThenTheMean) {
  KitScene scene = WithCentralPoints(Facade(2, 0, 1), 4);
  // A third photo behind the wall looking back at it.
  const double behind[3] = {0.0, 15.0, 5.0}, wall[3] = {0.0, 0.0, 5.0};
  scene.photos.push_back(LookAt(3, behind, wall));
  KitProject kit(scene);
  // Point 1 seen by photo 3 (from behind) and by a photo exactly opposite to it.
  // Photo 3 turned by 200 gon about its y axis: the viewing axis reversed.
  KitPhoto opposite = scene.photos[2];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) opposite.R[i][j] *= j == 1 ? 1.0 : -1.0;
  VxPhoto* photo4 = kit->GetPhotoList()->Add(new VxPhoto(*kit.Photo(1)));
  photo4->SetId(4);
  VxMatrix r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i + 1][j + 1] = opposite.R[i][j];
  photo4->SetRotAOR(r);
  photo4->AddImoFast(VxPoint(1, 0.0, 0.0, 0.0), NoBikoConversion);
  for (VxPhoto* p = kit->FirstPhoto(); p; p = p->Next())
    if (p->GetId() != 3 && p->GetId() != 4) delete p->SubtractImo(1);
  ASSERT_NE(kit.Photo(3)->FindImo(1), nullptr);

  VxCalcNormVectors normals(&kit.Project());
  EXPECT_EQ(normals.GetMissing(), 0);
  const VxPoint* cancelled = kit->GetCooList()->Find(1, 0, nullptr);
  EXPECT_TRUE(std::isfinite(cancelled->DirX) && std::isfinite(cancelled->DirY) && std::isfinite(cancelled->DirZ));
  // It received the mean of the others (photos 1 and 2 look the same way).
  const VxPoint* other = kit->GetCooList()->Find(2, 0, nullptr);
  EXPECT_NEAR(cancelled->DirY, other->DirY, 0.3);
  EXPECT_NEAR(std::sqrt(cancelled->DirX * cancelled->DirX + cancelled->DirY * cancelled->DirY +
                        cancelled->DirZ * cancelled->DirZ),
              1.0, 1e-6);
}

TEST(CalcNormVectors, EveryPointMeasuredAssignsNoMean) {
  KitProject kit(WithCentralPoints(Facade(3, 0, 2), 6));
  VxCalcNormVectors normals(&kit.Project());
  EXPECT_EQ(normals.GetMissing(), 0);
  EXPECT_EQ(normals.GetBox().GetCount(), 6u);
}

}  // namespace
}  // namespace orient_test
