// Keypoint sets: linking the reduced levels and creation from images.
#include "match/features/VxImgFeatures.h"

#include "VxRenderedImages.h"
#include "core/base/VxRand.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace vxtest;

namespace {

// Checks how keypoints of the reduced levels 0 and 1 are linked to level 2, first on hand-placed
// points and then on rendered images. The link tests fill the levels directly and call
// FindAndLinkPowerPoints, with a slow search over all pairs as the reference; the points start
// with id 77 so that renumbering shows. The create tests go through Create, which detects and
// links in one call. A link is a raw pointer into the level 2 vector of the same set, so that
// vector must not be resized while links are in use. The stop flag is state shared by the whole
// process.
KeypointN At(double x, double y) {
  KeypointN k;
  k.m_X = x;
  k.m_Y = y;
  k.m_Id = 77;
  return k;
}

// Cancels every stop request when it ends.
struct StopRequest {
  // The flag sits in the object returned by GetMeasureComm, not in a feature set, so it reaches
  // each Create call until the destructor clears it.
  StopRequest() { GetMeasureComm().m_Cancel = 1; }
  ~StopRequest() { GetMeasureComm().m_Cancel = 0; }
};

// Every link of levels 0 and 1 ends in level 2 within 1 pixel.
void ExpectLinksNearTheirPartners(const VxImgFeatures& features) {
  const std::vector<KeypointN>& full = features.GetLevel(eKpLevel2);
  for (int level : {eKpLevel0, eKpLevel1})
    for (const KeypointN& k : features.GetLevel(level)) {
      if (!k.m_PowerPoint) continue;
      // The two range checks come before the partner is read: a link outside the level 2 storage
      // ends this helper instead of being dereferenced.
      ASSERT_GE(k.m_PowerPoint, full.data());
      ASSERT_LT(k.m_PowerPoint, full.data() + full.size());
      EXPECT_LT(std::hypot(k.m_X - k.m_PowerPoint->m_X, k.m_Y - k.m_PowerPoint->m_Y), 1.0);
    }
}

}  // namespace

TEST(VxImgFeaturesLink, NearestWithinOnePixelBelowASquaredDistanceOfOne) {
  struct Case {
    const char* what;
    std::vector<KeypointN> full;
    int expected;  // index in the full level, -1: no link
  };
  // The point to link lies at (10, 10). "near" has squared distance 0.25 + 0.25 = 0.5 and links;
  // (11, 10) gives exactly 1.0 and does not, so the limit is exclusive. In the first tie both
  // points are 0.25 away, and 9.5 wins over 10.5 although it comes later in the list.
  const Case cases[] = {
      {"near", {At(10.5, 10.5)}, 0},
      {"squared distance 1.0", {At(11.0, 10.0)}, -1},
      {"squared distance 1.0 along y", {At(10.0, 11.0)}, -1},
      {"squared distance 0.99", {At(10.0, 10.0 + std::sqrt(0.99))}, 0},
      {"inside the x window but far in y", {At(10.2, 12.0)}, -1},
      {"the nearer one in the window", {At(9.2, 10.0), At(10.0, 10.5), At(10.9, 10.0)}, 1},
      {"tie: the first in x order", {At(10.5, 10.0), At(9.5, 10.0)}, 1},
      {"tie at one x: the first in list order", {At(10.0, 10.6), At(10.0, 9.4)}, 0},
      {"the candidate with the largest x", {At(1.0, 1.0), At(5.0, 5.0), At(10.3, 10.0)}, 2},
      {"the candidate with the smallest x", {At(9.7, 10.0), At(50.0, 5.0), At(60.0, 10.0)}, 0},
  };
  for (const Case& c : cases) {
    VxImgFeatures features;
    features.m_Levels[0] = {At(10.0, 10.0)};
    features.m_Levels[2] = c.full;
    // The return value is the number of links made, here 0 or 1 because level 0 holds one
    // keypoint.
    EXPECT_EQ(features.FindAndLinkPowerPoints(0, 2), c.expected < 0 ? 0 : 1) << c.what;
    const KeypointN* link = features.m_Levels[0][0].m_PowerPoint;
    EXPECT_EQ(link, c.expected < 0 ? nullptr : &features.m_Levels[2][static_cast<std::size_t>(c.expected)]) << c.what;
    // Level 2 is renumbered by list position, replacing the 77, even in the cases that end without
    // a link.
    for (std::size_t i = 0; i < c.full.size(); ++i) EXPECT_EQ(features.m_Levels[2][i].m_Id, static_cast<int>(i));
  }

  // A keypoint without a partner keeps its previous link; an empty level
  // links nothing and renumbers nothing.
  VxImgFeatures features;
  KeypointN before = At(0.0, 0.0);
  features.m_Levels[1] = {At(10.0, 10.0)};
  features.m_Levels[1][0].m_PowerPoint = &before;
  features.m_Levels[2] = {At(30.0, 30.0)};
  // The one candidate is 20 pixels away on each axis, so no link is made and the old pointer must
  // survive the call.
  EXPECT_EQ(features.FindAndLinkPowerPoints(1, 2), 0);
  EXPECT_EQ(features.m_Levels[1][0].m_PowerPoint, &before);
  VxImgFeatures empty;
  empty.m_Levels[2] = {At(1.0, 1.0)};
  EXPECT_EQ(empty.FindAndLinkPowerPoints(0, 2), 0);
  EXPECT_EQ(empty.m_Levels[2][0].m_Id, 77);
  // A level number outside 0 to 2 yields 0 links rather than an access beyond the levels.
  EXPECT_EQ(empty.FindAndLinkPowerPoints(0, 5), 0);
}

TEST(VxImgFeaturesLink, SameLinksAsASearchOverAllKeypoints) {
  // Dense random levels (with repeated x and a NaN) against the rule
  // applied to every pair.
  VxSrand(11);
  // Steps of 1/8 are exact in binary, and so are the squared differences formed from them. Equal
  // distances therefore compare equal, and the tie rules are really exercised.
  auto coordinate = [] { return std::round(VxRand() / 32767.0 * 400.0) / 8.0; };
  VxImgFeatures features;
  for (int i = 0; i < 800; ++i) features.m_Levels[2].push_back(At(coordinate(), coordinate()));
  for (int i = 0; i < 300; ++i) features.m_Levels[0].push_back(At(coordinate(), coordinate()));
  // Set after the random fill, one on each side, so that both a candidate and a searching keypoint
  // without a usable x are covered.
  features.m_Levels[2][5].m_X = std::numeric_limits<double>::quiet_NaN();
  features.m_Levels[0][7].m_X = std::numeric_limits<double>::quiet_NaN();
  const std::vector<KeypointN>& full = features.m_Levels[2];
  int expectedLinks = 0;
  std::vector<int> expected;
  for (const KeypointN& k : features.m_Levels[0]) {
    int best = -1;
    double bestSquared = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < full.size(); ++j) {
      // Written as a negated "within" test because any comparison with NaN is false: a NaN x on
      // either side is skipped here.
      if (!(std::fabs(full[j].m_X - k.m_X) <= 1.0)) continue;
      const double squared = std::pow(full[j].m_X - k.m_X, 2) + std::pow(full[j].m_Y - k.m_Y, 2);
      // At equal distance the smaller x wins. If x is equal too, the strict comparison keeps the
      // earlier list index, matching the tie cases of the previous test.
      const bool firstInXOrder = best >= 0 && squared == bestSquared && full[j].m_X < full[best].m_X;
      if (squared < bestSquared || firstInXOrder) {
        bestSquared = squared;
        best = static_cast<int>(j);
      }
    }
    // A candidate inside the x window can still be too far in y, so the nearest one counts only
    // below a squared distance of 1.
    expected.push_back(bestSquared < 1.0 ? best : -1);
    expectedLinks += bestSquared < 1.0;
  }
  // Guards against a run in which hardly anything links and the comparison below would prove
  // little.
  ASSERT_GT(expectedLinks, 50);
  EXPECT_EQ(features.FindAndLinkPowerPoints(0, 2), expectedLinks);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const KeypointN* link = features.m_Levels[0][i].m_PowerPoint;
    // Turns the pointer back into a list index, with -1 for no link, so that a mismatch prints as
    // two numbers.
    EXPECT_EQ(link ? static_cast<int>(link - full.data()) : -1, expected[i]) << i;
  }
}

TEST(VxImgFeaturesCreate, ThreeLevelsLinkedToTheFullResolution) {
  ImageMap<VxBgra> image;
  RenderTexture(image, 1820, 460, 21, 1100);  // level 0 at a quarter, level 1 at half the size
  VxImgFeatures features;
  ASSERT_TRUE(features.Create(VxBgraView(image), false, false));
  EXPECT_EQ(features.GetCreateStatus(), VxDetectStatus::Ok);
  for (int level = 0; level < 3; ++level) EXPECT_FALSE(features.GetLevel(level).empty()) << level;
  const std::vector<KeypointN>& full = features.GetLevel(eKpLevel2);
  // After Create the id of a level 2 keypoint equals its position in the list.
  for (std::size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full[i].m_Id, static_cast<int>(i));
  int linked = 0;
  for (int level : {eKpLevel0, eKpLevel1})
    for (const KeypointN& k : features.GetLevel(level)) linked += k.m_PowerPoint != nullptr;
  EXPECT_GT(linked, 20);
  ExpectLinksNearTheirPartners(features);
  // Detected colours come from the image.
  EXPECT_GT(std::count_if(full.begin(), full.end(), [](const KeypointN& k) { return k.m_Color.r + k.m_Color.g > 0; }),
            static_cast<std::ptrdiff_t>(full.size() / 2));
}

TEST(VxImgFeaturesCreate, StopFlagAndEmptyImage) {
  ImageMap<VxBgra> image;
  RenderTexture(image, 200, 150, 3, 60);
  {
    // The inner block ends the stop request before the next Create calls, which must fail or
    // succeed for their own reasons.
    StopRequest stop;
    VxImgFeatures features;
    EXPECT_FALSE(features.Create(VxBgraView(image), false, false));
    for (int level = 0; level < 3; ++level) EXPECT_TRUE(features.GetLevel(level).empty());
  }
  VxImgFeatures features;
  EXPECT_FALSE(features.Create(VxBgraView(), false, false));
  EXPECT_EQ(features.GetCreateStatus(), VxDetectStatus::EmptyImage);
  EXPECT_FALSE(features.GetCreateStatusText().empty());

  // A uniform image: no keypoints anywhere, detection itself went well.
  ImageMap<VxBgra> grey(64, 48, false);
  grey.Fill(VxBgra{90, 90, 90, 255});
  VxImgFeatures none;
  // Create returns false for a set without keypoints too; the status Ok tells this case from a
  // failed detection.
  EXPECT_FALSE(none.Create(VxBgraView(grey), true, false));
  EXPECT_EQ(none.GetCreateStatus(), VxDetectStatus::Ok);
}

TEST(VxImgFeaturesCreate, SetsOfDifferentAndSharedImagesAtOnce) {
  std::vector<ImageMap<VxBgra>> images(4);
  for (unsigned i = 0; i < images.size(); ++i) RenderTexture(images[i], 240, 180, 40 + i, 120);
  const VxBgraView shared(images[0]);
  // Sized before the threads start, since growing the vector would move sets that other threads
  // are filling.
  std::vector<VxImgFeatures> sets(6);
  // One char per result: std::vector<bool> packs its elements into shared words, and threads
  // writing neighbouring ones would race.
  std::vector<char> results(sets.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sets.size(); ++i)
    threads.emplace_back([&, i] {
      // Sets 0 to 3 each get their own image; sets 4 and 5 read image 0 again, at the same time as
      // set 0.
      const VxBgraView view = i < images.size() ? VxBgraView(images[i]) : shared;
      results[i] = sets[i].Create(view, i % 2 == 1, false);
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_TRUE(results[i]) << i;
    ExpectLinksNearTheirPartners(sets[i]);
  }
  // The two detections of the shared view give the same level 2.
  ASSERT_EQ(sets[4].GetLevel(eKpLevel2).size(), sets[0].GetLevel(eKpLevel2).size());
  // Sets 0 and 4 passed the same flags to Create, as both indices are even, so their positions
  // must agree exactly. Set 5 passed true and is not compared.
  for (std::size_t i = 0; i < sets[0].GetLevel(eKpLevel2).size(); ++i)
    EXPECT_EQ(sets[4].GetLevel(eKpLevel2)[i].m_X, sets[0].GetLevel(eKpLevel2)[i].m_X);
}
