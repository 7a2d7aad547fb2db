// Features and dense descriptors of a photo detected on its own image,
// which comes through the photo services.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "compute/matching/VxPhotoImageFeatures.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxRand.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"

namespace {

// Blocks of random grey levels: corners everywhere.
ImageMap<VxBgra> Texture(int width, int height) {
  ImageMap<VxBgra> image(width, height, true);
  VxSrand(99);
  for (int by = 0; by < height; by += 8)
    for (int bx = 0; bx < width; bx += 8) {
      const auto v = static_cast<std::uint8_t>(VxRand() % 256);
      for (int y = by; y < std::min(by + 8, height); ++y)
        for (int x = bx; x < std::min(bx + 8, width); ++x) image.At(x, y) = VxBgra{v, v, v, 0};
    }
  return image;
}

int Keypoints(const VxPhoto* photo) {
  std::vector<int> counts;
  VxAttributeImgFeature::GetFeatureLevels(photo, counts);
  int sum = 0;
  for (const int c : counts) sum += c;
  return sum;
}

TEST(PhotoImageFeatures, DetectOnThePhotosImageAndReleaseIt) {
  projecttest::TempFolder folder;
  matching_test::TestPhotoServices services;
  VxPhoto photo(1, folder.Path("facade.jpg").c_str());
  services.SetImage(&photo, Texture(320, 240));

  VxAttributeImgFeature* features = VxFindOrCreateImgFeature(&photo, false);
  ASSERT_NE(features, nullptr);
  EXPECT_GT(Keypoints(&photo), 0);
  EXPECT_TRUE(std::filesystem::exists(VxKeypointFilePath(&photo)));
  EXPECT_EQ(photo.FindAttribute("image"), nullptr);  // loaded for the call, released
  EXPECT_EQ(VxFindOrCreateImgFeature(&photo, false), features);

  // Another photo of the same file reads the keypoint file instead.
  VxPhoto again(2, folder.Path("facade.jpg").c_str());
  services.Forget(&photo);
  VxAttributeImgFeature* read = VxLoadOrCreateImgFeature(&again, 2, true, true);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Keypoints(&again), Keypoints(&photo));

  // Without an image and without a file the attribute stays empty.
  VxPhoto bare(3, folder.Path("bare.jpg").c_str());
  ASSERT_NE(VxLoadOrCreateImgFeature(&bare, 2, false, true), nullptr);
  EXPECT_EQ(Keypoints(&bare), 0);
  EXPECT_FALSE(VxComputeHdMeasure(&bare, true, true, true));
  EXPECT_EQ(VxFindOrCreateImgFeature(nullptr, false), nullptr);

  // Dense descriptors on the image.
  services.SetImage(&bare, Texture(160, 120));
  EXPECT_TRUE(VxComputeHdMeasure(&bare, false, true, false));
  EXPECT_NE(VxAttributeHdMeasure::Find(&bare), nullptr);
  EXPECT_EQ(bare.FindAttribute("image"), nullptr);
}

}  // namespace
