// Epipolar lines of every source pixel in the target's pixel grid, and the
// direction grid they are drawn into. The oracle is OpenCV's epipolar lines
// of the fundamental matrix of the two orientations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/calib3d.hpp>

#include "compute/orient/VxFastPinholeEpipolar.h"
#include "compute/orient/tests/support/EpipolarOracle.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxParallelFor.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

using Line = VxFastPinholeEpipolarLine;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Two photos of a pinhole camera, c = 24 mm, a 24 x 16 mm image of width x
// (width * 2 / 3) pixels (1200 x 800 unless said otherwise).
KitScene TwoPhotos(const double from1[3], const double to1[3], const double from2[3], const double to2[3],
                   double kappa2 = 0.0, int width = 1200) {
  KitScene scene;
  scene.camera.width = width;
  scene.camera.height = width * 2 / 3;
  scene.camera.pixel = 24.0 / width;
  scene.photos = {LookAt(1, from1, to1), LookAt(2, from2, to2, kappa2)};
  return scene;
}

struct OracleLine {
  cv::Vec3d l;  // a x + b y + c = 0 with a^2 + b^2 = 1
  // The length of the line inside [0, W] x [0, H] (0 when it misses).
  double chord = 0.0;
};

double Chord(const cv::Vec3d& l, double W, double H) {
  std::vector<cv::Point2d> cuts;
  if (l[0] != 0.0)
    for (double y : {0.0, H}) {
      const double x = -(l[1] * y + l[2]) / l[0];
      if (x >= 0.0 && x <= W) cuts.emplace_back(x, y);
    }
  if (l[1] != 0.0)
    for (double x : {0.0, W}) {
      const double y = -(l[0] * x + l[2]) / l[1];
      if (y >= 0.0 && y <= H) cuts.emplace_back(x, y);
    }
  double chord = 0.0;
  for (const cv::Point2d& p : cuts)
    for (const cv::Point2d& q : cuts) chord = std::max(chord, std::hypot(p.x - q.x, p.y - q.y));
  return chord;
}

std::vector<OracleLine> OracleLines(const VxPhoto& source, const VxPhoto& target,
                                    const std::vector<cv::Point2d>& pixels) {
  std::vector<cv::Vec3d> lines;
  cv::computeCorrespondEpilines(pixels, 1, PixelGridFundamental(source, target), lines);
  const VxRegion& d = target.GetDigiRegion();
  const double W = d.Right() - d.Left() + 1.0, H = d.Top() - d.Bottom() + 1.0;
  std::vector<OracleLine> out;
  for (const cv::Vec3d& l : lines) out.push_back({l, Chord(l, W, H)});
  return out;
}

// Every step-th pixel of the source.
std::vector<cv::Point2d> PixelGrid(int width, int height, int step) {
  std::vector<cv::Point2d> pixels;
  for (int y = 0; y < height; y += step)
    for (int x = 0; x < width; x += step) pixels.emplace_back(x, y);
  return pixels;
}

// The difference of two direction angles on the circle, in degrees.
double AngleDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

bool OnBorder(double x, double y, double W, double H) {
  const double e = 1e-6;
  const bool inside = x >= -e && x <= W + e && y >= -e && y <= H + e;
  const bool border = std::fabs(x) < e || std::fabs(x - W) < e || std::fabs(y) < e || std::fabs(y - H) < e;
  return inside && border;
}

// Whether the line runs along one of the borders (within 1e-6 px).
bool AlongBorder(const cv::Vec3d& l, double W, double H) {
  auto on = [&l](double x, double y) { return std::fabs(l[0] * x + l[1] * y + l[2]) < 1e-6; };
  return (on(0, 0) && on(W, 0)) || (on(0, H) && on(W, H)) || (on(0, 0) && on(0, H)) || (on(W, 0) && on(W, H));
}

// Exposes the plane-by-plane step.
class PlaneByPlane : public VxFastPinholeEpipolar {
 public:
  using VxFastPinholeEpipolar::CalcSipNoErrorCheckAnProjectToBiko;
  using VxFastPinholeEpipolar::VxFastPinholeEpipolar;
};

struct SceneCase {
  const char* name;
  KitScene scene;
  int minValid, minMissing;  // of the sampled pixels
};

std::vector<SceneCase> Scenes() {
  const double o[3] = {0, 0, 0}, ahead[3] = {0, 10, 0};
  const double right[3] = {2, 0, 0}, rightAhead[3] = {2, 10, 0}, rightUp[3] = {2, 10, 4};
  const double mid[3] = {1, 10, 0}, nearer[3] = {0.3, 2, 0.2}, low[3] = {0.5, 0, -1.5};
  std::vector<SceneCase> cases;
  // Of 5766 sampled pixels.
  cases.push_back({"normal pair", TwoPhotos(o, ahead, right, rightAhead), 5700, 0});
  cases.push_back({"convergent", TwoPhotos(o, mid, right, mid), 5700, 0});
  cases.push_back({"forward motion", TwoPhotos(o, ahead, nearer, ahead), 5700, 0});
  cases.push_back({"target turned by 60 degrees", TwoPhotos(o, ahead, right, rightAhead, 60 * kDeg), 5700, 0});
  cases.push_back({"target turned by 90 degrees", TwoPhotos(o, ahead, right, rightAhead, 90 * kDeg), 5700, 0});
  cases.push_back({"target looks up", TwoPhotos(o, ahead, right, rightUp), 2000, 3000});
  cases.push_back({"diagonal base", TwoPhotos(o, ahead, low, mid, 20 * kDeg), 5000, 300});
  return cases;
}

}  // namespace

TEST(VxFastPinholeEpipolar, LinesFollowTheFundamentalMatrix) {
  for (SceneCase& c : Scenes()) {
    KitProject kit(c.scene);
    VxPhoto* source = kit.Photo(1);
    VxPhoto* target = kit.Photo(2);
    VxFastPinholeEpipolar epipolar(source, target);
    const double W = 1200, H = 800;
    const std::vector<cv::Point2d> pixels = PixelGrid(1200, 800, 13);
    const std::vector<OracleLine> oracle = OracleLines(*source, *target, pixels);
    int valid = 0, missing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      Line line;
      line.start = VxPoint2d(-7, -7);
      line.angle = 5;
      const Line before = line;
      const bool ok = epipolar.Calc(pixels[i].x, pixels[i].y, line);
      const cv::Vec3d& l = oracle[i].l;
      const std::string at =
          std::string(c.name) + " pixel " + std::to_string(pixels[i].x) + "," + std::to_string(pixels[i].y);
      if (!ok) {
        ++missing;
        // The side planes' cuts lie on the image region's edges:
        // a line may also miss when it only grazes a corner of the
        // pixel border, which is one pixel wider.
        EXPECT_LT(oracle[i].chord, 10.0) << at;
        EXPECT_EQ(std::memcmp(&line.start, &before.start, sizeof(double) * 4), 0) << at;
        EXPECT_EQ(line.angle, 5.0) << at;
        EXPECT_EQ(line.length, 0.0) << at;
        continue;
      }
      ++valid;
      EXPECT_GT(oracle[i].chord, 0.0) << at;
      // A line along a border has no defined cuts with it: any piece
      // of it is right.
      if (!AlongBorder(l, W, H)) {
        EXPECT_NEAR(line.length, oracle[i].chord, 0.01) << at;
      }
      // Both ends on the true line and on the border of the image.
      for (const VxPoint2d& p : {line.start, line.end}) {
        EXPECT_LT(std::fabs(l[0] * p.x + l[1] * p.y + l[2]), 0.01) << at;
        EXPECT_TRUE(OnBorder(p.x, p.y, W, H)) << at << " end " << p.x << "," << p.y;
      }
      // The direction of the true line, as unit vector and as angle.
      const double cross = line.ux * l[0] + line.uy * l[1];
      EXPECT_LT(std::fabs(cross), std::sin(0.01 * kDeg)) << at;
      EXPECT_NEAR(std::hypot(line.ux, line.uy), 1.0, 1e-12) << at;
      EXPECT_LT(AngleDifference(line.angle, Line::DirectionAngleOf(-l[1], l[0])), 0.01) << at;
      EXPECT_NEAR(line.ux, (line.end.x - line.start.x) / line.length, 1e-12) << at;
    }
    EXPECT_GE(valid, c.minValid) << c.name;
    EXPECT_GE(missing, c.minMissing) << c.name;
    EXPECT_EQ(valid + missing, static_cast<int>(pixels.size()));
  }
}

TEST(VxFastPinholeEpipolar, LinesAgreeWithThePlaneByPlaneCuts) {
  // The side planes' cuts, computed step by step and taken into target
  // pixels through the photo's own conversion, lie on the line.
  const double o[3] = {0, 0, 0}, mid[3] = {1, 10, 0}, right[3] = {2, 0, 0.3};
  KitProject kit(TwoPhotos(o, mid, right, mid, 25 * kDeg));
  VxPhoto* source = kit.Photo(1);
  VxPhoto* target = kit.Photo(2);
  PlaneByPlane epipolar(source, target);
  const VxPhotoFieldOfView& view = target->GetFieldOfView();
  VxRegion region = target->GetBikoRegion();
  region.Sort();
  region += 0.5;
  int checked = 0;
  for (const cv::Point2d& px : PixelGrid(1200, 800, 97)) {
    VxPoint image(0, px.x, 800 - px.y);
    source->ConvertBiko(&image, PixelToBiko);
    const VxVector ray(image.X, image.Y, -24.0);
    int inside = 0;
    Line line;
    const bool ok = epipolar.Calc(px.x, px.y, line);
    for (int p = 0; p < 4; ++p) {
      const VxPlane& plane = view.Planes[p];
      VxPoint cut = epipolar.CalcSipNoErrorCheckAnProjectToBiko(ray, plane.GetNorm(), plane.CalcPlaneVectorForSip());
      if (!region.Overlap(cut)) continue;
      ++inside;
      target->ConvertBiko(&cut, BikoToPixel);
      const double x = cut.X, y = 800 - cut.Y;
      if (ok) {
        double offset = 0;
        line.DistanceFromP1(x, y, &offset);
        EXPECT_LT(std::fabs(offset), 1e-6) << px.x << "," << px.y;
        ++checked;
      }
    }
    if (ok) {
      EXPECT_GE(inside, 2);
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(VxFastPinholeEpipolar, DirectionAngleAndCode) {
  struct Case {
    double x1, y1, x2, y2, angle;
    short code;
  } cases[] = {
      {0, 0, 5, 0, 0, 1},      {5, 0, 0, 0, 0, 1},      {2, 3, 7, 8, 270, 2701},
      {7, 8, 2, 3, 270, 2701}, {0, 5, 5, 0, 90, 901},   {5, 0, 0, 5, 90, 901},
      {3, 0, 3, 4, 180, 1801}, {3, 4, 3, 0, 180, 1801}, {1, 1, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    const double angle = Line::DirectionAngle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(angle, c.angle) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(Line::DirectionCode(angle), c.code);
  }
  // Everywhere else: the angle of the rule with the library's atan2.
  for (int i = 0; i < 20000; ++i) {
    const double a = i * 0.000314159 + (i % 7) * 0.5;
    const double dx = std::cos(a) * (1 + i % 5), dy = std::sin(a) * (1 + i % 5);
    const double m = dx > 0 ? std::atan2(dy, dx) : std::atan2(-dy, -dx);
    double o = (m + kPi) * 360 / kPi;
    while (o > 360) o -= 360;
    EXPECT_LT(AngleDifference(Line::DirectionAngleOf(dx, dy), 360 - o), 1e-11) << dx << "," << dy;
  }
}

TEST(VxFastPinholeEpipolar, LineNearACornerIsClippedInside) {
  // With the target turned by 45 degrees and the source looking up, the
  // lines of the source's upper rows enter the target through one border
  // near a corner and leave through the neighbouring one; their ends stay
  // on the image.
  const double o[3] = {0, 0, 0}, up[3] = {0, 10, 2.7}, right[3] = {2, 0, 0}, rightAhead[3] = {2, 10, 0};
  KitProject kit(TwoPhotos(o, up, right, rightAhead, 45 * kDeg));
  VxFastPinholeEpipolar epipolar(kit.Photo(1), kit.Photo(2));
  int nearCorner = 0;
  for (const cv::Point2d& px : PixelGrid(1200, 800, 2)) {
    Line line;
    if (!epipolar.Calc(px.x, px.y, line)) continue;
    for (const VxPoint2d& corner : {VxPoint2d(0, 0), VxPoint2d(1200, 0), VxPoint2d(0, 800), VxPoint2d(1200, 800)}) {
      if (line.start.distanceTo(corner) > 30 || line.end.distanceTo(corner) > 30) continue;
      ++nearCorner;
      EXPECT_TRUE(OnBorder(line.start.x, line.start.y, 1200, 800));
      EXPECT_TRUE(OnBorder(line.end.x, line.end.y, 1200, 800));
    }
  }
  EXPECT_GT(nearCorner, 0);
}

TEST(VxFastPinholeEpipolar, PhotosWithoutGeometryGiveNoLines) {
  const double o[3] = {0, 0, 0}, ahead[3] = {0, 10, 0};
  KitProject kit(TwoPhotos(o, ahead, o, ahead));  // one place: no base
  VxPhoto unoriented(9);
  Line line;
  for (VxPhoto* target : {kit.Photo(2), &unoriented, static_cast<VxPhoto*>(nullptr)}) {
    VxFastPinholeEpipolar epipolar(kit.Photo(1), target);
    EXPECT_FALSE(epipolar.Calc(600, 400, line));
  }
  VxFastPinholeEpipolar none(nullptr, nullptr);
  EXPECT_FALSE(none.Calc(1, 1, line));
  EXPECT_EQ(line.length, 0.0);
}

// --- the direction grid

namespace {

Line Segment(double x1, double y1, double x2, double y2) {
  Line line;
  line.start = VxPoint2d(x1, y1);
  line.end = VxPoint2d(x2, y2);
  line.length = std::hypot(x2 - x1, y2 - y1);
  line.ux = (x2 - x1) / line.length;
  line.uy = (y2 - y1) / line.length;
  line.angle = Line::DirectionAngle(x1, y1, x2, y2);
  return line;
}

// "x,y=code" for every cell that is not 0, in cell order.
std::string DrawnCells(const ValArray2DXY<short>& grid) {
  std::string s;
  for (int y = 0; y < grid.GetHeight(); ++y)
    for (int x = 0; x < grid.GetWidth(); ++x)
      if (short v = grid.GetData()[x + y * grid.GetWidth()])
        s += (s.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(v);
  return s;
}

}  // namespace

TEST(VxFastPinholeEpipolar, RasterisedCells) {
  struct Case {
    const char* what;
    Line line;
    const char* cells;
  } cases[] = {
      {"flat", Segment(0.5, 2.5, 6.5, 2.5), "0,2=1 1,2=1 2,2=1 3,2=1 4,2=1 5,2=1"},
      {"flat, reversed", Segment(6.5, 2.5, 0.5, 2.5), "0,2=1 1,2=1 2,2=1 3,2=1 4,2=1 5,2=1"},
      {"steep", Segment(3.2, 0.5, 4.2, 5.5), "3,0=2027 3,1=2027 3,2=2027 4,3=2027 4,4=2027"},
      {"vertical", Segment(2.0, 4.0, 2.0, 1.0), "2,1=1801 2,2=1801 2,3=1801"},
      {"diagonal", Segment(1.0, 5.0, 5.0, 1.0), "4,2=901 3,3=901 2,4=901 1,5=901"},
      {"partly outside", Segment(-2.5, 1.0, 3.5, 1.0), "0,1=1 1,1=1 2,1=1"},
  };
  for (Case& c : cases) {
    ValArray2DXY<Line> lines;
    ValArray2DXY<short> slopes;
    AllocateGrid(lines, 8, 6);
    AllocateGrid(slopes, 8, 6);
    std::fill(slopes.GetData(), slopes.GetData() + 48, short{77});
    lines.GetData()[5] = c.line;
    EXPECT_EQ(VxFastPinholeEpipolar::CalcSlopes(lines, slopes), 1u) << c.what;
    EXPECT_EQ(DrawnCells(slopes), c.cells) << c.what;
    EXPECT_EQ(slopes.GetMaxValue(), 3601);
  }
}

TEST(VxFastPinholeEpipolar, LaterLinesOverwriteEarlierOnes) {
  const Line flat = Segment(0.5, 2.5, 6.5, 2.5), steep = Segment(3.2, 0.5, 4.2, 5.5);
  for (bool steepLast : {true, false}) {
    ValArray2DXY<Line> lines;
    ValArray2DXY<short> slopes;
    AllocateGrid(lines, 8, 6);
    AllocateGrid(slopes, 8, 6);
    lines.GetData()[steepLast ? 3 : 40] = flat;
    lines.GetData()[steepLast ? 40 : 3] = steep;
    Line invalid = steep;
    invalid.length = 0;  // not drawn
    lines.GetData()[47] = invalid;
    EXPECT_EQ(VxFastPinholeEpipolar::CalcSlopes(lines, slopes), 2u);
    EXPECT_EQ(slopes.GetData()[3 + 2 * 8], steepLast ? 2027 : 1);
    EXPECT_EQ(slopes.GetData()[4 + 2 * 8], 1);
    EXPECT_EQ(slopes.GetData()[3 + 1 * 8], 2027);
  }
}

TEST(VxFastPinholeEpipolar, UndersizedGridsAreLeftAlone) {
  const double o[3] = {0, 0, 0}, ahead[3] = {0, 10, 0}, right[3] = {2, 0, 0}, rightAhead[3] = {2, 10, 0};
  KitProject kit(TwoPhotos(o, ahead, right, rightAhead, 0.0, 60));
  VxFastPinholeEpipolar epipolar(kit.Photo(1), kit.Photo(2));
  // The all-pixel run covers x < 59 and y < 39.
  struct Case {
    int lineWidth, lineHeight, slopeWidth, slopeHeight;
    unsigned result;
  } cases[] = {
      {58, 40, 60, 40, 0},       {60, 38, 60, 38, 0},       {59, 39, 60, 40, 0},
      {59, 39, 59, 39, 59 * 39}, {60, 40, 60, 40, 59 * 39},
  };
  for (const Case& c : cases) {
    ValArray2DXY<Line> lines;
    ValArray2DXY<short> slopes;
    AllocateGrid(lines, c.lineWidth, c.lineHeight);
    AllocateGrid(slopes, c.slopeWidth, c.slopeHeight);
    std::fill(slopes.GetData(), slopes.GetData() + c.slopeWidth * c.slopeHeight, short{77});
    EXPECT_EQ(epipolar.Calc(lines, slopes), c.result) << c.lineWidth << "x" << c.lineHeight;
    if (c.result == 0) {
      EXPECT_EQ(slopes.GetMaxValue(), 0);
      EXPECT_EQ(slopes.GetData()[0], 77);
      EXPECT_EQ(lines.GetData()[0].length, 0.0);
    } else {
      EXPECT_EQ(slopes.GetMaxValue(), 3601);
      EXPECT_TRUE(lines.GetData()[0].IsValid());
      if (c.lineWidth == 60) {
        EXPECT_FALSE(lines.GetData()[59].IsValid());  // the last column is not computed
      }
    }
  }
}

TEST(VxFastPinholeEpipolar, SameGridsForAnyThreadCount) {
  const double o[3] = {0, 0, 0}, mid[3] = {1, 10, 0}, right[3] = {2, 0, 0.5};
  KitProject kit(TwoPhotos(o, mid, right, mid, 30 * kDeg, 240));
  const VxFastPinholeEpipolar epipolar(kit.Photo(1), kit.Photo(2));
  const int before = VxGetParallelCount();
  std::vector<ValArray2DXY<Line>> lines(2);
  std::vector<ValArray2DXY<short>> slopes(2);
  unsigned valid[2];
  for (int run = 0; run < 2; ++run) {
    VxSetParallelCount(run == 0 ? 1 : 4);
    AllocateGrid(lines[run], 240, 160);
    AllocateGrid(slopes[run], 240, 160);
    valid[run] = epipolar.Calc(lines[run], slopes[run]);
  }
  VxSetParallelCount(before);
  EXPECT_GT(valid[0], 30000u);
  EXPECT_EQ(valid[0], valid[1]);
  EXPECT_EQ(std::memcmp(slopes[0].GetData(), slopes[1].GetData(), 240 * 160 * sizeof(short)), 0);
  for (int k = 0; k < 240 * 160; ++k) {
    const Line &a = lines[0].GetData()[k], &b = lines[1].GetData()[k];
    ASSERT_TRUE(a.start.x == b.start.x && a.start.y == b.start.y && a.end.x == b.end.x && a.end.y == b.end.y &&
                a.angle == b.angle && a.ux == b.ux && a.uy == b.uy && a.length == b.length)
        << k;
  }

  // One object, pixels computed from several threads at once.
  std::vector<Line> mine(240 * 160);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int y = t; y < 160; y += 4)
        for (int x = 0; x < 240; ++x) epipolar.Calc(x, y, mine[x + y * 240]);
    });
  for (std::thread& t : threads) t.join();
  for (int y = 0; y < 159; ++y)
    for (int x = 0; x < 239; ++x)
      ASSERT_EQ(mine[x + y * 240].length, lines[0].GetData()[x + y * 240].length) << x << "," << y;
}

// Exposes the lines' arithmetic.
class PixelRuns : public VxFastPinholeEpipolar {
 public:
  using VxFastPinholeEpipolar::PixelLines;
  using VxFastPinholeEpipolar::VxFastPinholeEpipolar;
};

bool SameLine(const Line& a, const Line& b) {
  return a.start.x == b.start.x && a.start.y == b.start.y && a.end.x == b.end.x && a.end.y == b.end.y &&
         a.angle == b.angle && a.ux == b.ux && a.uy == b.uy && a.length == b.length;
}

TEST(VxFastPinholeEpipolar, SameLinesOnEveryInstructionSetAndRun) {
  // The lines of whole rows on the processor's widest vectors (AVX2 where
  // it has them), on the baseline's two lanes, pixel by pixel and in runs
  // of odd starts and lengths are the same bit for bit: lines that meet
  // the image region, lines that miss it (the plane cuts decide), and a
  // negative camera constant, whose side planes leave the corner test off.
  const double o[3] = {0, 0, 0}, mid[3] = {1, 10, 0}, right[3] = {2, 0, 0.5}, ahead[3] = {0, 10, 0};
  const double rightUp[3] = {2, 10, 4}, low[3] = {0.5, 0, -1.5};
  struct Case {
    KitScene scene;
    int minMissing;  // of the 12,906 pixels computed
  };
  std::vector<Case> cases = {{TwoPhotos(o, mid, right, mid, 30 * kDeg, 240), 0},
                             {TwoPhotos(o, ahead, right, rightUp, 0.0, 240), 3000},
                             {TwoPhotos(o, ahead, low, mid, 20 * kDeg, 240), 500}};
  cases.push_back(cases[0]);
  cases.back().scene.camera.c = -24.0;
  const Line unset = [] {
    Line line;
    line.start = VxPoint2d(-7, -7);
    line.angle = 777;
    return line;
  }();
  for (const Case& c : cases) {
    int valid = 0, missing = 0;
    KitProject kit(c.scene);
    const PixelRuns epipolar(kit.Photo(1), kit.Photo(2));
    const VxEpipolarPixelLines& runs = epipolar.PixelLines();
    for (int y = 0; y < 160; y += 3) {
      const double py = 160.0 - y;
      std::vector<Line> wide(239, unset), baseline(239, unset), part(13, unset);
      const int count = runs.Compute(0.0, py, 239, wide.data());
      EXPECT_EQ(runs.ComputeOnBaseline(0.0, py, 239, baseline.data()), count);
      EXPECT_EQ(runs.Compute(5.0, py, 13, part.data()), runs.ComputeOnBaseline(5.0, py, 13, part.data()));
      valid += count;
      missing += 239 - count;
      for (int x = 0; x < 239; ++x) {
        Line one = unset;
        runs.Compute(x, py, 1, &one);
        ASSERT_TRUE(SameLine(wide[x], baseline[x]) && SameLine(wide[x], one)) << x << "," << y;
        if (x >= 5 && x < 18) {
          ASSERT_TRUE(SameLine(wide[x], part[x - 5])) << x << "," << y;
        }
      }
    }
    EXPECT_GT(valid, 8000);
    EXPECT_GE(missing, c.minMissing);
  }
}

TEST(VxFastPinholeEpipolar, SelftestReportsPixelsAndRate) {
  const double o[3] = {0, 0, 0}, ahead[3] = {0, 10, 0}, right[3] = {2, 0, 0}, rightUp[3] = {2, 10, 4};
  KitProject kit(TwoPhotos(o, ahead, right, rightUp, 0.0, 120));
  const VxFastPinholeEpipolar epipolar(kit.Photo(1), kit.Photo(2));
  int valid = 0;
  Line line;
  for (int x = 0; x < 119; ++x)
    for (int y = 0; y < 79; ++y) valid += epipolar.Calc(x, y, line);
  std::vector<std::string> lines;
  VxSetDebugSink([&lines](const char* text) { lines.emplace_back(text); });
  epipolar.Selftest();
  VxResetDebugSink();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Anzahl Pixel: 119 * 79 = 9401, nValid " + std::to_string(valid) + "\n");
  EXPECT_TRUE(lines[1].starts_with("Pixel/s ")) << lines[1];
  EXPECT_GT(valid, 1000);
  EXPECT_LT(valid, 9401);
}

}  // namespace orient_test
