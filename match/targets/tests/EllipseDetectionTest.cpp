// Ellipse detection: the Sobel gradient and the suppression, the ellipse
// geometry, the fit's angle convention, chains, votes and the detection of
// rendered ellipses.
#include "core/base/VxRand.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "match/targets/ellipse/VxEdgeChainImage.h"
#include "match/targets/ellipse/VxEllipseBox.h"
#include "match/targets/ellipse/VxEllipseFit.h"
#include "match/targets/ellipse/VxHoughEllipseDetector.h"
#include "match/targets/ellipse/VxSobelGradient.h"
#include "match/targets/ellipse/VxSubPixelEdge.h"
#include "match/targets/tests/VxEllipseTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// The fixed seed makes the noise the same on every run, so a failing cell can be reproduced from
// its coordinates.
ImageMap<unsigned char> RandomMap(int w, int h, unsigned seed) {
  ImageMap<unsigned char> m(w, h, false);
  VxSrand(seed);
  for (std::size_t i = 0; i < m.CellCount(); ++i) m[i] = static_cast<unsigned char>(VxRand() % 256);
  return m;
}

// Recomputes each cell from the 3 x 3 formula. With a border of 3 on a 13 x 11 map only columns 3
// ... 9 and rows 3 ... 7 carry a gradient; everything else must be 0 in both outputs.
TEST(SobelGradient, MatchesTheFormulaInsideAndIsZeroOnTheBorder) {
  const ImageMap<unsigned char> s = RandomMap(13, 11, 3);
  ImageMap<int> mag, sec;
  CalcSobelGradient(s, mag, sec, 3);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 13; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      if (y < 3 || y > 11 - 4 || x < 3 || x > 13 - 4) {
        EXPECT_EQ(mag.At(x, y), 0);
        EXPECT_EQ(sec.At(x, y), 0);
        continue;
      }
      // Takes the row first, the reverse of At, so that the sums below read like the usual matrix
      // notation.
      auto S = [&](int yy, int xx) { return static_cast<int>(s.At(xx, yy)); };
      const int gx =
          2 * (S(y, x + 1) - S(y, x - 1)) + S(y - 1, x + 1) + S(y + 1, x + 1) - S(y - 1, x - 1) - S(y + 1, x - 1);
      // Row above minus row below: gy is positive when the image gets brighter upwards, although y
      // counts downwards. The sector cases of the next test depend on this sign.
      const int gy =
          2 * (S(y - 1, x) - S(y + 1, x)) + S(y - 1, x - 1) + S(y - 1, x + 1) - S(y + 1, x - 1) - S(y + 1, x + 1);
      // The magnitude is truncated, not rounded: gx = 1, gy = 1 gives 1.414 and so 1, and a
      // rounding implementation would fail on many cells.
      EXPECT_EQ(mag.At(x, y), static_cast<int>(std::sqrt(double(gx * gx + gy * gy))));
      EXPECT_EQ(sec.At(x, y), VxGradientSectorOf(gx, gy));
    }
}

// The cases sit on both sides of the sector limits: slope 0.4 is still sector 2 and 0.5 is sector
// 3, slope 2.4 is still 3 and 2.5 is 0. Turning a gradient round keeps its sector, as (10, 5) and
// (-10, -5) show, and a zero gradient falls into sector 2.
TEST(SobelGradient, SectorsByTheGradientSlope) {
  struct Case {
    int gx, gy, sector;
  } cases[] = {
      {10, 0, 2},   {-10, 0, 2},  {10, 4, 2},  {10, 5, 3},   {10, 24, 3}, {10, 25, 0}, {10, -4, 2}, {10, -5, 1},
      {10, -24, 1}, {10, -25, 0}, {-10, 5, 1}, {-10, -5, 3}, {0, 7, 0},   {0, -7, 0},  {0, 0, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(VxGradientSectorOf(c.gx, c.gy), c.sector) << c.gx << "," << c.gy;
}

TEST(SobelGradient, SuppressionKeepsRidgesAcrossTheirSector) {
  // Only row 2 and a few cells beside it are filled, so each expectation below rests on one pixel
  // and the two neighbours its sector selects.
  ImageMap<int> mag(7, 5, true), sec(7, 5, true);
  // Row 2: a ridge at column 3 compared left and right, a plateau at 5 ... 6.
  const int row[7] = {0, 10, 300, 20, 7, 7, 7};
  for (int x = 0; x < 7; ++x) {
    mag.At(x, 2) = row[x];
    sec.At(x, 2) = VX_SECTOR_HORIZONTAL;
  }
  // Column 1, compared above and below: row 2 holds 10 against 9 and 11.
  mag.At(1, 1) = 9;
  mag.At(1, 3) = 11;
  sec.At(1, 2) = VX_SECTOR_VERTICAL;
  // Column 4 compared on the diagonal above-right / below-left.
  mag.At(5, 1) = 3;
  mag.At(3, 3) = 6;
  sec.At(4, 2) = VX_SECTOR_RISING;
  // The outermost rows are 0 whatever they hold.
  mag.At(3, 0) = 50;
  mag.At(3, 4) = 50;
  ImageMap<unsigned char> out;
  SuppressNonMaxima(mag, sec, out, 2);
  EXPECT_EQ(out.At(1, 2), 0);    // 10 is not above 11
  EXPECT_EQ(out.At(2, 2), 255);  // 300 clipped
  // 20 stands beside 300 in its own row and is suppressed; the comparison uses the full
  // magnitudes, not the values clipped to 255.
  EXPECT_EQ(out.At(3, 2), 0);
  EXPECT_EQ(out.At(4, 2), 7);  // 7 above 3 and 6
  EXPECT_EQ(out.At(5, 2), 7);  // equal neighbours: an edge between two pixels keeps both
  EXPECT_EQ(out.At(3, 0), 0);
  EXPECT_EQ(out.At(3, 4), 0);
  // With the 11 below gone, the 10 of column 1 stands above both 9 and 0 and comes through with
  // its own value.
  mag.At(1, 3) = 0;
  SuppressNonMaxima(mag, sec, out, 1);
  EXPECT_EQ(out.At(1, 2), 10);
}

// The edge has a middle value of 120, so the central difference is 160 at pixel 15 and 80 at 14
// and 16: one clear ridge, one pixel wide. The same picture is tried lying and standing, so an
// error in only one sector shows.
TEST(SobelGradient, HorizontalAndVerticalStepEdgesSurvive) {
  for (const bool horizontal : {true, false}) {
    ImageMap<unsigned char> grey(30, 30, false);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const int i = horizontal ? y : x;  // the edge runs through pixel 15
        grey.At(x, y) = i < 15 ? 40 : i == 15 ? 120 : 200;
      }
    VxEdgeChainImage edges;
    edges.ComputeEdges(grey, 2);
    int onEdge = 0;
    // Counts only positions 5 ... 24 along the edge, 20 pixels, well away from the image border
    // where the gradient is 0.
    for (int i = 5; i < 25; ++i) onEdge += (horizontal ? edges.At(i, 15) : edges.At(15, i)) ? 1 : 0;
    EXPECT_EQ(onEdge, 20) << (horizontal ? "horizontal" : "vertical");
  }
}

// Points of the ellipse of a box in the flag's convention.
VxPoint2d OnEllipse(const VxBox2D& b, bool raw, double t) {
  // The flag only turns the sign of the angle. With raw the width axis at 90 degrees points to
  // larger y, which is down in an image; without it the same angle points up, so angles run
  // counter-clockwise as the picture is seen.
  const double a = b.angle * kDeg;
  const double ux = std::cos(a), uy = raw ? std::sin(a) : -std::sin(a);  // width axis
  const double vx = -uy, vy = ux;                                        // height axis
  const double p = b.width / 2.0 * std::cos(t), q = b.height / 2.0 * std::sin(t);
  return {b.cx + p * ux + q * vx, b.cy + p * uy + q * vy};
}

// The inverse of OnEllipse: the point is projected on the two axes and each part divided by its
// half side. The result is 0 on the outline, -1 at the centre and positive outside; neither side
// may be 0.
double EllipseResidual(const VxBox2D& b, bool raw, const VxPoint2d& p) {
  const double a = b.angle * kDeg;
  const double ux = std::cos(a), uy = raw ? std::sin(a) : -std::sin(a);
  const double dx = p.x - b.cx, dy = p.y - b.cy;
  const double u = (dx * ux + dy * uy) / (b.width / 2.0), v = (-dx * uy + dy * ux) / (b.height / 2.0);
  return u * u + v * v - 1.0;
}

// Runs each shape through both angle conventions and both orders of the sides, because
// VxEllipseBox must find the major axis itself and not take the height for it.
TEST(EllipseBox, AxisEndsAndFociLieOnTheEllipseInBothConventions) {
  for (const bool raw : {false, true})
    for (double angle = 0.0; angle <= 180.0; angle += 15.0)
      for (const double aspect : {0.3, 0.5, 0.8, 0.95, 1.0})
        for (const bool widthFirst : {false, true}) {
          SCOPED_TRACE(testing::Message() << raw << " " << angle << " " << aspect << " " << widthFirst);
          VxBox2D b{50.5f, 40.25f, static_cast<float>(30.0 * aspect), 30.0f, static_cast<float>(angle)};
          // Exchanging the sides alone would turn the ellipse by a quarter; adding 90 degrees
          // turns it back, so all expectations below hold for either form.
          if (widthFirst) {  // the same ellipse with the sides exchanged
            std::swap(b.width, b.height);
            b.angle += 90.0f;
          }
          const VxEllipseBox e(b, raw);
          EXPECT_NEAR(e.MajorAxis(), 30.0, 1e-5);
          for (int i = 0; i < 4; ++i) EXPECT_NEAR(EllipseResidual(b, raw, e.Vertex(i)), 0.0, 1e-5) << i;
          // Flag off: 0 and 2 end the major axis; on: the minor axis.
          const double major = 30.0, minor = 30.0 * aspect;
          EXPECT_NEAR(std::hypot(e.Vertex(0).x - e.Vertex(2).x, e.Vertex(0).y - e.Vertex(2).y), raw ? minor : major,
                      1e-4);
          EXPECT_NEAR(std::hypot(e.Vertex(1).x - e.Vertex(3).x, e.Vertex(1).y - e.Vertex(3).y), raw ? major : minor,
                      1e-4);
          for (double t = 0.0; t < 6.28; t += 0.7) {
            const VxPoint2d p = OnEllipse(b, raw, t);
            // For a point on an ellipse the distances to the two foci add up to the major axis,
            // here 30. This checks the foci without a formula of their own.
            const double d =
                std::hypot(p.x - e.Focus(0).x, p.y - e.Focus(0).y) + std::hypot(p.x - e.Focus(1).x, p.y - e.Focus(1).y);
            EXPECT_NEAR(d, 30.0, 1e-4);
            // The test is bounded by the truncated bounding square.
            if (p.x >= e.XMin() && p.x <= e.XMax() && p.y >= e.YMin() && p.y <= e.YMax()) {
              EXPECT_TRUE(e.IsPointOnEllipse(static_cast<float>(p.x), static_cast<float>(p.y), 0.01));
            }
          }
          // At the centre the focal sum is the distance between the foci, 30 * sqrt(1 - aspect^2).
          // For 0.5 that is 25.98, outside the tolerance of 2; for 0.3 it is 28.62, which the test
          // rightly accepts, so thin shapes are left out.
          if (aspect >= 0.5) {
            EXPECT_FALSE(e.IsPointOnEllipse(b.cx, b.cy, 2.0));
          }
        }
}

// The point test decides as the sum of hypot's focal distances does, also
// for points whose sum lies within a few units in the last place of either
// end of the band; the bounding square alone is the one Set makes.
TEST(EllipseBox, PointTestAndBoundingSquareAsTheirDefinitions) {
  // A small generator of its own: the 32-bit state wraps by unsigned arithmetic, and its upper 24
  // bits divided by 2^24 give a value from 0 up to but not including 1. The test thus neither uses
  // nor disturbs the state of VxRand.
  std::uint32_t x = 4711;
  const auto uniform = [&x](double lo, double hi) {
    x = x * 1664525u + 1013904223u;
    return lo + (hi - lo) * (x >> 8) / double(1u << 24);
  };
  // Mismatches are summed and checked once, since 2000 boxes x 100 points x 8 steps make 1,600,000
  // comparisons. nearEdge proves that enough points fell close to an end of the band for the
  // result to mean something.
  int differences = 0, nearEdge = 0;
  for (int k = 0; k < 2000; ++k) {
    const VxBox2D b{float(uniform(0, 1600)), float(uniform(0, 1200)), float(uniform(1, 300)), float(uniform(1, 300)),
                    float(uniform(-10, 370))};
    const VxEllipseBox e(b, k % 2 == 1);
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    VxEllipseBox::BoundingSquare(b, xMin, yMin, xMax, yMax);
    ASSERT_TRUE(xMin == e.XMin() && yMin == e.YMin() && xMax == e.XMax() && yMax == e.YMax()) << k;
    for (int i = 0; i < 100; ++i) {
      const double tolerance = i % 3 == 0 ? 0.0 : i % 3 == 1 ? 1.55 : 2.0;
      // A point of the outline moved out or in by about the tolerance, then
      // stepped by single units in the last place along x.
      const double t = uniform(0, 2 * std::numbers::pi), scale = 1.0 + uniform(-1, 1) * (tolerance + 0.01) / 150.0;
      VxPoint2d p = OnEllipse(b, k % 2 == 1, t);
      p.x = b.cx + (p.x - b.cx) * scale;
      p.y = b.cy + (p.y - b.cy) * scale;
      float px = float(p.x);
      const float py = float(p.y);
      // Eight neighbouring float values of x are tried, because a rearranged formula would go
      // wrong by rounding just where the sum crosses the limit.
      for (int step = 0; step < 8; ++step, px = std::nextafter(px, 1e9f)) {
        const auto sum = [&](float u, float v) {
          return std::hypot(u - e.Focus(0).x, v - e.Focus(0).y) + std::hypot(u - e.Focus(1).x, v - e.Focus(1).y);
        };
        // Points exactly on the square's sides count as inside, and so do sums exactly on either
        // end of the band. Changing one of these comparisons to a strict one changes the
        // definition.
        const bool inSquare = !(px < e.XMin() || px > e.XMax() || py < e.YMin() || py > e.YMax());
        const double d = sum(px, py);
        const bool expected = inSquare && d >= e.MajorAxis() - tolerance && d <= e.MajorAxis() + tolerance;
        nearEdge += std::fabs(std::fabs(d - e.MajorAxis()) - tolerance) < 1e-3;
        differences += e.IsPointOnEllipse(px, py, tolerance) != expected;
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(nearEdge, 100);
}

// Sums the length of 200000 short pieces of the outline, each taken at the middle of its parameter
// step, and allows a relative error of 1e-4. The position and the angle of the box must not
// matter.
TEST(EllipseBox, PerimeterAgainstNumericIntegration) {
  for (const double aspect : {0.3, 0.5, 0.8, 0.95, 1.0}) {
    const double a = 40.0, b = 40.0 * aspect;
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      const double t = (i + 0.5) * 2.0 * std::numbers::pi / n;
      sum += std::hypot(a * std::sin(t), b * std::cos(t)) * 2.0 * std::numbers::pi / n;
    }
    const VxEllipseBox e(VxBox2D{0, 0, static_cast<float>(2 * b), static_cast<float>(2 * a), 33.0f}, false);
    EXPECT_NEAR(e.Perimeter() / sum, 1.0, 1e-4) << aspect;
  }
  // A box with no width gives exactly 0, not twice its height as a flattened outline would.
  EXPECT_EQ(VxEllipseBox(VxBox2D{5, 5, 0, 10, 0}, false).Perimeter(), 0.0);
}

TEST(EllipseBox, SampleOutlineEndsAtTheEndAngle) {
  const VxBox2D b{20.0f, 30.0f, 10.0f, 16.0f, 35.0f};
  const VxEllipseBox e(b, false);
  std::vector<VxPoint2d> points;
  // 360 / 9 = 40 steps and one more point for the end angle. The last point repeats the first, so
  // the outline closes without extra care by the caller.
  EXPECT_EQ(e.SampleOutline(0.0, 360.0, points, 9), 41);
  EXPECT_NEAR(points.front().x, points.back().x, 1e-9);
  EXPECT_NEAR(points.front().y, points.back().y, 1e-9);
  for (const VxPoint2d& p : points) EXPECT_NEAR(EllipseResidual(b, false, p), 0.0, 1e-6);
  points.clear();
  EXPECT_EQ(e.SampleOutline(100.0, 10.0, points, 20), 6);  // swapped: 10, 30, ..., 90, 100
  points.clear();
  EXPECT_EQ(e.GetPolygon(-50.0, 400.0, points, 90), 5);  // more than a turn: 0 ... 360
}

// A straight edge, dark on the side of -normal: each pixel the mean of
// 16 x 16 samples, so that the grey values carry the edge's position.
ImageMap<VxBgra> StraightEdge(int size, double angleDeg, double offset) {
  ImageMap<VxBgra> image = vxtest::LightImage(size, size);
  // The edge passes through the point (c, c), so the offset acts along both x and y: the edge
  // moves by offset * (nx + ny) along its normal, not by the offset itself.
  const double nx = std::cos(angleDeg * kDeg), ny = std::sin(angleDeg * kDeg), c = size / 2.0 + offset;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Each of the 256 samples on the dark side takes its share of 170 grey levels from 210: none
      // gives 210, half of them 125, all of them 40.
      int dark = 0;
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) dark += (x + (i + 0.5) / 16.0 - c) * nx + (y + (j + 0.5) / 16.0 - c) * ny < 0.0;
      const auto g = static_cast<std::uint8_t>(std::lround(210.0 - 170.0 * dark / 256.0));
      image.At(x, y) = VxBgra{g, g, g, 255};
    }
  return image;
}

// Refines every pixel of the middle 16 x 16 window and measures the distance of each result from
// the true line. The count matters as much as the distance: a refiner that accepts nothing would
// pass the distance check.
TEST(SubPixelEdge, EdgesOfEveryDirectionWithinAFortiethOfAPixel) {
  constexpr int kSize = 32;
  for (double angle : {0.0, 17.0, 45.0, 71.0, 90.0, 133.0, 200.0, 301.0})
    for (double offset : {0.0, 0.23, 0.5, -0.37}) {
      SCOPED_TRACE(testing::Message() << angle << " degrees, offset " << offset);
      VxSubPixelEdge edge;
      edge.SetImage(StraightEdge(kSize, angle, offset));
      const double nx = std::cos(angle * kDeg), ny = std::sin(angle * kDeg), c = kSize / 2.0 + offset;
      int refined = 0;
      for (int y = 8; y < kSize - 8; ++y)
        for (int x = 8; x < kSize - 8; ++x) {
          VxPoint2f p{-1.0f, -1.0f};
          if (!edge.Refine(x, y, p)) continue;
          // The fitter's frame has the pixel's centre at (x, y).
          const double distance = (p.x + 0.5 - c) * nx + (p.y + 0.5 - c) * ny;
          // 0.006 px at most, but 0.022 px for a diagonal edge, whose row and
          // column crossings are the worst case of the three-point top.
          EXPECT_LT(std::fabs(distance), 0.025) << x << ", " << y;
          // A result must stay within half a pixel of the pixel it came from; otherwise two
          // neighbours could both claim the same crossing.
          EXPECT_LE(std::hypot(p.x - x, p.y - y), 0.5);
          ++refined;
        }
      // About one crossing per row or column of the 16 x 16 window, never two
      // for one crossing.
      EXPECT_GE(refined, 14);
      EXPECT_LE(refined, 17);
    }
}

TEST(SubPixelEdge, PixelsOffTheEdgeAndAtTheBorderAreNotRefined) {
  VxSubPixelEdge edge;
  VxPoint2f p{-1.0f, -1.0f};
  EXPECT_FALSE(edge.Refine(10, 10, p));  // no image
  edge.SetImage(StraightEdge(32, 0.0, 0.3));
  EXPECT_TRUE(edge.Refine(16, 12, p));
  // The edge lies at 32 / 2 + 0.3 = 16.3 when pixel 0 starts at 0, and at 15.8 when pixel 0 has
  // its centre at 0, which is the frame of the result.
  EXPECT_NEAR(p.x, 15.8, 0.02);
  // The edge is upright, so the refinement moves the point along x alone and y stays exactly the
  // pixel's row.
  EXPECT_EQ(p.y, 12.0f);
  p = {-1.0f, -1.0f};
  EXPECT_FALSE(edge.Refine(18, 12, p));  // beside the edge: no maximum
  EXPECT_FALSE(edge.Refine(16, 3, p));   // the Gaussian would leave the map
  EXPECT_FALSE(edge.Refine(16, 28, p));
  EXPECT_FALSE(edge.Refine(8, 12, p));  // flat grey: no gradient
  // Every refused call has left the caller's point alone; the -1 set above is still there.
  EXPECT_EQ(p.x, -1.0f);
  edge.Clear();
  EXPECT_TRUE(edge.IsEmpty());
}

// Six-point samples as the transform draws them, pixels along ellipse arcs
// and pixels of noise: the closed form takes most of them, and every box
// that could pass the transform's size check is the fitter's, bit for bit
// (the votes, and so the detected ellipses, stay the same).
TEST(EllipseFit, TheClosedFormGivesTheFittersBoxesOfSamples) {
  VxSrand(7);
  int quick = 0, compared = 0;
  constexpr int kSamples = 20000;
  for (int k = 0; k < kSamples; ++k) {
    std::vector<VxPoint2f> points(6);
    // Half axes from 3 to 42 and aspects from 0.3 to 0.99 cover both small and flat shapes, around
    // the size limit checked below as well as above it.
    const double cx = 300 + VxRand() % 1000, cy = 200 + VxRand() % 800, a = 3 + VxRand() % 40;
    const double b = a * (0.3 + (VxRand() % 70) / 100.0), turn = (VxRand() % 360) * kDeg;
    const double start = (VxRand() % 360) * kDeg, span = (20 + VxRand() % 340) * kDeg;
    for (VxPoint2f& p : points) {
      if (k % 2 == 0) {
        // Even samples lie on an arc of 20 to 359 degrees and are cut to whole pixels like real
        // edge pixels. Odd samples are six random pixels of a 30 x 30 square.
        const double u = start + span * (VxRand() % 1000) / 1000.0;
        const double x = a * std::cos(u), y = b * std::sin(u);
        p = {static_cast<float>(std::floor(cx + x * std::cos(turn) - y * std::sin(turn))),
             static_cast<float>(std::floor(cy + x * std::sin(turn) + y * std::cos(turn)))};
      } else {
        p = {static_cast<float>(cx + VxRand() % 30), static_cast<float>(cy + VxRand() % 30)};
      }
    }
    VxBox2D q;
    // The closed form may decline a sample, which then goes uncompared; the count at the end
    // demands that it takes more than 16000 of the 20000.
    if (!VxFitEllipseQuickRaw(points.data(), 6, q)) continue;
    ++quick;
    const VxBox2D r = VxFitEllipseRaw(points);
    const auto plausible = [](const VxBox2D& box) { return box.width >= 5.0f && box.height <= 400.0f; };
    // A sample is skipped only when both boxes fail the size check. If just one passes, the two
    // forms would vote differently, so the comparison has to run and fail.
    if (!plausible(q) && !plausible(r)) continue;
    ++compared;
    EXPECT_EQ(q, r) << k << ": " << q.cx << " " << q.cy << " " << q.width << " " << q.height << " " << q.angle
                    << " against " << r.cx << " " << r.cy << " " << r.width << " " << r.height << " " << r.angle;
  }
  EXPECT_GT(quick, kSamples * 8 / 10);
  EXPECT_GT(compared, kSamples / 3);
  std::vector<VxPoint2f> five(5), line(8);
  for (int i = 0; i < 8; ++i)
    line[static_cast<std::size_t>(i)] = {static_cast<float>(10 + i), static_cast<float>(20 + 2 * i)};
  // Recognisable values show that a refused call writes nothing into the box.
  VxBox2D untouched{1, 2, 3, 4, 5};
  EXPECT_FALSE(VxFitEllipseQuickRaw(five.data(), 5, untouched));
  EXPECT_FALSE(VxFitEllipseQuickRaw(line.data(), 8, untouched));  // singular: left to the fitter
  EXPECT_EQ(untouched, (VxBox2D{1, 2, 3, 4, 5}));
}

TEST(EllipseFit, DetectorConventionOfTheFittedBox) {
  // A known ellipse: minor axis 20 along 30 degrees counter-clockwise as
  // the photo is seen, major axis 40, centre (50, 60) in pixel indices.
  for (const double angle : {0.0, 30.0, 75.0, 120.0, 170.0}) {
    const VxBox2D truth{50.0f, 60.0f, 20.0f, 40.0f, static_cast<float>(angle)};
    std::vector<VxPoint2f> points;
    for (int i = 0; i < 36; ++i) {
      const VxPoint2d p = OnEllipse(truth, false, i * 10.0 * kDeg);
      points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    // The raw fit works in the other angle convention and puts the shorter side in the width,
    // hence the residual below is taken with the flag on.
    const VxBox2D raw = VxFitEllipseRaw(points);
    EXPECT_LE(raw.width, raw.height);
    for (const VxPoint2f& p : points) EXPECT_NEAR(EllipseResidual(raw, true, {p.x, p.y}), 0.0, 1e-3);
    // The points are given in pixel indices, with a pixel's centre at a whole number. The
    // converted box counts from the pixel's corner, so the centre (50, 60) becomes (50.5, 60.5).
    const VxBox2D box = VxFitEllipse(points);
    EXPECT_NEAR(box.cx, 50.5, 1e-3);
    EXPECT_NEAR(box.cy, 60.5, 1e-3);
    EXPECT_NEAR(box.width, 20.0, 1e-3);
    EXPECT_NEAR(box.height, 40.0, 1e-3);
    // An axis has the same direction after half a turn, so angles are compared modulo 180. The
    // added 1 keeps the result off the wrap: 179.995 against 0 gives 0.995, close to 1, where it
    // would otherwise give 179.995.
    EXPECT_NEAR(std::fmod(box.angle + 180.0 - angle + 1.0, 180.0), 1.0, 1e-2) << angle;
  }
  // Too few points are no error: the result is an empty box, which callers can tell by its zero
  // height.
  EXPECT_EQ(VxFitEllipseRaw({{1, 1}, {2, 2}}).height, 0.0f);
}

TEST(EllipseFit, FivePointsOnlyWhenTheCallerAllowsThem) {
  const VxBox2D truth{50.0f, 60.0f, 20.0f, 40.0f, 30.0f};
  std::vector<VxPoint2f> points;
  for (int i = 0; i < 5; ++i) {
    // Five points spread evenly round the outline, 72 degrees apart, determine the ellipse well
    // enough for the tolerance of 1e-2.
    const VxPoint2d p = OnEllipse(truth, false, (i * 72.0 + 10.0) * kDeg);
    points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  }
  EXPECT_EQ(VxFitEllipseRaw(points), VxBox2D{});  // the detector's rule: 6
  const VxBox2D five = VxFitEllipseRaw(points, 5);
  EXPECT_NEAR(five.width, 20.0, 1e-2);
  EXPECT_NEAR(five.height, 40.0, 1e-2);
  points.pop_back();
  EXPECT_EQ(VxFitEllipseRaw(points, 4), VxBox2D{});  // never below the fitter's 5
}

// The recursive visit the chain collection reproduces.
void RecursiveCollect(ImageMap<unsigned char>& m, int x, int y, std::vector<VxIntPt2d>& out) {
  // The cell is cleared before its neighbours are visited, which ends the recursion and makes the
  // step (0, 0) return at once. Neighbours are taken column by column, and the visit stops at 1200
  // pixels, leaving the rest of a larger component set in the map.
  if (out.size() >= 1200 || x < 0 || y < 0 || x >= m.GetWidth() || y >= m.GetHeight() || m.At(x, y) == 0) return;
  m.At(x, y) = 0;
  out.emplace_back(x, y);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) RecursiveCollect(m, x + dx, y + dy, out);
}

TEST(EdgeChains, CollectionFollowsTheRecursiveOrder) {
  ImageMap<unsigned char> m = RandomMap(60, 50, 11);
  // About 59 % of the pixels are set (150 of 256 values). With eight neighbours each, they join
  // into large, branching components in which any difference in the visiting order shows.
  for (std::size_t i = 0; i < m.CellCount(); ++i) m[i] = m[i] < 150 ? 255 : 0;
  VxEdgeChainImage chains;
  chains.CopyFrom(m);
  // The reference consumes its own copy while CollectComponent consumes the chain image. Both must
  // clear the same pixels, or the components found from later start positions differ.
  ImageMap<unsigned char> copy(m);
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 50; ++y) {
      if (copy.At(x, y) == 0) continue;
      std::vector<VxIntPt2d> expected, got;
      RecursiveCollect(copy, x, y, expected);
      chains.CollectComponent(x, y, got);
      ASSERT_EQ(got, expected);
    }
}

// The limits are strict: a chain needs more than 12 pixels and an extent above 8 in both
// directions, and must stay under 1200 pixels. An extent is largest minus smallest coordinate, so
// a block 9 wide has 8 and fails, while 10 wide has 9 and passes. The 13 x 1 block has pixels and
// width enough but no height.
TEST(EdgeChains, ComponentLimits) {
  struct Case {
    int w, h;            // a filled block
    int chains, pixels;  // expected
  } cases[] = {
      {13, 1, 0, 0},     // no extent
      {2, 6, 0, 0},      // 12 pixels
      {10, 10, 1, 100},  // 100 pixels, extents 9
      {9, 9, 0, 0},      // extents 8
      {40, 30, 0, 0},    // exactly 1200
  };
  for (const Case& c : cases) {
    ImageMap<unsigned char> m(80, 60, true);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) m.At(x + 5, y + 5) = 255;
    VxEdgeChainImage chains;
    chains.CopyFrom(m);
    EXPECT_EQ(chains.ExtractChains(12, 8, 8), c.chains) << c.w << "x" << c.h;
    int pixels = 0;
    for (const auto& chain : chains.m_chains) pixels += static_cast<int>(chain.size());
    EXPECT_EQ(pixels, c.pixels);
  }
  // 1300 pixels: the first 1200 collected are dropped, the 100 left are
  // collected again from later scan positions.
  ImageMap<unsigned char> m(80, 60, true);
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 50; ++x) m.At(x + 5, y + 5) = 255;
  ImageMap<unsigned char> copy(m);
  std::vector<VxIntPt2d> first;
  // Takes the first 1200 pixels out of the copy, so that it is left holding just the 100 pixels
  // the extraction may still use.
  RecursiveCollect(copy, 5, 5, first);
  std::vector<VxIntPt2d> rest;
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 60; ++y)
      if (copy.At(x, y)) rest.emplace_back(x, y);
  ASSERT_EQ(rest.size(), 100u);
  VxEdgeChainImage chains;
  chains.CopyFrom(m);
  chains.ExtractChains(12, 8, 8);
  int pixels = 0;
  for (const auto& chain : chains.m_chains) pixels += static_cast<int>(chain.size());
  // An upper limit only: the 100 left over may fall into pieces that are too small or too narrow
  // and are dropped in turn.
  EXPECT_LE(pixels, 100);
  // Chains store a pixel as y * width + x, so with 80 columns the remainder is the column and the
  // quotient the row.
  for (const auto& chain : chains.m_chains)
    for (VxPixelIndex i : chain) EXPECT_TRUE(copy.At(static_cast<int>(i % 80), static_cast<int>(i / 80)));
  for (const VxIntPt2d& p : first) EXPECT_EQ(chains.At(p.x, p.y), 0);
}

TEST(EdgeChains, RegionsAndMarking) {
  ImageMap<unsigned char> m(10, 8, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) m.At(x, y) = static_cast<unsigned char>(x < 5 ? 150 : 250);
  // A rectangle of mean 200: 250 marks, 150 stays.
  ImageMap<unsigned char> marked(m);
  MarkAboveMean(marked, VxBoundingBox2d(0, 0, 10, 8));
  EXPECT_EQ(marked.At(0, 0), 150);
  EXPECT_EQ(marked.At(9, 7), 255);
  ImageMap<unsigned char> kept(m);
  // An empty list of regions means no restriction: all 10 x 8 = 80 pixels are kept, and the map is
  // unchanged for the next call.
  EXPECT_EQ(KeepInsideRegions(kept, {}, 2), 80);
  // Both ends of a box belong to it: columns 2 ... 4 and rows 1 ... 3 make 9 pixels. The second
  // box starts at 8.5 and runs past the map, so only the pixel (9, 7) is left of it.
  EXPECT_EQ(KeepInsideRegions(kept, {VxBoundingBox2d(2, 1, 4, 3), VxBoundingBox2d(8.5, 7, 20, 20)}, 3), 3 * 3 + 1);
  EXPECT_EQ(kept.At(4, 3), 150);
  EXPECT_EQ(kept.At(5, 3), 0);
  EXPECT_EQ(kept.At(9, 7), 250);
  int high = 0, low = 0;
  ImageMap<unsigned char> zero(5, 5, true);
  // A map without any non-zero value gives no thresholds, which the return value reports; the
  // caller must not go on with high and low.
  EXPECT_FALSE(FindHysteresisThresholds(zero, high, low));
  // 100 non-zero values 1 ... 100: the ten largest lie above 90.
  ImageMap<unsigned char> ramp(10, 10, false);
  for (int i = 0; i < 100; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i + 1);
  ASSERT_TRUE(FindHysteresisThresholds(ramp, high, low));
  EXPECT_EQ(high, 90);
  // 0.8 * 91 = 72.8, cut to 72. The factor is applied to the high threshold plus 1, not to the
  // threshold.
  EXPECT_EQ(low, static_cast<int>(0.8 * (90 + 1)));
}

TEST(EllipseDetector, VotesDecideTheCentre) {
  // The width of 100 makes the keys readable: 505 is the pixel (5, 5), 606 and 504 touch it, and
  // 5050 is (50, 50), far from them.
  VxHoughEllipseDetector d(ImageMap<unsigned char>(100, 100, true));
  auto winner = [&](const VxHoughEllipseDetector::VoteMap& v) {
    auto it = d.IsEllipseDetected(v);
    return it == v.end() ? VxPixelIndex{-1} : it->first;
  };
  EXPECT_EQ(winner({}), -1);
  // Two votes are too few even without a rival; three are enough.
  EXPECT_EQ(winner({{505, 2}}), -1);
  EXPECT_EQ(winner({{505, 3}}), 505);
  // Equal counts: only the smaller index is ranked.
  EXPECT_EQ(winner({{505, 3}, {5050, 3}}), 505);
  // Best 5, neighbour 1, distant 3: 6 > 4.5; distant 4: 6 is not > 6.
  EXPECT_EQ(winner({{505, 5}, {606, 1}, {5050, 3}}), 505);
  EXPECT_EQ(winner({{505, 5}, {606, 1}, {5050, 4}}), -1);
  // The neighbour ranks after the distant centre: still summed.
  EXPECT_EQ(winner({{505, 5}, {504, 2}, {5050, 4}}), 505);
  EXPECT_EQ(VxHoughEllipseDetector::SampleCount(13), 46);
  EXPECT_EQ(VxHoughEllipseDetector::SampleCount(12), 42);
}

// Both passes start from the same seed and make 200 draws in a row. DrawSample must therefore not
// only pick the same positions but also use up as many random numbers as a new generator does, or
// all later draws shift. n = 6 is the smallest case, in which every position is taken.
TEST(EllipseDetector, SamplesAreTheSubsetsOfAFreshIndexGenerator) {
  for (unsigned int n : {6u, 7u, 13u, 100u, 1199u}) {
    VxSrand(n);
    std::vector<std::vector<unsigned int>> expected;
    for (int k = 0; k < 200; ++k) {
      VxGenerateRandomIndex generator;
      generator.DrawSubset(6, n);
      expected.emplace_back(generator.m_Current.begin(), generator.m_Current.end());
    }
    VxSrand(n);
    for (int k = 0; k < 200; ++k) {
      std::array<unsigned int, 6> positions{};
      VxHoughEllipseDetector::DrawSample(n, positions);
      ASSERT_EQ(std::vector<unsigned int>(positions.begin(), positions.end()), expected[static_cast<std::size_t>(k)])
          << n << " " << k;
    }
  }
}

// The centre cases agree with a coordinate cut to a whole number and then compared with 0 and the
// image size, both included: -0.5 becomes 0 and passes, -1 does not, 80.9 becomes 80 and passes.
// The width must be at least 5, and the height at most 25, a quarter of the longer side of 100.
TEST(EllipseDetector, InsideTestBounds) {
  VxHoughEllipseDetector d(ImageMap<unsigned char>(100, 80, true));
  struct Case {
    float cx, cy, w, h;
    bool inside;
  } cases[] = {
      {100.0f, 40.0f, 10, 20, true},  {-0.5f, 40.0f, 10, 20, true}, {-1.0f, 40.0f, 10, 20, false},
      {101.0f, 40.0f, 10, 20, false}, {50, 80.9f, 10, 20, true},    {50, 40, 5.0f, 25.0f, true},
      {50, 40, 4.9f, 20, false},      {50, 40, 10, 25.1f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d.IsEllipseInsideImage({c.cx, c.cy, c.w, c.h, 0}), c.inside) << c.cx << " " << c.w;
}

TEST(EllipseDetector, ChainsOfTwelvePixelsAreNeverSampled) {
  // Tells whether the step drew any random number: it compares the number that follows the step
  // with the first one after the same seed. If they are equal, nothing was drawn.
  auto drawsOf = [](int pixels) {
    VxHoughEllipseDetector d(ImageMap<unsigned char>(100, 100, true));
    VxEdgeChain chain;
    for (int i = 0; i < pixels; ++i) chain.insert(1000 + i * 3);
    d.EdgeImage().m_chains = {chain};
    VxSrand(9);
    d.RandomHoughTransformStep();
    const int next = VxRand();
    VxSrand(9);
    return next != VxRand();
  };
  EXPECT_FALSE(drawsOf(12));
  EXPECT_TRUE(drawsOf(13));
}

struct ProgressRecorder : VxHoughEllipseDetector {
  std::vector<int> progress;
  void NotifyProgress(int percent) override { progress.push_back(percent); }
};

TEST(EllipseDetector, BlackImageGivesNothingButProgress) {
  ImageMap<VxBgra> black(64, 48, true);
  // The detector is built empty and started by a separate call, because during the base class
  // constructor the override of NotifyProgress would not be reached.
  ProgressRecorder d;
  d.DetectEllipses(&black);
  EXPECT_TRUE(d.GetEllipses().empty());
  EXPECT_EQ(d.progress, (std::vector<int>{20, 30, 40}));
  d.progress.clear();
  // A null image takes the same path as an empty result and reports the same progress, so a
  // progress bar ends alike in both cases.
  d.DetectEllipses(nullptr);
  EXPECT_EQ(d.progress, (std::vector<int>{20, 30, 40}));
}

std::vector<vxtest::DrawnEllipse> EllipseTable() {
  std::vector<vxtest::DrawnEllipse> table;
  const double majors[] = {12.0, 20.0, 40.0, 80.0, 150.0};
  const double aspects[] = {0.3, 0.55, 0.8, 1.0};
  int k = 0;
  for (double major : majors)
    for (double aspect : aspects) {
      // Leaves out the shapes with a minor axis under 8 (3.6, 6.6 and 6), so 17 of the 20
      // combinations remain. The counter k moves on only for those kept, which gives each its own
      // angle: 17, 54, 91 and so on.
      if (major * aspect < 8.0) continue;
      table.push_back({0.0, 0.0, major * aspect, major, 17.0 + 37.0 * k});
      ++k;
    }
  return table;
}

TEST(EllipseDetector, RenderedEllipsesAreFoundWithTheirCentres) {
  for (const vxtest::DrawnEllipse& shape : EllipseTable()) {
    // Four times the major axis plus 8 keeps the shape under the limit of a quarter of the image:
    // 150 gives 608 pixels, a quarter of which is 152.
    const int size = std::max(64, static_cast<int>(4 * shape.height) + 8);
    vxtest::DrawnEllipse e = shape;
    // The odd fractions put the centre off the pixel grid, so rounding to whole or half pixels
    // would miss the 0.03 asked for below.
    e.cx = size / 2.0 + 0.37;
    e.cy = size / 2.0 - 0.21;
    ImageMap<VxBgra> image = vxtest::LightImage(size, size);
    vxtest::DrawEllipse(image, e);
    VxHoughEllipseDetector d(&image);
    SCOPED_TRACE(testing::Message() << e.width << " x " << e.height << " at " << e.angleDeg);
    ASSERT_EQ(d.GetEllipses().size(), 1u);
    const VxBox2D& b = d.GetEllipses()[0];
    // Fitted to sub-pixel edges: 0.022 px at most measured (the 12 x 12
    // circle); the edge pixels themselves left 0.13 px for 24 x 80.
    EXPECT_NEAR(b.cx, e.cx, 0.03);
    EXPECT_NEAR(b.cy, e.cy, 0.03);
    EXPECT_NEAR(b.height, e.height, 1.5);
    EXPECT_NEAR(b.width, e.width, 1.5);
  }
}

TEST(EllipseDetector, SameEllipsesOnEightThreadsAtOnce) {
  ImageMap<VxBgra> image = vxtest::LightImage(400, 300);
  int k = 0;
  for (const vxtest::DrawnEllipse& shape : EllipseTable()) {
    // Nine shapes remain, with a major axis of 40 at most. On a grid of 75 pixels, five to a row,
    // they neither touch each other nor reach the image border.
    if (shape.height > 60) continue;
    vxtest::DrawnEllipse e = shape;
    e.cx = 40.3 + (k % 5) * 75;
    e.cy = 40.6 + (k / 5) * 75;
    vxtest::DrawEllipse(image, e);
    ++k;
  }
  const VxHoughEllipseDetector reference(&image);
  EXPECT_EQ(reference.GetEllipses().size(), static_cast<std::size_t>(k));
  std::vector<std::vector<VxBox2D>> results(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Each thread starts from another seed, so a detection that drew on the caller's random
      // state would give differing ellipses and fail the comparison.
      VxSrand(100 + t);  // the detection seeds its own draws
      ImageMap<VxBgra> copy(image);
      results[static_cast<std::size_t>(t)] = VxHoughEllipseDetector(&copy).GetEllipses();
    });
  for (std::thread& t : threads) t.join();
  // The boxes are compared exactly, in order and value, not within a tolerance: neither the thread
  // nor the number of threads may influence a single bit.
  for (const auto& r : results) EXPECT_EQ(r, reference.GetEllipses());
}

TEST(EllipseDetector, SuperImposedEllipsesArePaintedInsideTheImage) {
  ImageMap<VxBgra> image = vxtest::LightImage(120, 100);
  vxtest::DrawEllipse(image, {60.2, 50.3, 16.0, 26.0, 20.0});  // axes up to a quarter of the image
  VxHoughEllipseDetector d(&image);
  ASSERT_EQ(d.GetEllipses().size(), 1u);
  // A second ellipse reaching beyond the image: only its pixels inside are painted.
  d.m_ellipses.push_back(VxBox2D{115.0f, 95.0f, 20.0f, 30.0f, 0.0f});
  // Paints into the image given to the constructor, which must therefore still exist; the
  // expectations below read that same image.
  d.SuperImposeDetecedEllipses();
  const VxBgra red{0, 0, 255, 255}, blue{255, 0, 0, 255}, green{0, 255, 0, 255};
  // Fetched after the push_back above, since growing the vector may move its elements and leave an
  // earlier reference dangling.
  const VxBox2D& b = d.GetEllipses()[0];
  EXPECT_EQ(image.At(static_cast<int>(b.cx), static_cast<int>(b.cy)), red);
  // Flag off, as for all detected boxes: vertex 0 ends the major axis and is painted blue, vertex
  // 1 ends the minor axis and is painted green.
  const VxEllipseBox e(b, false);
  EXPECT_EQ(image.At(static_cast<int>(e.Vertex(0).x), static_cast<int>(e.Vertex(0).y)), blue);
  EXPECT_EQ(image.At(static_cast<int>(e.Vertex(1).x), static_cast<int>(e.Vertex(1).y)), green);
  std::vector<VxPoint2d> outline;
  e.SampleOutline(0.0, 360.0, outline, 9);
  for (const VxPoint2d& p : outline) {
    const VxBgra c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(c == red || c == blue || c == green);  // axis ends lie on the outline
  }
  // One pixel left of the centre (115, 95), so the cross is drawn although part of this ellipse,
  // which reaches down to row 110, lies outside the 100 rows.
  EXPECT_EQ(image.At(114, 95), red);  // the second one's centre cross
}

}  // namespace
