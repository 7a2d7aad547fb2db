// The headless plane rectifier: a photo of a smooth pattern on a plane,
// taken through a distorting lens and/or scanned with a polynomial réseau
// transformation, is rectified back onto the plane; every output pixel must
// show the pattern at its own plane position.
#include "compute/matching/VxBgraImageAttribute.h"
#include "compute/matching/VxPlaneSourceMapping.h"
#include "compute/matching/VxTargetRectifier.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/model/VxCamera.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxRectPlane.h"
#include "core/model/VxVxspTrafo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int kWidth = 240, kHeight = 180;
constexpr double kPixel = 0.05;      // mm per pixel of the réseau frame
constexpr double kWavelength = 2.0;  // of the pattern, in plane units (mm)

// The pattern on the plane: 28 ... 228, never the white background.
double Pattern(double x, double y) {
  const double k = 2.0 * std::numbers::pi / kWavelength;
  return 128.0 + 100.0 * std::sin(k * x) * std::cos(k * y);
}

VxTrafo2d Affine(const double (&m)[9]) {
  VxMatrix matrix(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix[r + 1][c + 1] = m[3 * r + c];
  VxTrafo2d t;
  t.SetFromMatrix(matrix, VxTrafo2DAffin);
  return t;
}

// A mild polynomial scan distortion of the réseau frame, and its inverse fitted
// the other way.
void FitScanPolynomial(VxTrafo2d& forward, VxTrafo2d& inverse) {
  VxPointList from, to;
  unsigned id = 1;
  for (int i = -6; i <= 6; ++i)
    for (int j = -6; j <= 6; ++j, ++id) {
      const double x = i * 1.25, y = j * 1.25;
      from.Add(new VxPoint(id, x, y));
      to.Add(new VxPoint(id, 1.01 * x + 0.004 * x * y + 0.03, 0.99 * y - 0.003 * x * x - 0.02));
    }
  VxCalcTrafo2D fwd(&to);
  ASSERT_TRUE(fwd.CalcTrafoPolynom(&from));
  VxCalcTrafo2D inv(&from);
  ASSERT_TRUE(inv.CalcTrafoPolynom(&to));
  forward.Set(fwd);
  inverse.Set(inv);
}

struct Case {
  const char* name;
  bool lensDistortion;  // the photo is taken through the distorting lens
  bool planeRemovesIt;  // the plane's transformation removes that distortion
  bool polynomialScan;
  bool exactMapping;  // expected of VxPlaneSourceMapping
  double maxError;    // grey levels; a large bound marks the control
};

class RectifierScene {
 public:
  explicit RectifierScene(const Case& c) : m_case(c), m_photo(1) {
    m_photo.SetDigiRegion(VxRegion(0, 0, kWidth - 1, kHeight - 1));
    // Pixels (y up) to réseau millimetres about the frame's centre.
    m_photo.SetReseauPreTrafo(Affine({kPixel, 0, -kPixel * kWidth / 2, 0, kPixel, -kPixel * kHeight / 2, 0, 0, 1}));
    if (c.polynomialScan) {
      VxTrafo2d forward, inverse;
      FitScanPolynomial(forward, inverse);
      m_photo.SetReseauMainTrafo(forward);
      m_photo.SetPolyInvTrafo(inverse);
    } else {
      m_photo.SetReseauMainTrafo(Affine({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    }
    m_photo.CalcBikoRegionFromDigiRegion();
    // a1 < 0: the correction grows monotonically over the whole square the
    // camera's inverse is tabulated in (±30 mm).
    m_lens = VxCamera(7, 50.0, 0.0, 0.0, -2.5e-3, 0.0, 0.0, "lens");
    m_photo.SetCamera(m_lens);

    VxVxspTrafo trafo;
    VxMatrix identity3(3, 3), identity4(4, 4);
    identity3.SetIdent();
    identity4.SetIdent();
    trafo.SetVxspMat(identity3);
    trafo.SetTransMat(identity4);
    trafo.SetActive(true);
    if (c.planeRemovesIt) {
      trafo.SetDistortCameraParam(m_lens);
      trafo.SetDistortCameraFlag(true);
    }
    m_trafoId = m_photo.AddVxspTrafo(trafo, true)->GetId();
    RenderPhoto();
  }

  // The plane position (distortion-free image coordinates) seen at photo
  // position (x, y).
  void PlaneOf(double& x, double& y) const {
    VxBikoTransform(&m_photo, PixelToBiko, false).Transform(&x, &y, nullptr);
    if (m_case.lensDistortion) m_lens.Adjust(&x, &y);
  }

  // How far the lens moves the frame's corner, in pixels.
  double CornerShiftPixels() const {
    double x = kWidth - 1.0, y = kHeight - 1.0;
    VxBikoTransform(&m_photo, PixelToBiko, false).Transform(&x, &y, nullptr);
    double cx = x, cy = y;
    m_lens.Adjust(&cx, &cy);
    return std::hypot(cx - x, cy - y) / kPixel;
  }

  VxPhoto& Photo() { return m_photo; }
  unsigned int TrafoId() const { return m_trafoId; }
  const ImageMap<VxBgra>& Image() const { return m_image; }

 private:
  // Pixel (c, r) is sampled at photo position (c, rows - r), as the
  // rectifier's bilinear sampling reads it.
  void RenderPhoto() {
    m_image.Create(kWidth, kHeight, false);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) {
        double x = c, y = kHeight - r;
        PlaneOf(x, y);
        const auto g = static_cast<std::uint8_t>(std::lround(Pattern(x, y)));
        m_image.At(c, r) = VxBgra{g, g, g, 255};
      }
  }

  Case m_case;
  VxPhoto m_photo;
  VxCamera m_lens;
  unsigned int m_trafoId = 0;
  ImageMap<VxBgra> m_image;
};

bool NearBackground(const ImageMap<VxBgra>& image, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int cx = x + dx, cy = y + dy;
      if (cx < 0 || cy < 0 || cx >= image.GetWidth() || cy >= image.GetHeight()) return true;
      if (image.At(cx, cy).g == 255) return true;
    }
  return false;
}

TEST(TargetRectifier, EveryOutputPixelShowsThePatternAtItsPlanePosition) {
  const Case cases[] = {
      {"plain photo", false, false, false, false, 2.5},
      {"lens distortion removed by the plane", true, true, false, true, 2.5},
      {"polynomial scan", false, false, true, true, 2.5},
      {"both", true, true, true, true, 2.5},
      // Control: the distortion is in the photo but the plane ignores it.
      {"distortion left in", true, false, false, false, 1e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectifierScene scene(c);
    if (c.lensDistortion) {
      ASSERT_GT(scene.CornerShiftPixels(), 3.0);
    }

    VxTargetRectifier rectifier(&scene.Image());
    rectifier.Antialaising() = 1;
    rectifier.SetVxspClippingModeNormal(true);
    std::unique_ptr<VxOrthoPhoto> ortho(rectifier.DoCalcSinglePlane(&scene.Photo(), scene.TrafoId(), 0.0));
    ASSERT_TRUE(ortho);
    ASSERT_EQ(rectifier.GetMosaik().Count(), 1);
    EXPECT_EQ(VxPlaneSourceMapping(*rectifier.GetMosaik().First()).IsExact(), c.exactMapping);
    const VxBgraImageAttribute* out = VxBgraImageAttribute::Find(ortho.get(), "image");
    ASSERT_TRUE(out);
    const ImageMap<VxBgra>& image = out->image;
    ASSERT_GT(image.GetWidth(), 150);

    // Output pixel (x, y) (y up) is row rows - 1 - y; GetMatrix takes it
    // to plane coordinates (one plane: the mosaic is the plane).
    const double* m = rectifier.GetMatrix().Data();
    double worst = 0.0;
    int compared = 0;
    for (int r = 0; r < image.GetHeight(); ++r)
      for (int x = 0; x < image.GetWidth(); ++x) {
        if (NearBackground(image, x, r)) continue;
        const double y = image.GetHeight() - 1 - r;
        const double w = m[6] * x + m[7] * y + m[8];
        const double px = (m[0] * x + m[1] * y + m[2]) / w, py = (m[3] * x + m[4] * y + m[5]) / w;
        worst = std::max(worst, std::fabs(image.At(x, r).g - Pattern(px, py)));
        ++compared;
      }
    EXPECT_GT(compared, image.GetWidth() * image.GetHeight() / 2);
    if (c.maxError < 1e8) {
      EXPECT_LE(worst, c.maxError);
    } else {
      EXPECT_GT(worst, 30.0) << "the control must show the distortion";
    }
  }
}

}  // namespace
