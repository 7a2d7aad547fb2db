// The target scanner on rendered photos: circle, corner and colour-area
// scans, the fine scan, and the unattended scanner of signalised points.
#include "match/maps/VxImageAdjust.h"
#include "match/targets/hough/ImgHoughCircle.h"
#include "match/targets/scanner/VxFineScanTarget.h"
#include "match/targets/scanner/VxSignalizedPointScanner.h"
#include "match/targets/scanner/VxTargetPixels.h"
#include "match/targets/scanner/VxTargetScanner.h"
#include "match/targets/scanner/VxThreshholdImage.h"
#include "match/targets/tests/VxTargetTestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Both values have three equal channels, so tests that need an invalid target must either tint the
// disc or swap the two, as NonGreyCentresAreNotValid does.
const VxBgra kGround = vxtest::Grey(210);
const VxBgra kDark = vxtest::Grey(40);

// A 300 x 200 photo with dark discs (continuous row-down centres).
ImageMap<VxBgra> Photo(const std::vector<vxtest::Disc>& discs) {
  ImageMap<VxBgra> photo;
  // An empty list leaves plain ground, which the tests use as the photo with nothing to find.
  vxtest::RenderDiscs(photo, 300, 200, kGround, discs);
  return photo;
}

// Every call returns a fresh copy, so a test can change one field without affecting the next scan.
// The clip size stays at its default, which the first test expects to be 100 pixels wide.
VxTargetScanSettings CircleSettings() {
  VxTargetScanSettings s;
  s.scanMode = eScanModeCircle;
  s.detectMode = 4;
  return s;
}

// Holds copies of the scanner's target and report, so they outlive the local scanner in ScanInto.
struct ScanResult {
  bool found = false;
  VxFineScanTarget target;
  VxTargetScanReport report;
};

// Uses a new scanner for each call, so no target from an earlier scan can show up in r. The target
// is read after the scan because the scan is what sets it. It writes into the caller's slot, which
// lets a thread fill its own element of a vector.
void ScanInto(ScanResult& r, const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings) {
  VxTargetScanner scanner;
  r.found = scanner.DoTargetScan(photo, column, row, settings, r.report);
  r.target = scanner.GetTarget();
}

ScanResult ScanAt(const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings) {
  ScanResult r;
  ScanInto(r, photo, column, row, settings);
  return r;
}

}  // namespace

// A disc centred at (cx, cy) (continuous, row-down) covers the pixels
// around column cx - 0.5 and row cy - 0.5: the centroid of its pixels.
TEST(VxTargetScanner, CircleScanReportsTheDiscCentreInPhotoRows) {
  struct Case {
    double cx, cy, diameter;
    int column, row;  // where the scan looks
  };
  // The last three cases look beside the centre, so a scan that merely returned the given position
  // would fail. In the third, the scan looks at column 118 while the pixel centroid is expected at
  // 120.5 - 0.5 = 120, and at row 84 instead of 80.
  const Case cases[] = {
      {150.0, 100.0, 12.0, 150, 100},
      {150.0, 105.0, 12.0, 150, 100},  // 5 rows below the given position
      {120.5, 80.5, 9.0, 118, 84},
      {60.0, 150.0, 17.0, 64, 147},
  };
  // Contrast stretching may change the pixel values but must not move the centre, so both passes
  // use the same tolerances.
  for (bool contrast : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.cx) + " " + std::to_string(c.cy) + (contrast ? " stretched" : ""));
      const ImageMap<VxBgra> photo = Photo({{c.cx, c.cy, c.diameter, kDark}});
      VxTargetScanSettings settings = CircleSettings();
      settings.contrastAdjust = contrast;
      const ScanResult r = ScanAt(photo, c.column, c.row, settings);
      ASSERT_TRUE(r.found);
      EXPECT_TRUE(r.target.IsValid());
      EXPECT_NEAR(r.target.GetX(), c.cx - 0.5, 0.5);
      EXPECT_NEAR(r.target.GetY(), c.cy - 0.5, 0.5);
      EXPECT_EQ(r.target.GetDiameter(), static_cast<unsigned>(r.report.userInfo.diameter));
      EXPECT_NEAR(r.target.GetDiameter(), c.diameter, 2.0);
      EXPECT_EQ(r.report.userInfo.circles, static_cast<int>(r.report.circles.size()));
      EXPECT_EQ(r.report.clip.GetWidth(), 100);
    }
}

TEST(VxTargetScanner, WithoutACircleTheScanFailsAndTheTargetStays) {
  const ImageMap<VxBgra> plain = Photo({});
  VxTargetScanner scanner;
  VxTargetScanReport report;
  EXPECT_FALSE(scanner.DoTargetScan(plain, 150, 100, CircleSettings(), report));
  EXPECT_EQ(report.userInfo.circles, 0);
  EXPECT_TRUE(report.circles.empty());
  EXPECT_GE(report.scanTime, 0.0);

  // A found target stays through a later scan that finds nothing.
  const ImageMap<VxBgra> photo = Photo({{150.0, 100.0, 12.0, kDark}});
  // The later comparison needs a target that was really found, so a failure here ends the test.
  ASSERT_TRUE(scanner.DoTargetScan(photo, 150, 100, CircleSettings(), report));
  const double x = scanner.GetTarget().GetX();
  // Same scanner object as the successful scan: a failed scan returns false and leaves the stored
  // target alone. The X value is compared exactly, since nothing should have recomputed it.
  EXPECT_FALSE(scanner.DoTargetScan(plain, 150, 100, CircleSettings(), report));
  EXPECT_EQ(scanner.GetTarget().GetX(), x);
  // An unknown mode scans nothing; so does a clip of no size.
  VxTargetScanSettings unknown = CircleSettings();
  unknown.scanMode = 3;
  EXPECT_FALSE(scanner.DoTargetScan(photo, 150, 100, unknown, report));
  VxTargetScanSettings noClip = CircleSettings();
  noClip.clipWidth = 0;
  EXPECT_FALSE(scanner.DoTargetScan(photo, 150, 100, noClip, report));
  EXPECT_FALSE(scanner.DoTargetScan(ImageMap<VxBgra>(), 150, 100, CircleSettings(), report));
}

TEST(VxTargetScanner, OfTwoCirclesTheOneNearerTheClipCentreIsMeasured) {
  // Both discs fit in the clip from either position, so distance has to decide. From (130, 96) the
  // first is about 5 pixels away and the second about 32; from (152, 104) the second is about 9
  // away and the first about 28.
  const ImageMap<VxBgra> photo = Photo({{125.0, 95.0, 10.0, kDark}, {160.0, 108.0, 14.0, kDark}});
  for (const auto& [column, row, cx, cy] : {std::tuple{130, 96, 125.0, 95.0}, std::tuple{152, 104, 160.0, 108.0}}) {
    const ScanResult r = ScanAt(photo, column, row, CircleSettings());
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.report.circles.size(), 2u);
    EXPECT_NEAR(r.target.GetX(), cx - 0.5, 0.5);
    EXPECT_NEAR(r.target.GetY(), cy - 0.5, 0.5);
  }
  // Three at the same distance from (50, 50): the first.
  EXPECT_EQ(VxTargetScanner::FindCenterHoughCircle({{10, 10, 5}, {60, 60, 5}, {40, 40, 7}, {60, 40, 9}}, 100, 100),
            (CShortCircle{60, 60, 5}));
  // Both centres lie 10 from (50, 50). On a tie the earlier entry wins, so the result depends on
  // the order of the list.
  EXPECT_EQ(VxTargetScanner::FindCenterHoughCircle({{50, 60, 5}, {60, 50, 6}}, 100, 100), (CShortCircle{50, 60, 5}));
}

TEST(VxTargetScanner, ClipsPartlyOutsideThePhotoStayWhiteThere) {
  // The disc itself is wholly inside the photo, from column 2 to 14 and row 3 to 15; only the clip
  // around it reaches past the edge.
  const ImageMap<VxBgra> photo = Photo({{8.0, 9.0, 12.0, kDark}});
  const ScanResult r = ScanAt(photo, 10, 10, CircleSettings());
  ASSERT_TRUE(r.found);
  EXPECT_NEAR(r.target.GetX(), 7.5, 0.5);
  EXPECT_NEAR(r.target.GetY(), 8.5, 0.5);
  // A clip 100 wide around column 10 starts about 40 columns left of the photo, so this cell is
  // outside it whichever way the rows run.
  EXPECT_EQ(r.report.clip.At(0, 0), VX_WHITE_PIXEL);
}

TEST(VxTargetScanner, NonGreyCentresAreNotValid) {
  for (const auto& [colour, grey] : {std::pair{vxtest::Pixel(40, 40, 75), false},  // blue 23 above the mean
                                     std::pair{vxtest::Pixel(40, 52, 40), true},   // 8 + 4 + 4
                                     std::pair{vxtest::Pixel(70, 40, 40), false}}) {
    // The third colour, (70, 40, 40), has mean 50 and channel distances 20 + 10 + 10 = 40, well
    // over the limit of 20 that the grey test below works with.
    const ImageMap<VxBgra> photo = Photo({{150.0, 100.0, 12.0, colour}});
    const ScanResult r = ScanAt(photo, 150, 100, CircleSettings());
    ASSERT_TRUE(r.found);  // the scan succeeds whatever the validity
    EXPECT_EQ(r.target.IsValid(), grey);
    const VxSignalizedPointScanner unattended(photo);
    EXPECT_EQ(unattended.GetPoints().size(), grey ? 1u : 0u);
  }
  // A light disc on dark ground is no signalised target either.
  ImageMap<VxBgra> inverse;
  // Both colours are pure grey here, so this shows that greyness alone does not make a target
  // valid.
  vxtest::RenderDiscs(inverse, 300, 200, kDark, {{150.0, 100.0, 12.0, kGround}});
  const ScanResult r = ScanAt(inverse, 150, 100, CircleSettings());
  ASSERT_TRUE(r.found);
  EXPECT_FALSE(r.target.IsValid());
}

TEST(VxTargetPixels, IntensityComparisonAndGrey) {
  EXPECT_EQ(VxTargetIntensity(vxtest::Grey(255)), 255u);
  // The result agrees with the mean of the squared channels over 255: (10000 + 0 + 2500) / 3 / 255
  // = 16.3, cut to 16.
  EXPECT_EQ(VxTargetIntensity(vxtest::Pixel(100, 0, 50)), 16u);
  // I(v, v, v) = trunc(v^2 / 255): 100 -> 39; d = |I(p) - I(reference)|.
  struct Case {
    VxBgra pixel, reference;
    int diff;
  };
  // The grey rows sit around the steps of the result. Grey 118 has intensity 54 against 39, so d =
  // 15 gives 255 - 15 = 240, while 117 with d = 14 still gives 255. At d = 25 and 27 the result is
  // a flat 128, and at 30 it is 0. In the last row the pixel is the darker one, 14 against 76, so
  // the sign of the difference must not matter.
  const Case cases[] = {
      {vxtest::Pixel(200, 0, 0), vxtest::Pixel(0, 0, 255), 255},    // a channel equal
      {vxtest::Pixel(90, 10, 20), vxtest::Pixel(60, 30, 30), 255},  // equal channel sums
      {vxtest::Grey(117), vxtest::Grey(100), 255},                  // d 14
      {vxtest::Grey(118), vxtest::Grey(100), 240},                  // d 15
      {vxtest::Grey(120), vxtest::Grey(100), 238},                  // d 17
      {vxtest::Grey(128), vxtest::Grey(100), 128},                  // d 25
      {vxtest::Grey(130), vxtest::Grey(100), 128},                  // d 27
      {vxtest::Grey(133), vxtest::Grey(100), 0},                    // d 30
      {vxtest::Grey(60), vxtest::Grey(140), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VxTargetPixelDiff(c.pixel, c.reference), c.diff) << int(c.pixel.r);

  struct GreyCase {
    VxBgra pixel;
    bool grey;
  };
  // In the third row no channel is more than 14 from the mean of 44; it is the sum of the three
  // distances, 28, that exceeds 20.
  const GreyCase greys[] = {
      {vxtest::Pixel(40, 52, 40), true},   // mean 44: 4 + 8 + 4
      {vxtest::Pixel(40, 40, 75), false},  // 24 above the mean
      {vxtest::Pixel(30, 44, 58), false},  // 14 + 0 + 14 > 20
      {vxtest::Pixel(35, 45, 40), true},   // mean 40: 5 + 5 + 0
  };
  for (const GreyCase& c : greys) EXPECT_EQ(VxIsGreyTargetPixel(c.pixel), c.grey) << int(c.pixel.b);
}

// The 3 x 3 value divides by one more than its pixels; below diameter 4 the
// centre pixel is taken as it is.
TEST(VxThreshholdImage, CentreColourAndWindow) {
  ImageMap<VxBgra> image;
  vxtest::Fill(image, 20, 20, vxtest::Grey(200));
  // With 20 rows, y-up 10 is row 20 - 10 = 10, so both ways of counting name the same pixel here.
  image.At(10, 10) = vxtest::Pixel(30, 60, 90);  // y-up (10, 10)
  const ImageMap<VxBgra> before(image);
  const VxThreshholdImage small(image, {10, 10, 3});
  EXPECT_EQ(small.CenterMedianPixel(), vxtest::Pixel(30, 60, 90));
  // Diameter 4 is the smallest that uses the 3 x 3 window, so this and the diameter 3 above test
  // both sides of the switch.
  const VxThreshholdImage large(image, {10, 10, 4});
  // (8 x 200 + 30) / 10, (8 x 200 + 60) / 10, (8 x 200 + 90) / 10.
  EXPECT_EQ(large.CenterMedianPixel(), vxtest::Pixel(163, 166, 169));
  for (std::size_t i = 0; i < image.CellCount(); ++i) ASSERT_EQ(image[i], before[i]);
  // At the corner of the image only 4 pixels are inside: divided by 5.
  const VxThreshholdImage corner(image, {0, 1, 6});
  // y-up 1 is the bottom row, so the window keeps 2 x 2 pixels: 4 x 200 / 5 = 160.
  EXPECT_EQ(corner.CenterMedianPixel(), vxtest::Grey(160));
  EXPECT_EQ(corner.GetX0(), 0);
  EXPECT_EQ(corner.GetMap().GetWidth(), 17);
  // Diameter 3 outside the image: black.
  const VxThreshholdImage outside(image, {30, 30, 3});
  EXPECT_EQ(outside.CenterMedianPixel(), VxBgra{});
}

TEST(VxTargetScanner, CornerScanGivesTheCornerWithDiameter3) {
  ImageMap<VxBgra> photo;
  vxtest::RenderCorner(photo, 300, 200, 150.0, 100.0);
  VxTargetScanSettings settings;
  settings.scanMode = eScanModeCorner;
  // Two lines meet in at most one point, hence the two lines and the single intersection expected
  // below.
  settings.nbrLines = 2;
  settings.minLineLength = 5;
  for (bool contrast : {false, true}) {
    settings.contrastAdjust = contrast;
    const ScanResult r = ScanAt(photo, 153, 97, settings);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.target.GetDiameter(), 3u);
    // The scan looks at column 153, 3.5 away from the expected 149.5, so returning the start
    // position would miss the tolerance of 1.
    EXPECT_NEAR(r.target.GetX(), 149.5, 1.0);
    EXPECT_NEAR(r.target.GetY(), 99.5, 1.0);
    EXPECT_EQ(r.report.lines.size(), 2u);
    EXPECT_EQ(r.report.rawLines.size(), 2u);
    EXPECT_TRUE(r.report.userInfo.fromLines);
    EXPECT_EQ(r.report.userInfo.intersections, 1);
  }
  // No edges, no corner.
  const ImageMap<VxBgra> plain = Photo({});
  // The settings still have contrastAdjust on from the last pass of the loop, so the plain photo
  // is scanned with stretching.
  EXPECT_FALSE(ScanAt(plain, 150, 100, settings).found);
}

TEST(VxTargetScanner, ColourAreaScanOnAUniformClipRunsEveryRayToTheBorder) {
  ImageMap<VxBgra> photo;
  vxtest::Fill(photo, 300, 200, vxtest::Pixel(120, 110, 100));
  VxTargetScanSettings settings;
  settings.scanMode = eScanModeColorArea;
  const ScanResult r = ScanAt(photo, 150, 100, settings);
  EXPECT_TRUE(r.found);
  // The region is indexed next, so its presence is asserted, not just expected.
  ASSERT_EQ(r.report.regions.size(), 1u);
  ASSERT_EQ(r.report.regions[0].points.size(), 32u);
  for (const CShortPoint& p : r.report.regions[0].points)
    EXPECT_TRUE(p.x == 0 || p.x == 99 || p.y == 1 || p.y == 100) << p.x << " " << p.y;
  ASSERT_EQ(r.report.circles.size(), 1u);
  // With no colour change to stop them, the rays span x from 0 to 99, and the circle gets that
  // extent. The y values run from 1 to 100 instead because y-up is height minus row: row 0 gives
  // 100 and row 99 gives 1.
  EXPECT_EQ(r.report.circles[0].diameter, 99);
  EXPECT_EQ(r.report.userInfo.circles, 1);
}

TEST(VxTargetScanner, ColourAreaScanOutlinesADisc) {
  // Here the disc's edge stops the rays, so the circle takes the disc's size of about 16 rather
  // than the clip's 99.
  const ImageMap<VxBgra> photo = Photo({{150.0, 100.0, 16.0, kDark}});
  VxTargetScanSettings settings;
  settings.scanMode = eScanModeColorArea;
  const ScanResult r = ScanAt(photo, 150, 100, settings);
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.target.IsValid());
  EXPECT_NEAR(r.target.GetX(), 149.5, 0.5);
  EXPECT_NEAR(r.target.GetY(), 99.5, 0.5);
  ASSERT_EQ(r.report.circles.size(), 1u);
  EXPECT_NEAR(r.report.circles[0].diameter, 16, 2);
}

namespace {

// Grey discs of 5 ... 19 pixels 45 pixels apart (more than the 20 pixels
// within which candidates of different diameters compete), centred on
// pixel corners; a bluish one at the end.
ImageMap<VxBgra> SignalizedPhoto(std::vector<vxtest::Disc>& discs) {
  // Five discs to a row, three rows. For d = 12, i is 7, so the disc goes to column 2 of row 1,
  // centred at (120, 75).
  for (int d = 5; d <= 19; ++d) {
    const int i = d - 5;
    discs.push_back({30.0 + 45.0 * (i % 5), 30.0 + 45.0 * (i / 5), double(d), kDark});
  }
  ImageMap<VxBgra> photo;
  std::vector<vxtest::Disc> all = discs;
  // Goes into the drawn list but not into discs, so the caller's list holds just the discs that
  // should become points.
  all.push_back({30.0 + 45.0 * 5, 30.0, 12.0, vxtest::Pixel(40, 40, 90)});
  vxtest::RenderDiscs(photo, 290, 160, kGround, all);
  return photo;
}

}  // namespace

TEST(VxSignalizedPointScanner, FindsEveryGreyDiscAndLeavesTheSelection) {
  // The diameter selection is static state shared with other tests. It is put back before the
  // first ASSERT, because a failing ASSERT returns at once and would leave the changed selection
  // behind.
  const VxCircleDiameterSelection saved = ImgHoughCircle::GetCircleDiameterSelection();
  ImgHoughCircle::SetCircleDiameterSelectionText("0101");
  const VxCircleDiameterSelection before = ImgHoughCircle::GetCircleDiameterSelection();
  std::vector<vxtest::Disc> discs;
  const ImageMap<VxBgra> photo = SignalizedPhoto(discs);
  const ImageMap<VxBgra> unchanged(photo);
  const VxSignalizedPointScanner scanner(photo);
  EXPECT_EQ(ImgHoughCircle::GetCircleDiameterSelection(), before);
  ImgHoughCircle::SetCircleDiameterSelection(saved);
  for (std::size_t i = 0; i < photo.CellCount(); ++i) ASSERT_EQ(photo[i], unchanged[i]);

  // The bluish disc counts as a circle, hence the + 1, but the grey test keeps it out of the
  // points.
  EXPECT_EQ(scanner.GetCircles().size(), discs.size() + 1);
  ASSERT_EQ(scanner.GetPoints().size(), discs.size());
  for (const vxtest::Disc& d : discs) {
    // y-up: the centre pixel's row cy - 0.5 is y = height - (cy - 0.5).
    const double x = d.cx - 0.5, y = 160 - (d.cy - 0.5);
    // Counting all matches, instead of stopping at the first, also catches a disc reported twice.
    // The discs are 45 apart, so a point within 0.75 of one cannot belong to another.
    int matches = 0;
    for (const VxSignalizedPoint& p : scanner.GetPoints())
      if (std::abs(p.m_X - x) <= 0.75 && std::abs(p.m_Y - y) <= 0.75) {
        ++matches;
        EXPECT_NEAR(p.m_Diameter, d.diameter, 2.0);
        EXPECT_EQ(p.m_Number, 0);
      }
    EXPECT_EQ(matches, 1) << d.diameter;
  }
}

// Scanners share nothing but the constant tables: four on different photos
// at once give what each gives alone.
TEST(VxTargetScanner, FourScannersAtOnce) {
  std::vector<ImageMap<VxBgra>> photos;
  for (int i = 0; i < 4; ++i) photos.push_back(Photo({{120.0 + 10 * i, 90.0 + 5 * i, 10.0 + 2 * i, kDark}}));
  // The second vector gets its full size up front, so each thread writes to its own element and
  // nothing is reallocated while they run.
  std::vector<ScanResult> alone, together(4);
  for (int i = 0; i < 4; ++i) alone.push_back(ScanAt(photos[i], 125 + 10 * i, 95, CircleSettings()));
  std::vector<std::size_t> points(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      // The index is captured by value because the loop changes its own copy while the threads
      // run. The vectors are captured by reference and stay alive until the joins.
      ScanInto(together[i], photos[i], 125 + 10 * i, 95, CircleSettings());
      points[i] = VxSignalizedPointScanner(photos[i]).GetPoints().size();
    });
  // Results may be read only after the joins, and destroying a thread that is still joinable would
  // end the program.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(together[i].found);
    // Exact equality is intended: the same photo and settings must give the same numbers, with or
    // without other scanners running.
    EXPECT_EQ(together[i].target.GetX(), alone[i].target.GetX());
    EXPECT_EQ(together[i].target.GetY(), alone[i].target.GetY());
    EXPECT_EQ(points[i], 1u);
  }
}

TEST(CompareFirstValueDescending, SortsLargestFirst) {
  // The value has to stay the first member, because the comparison reads a double from the start
  // of each element.
  struct Candidate {
    double value;
    int id;
  };
  Candidate list[] = {{1.5, 1}, {7.0, 2}, {-3.0, 3}, {7.0, 4}, {2.0, 5}};
  std::qsort(list, 5, sizeof(Candidate), CompareFirstValueDescending);
  // The two entries of 7.0 are checked by value and not by id, since qsort promises no order
  // between equal elements.
  EXPECT_EQ(list[0].value, 7.0);
  EXPECT_EQ(list[1].value, 7.0);
  EXPECT_EQ(list[2].id, 5);
  EXPECT_EQ(list[3].id, 1);
  EXPECT_EQ(list[4].id, 3);
  const double a = 1.0, b = 2.0;
  // The sign is reversed from the usual ascending comparison: a smaller first argument gives 1 and
  // so sorts later.
  EXPECT_EQ(CompareFirstValueDescending(&a, &b), 1);
  EXPECT_EQ(CompareFirstValueDescending(&b, &a), -1);
  EXPECT_EQ(CompareFirstValueDescending(&a, &a), 0);
}
