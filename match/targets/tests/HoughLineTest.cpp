// The line transform: a rendered corner, the pixel walk, clipping, the pair
// drawing and the one-run-at-a-time rule.
#include "core/base/VxClock.h"
#include "match/targets/hough/ImgHoughLine.h"
#include "match/targets/tests/VxTargetTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Stands still while a test runs, so the 0.4-second limit never ends a
// search: the iteration limit does, the same way every time.
class FakeClockTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Previous = VxSetClock(&m_Clock); }
  void TearDown() override { VxSetClock(m_Previous); }

  VxManualClock m_Clock;
  VxClock* m_Previous = nullptr;
};

using HoughLines = FakeClockTest;

struct LineResult {
  std::size_t lines = 0;
  double cornerX = 0.0, cornerY = 0.0;
  std::vector<VxLine2d> segments;
};

LineResult RunCorner(double cx, double cy) {
  ImageMap<VxBgra> image;
  vxtest::RenderCorner(image, 100, 100, cx, cy);
  const ImgHoughLine transform(image, 2, 5, false);
  const HoughLineTrafo& t = transform.GetTrafo();
  return {t.GetLines().size(), t.GetCornerX(), t.GetCornerY(), t.GetSegments()};
}

}  // namespace

// The dark quarter x >= cx, y >= cy (row-down) has its corner between pixel
// columns cx - 1 and cx and, in the y-up frame, between y = 100 - cy and
// 101 - cy: at (cx - 0.5, 100.5 - cy) in pixel positions.
TEST_F(HoughLines, AnLCornerGivesTwoLinesMeetingAtTheCorner) {
  for (const auto& [cx, cy] : {std::pair{30.0, 26.0}, std::pair{35.3, 41.6}, std::pair{41.5, 40.5}}) {
    const LineResult first = RunCorner(cx, cy);
    ASSERT_EQ(first.lines, 2u) << cx;
    EXPECT_NEAR(first.cornerX, cx - 0.5, 1.0);
    EXPECT_NEAR(first.cornerY, 100.5 - cy, 1.0);
    EXPECT_EQ(first.segments.size(), 2u);
    // Seeded and on a standing clock: the same result every time.
    const LineResult again = RunCorner(cx, cy);
    EXPECT_EQ(again.cornerX, first.cornerX);
    EXPECT_EQ(again.cornerY, first.cornerY);
  }
}

namespace {

// A clock that starts a second line transform the first time the search
// reads it, while the first one runs.
class NestingClock : public VxClock {
 public:
  std::chrono::steady_clock::time_point SteadyNow() const override {
    if (!m_Nested) {
      m_Nested = true;
      ImageMap<VxBgra> image;
      vxtest::RenderCorner(image, 100, 100, 30.0, 30.0);
      const ImgHoughLine nested(image, 2, 8, false);
      m_NestedEdgePoints = nested.GetTrafo().GetEdgePoints().size();
      m_NestedLines = nested.GetTrafo().GetLines().size();
      m_BusyInside = HoughLineTrafo::IsBusy();
    }
    return std::chrono::steady_clock::time_point{};
  }

  mutable bool m_Nested = false;
  mutable std::size_t m_NestedEdgePoints = 99, m_NestedLines = 99;
  mutable bool m_BusyInside = false;
};

}  // namespace

TEST(HoughLinesBusy, ARunStartedWhileOneRunsLeavesItsListsEmpty) {
  NestingClock clock;
  VxClock* previous = VxSetClock(&clock);
  ImageMap<VxBgra> image;
  vxtest::RenderCorner(image, 100, 100, 30.0, 30.0);
  const ImgHoughLine outer(image, 2, 8, false);
  VxSetClock(previous);
  ASSERT_TRUE(clock.m_Nested);
  EXPECT_TRUE(clock.m_BusyInside);
  EXPECT_EQ(clock.m_NestedEdgePoints, 0u);
  EXPECT_EQ(clock.m_NestedLines, 0u);
  EXPECT_EQ(outer.GetTrafo().GetLines().size(), 2u);
  EXPECT_FALSE(HoughLineTrafo::IsBusy());
}

namespace {

HoughLineTrafo WithPoints(const std::vector<VxIntPt2d>& points) {
  ImageMap<unsigned char> edges(20, 20, true);
  for (const VxIntPt2d& p : points) edges.At(p.x, p.y) = 255;
  HoughLineTrafo t;
  t.CollectEdgePoints(edges, 0);
  return t;
}

}  // namespace

TEST(HoughLinePairs, PointsTooCloseForAnyPairEndThePicking) {
  std::size_t a = 0, b = 0;
  // The bounding box is too small for squared distance 7.
  HoughLineTrafo tight = WithPoints({{5, 5}, {6, 5}, {5, 6}, {7, 6}});
  EXPECT_FALSE(tight.PickPointPair(a, b));
  // The box would allow it (2 x 2), no pair does: the drawing gives up.
  HoughLineTrafo diamond = WithPoints({{10, 11}, {12, 11}, {11, 10}, {11, 12}});
  EXPECT_FALSE(diamond.PickPointPair(a, b));
  HoughLineTrafo single = WithPoints({{3, 3}});
  EXPECT_FALSE(single.PickPointPair(a, b));
  HoughLineTrafo apart = WithPoints({{10, 11}, {12, 11}, {11, 10}, {11, 13}});
  ASSERT_TRUE(apart.PickPointPair(a, b));
  const VxIntPt2d& p = apart.GetEdgePoints()[a];
  const VxIntPt2d& q = apart.GetEdgePoints()[b];
  EXPECT_GE((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y), 7);

  // A search over such points ends without a line.
  HoughLineTrafo search = WithPoints({{10, 11}, {12, 11}, {11, 10}, {11, 12}});
  search.SetUp(1, 0, false);
  search.InitAccumulator(20, 20);
  search.FindLines();
  EXPECT_TRUE(search.GetFoundLines().empty());
  EXPECT_FALSE(search.TryRandomLine());
}

TEST(HoughLinePixels, TheWalkListsEveryPixelFromEndToEnd) {
  struct Case {
    VxLine2d line;
    std::vector<VxIntPt2d> first;  // the first pixels
    VxIntPt2d last;
    std::size_t count;
  };
  const Case cases[] = {
      // Steep, y falling from the left to the right end: every row listed.
      {VxLine2d(10, 40, 13, 10), {{10, 40}, {10, 39}, {10, 38}}, {13, 10}, 31},
      {VxLine2d(13, 10, 10, 40), {{10, 40}}, {13, 10}, 31},  // either order
      {VxLine2d(0, 5, 8, 9), {{0, 5}, {1, 5}, {2, 6}}, {8, 9}, 9},
      {VxLine2d(4.7, 3.2, 4.2, 3.9), {{4, 3}}, {4, 3}, 1},
      {VxLine2d(6, 0, 6, 4), {{6, 0}, {6, 1}}, {6, 4}, 5},
      {VxLine2d(0, 7, 100, 7), {{0, 7}, {1, 7}}, {100, 7}, 101},
  };
  for (const Case& c : cases) {
    std::vector<VxIntPt2d> pixels;
    VxListLinePixels(c.line, pixels);
    ASSERT_EQ(pixels.size(), c.count) << c.line.start.x << " " << c.line.start.y;
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(pixels[i], c.first[i]) << i;
    EXPECT_EQ(pixels.back(), c.last);
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      EXPECT_LE(std::abs(pixels[i].x - pixels[i - 1].x), 1);
      EXPECT_LE(std::abs(pixels[i].y - pixels[i - 1].y), 1);
    }
  }
}

TEST(HoughLineClip, LinesAreCutAtTheImageBorders) {
  const double pi = 3.141592653589793;
  struct Case {
    HoughResult line;
    bool inside;
    VxLine2d clipped;
  };
  const Case cases[] = {
      {HoughResult(30, pi / 2), true, VxLine2d(100, 30, 0, 30)},  // horizontal
      {HoughResult(40, 0), true, VxLine2d(40, 0, 40, 80)},        // vertical
      {HoughResult(0, -pi / 4), true, VxLine2d(0, 0, 80, 80)},    // through a corner
      {HoughResult(150, 0), false, VxLine2d()},                   // beyond the right border
      {HoughResult(50 * std::sqrt(2.0), pi / 4), true, VxLine2d(100, 0, 20, 80)},
  };
  for (const Case& c : cases) {
    VxLine2d clipped;
    ASSERT_EQ(c.line.ClipToImage(100, 80, clipped), c.inside) << c.line.GetRho();
    if (!c.inside) continue;
    EXPECT_NEAR(clipped.start.x, c.clipped.start.x, 1e-9);
    EXPECT_NEAR(clipped.start.y, c.clipped.start.y, 1e-9);
    EXPECT_NEAR(clipped.end.x, c.clipped.end.x, 1e-9);
    EXPECT_NEAR(clipped.end.y, c.clipped.end.y, 1e-9);
  }
}

TEST(HoughLineNormalForm, TheFootOfThePerpendicularOrTheDirection) {
  const double pi = 3.141592653589793;
  double rho = 0.0, angle = 0.0;
  VxNormalFormOfPoints({10, 5}, {20, 5}, rho, angle);
  EXPECT_NEAR(rho, 5.0, 1e-12);
  EXPECT_NEAR(angle, pi / 2, 1e-12);
  VxNormalFormOfPoints({7, 9}, {7, 1}, rho, angle);
  EXPECT_NEAR(rho, 7.0, 1e-12);
  EXPECT_NEAR(angle, 0.0, 1e-12);
  // Through the origin: atan2(dx, -dy) of the direction from the left point.
  VxNormalFormOfPoints({4, 4}, {1, 1}, rho, angle);
  EXPECT_EQ(rho, 0.0);
  EXPECT_NEAR(angle, std::atan2(3.0, -3.0), 1e-12);
  // The line of the result runs through both points.
  VxNormalFormOfPoints({3, 17}, {12, 2}, rho, angle);
  const VxLine2d line = HoughResult(rho, angle).ToLine();
  for (const auto& [x, y] : {std::pair{3.0, 17.0}, std::pair{12.0, 2.0}}) {
    double offset = 1.0;
    line.DistanceFromP1(x, y, &offset);
    EXPECT_NEAR(offset, 0.0, 1e-9);
  }
}
