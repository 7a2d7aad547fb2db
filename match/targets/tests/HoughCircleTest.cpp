// The circle transform: rendered discs, the accumulator steps on hand-made
// votes, and the process-wide diameter selection with its settings text.
#include "match/targets/hough/HoughCircleAccumulator.h"
#include "match/targets/hough/ImgHoughCircle.h"
#include "match/targets/tests/VxTargetTestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the process-wide selection as a test found it.
class SelectionGuard {
 public:
  SelectionGuard() : m_Saved(ImgHoughCircle::GetCircleDiameterSelection()) {}
  ~SelectionGuard() { ImgHoughCircle::SetCircleDiameterSelection(m_Saved); }

 private:
  VxCircleDiameterSelection m_Saved;
};

VxCircleDiameterSelection Only(int diameter) {
  VxCircleDiameterSelection s;
  VxSelectCircleDiameter(s, diameter, true);
  return s;
}

}  // namespace

// A disc centred at the continuous position (cx, cy) (row-down) has its
// centre pixel at column cx - 0.5 and, in the y-up frame, at y = h - cy +
// 0.5. The circle is reported at the centroid of its votes plus sigma (2):
// the gradient sits half a pixel past the edge, the truncations cost up to
// a pixel, so the report lies 0.5 ... 2.5 pixels above and right of it.
TEST(ImgHoughCircle, DiscsOfEveryDiameterAreFoundAtTheirCentroidPlusSigma) {
  const int w = 60, h = 50;
  for (int d = 5; d <= 19; ++d)
    for (double cx : {30.0, 27.0}) {
      const double cy = cx - 8.0;
      SCOPED_TRACE("diameter " + std::to_string(d) + " at " + std::to_string(cx));
      ImageMap<VxBgra> image;
      vxtest::RenderDiscs(image, w, h, vxtest::Grey(200), {{cx, cy, double(d), vxtest::Grey(40)}});
      std::vector<CShortCircle> circles;
      ImgHoughCircle transform(image, 4, circles, Only(d));
      ASSERT_EQ(circles.size(), 1u);
      EXPECT_EQ(circles[0].diameter, d);
      const double dx = circles[0].x - (cx - 0.5), dy = circles[0].y - (h - cy + 0.5);
      EXPECT_GE(dx, 0.5);
      EXPECT_LE(dx, 2.5);
      EXPECT_GE(dy, 0.5);
      EXPECT_LE(dy, 2.5);
      // The image is left grey.
      EXPECT_EQ(image.At(0, 0), vxtest::Grey(200));
    }
}

TEST(ImgHoughCircle, NoCircleWithoutSelectionOrGradient) {
  ImageMap<VxBgra> disc;
  vxtest::RenderDiscs(disc, 40, 40, vxtest::Grey(200), {{20.0, 20.0, 10.0, vxtest::Grey(40)}});
  std::vector<CShortCircle> circles{{1, 2, 3}};
  ImgHoughCircle none(disc, 4, circles, VxCircleDiameterSelection());
  EXPECT_TRUE(circles.empty());

  VxCircleDiameterSelection all;
  all.set();
  ImageMap<VxBgra> plain;
  vxtest::Fill(plain, 40, 40, vxtest::Grey(120));
  ImgHoughCircle flat(plain, 4, circles, all);
  EXPECT_TRUE(circles.empty());

  ImageMap<VxBgra> empty;
  ImgHoughCircle nothing(empty, 4, circles, all);
  EXPECT_TRUE(circles.empty());
  EXPECT_EQ(nothing.GetWidth(), 0);
}

TEST(ImgHoughCircle, SelectedDiametersCarryTheThresholdsOfTheMode) {
  VxCircleDiameterSelection s;
  VxSelectCircleDiameter(s, 3, true);
  VxSelectCircleDiameter(s, 68, true);
  ImageMap<VxBgra> image;
  vxtest::Fill(image, 10, 10, vxtest::Grey(100));
  std::vector<CShortCircle> circles;
  struct Case {
    std::int16_t mode;
    std::int16_t first, last;
  };
  for (const Case& c : {Case{0, 7, 46}, Case{3, 4, 41}, Case{4, 3, 40}, Case{5, 7, 46}, Case{-1, 7, 46}}) {
    ImgHoughCircle transform(image, c.mode, circles, s);
    ASSERT_EQ(transform.GetSelectedDiameters().size(), 2u);
    EXPECT_EQ(transform.GetSelectedDiameters()[0].diameter, 3);
    EXPECT_EQ(transform.GetSelectedDiameters()[0].threshold, c.first) << c.mode;
    EXPECT_EQ(transform.GetSelectedDiameters()[1].diameter, 68);
    EXPECT_EQ(transform.GetSelectedDiameters()[1].threshold, c.last) << c.mode;
  }
  EXPECT_EQ(VxHoughCircleThreshold(40, 0), 90);
  EXPECT_EQ(VxHoughCircleThreshold(29, 1), 35);
  EXPECT_EQ(VxHoughCircleDiameter(25), 38);
  EXPECT_EQ(VxHoughCircleDiameter(40), 0);
}

// One edge pixel and diameter 3 (radius 1): two votes each at the ends of
// the row through it, one each above and below it.
TEST(HoughCircleAccumulator, ACountEqualToTheThresholdIsRemoved) {
  HoughCircleAccumulator plane(30, 30);
  struct Case {
    int threshold;
    std::size_t survivors;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 2}, Case{2, 0}}) {
    plane.Clear();
    plane.Vote({{10, 10}}, 3);
    EXPECT_EQ(plane.GetCount(10, 9), 2);
    EXPECT_EQ(plane.GetCount(10, 11), 2);
    EXPECT_EQ(plane.GetCount(11, 10), 1);
    EXPECT_EQ(plane.GetCount(9, 10), 1);
    EXPECT_EQ(plane.Threshold(c.threshold).size(), c.survivors) << c.threshold;
  }
}

TEST(HoughCircleAccumulator, VotesBelowTheFirstRowAreTruncatedTowardZero) {
  // Radius 2 from row 1: row 1 - sqrt(3) = -0.73 is truncated to row 0.
  HoughCircleAccumulator plane(10, 10);
  plane.Vote({{1, 5}}, 5);
  EXPECT_EQ(plane.GetCount(0, 4), 1);
  EXPECT_EQ(plane.GetCount(2, 4), 1);
  EXPECT_EQ(plane.GetCount(3, 5), 1);
  EXPECT_EQ(plane.GetCount(0, 5), 0);  // 1 - 2 = -1 is dropped
}

// Regions are the joined 11 x 11 squares; the sum goes to the truncated
// mean of all their cells.
TEST(HoughCircleAccumulator, RegionsCollapseIntoTheirSumAtTheirCentroid) {
  HoughCircleAccumulator plane(60, 40);
  // Two surviving counts 2 columns apart share one region, two others far
  // away have their own.
  plane.Vote({{10, 9}, {10, 9}, {10, 9}}, 3);  // 6 votes at (10, 8), (10, 10)
  plane.Vote({{30, 50}, {30, 50}}, 3);         // 4 votes at (30, 49), (30, 51)
  const std::vector<std::size_t> above = plane.Threshold(3);
  ASSERT_EQ(above.size(), 4u);
  const std::vector<HoughCircleCandidate> candidates = plane.Candidates(plane.CollapseRegions(above));
  ASSERT_EQ(candidates.size(), 2u);
  // Columns 3 ... 15 around (10, 8) and (10, 10): mean row 10, column 9.
  EXPECT_EQ(candidates[0], (HoughCircleCandidate{10, 9, 12}));
  EXPECT_EQ(candidates[1], (HoughCircleCandidate{30, 50, 8}));
  EXPECT_EQ(plane.GetCount(10, 8), 0);

  // At the corner the square is clipped: rows and columns 0 ... 5, mean 2.5.
  HoughCircleAccumulator corner(20, 20);
  corner.Vote({{0, 0}, {0, 0}}, 1);  // radius 0: 4 votes on the pixel itself
  const std::vector<HoughCircleCandidate> clipped = corner.Candidates(corner.CollapseRegions(corner.Threshold(1)));
  ASSERT_EQ(clipped.size(), 1u);
  EXPECT_EQ(clipped[0], (HoughCircleCandidate{2, 2, 4}));
}

TEST(HoughCircleAccumulator, AcrossDiametersTheStrongerOrTheSmallerDiameterSurvives) {
  struct Case {
    HoughCircleCandidate small, large;
    std::uint16_t smallAfter, largeAfter;
  };
  const Case cases[] = {
      {{10, 10, 5}, {15, 25, 6}, 0, 6},  // more votes win
      {{10, 10, 7}, {30, 30, 6}, 7, 0},  // 20 rows and columns apart: compared
      {{10, 10, 6}, {15, 25, 6}, 6, 0},  // a tie keeps the smaller diameter
      {{10, 10, 5}, {31, 10, 9}, 5, 9},  // 21 rows apart
      {{10, 10, 5}, {10, 31, 9}, 5, 9},  // 21 columns apart
  };
  for (const Case& c : cases) {
    std::vector<std::vector<HoughCircleCandidate>> planes = {{c.small}, {}, {c.large}};
    HoughSuppressAcrossDiameters(planes);
    EXPECT_EQ(planes[0][0].count, c.smallAfter);
    EXPECT_EQ(planes[2][0].count, c.largeAfter);
  }
  // A candidate that lost compares no further: the third plane keeps its own.
  std::vector<std::vector<HoughCircleCandidate>> planes = {{{50, 50, 5}}, {{55, 55, 9}}, {{45, 45, 3}}};
  HoughSuppressAcrossDiameters(planes);
  EXPECT_EQ(planes[0][0].count, 0);
  EXPECT_EQ(planes[1][0].count, 9);
  EXPECT_EQ(planes[2][0].count, 0);
}

TEST(ImgHoughCircle, TwoDiscsNearerThan20PixelsKeepTheStrongerDiameter) {
  ImageMap<VxBgra> image;
  vxtest::RenderDiscs(image, 70, 50, vxtest::Grey(200),
                      {{25.0, 25.0, 8.0, vxtest::Grey(40)}, {40.0, 25.0, 16.0, vxtest::Grey(40)}});
  VxCircleDiameterSelection s = Only(8);
  VxSelectCircleDiameter(s, 16, true);
  std::vector<CShortCircle> circles;
  ImgHoughCircle transform(image, 4, circles, s);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].diameter, 16);
}

TEST(ImgHoughCircleSelection, DiametersSwitchTheFirstIndexAtOrAbove) {
  SelectionGuard guard;
  ImgHoughCircle::ClearCirceDiameterDetectFlagArray();
  EXPECT_EQ(ImgHoughCircle::GetMaxSelCircleDiameter(), 0);
  EXPECT_TRUE(ImgHoughCircle::SetCircleDiameter(36, true));
  EXPECT_TRUE(ImgHoughCircle::GetCircleDiameterDetectFlag(25));
  EXPECT_EQ(ImgHoughCircle::GetCircleDiameterSelection().count(), 1u);
  EXPECT_EQ(ImgHoughCircle::GetMaxSelCircleDiameter(), 38);
  EXPECT_FALSE(ImgHoughCircle::SetCircleDiameter(2, true));
  EXPECT_FALSE(ImgHoughCircle::SetCircleDiameter(69, true));
  EXPECT_EQ(ImgHoughCircle::GetCircleDiameterSelection().count(), 1u);

  ImgHoughCircle::ClearCirceDiameterDetectFlagArray();
  ImgHoughCircle::SetCircleDiameterDetectFlag(0, true);
  EXPECT_EQ(ImgHoughCircle::GetMaxSelCircleDiameter(), 3);
  ImgHoughCircle::SaveCirceDiameterDetectFlagArray();
  ImgHoughCircle::SetCircleDiameter(68, true);
  EXPECT_EQ(ImgHoughCircle::GetMaxSelCircleDiameter(), 68);
  ImgHoughCircle::RestoreCirceDiameterDetectFlagArray();
  EXPECT_EQ(ImgHoughCircle::GetMaxSelCircleDiameter(), 3);
  EXPECT_FALSE(ImgHoughCircle::GetCircleDiameterDetectFlag(40));
  EXPECT_EQ(ImgHoughCircle::GetCircleDiameterDetectFlagArraySize(), 40);
  EXPECT_EQ(ImgHoughCircle::GetMaxDetectMode(), 4);
}

TEST(ImgHoughCircleSelection, SettingsText) {
  SelectionGuard guard;
  struct Case {
    std::string text;
    std::string selection;
  };
  const std::string all(40, '1');
  const std::string mixed = "0110111111000000000011111111110000000001";
  const Case cases[] = {
      {"0101", "0101" + std::string(36, '1')},  // a short text leaves the rest on
      {"", all},
      {mixed, mixed},
      {mixed + "0000", mixed},  // characters beyond 40 are ignored
      {"x0 1", "1011" + std::string(36, '1')},
  };
  for (const Case& c : cases) {
    ImgHoughCircle::SetCircleDiameterSelectionText(c.text);
    EXPECT_EQ(ImgHoughCircle::GetCircleDiameterSelectionText(), c.selection) << c.text;
  }
}
