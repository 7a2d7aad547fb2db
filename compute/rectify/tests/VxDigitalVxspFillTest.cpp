// The span fillers and the plane drawing of rectified images: a checkered
// plane photographed through a distorting lens and/or scanned with a
// polynomial réseau transformation is drawn back onto its plane by the fast
// and the exact filler; spans, progress, preview greens, plane order and the
// thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "compute/matching/VxPlaneSourceMapping.h"
#include "compute/rectify/VxDigitalVxsp.h"
#include "compute/rectify/VxDigitalVxspFill.h"
#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/base/VxParallelFor.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/image/VxPixelBuffer.h"
#include "core/model/VxCamera.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxRectPlane.h"

namespace {

// Also serves as the background marker: NearBackground looks for green 255, while the checker
// squares have green 100, so a drawn pixel isn't mistaken for an unpainted one.
constexpr VxPixel kWhite{255, 255, 255, 0};

// The hooks of the rectification over in-memory images, drawing with the
// shared fillers.
class BufferRenderer : public VxDigitalVxsp {
 public:
  // Without a measure the tests draw through DoCalcSinglePlane, which is handed the photo
  // directly; the tests that call BuildPlaneMosaik pass one.
  explicit BufferRenderer(VxMeasure* measure = nullptr) : VxDigitalVxsp(measure) {}

  // Keyed by photo id and filled by the test before drawing. GetBitmap hands out pointers into the
  // map, which stay valid because std::map does not move its elements when others are added.
  std::map<unsigned int, VxPixelBuffer> images;
  VxPixelBuffer result;
  std::vector<int> reports;
  // A total of -1 means that no status bar was created; stops counts how often one was ended.
  int total = -1, stops = 0;

  // The images are already in memory, so only the extents of the mosaic are brought up to date.
  // CalcVxspBitmap relies on this happening before it computes the matrices.
  bool LoadBitmaps() override { return m_Mosaik.UpdateAllMinMax(); }
  bool UnloadBitmaps() override { return true; }
  // Gives null for a photo without an image in the map.
  VxPixelImage* GetBitmap(VxRectPlane* plane) override {
    const auto it = images.find(plane->GetPhotoId());
    return it == images.end() ? nullptr : &it->second;
  }
  bool CalcVxspDigital(VxPixelImage* image) override { return RenderVxspPlanes(image); }
  bool CalcVxspBitmap(VxPixelImage* image, bool extend) override {
    // The order matters: a null image ends here before it is touched, the background goes down
    // before any plane, and the mosaic is updated before the matrices are fitted to the image
    // size.
    if (!image || !FillPixelImage(image, kWhite) || !LoadBitmaps()) return false;
    CalcVxspMatrixes(VxSize{image->Width(), image->Height()}, extend);
    return CalcVxspDigital(image);
  }
  // Draws into result; makes no orthophoto.
  VxOrthoPhoto* CalcVxspPhoto(bool) override {
    // The tests read result after DoCalcSinglePlane as well, so that path has to arrive here,
    // where result gets its size. The null return only says that no orthophoto exists, not that
    // drawing failed.
    result.Create(GetBitmapX(), GetBitmapY(), kWhite);
    CalcVxspBitmap(&result, false);
    return nullptr;
  }
  void SetDefaultBitmapSize(int w, int h) {
    m_nDefaultBitmapX = w;
    m_nDefaultBitmapY = h;
  }

 protected:
  // The three status bar hooks record what they are told and report success, so a test can check
  // the range, the positions and the end of the progress afterwards.
  bool CreateStatusBar(int n) override {
    total = n;
    return true;
  }
  bool UpdateStatusBar(int position) override {
    reports.push_back(position);
    return true;
  }
  bool StopStatusBar() override {
    ++stops;
    return true;
  }
};

// ------------------------------------------------------------ the scene

constexpr int kWidth = 240, kHeight = 180;
// The 240 x 180 pixels thus span 12 x 9 mm, and one checker square is 20 pixels wide.
constexpr double kPixel = 0.05;  // mm per pixel of the réseau frame
constexpr double kSide = 1.0;    // of the checker squares, plane units (mm)

// The column of the square sets one channel and its row another, so a shift in x or in y shows up
// separately. The levels 20, 60, 100, 140, 180 repeat after five squares, and neighbours differ by
// at least 40, far more than the tolerance of 1 in the comparison.
VxPixel Checker(double x, double y) {
  const int i = int(std::floor(x / kSide)), j = int(std::floor(y / kSide));
  // The second modulo keeps negative squares in range: k = -1 gives -1 % 5 = -1, plus 5 is 4,
  // hence level 180, which continues the pattern across zero.
  const auto level = [](int k) { return std::uint8_t(20 + 40 * (((k % 5) + 5) % 5)); };
  return VxPixel{level(j), 100, level(i), 0};
}

// Distance to the nearest square boundary in either direction, in plane units. For x = 2.8 the
// fraction is 0.8, so the edge at 3 is 0.2 away; the smaller of the x and y distances counts.
double EdgeDistance(double x, double y) {
  const auto d = [](double v) {
    const double f = v / kSide - std::floor(v / kSide);
    return std::min(f, 1.0 - f) * kSide;
  };
  return std::min(d(x), d(y));
}

// Takes the nine coefficients row by row.
VxTrafo2d Affine(const double (&m)[9]) {
  VxMatrix matrix(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix[r + 1][c + 1] = m[3 * r + c];
  VxTrafo2d t;
  t.SetFromMatrix(matrix, VxTrafo2DAffin);
  return t;
}

// Fits both directions from the same point pairs, the inverse with the two lists exchanged rather
// than by inverting the forward polynomial. An ASSERT that fails leaves only this helper: the test
// is marked as failed, but the caller goes on with both transformations untouched.
void FitScanPolynomial(VxTrafo2d& forward, VxTrafo2d& inverse) {
  VxPointList from, to;
  unsigned id = 1;
  // The 13 x 13 grid reaches from -7.5 to 7.5 mm and so encloses the frame of ±6 x ±4.5 mm; the
  // polynomials are not needed outside the fitted area.
  for (int i = -6; i <= 6; ++i)
    for (int j = -6; j <= 6; ++j, ++id) {
      const double x = i * 1.25, y = j * 1.25;
      from.Add(new VxPoint(id, x, y));
      // Both points of a pair carry the same id. The corner (7.5, 7.5) goes to 7.575 + 0.225 +
      // 0.03 = 7.83 and 7.425 - 0.16875 - 0.02 = 7.23625, a bend that an affine transformation
      // could not reproduce.
      to.Add(new VxPoint(id, 1.01 * x + 0.004 * x * y + 0.03, 0.99 * y - 0.003 * x * x - 0.02));
    }
  VxCalcTrafo2D fwd(&to);
  ASSERT_TRUE(fwd.CalcTrafoPolynom(&from));
  VxCalcTrafo2D inv(&from);
  ASSERT_TRUE(inv.CalcTrafoPolynom(&to));
  forward.Set(fwd);
  inverse.Set(inv);
}

struct SceneCase {
  const char* name;
  bool distortion;  // the lens distorts and the plane removes it
  bool polynomial;  // the réseau transformation is polynomial
  // Expected result only: CheckerPhoto builds its scene from the two flags above and does not read
  // this one.
  bool exact;       // the filler the plane needs
};

// A photo of a checkered plane: the plane coordinates are the distortion-free
// image coordinates (identity rectification).
class CheckerPhoto {
 public:
  explicit CheckerPhoto(const SceneCase& c) : m_Case(c), m_Photo(1) {
    m_Photo.SetDigiRegion(VxRegion(0, 0, kWidth - 1, kHeight - 1));
    // Scales pixels to mm and moves the origin to the middle of the frame: pixel (120, 90) becomes
    // (0, 0) and pixel (0, 0) becomes (-6, -4.5).
    m_Photo.SetReseauPreTrafo(Affine({kPixel, 0, -kPixel * kWidth / 2, 0, kPixel, -kPixel * kHeight / 2, 0, 0, 1}));
    if (c.polynomial) {
      VxTrafo2d forward, inverse;
      FitScanPolynomial(forward, inverse);
      m_Photo.SetReseauMainTrafo(forward);
      // The inverse is handed over separately, since drawing has to go from image coordinates back
      // to pixels while the scene below is painted the other way.
      m_Photo.SetPolyInvTrafo(inverse);
    } else {
      m_Photo.SetReseauMainTrafo(Affine({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    }
    // Comes after the digital region and the réseau transformations are set, because it carries
    // the one into image coordinates.
    m_Photo.CalcBikoRegionFromDigiRegion();
    m_Lens = VxCamera(7, 50.0, 0.0, 0.0, -2.5e-3, 0.0, 0.0, "lens");
    // The photo has this camera in every case. Whether distortion takes part is decided by the
    // flag on the plane's transformation and by the Adjust call below, which must agree.
    m_Photo.SetCamera(m_Lens);

    VxVxspTrafo trafo;
    VxMatrix identity3(3, 3), identity4(4, 4);
    identity3.SetIdent();
    identity4.SetIdent();
    trafo.SetVxspMat(identity3);
    trafo.SetTransMat(identity4);
    trafo.SetActive(true);
    if (c.distortion) {
      trafo.SetDistortCameraParam(m_Lens);
      trafo.SetDistortCameraFlag(true);
    }
    m_TrafoId = m_Photo.AddVxspTrafo(trafo, true)->GetId();

    // Pixel (c, r) shows photo position (c, rows - r).
    m_Image.Create(kWidth, kHeight);
    for (int r = 0; r < kHeight; ++r)
      for (int col = 0; col < kWidth; ++col) {
        // Rows count downwards and photo y upwards: row 0 is y = 180 and the last row, 179, is y =
        // 1.
        double x = col, y = kHeight - r;
        VxBikoTransform(&m_Photo, PixelToBiko, false).Transform(&x, &y, nullptr);
        // Adjust takes the distorted position to the distortion-free one, whose checker colour the
        // pixel then shows. Drawing has to apply InvAdjust to get back to this pixel.
        if (c.distortion) m_Lens.Adjust(&x, &y);
        m_Image.Row(r)[col] = Checker(x, y);
      }
  }

  VxPhoto& Photo() { return m_Photo; }
  unsigned int TrafoId() const { return m_TrafoId; }
  const VxPixelBuffer& Image() const { return m_Image; }

 private:
  SceneCase m_Case;
  VxPhoto m_Photo;
  VxCamera m_Lens;
  unsigned int m_TrafoId = 0;
  VxPixelBuffer m_Image;
};

// Looks at the 5 x 5 pixels around the position. Positions outside the image count as background,
// so a rim two pixels wide is left out of the comparison too.
bool NearBackground(const VxPixelBuffer& image, int x, int r) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int cx = x + dx, cy = r + dy;
      if (cx < 0 || cy < 0 || cx >= image.Width() || cy >= image.Height()) return true;
      if (image.Row(cy)[cx].green == 255) return true;
    }
  return false;
}

// Output pixel (x, row) shows plane position GetMatrix (x, rows - row).
void PlaneOfOutput(const VxDigitalVxsp& digital, int rows, int x, int row, double& px, double& py) {
  const double* m = digital.GetMatrix().Data();
  const double y = rows - row;
  const double w = m[6] * x + m[7] * y + m[8];
  px = (m[0] * x + m[1] * y + m[2]) / w;
  py = (m[3] * x + m[4] * y + m[5]) / w;
}

TEST(VxDigitalVxspFill, CheckeredPlaneDrawnBackByTheFastAndTheExactFiller) {
  const SceneCase cases[] = {
      {"plain photo", false, false, false},
      {"lens distortion removed by the plane", true, false, true},
      {"polynomial réseau", false, true, true},
      {"both", true, true, true},
  };
  for (const SceneCase& c : cases)
    for (int antialias : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << (antialias ? ", antialiased" : ", nearest"));
      CheckerPhoto scene(c);
      BufferRenderer digital;
      // The key has to be 1, the number CheckerPhoto gives its photo, or GetBitmap finds no image.
      digital.images[1] = scene.Image();
      digital.Antialaising() = antialias;
      digital.SetShowProgress(false);
      digital.DoCalcSinglePlane(&scene.Photo(), scene.TrafoId(), 0.0);
      ASSERT_EQ(digital.GetMosaik().Count(), 1);
      EXPECT_EQ(VxPlaneSourceMapping(*digital.GetMosaik().First()).IsExact(), c.exact);
      const VxPixelBuffer& image = digital.result;
      // Guards against a tiny or empty result, for which the pixel comparison below would say
      // little.
      ASSERT_GT(image.Width(), 150);

      // Away from the squares' edges and the border every pixel has
      // its square's colour: the nearest pixel beyond 1.5 output
      // pixels, the bilinear mix (which reaches one photo pixel
      // farther, stretched by the lens) beyond 2.5.
      const double margin = (antialias ? 2.5 : 1.5) / digital.GetScale();
      int compared = 0, wrong = 0;
      for (int r = 0; r < image.Height(); ++r)
        for (int x = 0; x < image.Width(); ++x) {
          if (NearBackground(image, x, r)) continue;
          double px = 0, py = 0;
          PlaneOfOutput(digital, image.Height(), x, r, px, py);
          if (EdgeDistance(px, py) < margin) continue;
          const VxPixel want = Checker(px, py), got = image.Row(r)[x];
          ++compared;
          if (std::abs(got.red - want.red) > 1 || std::abs(got.blue - want.blue) > 1 ||
              std::abs(got.green - want.green) > 1)
            ++wrong;
        }
      // More than a third of the image must really have been compared; otherwise zero wrong pixels
      // could just mean that the filters skipped nearly everything.
      EXPECT_GT(compared, image.Width() * image.Height() / 3);
      EXPECT_EQ(wrong, 0);
    }
}

// The exact filler's three ways to a photo position, written out step by
// step, give the shared mapping's positions.
TEST(VxDigitalVxspFill, TheExactVariantsAreTheSharedMapping) {
  const SceneCase cases[] = {
      {"polynomial réseau only", false, true, true},
      {"distortion, affine réseau", true, false, true},
      {"distortion and polynomial réseau", true, true, true},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckerPhoto scene(c);
    BufferRenderer digital;
    digital.images[1] = scene.Image();
    digital.SetShowProgress(false);
    digital.DoCalcSinglePlane(&scene.Photo(), scene.TrafoId(), 0.0);
    VxRectPlane& plane = *digital.GetMosaik().First();
    const VxPlaneSourceMapping mapping(plane);
    const VxCamera& lens = plane.GetVxspTrafo()->GetDistortCameraParam();
    // The matrix from the plane goes from pixels to image coordinates; its inverted copy supplies
    // the way back, leaving the plane unchanged.
    VxMatrix bikoToPixel(plane.GetInvBikoMat());
    bikoToPixel.Invert();
    double worst = 0.0;
    // Steps of 11 and 13 give 15 x 18 sample positions spread over the image without visiting each
    // pixel.
    for (int y = 5; y < 170; y += 11)
      for (int x = 3; x < 230; x += 13) {
        double u = 0, v = 0;
        ASSERT_TRUE(mapping.ToSource(x, y, u, v));
        double ex = x, ey = y;
        if (!c.distortion) {
          // With a polynomial réseau the mosaic matrix ends in image coordinates, and the biko
          // transformation takes the last step to pixels.
          plane.GetMosaicMat().PTrans2D(&ex, &ey);
          plane.GetBikoTransform().Transform(&ex, &ey, nullptr);
        } else if (!c.polynomial) {
          // With an affine réseau the mosaic matrix already ends in pixels, so the position has to
          // go back to image coordinates before the lens can be applied, and then to pixels again.
          const double* m = plane.GetMosaicMat().Data();
          const double w = m[6] * x + m[7] * y + m[8];
          ex = (m[0] * x + m[1] * y + m[2]) / w;
          ey = (m[3] * x + m[4] * y + m[5]) / w;
          plane.GetInvBikoMat().PTrans2D(&ex, &ey);
          ASSERT_TRUE(lens.InvAdjust(&ex, &ey));
          bikoToPixel.PTrans2D(&ex, &ey);
        } else {
          plane.GetMosaicMat().PTrans2D(&ex, &ey);
          // The lens comes between the two steps: it works on image coordinates, so it must follow
          // the mosaic matrix and precede the polynomial.
          ASSERT_TRUE(lens.InvAdjust(&ex, &ey));
          plane.GetBikoTransform().Transform(&ex, &ey, nullptr);
        }
        worst = std::max({worst, std::fabs(ex - u), std::fabs(ey - v)});
      }
    // The largest deviation in either coordinate over all samples, in photo pixels.
    EXPECT_LT(worst, 1e-6);
  }
}

TEST(VxDigitalVxspFill, FillerChoiceFollowsRéseauAndDistortionCamera) {
  struct Row {
    bool polynomial, flag;
    unsigned int cameraId;
    bool exact;
  };
  // The flag asks for the exact filler only together with a camera id other than 0, as rows two
  // and three show. A polynomial réseau needs it whatever the camera says, as in the last row.
  const Row rows[] = {{false, false, 7, false},
                      {false, true, 7, true},
                      {false, true, 0, false},
                      {true, false, 7, true},
                      {true, true, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.polynomial << row.flag << row.cameraId);
    CheckerPhoto scene({"", false, row.polynomial, false});
    VxVxspTrafo* trafo = scene.Photo().FindVxspTrafo(scene.TrafoId());
    VxCamera camera(row.cameraId, 50.0, 0.0, 0.0, -2.5e-3, 0.0, 0.0, "lens");
    trafo->SetDistortCameraParam(camera);
    trafo->SetDistortCameraFlag(row.flag);
    // Built only after the camera and the flag are set on the photo's own transformation, so that
    // the plane is made from the changed state.
    VxRectPlane plane(&scene.Photo(), trafo);
    EXPECT_EQ(VxPlaneSourceMapping(plane).IsExact(), row.exact);
  }
}

TEST(VxDigitalVxspFill, ImageDoesNotDependOnTheThreadCount) {
  CheckerPhoto scene({"both", true, true, true});
  VxPixelBuffer first;
  // One thread must come first, since its image is the reference for the other two. The scene uses
  // distortion and polynomial together, so it is the exact filler that is split among the threads.
  for (int threads : {1, 3, 8}) {
    VxParallelCountScope count(threads);
    BufferRenderer digital;
    digital.images[1] = scene.Image();
    digital.SetShowProgress(false);
    digital.DoCalcSinglePlane(&scene.Photo(), scene.TrafoId(), 0.0);
    if (threads == 1)
      first = digital.result;
    else
      EXPECT_TRUE(digital.result == first) << threads << " threads";
  }
}

// ------------------------------------------------------------ spans

// A preview filler whose spans are given by the test.
class SpanProbe : public VxspDigitalPreview {
 public:
  using VxspDigitalPreview::VxspDigitalPreview;
  // Callback_Line takes no arguments, so the line and the span ends must be in the members before
  // it runs; FillSpan then gets the same values directly.
  void Span(double y, double x0, double x1) {
    m_dCurrentY = y;
    m_dSpanLeft = x0;
    m_dSpanRight = x1;
    Callback_Line();
    FillSpan(y, x0, x1);
  }
};

TEST(VxDigitalVxspFill, SpanCountsItsWidthAndCoversOnePixelBeyondEachEnd) {
  rectify_test::SyntheticPlanes scene;
  VxPhoto* photo = scene.AddPhoto(1, 100, 60);
  scene.AddPlane(photo, 0.0);
  BufferRenderer digital(&scene.measure);
  ASSERT_TRUE(digital.BuildPlaneMosaik());
  VxPixelBuffer target(20, 10, kWhite);
  digital.CalcVxspMatrixes(VxSize{20, 10}, true);
  VxRectPlane& plane = *digital.GetMosaik().First();

  struct Case {
    double y, x0, x1;
    // The width cut to a whole number, except that zero width gives 1. It includes neither the
    // extra pixels at the ends nor any clipping: the span -3.0 to 2.2 counts 5 although only
    // columns 0 to 3 are painted.
    int pixels;            // added to the count
    // The row is 10 - y, so y = 4 is row 6. A row of -1 matches no row of the target, which makes
    // the check below demand that nothing is painted.
    int row, first, last;  // written pixels (row -1: none)
  };
  const Case cases[] = {
      {4.0, 5.0, 5.0, 1, 6, 4, 6},       // zero width counts one pixel
      {4.0, 5.5, 9.9, 4, 6, 4, 10},      // int(x0) - 1 ... int(x1) + 1
      {10.0, -3.0, 2.2, 5, 0, 0, 3},     // the top row; clipped at the left
      {1.0, 17.5, 30.0, 12, 9, 16, 19},  // the bottom row; clipped at the right
      {0.0, 2.0, 8.0, 6, -1, 0, 0},      // y 0 is row 10: outside
      {11.0, 2.0, 8.0, 6, -1, 0, 0},     // above the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.x0 << " " << c.x1);
    target.Fill(kWhite);
    const VxPixel colour{0, 128, 0, 0};
    // The count keeps growing across the cases because they share one renderer, so only the
    // difference belongs to this span.
    const int before = digital.GetCalcPixel();
    SpanProbe filler(digital, plane, target, colour);
    filler.Span(c.y, c.x0, c.x1);
    EXPECT_EQ(digital.GetCalcPixel() - before, c.pixels);
    for (int r = 0; r < 10; ++r)
      for (int x = 0; x < 20; ++x) {
        const bool painted = r == c.row && x >= c.first && x <= c.last;
        // Compared both ways: pixels inside the expected range must have the colour and those
        // outside must not.
        EXPECT_EQ(target.Row(r)[x] == colour, painted) << "row " << r << " column " << x;
      }
  }
}

TEST(VxDigitalVxspFill, ProgressAboutTenStepsPerPlaneWithinItsRange) {
  rectify_test::SyntheticPlanes scene;
  for (unsigned int id : {1u, 2u}) {
    VxPhoto* photo = scene.AddPhoto(id, 400, 300);
    scene.AddPlane(photo, 0.0, 0.01, id == 1 ? 0.0 : 2.0);
  }
  BufferRenderer digital(&scene.measure);
  for (unsigned int id : {1u, 2u}) digital.images[id] = VxPixelBuffer(400, 300, VxPixel{10, 20, 30, 0});
  ASSERT_TRUE(digital.BuildPlaneMosaik());
  ASSERT_EQ(digital.GetMosaik().Count(), 2);
  digital.SetDefaultBitmapSize(300, 200);
  digital.CalcVxspPhoto(false);

  // The range is the number of planes times the 200 rows of the image, so the second plane reports
  // positions above 200.
  EXPECT_EQ(digital.total, 2 * 200);
  EXPECT_EQ(digital.stops, 1);
  ASSERT_FALSE(digital.reports.empty());
  EXPECT_TRUE(std::is_sorted(digital.reports.begin(), digital.reports.end()));
  EXPECT_LE(digital.reports.back(), digital.total);
  EXPECT_EQ(digital.reports.back(), 2 * 200);
  // About ten steps within each plane, and one at each plane's end.
  const auto inFirst = std::count_if(digital.reports.begin(), digital.reports.end(), [](int p) { return p <= 200; });
  EXPECT_GE(inFirst, 6);
  EXPECT_LE(inFirst, 13);
  EXPECT_EQ(std::count(digital.reports.begin(), digital.reports.end(), 200), 2);
  // Statistics: both planes' pixels counted; the time from the clock.
  EXPECT_GT(digital.GetCalcPixel(), 300 * 100);
}

TEST(VxDigitalVxspFill, ComputingTimeOfExactlyZeroIsATenthOfASecond) {
  CheckerPhoto scene({"plain", false, false, false});
  for (double tick : {0.0, 0.25}) {
    BufferRenderer digital;
    digital.images[1] = scene.Image();
    digital.SetShowProgress(false);
    double now = 100.0;
    // Each reading returns the current time and then advances it by one tick, so the measured time
    // tells how many readings lie between start and end.
    digital.SetClock([&] {
      const double t = now;
      now += tick;
      return t;
    });
    digital.DoCalcSinglePlane(&scene.Photo(), scene.TrafoId(), 0.0);
    // With a tick of 0.25 the result must be one tick, which means that no further reading falls
    // between the start and the end. A frozen clock gives a difference of 0 and so the substitute
    // 0.1.
    EXPECT_DOUBLE_EQ(digital.GetCalcTime(), tick == 0.0 ? 0.1 : tick);
  }
}

// ------------------------------------------------------------ several planes

// Two photos of flat colours whose planes overlap in the middle.
struct OverlapScene {
  rectify_test::SyntheticPlanes scene;
  // Must stay declared after scene: members are initialised in order, and the renderer receives
  // the address of the measure inside scene.
  BufferRenderer digital{&scene.measure};
  static constexpr VxPixel kColour[3] = {{}, {0, 0, 200, 0}, {200, 0, 0, 0}};

  explicit OverlapScene(int planes = 2) {
    for (unsigned int id = 1; id <= unsigned(planes); ++id) {
      VxPhoto* photo = scene.AddPhoto(id, 400, 300);
      // 400 columns at 0.01 are 4 plane units, and each plane starts 2 units after the one before:
      // 0 to 4, 2 to 6 and, with three planes, 4 to 8.
      scene.AddPlane(photo, 0.0, 0.01, 2.0 * (id - 1));
      // Photo 3 wraps round to entry 0. The one test with three planes checks the greens of the
      // preview, so this colour does not enter its result.
      digital.images[id] = VxPixelBuffer(400, 300, kColour[id % 3]);
    }
    // EXPECT instead of ASSERT, because ASSERT returns from the function, which googletest does
    // not allow in a constructor. The tests check the plane count themselves.
    EXPECT_TRUE(digital.BuildPlaneMosaik());
    digital.SetDefaultBitmapSize(300, 150);
    digital.SetShowProgress(false);
  }
};

TEST(VxDigitalVxspFill, TheFirstPlaneStaysOnTopWhereThePlanesOverlap) {
  OverlapScene s;
  ASSERT_EQ(s.digital.GetMosaik().Count(), 2);
  // The top plane is read from the mosaic instead of assumed, so the test does not depend on the
  // order in which BuildPlaneMosaik places the planes.
  const unsigned int first = s.digital.GetMosaik().First()->GetPhotoId();
  // Saved before the first drawing and restored before the order is changed, so that both drawings
  // start from the same mosaic.
  s.digital.SaveMosaik();
  s.digital.CalcVxspPhoto(false);
  const VxPixelBuffer& image = s.digital.result;
  // The plane of photo 1 covers x 0 ... 4, that of photo 2 x 2 ... 6
  // (plane units): the overlap is the middle third of the image.
  const int row = image.Height() / 2;
  // Over 6 plane units the middle column lies near x = 3, inside both planes. The columns at one
  // and five sixths lie near x = 1 and x = 5, where only one plane reaches.
  EXPECT_EQ(image.Row(row)[image.Width() / 2], OverlapScene::kColour[first % 3]);
  EXPECT_EQ(image.Row(row)[image.Width() / 6], OverlapScene::kColour[1]);
  EXPECT_EQ(image.Row(row)[5 * image.Width() / 6], OverlapScene::kColour[2]);

  // With the order turned round the other plane is on top.
  s.digital.RestoreMosaik();
  s.digital.UpPlane(nullptr);
  s.digital.CalcVxspPhoto(false);
  const unsigned int other = first == 1 ? 2 : 1;
  EXPECT_EQ(s.digital.result.Row(row)[image.Width() / 2], OverlapScene::kColour[other % 3]);
}

TEST(VxDigitalVxspFill, PreviewPaintsEachPlaneInItsGreenAndLeavesTheMosaic) {
  for (int planes : {1, 3}) {
    SCOPED_TRACE(planes);
    OverlapScene s(planes);
    ASSERT_EQ(s.digital.GetMosaik().Count(), planes);
    // All corner coordinates in list order. They are compared later without tolerance, so the
    // preview must leave the exact values and the plane order, not merely close ones.
    std::vector<double> before;
    for (VxRectPlane* p = s.digital.GetMosaik().First(); p; p = p->Next())
      for (VxPoint* q = p->GetPointList().First(); q; q = q->Next()) before.push_back(q->X), before.push_back(q->Y);

    VxPixelBuffer preview(240, 60, kWhite);
    // This background has green 2, well below the lowest plane green of 128, so painted and
    // unpainted pixels can be told apart.
    EXPECT_EQ(s.digital.FillVxspPreview(&preview, VxPixel{1, 2, 3, 0}), 1);

    std::vector<double> after;
    for (VxRectPlane* p = s.digital.GetMosaik().First(); p; p = p->Next())
      for (VxPoint* q = p->GetPointList().First(); q; q = q->Next()) after.push_back(q->X), after.push_back(q->Y);
    EXPECT_EQ(after, before);

    // Greens 128 + k * (128 / (planes + 1)), the last plane painted first
    // (k = 0): left to right the planes are photo 1, 2, 3, the first on
    // top where they overlap.
    std::map<int, int> greens;
    std::map<int, int> leftmost;  // per row
    for (int row = 0; row < preview.Height(); ++row)
      for (int x = 0; x < preview.Width(); ++x) {
        const VxPixel p = preview.Row(row)[x];
        if (p == VxPixel{1, 2, 3, 0}) continue;
        EXPECT_EQ(p.blue, 0);
        EXPECT_EQ(p.red, 0);
        EXPECT_EQ(p.opacity, 0);
        ++greens[p.green];
        // Columns run from left to right, so the first painted pixel of a row is kept and later
        // ones are ignored.
        if (!leftmost.count(row)) leftmost[row] = p.green;
      }
    // Integer division: three planes give a step of 32 and the greens 128, 160 and 192; a single
    // plane gives 64, of which only k = 0 is used, leaving 128.
    const int step = 128 / (planes + 1);
    // No shade beyond one per plane may occur, so colours are not mixed at the edges or in the
    // overlaps, and each plane must remain visible somewhere.
    ASSERT_EQ(int(greens.size()), planes);
    for (int k = 0; k < planes; ++k) EXPECT_TRUE(greens.count(128 + k * step)) << 128 + k * step;
    if (planes == 1) EXPECT_EQ(greens.begin()->first, 128);
    // The first plane (photo 1, at the left) is the last painted.
    ASSERT_FALSE(leftmost.empty());
    // For three planes this is 128 + 2 * 32 = 192, the green with the highest k. A lower one at
    // the left would mean the painting order was reversed.
    for (const auto& [row, green] : leftmost) EXPECT_EQ(green, 128 + (planes - 1) * step) << "row " << row;
    EXPECT_GT(s.digital.GetCalcPixel(), 0);
  }
}

}  // namespace
