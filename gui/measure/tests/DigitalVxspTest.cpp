// The digital rectification with the image class: the resulting orthophoto
// in the project (id, statistics, plane infos, GeoTIFF tie points read back
// from a written TIFF), the size limits, the thumbnail, the schematic,
// mirroring, the run through the dialog's slot, and the fitted ellipse of
// the plane from a circle on the photo.

#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxMirrorPhoto.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/geotiff/VxGeoTiffData.h"
#include "imaging/geotiff/VxGeoTiffFile.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// An image of w x h pixels of one colour for a photo.
VexaGmImage* FlatImage(int w, int h, const VxPixel& colour) {
  auto* image = new VexaGmImage(GearRect(w, h));
  image->FillImage(colour);
  return image;
}

void AttachImage(VxPhoto* photo, VexaGmImage* image) {
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image);
  photo->AddAttribute(attribute);
}

constexpr VxPixel kBlue{200, 40, 10, 0};
constexpr VxPixel kRed{10, 40, 200, 0};

// Two photos with planes side by side in one plane, flat blue and red.
struct TwoPlanes {
  rectify_test::SyntheticPlanes scene;
  VxDigitalVxspGUI digital{&scene.measure};

  TwoPlanes() {
    for (unsigned int id : {1u, 2u}) {
      VxPhoto* photo = scene.AddPhoto(id, 400, 300);
      scene.AddPlane(photo, 0.0, 0.01, id == 1 ? 0.0 : 3.0);
      AttachImage(photo, FlatImage(400, 300, id == 1 ? kBlue : kRed));
    }
    digital.SetShowProgress(false);
    EXPECT_TRUE(digital.BuildPlaneMosaik());
  }
};

VxPixel PixelAt(VexaGmImage& image, int x, int row) {
  VxPixel p;
  image.BeginPixelOperation();
  image.GetPixelLKS(x, row, p);
  image.EndPixelOperation();
  return p;
}

TEST(DigitalVxsp, ResultPhotoJoinsTheProjectWithItsPlanesAndGeoTiffTags) {
  TwoPlanes s;
  s.scene.project.GetOrthoPhotoList()->Add(new VxOrthoPhoto(3));
  ASSERT_EQ(s.digital.GetMosaik().Count(), 2);
  const int w = s.digital.GetBitmapX(), h = s.digital.GetBitmapY();
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 50);

  VxOrthoPhoto* ortho = s.digital.CalcVxspPhoto(false);
  ASSERT_NE(ortho, nullptr);
  EXPECT_EQ(ortho->GetId(), 4u);
  EXPECT_TRUE(s.scene.project.GetOrthoPhotoList()->Exist(ortho));
  EXPECT_EQ(ortho->GetStatPixel(), s.digital.GetCalcPixel());
  EXPECT_GT(ortho->GetStatPixel(), w * h / 2);
  EXPECT_EQ(ortho->GetStatTime(), s.digital.GetCalcTime());
  EXPECT_GT(ortho->GetStatTime(), 0.0);
  EXPECT_EQ(ortho->VxspPlaneList()->Count(), 2);
  EXPECT_DOUBLE_EQ(ortho->GetMaxAngle(), s.digital.GetMaxAngleDeg());
  EXPECT_EQ(ortho->GetDigiRegion().Right() - ortho->GetDigiRegion().Left(), w);

  // The image: blue at the left, red at the right.
  VxAttributeImage* image = VxAttributeImage::Find(ortho);
  ASSERT_TRUE(image && image->IsValid());
  VexaGmImage& pixels = *image->GetImage();
  ASSERT_EQ(pixels.Width(), w);
  ASSERT_EQ(pixels.Height(), h);
  EXPECT_EQ(PixelAt(pixels, w / 6, h / 2), kBlue);
  EXPECT_EQ(PixelAt(pixels, 5 * w / 6, h / 2), kRed);
  // The thumbnail: 256 pixels on the longer side.
  auto* thumbnail = dynamic_cast<VxAttributeThumbnail*>(ortho->FindAttribute(String("thumbnail")));
  ASSERT_TRUE(thumbnail && thumbnail->GetImage());
  EXPECT_EQ(std::max(thumbnail->GetImage()->Width(), thumbnail->GetImage()->Height()), 256);

  // The tie points of a written TIFF read back as the image's corners.
  VxPoint c[4];
  ASSERT_TRUE(ortho->GetImageCorners(&c[0], &c[1], &c[2], &c[3]));
  QTemporaryDir folder;
  const std::string path = folder.filePath("ortho.tif").toStdString();
  ASSERT_TRUE(pixels.WriteFile(path));
  ASSERT_TRUE(WriteGeoTiffTags(path, pixels.GetTagSet(2)));
  VexaGmImage back;
  ASSERT_TRUE(back.ReadImageFile(path));
  VxGeoTiffData geo;
  geo.ReadTags(&back.GetTagSet(0));
  ASSERT_EQ(geo.m_TiePoints.Size(), 18);
  // Raster rows run down from the upper-left corner (c[3]), the image's
  // corners go round from its lower-left (c[0]).
  const double raster[3][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}};
  const VxPoint model[3] = {c[3], c[2], c[1]};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(geo.m_TiePoints[6 * k + 0], raster[k][0]);
    EXPECT_DOUBLE_EQ(geo.m_TiePoints[6 * k + 1], raster[k][1]);
    EXPECT_DOUBLE_EQ(geo.m_TiePoints[6 * k + 3], model[k].X);
    EXPECT_DOUBLE_EQ(geo.m_TiePoints[6 * k + 4], model[k].Y);
  }
  ASSERT_EQ(geo.m_PixelScale.Size(), 3);
  EXPECT_NEAR(geo.m_PixelScale[0], 1.0 / s.digital.GetScale(), 1e-12);
  EXPECT_NEAR(ortho->GetScale(), s.digital.GetScale(), 1e-12);
}

// A GIS reader places a raster by its first tie point and the pixel scale
// (rows running down) or by the three tie points: both must put every
// pixel of the written TIFF onto the object point it shows.
TEST(DigitalVxsp, TheWrittenTiffPlacesEachPixelOnItsObjectPoint) {
  rectify_test::SyntheticPlanes scene;
  VxDigitalVxspGUI digital{&scene.measure};
  // Photos of 4 x 3 object units: blue, red above it, green right of it.
  constexpr VxPixel kGreen{10, 200, 10, 0};
  const struct {
    unsigned int id;
    double dx, dy;
    VxPixel colour;
  } planes[] = {{1, 0.0, 0.0, kBlue}, {2, 0.0, 3.0, kRed}, {3, 4.0, 0.0, kGreen}};
  for (const auto& p : planes) {
    VxPhoto* photo = scene.AddPhoto(p.id, 400, 300);
    scene.AddPlane(photo, 0.0, 0.01, p.dx, p.dy);
    AttachImage(photo, FlatImage(400, 300, p.colour));
  }
  digital.SetShowProgress(false);
  ASSERT_TRUE(digital.BuildPlaneMosaik());
  VxOrthoPhoto* ortho = digital.CalcVxspPhoto(false);
  ASSERT_NE(ortho, nullptr);
  VexaGmImage& pixels = *VxAttributeImage::Find(ortho)->GetImage();
  const int w = pixels.Width(), h = pixels.Height();
  QTemporaryDir folder;
  const std::string path = folder.filePath("mosaic.tif").toStdString();
  ASSERT_TRUE(pixels.WriteFile(path));
  ASSERT_TRUE(WriteGeoTiffTags(path, pixels.GetTagSet(2)));
  VexaGmImage back;
  ASSERT_TRUE(back.ReadImageFile(path));
  VxGeoTiffData geo;
  geo.ReadTags(&back.GetTagSet(0));
  ASSERT_EQ(geo.m_TiePoints.Size(), 18);
  ASSERT_EQ(geo.m_PixelScale.Size(), 3);
  const TVxArray<double>& t = geo.m_TiePoints;

  // The object region's corners, upper-left first.
  const VxRegion region = ortho->GetObjectRegion();
  EXPECT_NEAR(t[3], region.Left(), 1e-9);
  EXPECT_NEAR(t[4], region.Top(), 1e-9);
  EXPECT_NEAR(t[6 + 3], region.Right(), 1e-9);
  EXPECT_NEAR(t[6 + 4], region.Top(), 1e-9);
  EXPECT_NEAR(t[12 + 3], region.Right(), 1e-9);
  EXPECT_NEAR(t[12 + 4], region.Bottom(), 1e-9);

  // Pixel centres (column, row from the top) placed both ways land in the
  // photo of their colour.
  const auto byScale = [&](double i, double j) {
    return std::pair{t[3] + i * geo.m_PixelScale[0], t[4] - j * geo.m_PixelScale[1]};
  };
  const auto byTiePoints = [&](double i, double j) {
    const double u = i / w, v = j / h;
    return std::pair{t[3] + u * (t[9] - t[3]) + v * (t[15] - t[9]), t[4] + u * (t[10] - t[4]) + v * (t[16] - t[10])};
  };
  int checked = 0;
  ASSERT_TRUE(back.BeginPixelOperation());
  for (int row = 5; row < h; row += 37)
    for (int col = 5; col < w; col += 41)
      for (const auto& place : {byScale(col + 0.5, row + 0.5), byTiePoints(col + 0.5, row + 0.5)}) {
        const auto [x, y] = place;
        VxPixel p;
        ASSERT_TRUE(back.GetPixelSaveLKS(col, row, p));
        for (const auto& plane : planes)
          if (x > plane.dx + 0.05 && x < plane.dx + 3.95 && y > plane.dy + 0.05 && y < plane.dy + 2.95) {
            EXPECT_EQ(p, plane.colour) << "pixel " << col << ", " << row << " at " << x << ", " << y;
            ++checked;
          }
      }
  back.EndPixelOperation();
  EXPECT_GT(checked, 200);
}

TEST(DigitalVxsp, NoPhotoForAZeroSizeOrAnImageBeyondMemory) {
  TwoPlanes s;
  s.digital.BitmapScale() = 0.0;
  EXPECT_EQ(s.digital.GetBitmapY(), 0);
  EXPECT_EQ(s.digital.CalcVxspPhoto(false), nullptr);
  EXPECT_EQ(s.scene.project.GetOrthoPhotoList()->Count(), 0);

  // Beyond memory: the image class's message, no photo.
  s.digital.BitmapScale() = 100.0;
  std::vector<QString> messages;
  VxSetMessageSink([&](const QString& text) { messages.push_back(text); });
  VexaGmImage::SetMemoryBudget(1000);
  EXPECT_EQ(s.digital.CalcVxspPhoto(false), nullptr);
  VexaGmImage::SetMemoryBudget(0);
  VxSetMessageSink(nullptr);
  EXPECT_EQ(s.scene.project.GetOrthoPhotoList()->Count(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains("more than the 0 MB available")) << messages[0].toStdString();
}

TEST(DigitalVxsp, PlanesWithoutImageLeaveTheMosaic) {
  TwoPlanes s;
  VxAttributeImage::Delete(s.scene.project.GetPhotoList()->Find(2u));  // its file does not exist
  EXPECT_TRUE(s.digital.LoadBitmaps());
  ASSERT_EQ(s.digital.GetMosaik().Count(), 1);
  EXPECT_EQ(s.digital.GetMosaik().First()->GetPhotoId(), 1u);
}

TEST(DigitalVxsp, ThumbnailAndSchematicLeaveTheMosaicAsItWas) {
  TwoPlanes s;
  const VxPoint min = s.digital.GetMosaik().GetMin(), max = s.digital.GetMosaik().GetMax();
  std::unique_ptr<VexaGmImage> thumbnail(s.digital.CalcVxspDoubleThumbnail());
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->Width(), 256);
  EXPECT_EQ(thumbnail->Height(), int(s.digital.GetBitmapY() * (256.0 / s.digital.GetBitmapX())));
  EXPECT_EQ(PixelAt(*thumbnail, 30, thumbnail->Height() / 2), kBlue);

  s.digital.SetBackGroundColor(VxPixel{1, 2, 3, 0});
  VexaGmImage schematic(GearRect(200, 100));
  EXPECT_EQ(s.digital.FillVxspPreviewBitmap(&schematic), 1);
  // The first plane (photo 1, the left one) painted last in green
  // 128 + 1 * (128 / 3).
  EXPECT_EQ(PixelAt(schematic, 10, 50), (VxPixel{0, 128 + 42, 0, 0}));
  EXPECT_EQ(PixelAt(schematic, 190, 50), (VxPixel{0, 128, 0, 0}));
  EXPECT_EQ(s.digital.GetMosaik().GetMin().X, min.X);
  EXPECT_EQ(s.digital.GetMosaik().GetMax().Y, max.Y);
}

TEST(DigitalVxsp, MirroringTwiceRestoresImageAndFlags) {
  TwoPlanes s;
  VxOrthoPhoto* ortho = s.digital.CalcVxspPhoto(false);
  ASSERT_NE(ortho, nullptr);
  VexaGmImage& image = *VxAttributeImage::Find(ortho)->GetImage();
  const int w = image.Width(), h = image.Height();
  const VxPixel left = PixelAt(image, 2, h / 2);
  VxMirrorPhoto mirror(ortho);
  ASSERT_TRUE(mirror.Horizontal());
  EXPECT_EQ(ortho->GetMirrorInfo(), 2);
  EXPECT_EQ(PixelAt(image, w - 3, h / 2), left);
  ASSERT_TRUE(mirror.Horizontal());
  EXPECT_EQ(ortho->GetMirrorInfo(), 0);
  EXPECT_EQ(PixelAt(image, 2, h / 2), left);
  ASSERT_TRUE(mirror.Vertical());
  EXPECT_EQ(ortho->GetMirrorInfo(), 1);
  ASSERT_TRUE(mirror.Vertical());
  EXPECT_EQ(ortho->GetMirrorInfo(), 0);
  EXPECT_FALSE(VxMirrorPhoto(s.scene.project.GetPhotoList()->First()).Horizontal());  // not an orthophoto
}

TEST(DigitalVxsp, ProgressUnderItsText) {
  TwoPlanes s;
  s.digital.SetShowProgress(true);
  ASSERT_NE(s.digital.CalcVxspPhoto(false), nullptr);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), "Entzerre");
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarUpper(), 2 * s.digital.GetBitmapY());
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarPos(), 2 * s.digital.GetBitmapY());
}

TEST(DigitalVxsp, TheRunGoesThroughTheDialogSlot) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    TwoPlanes s;
    VxMeasureGUI measure;
    measure.SetProject(&s.scene.project);
    VxDigitalVxspGUI* seen = nullptr;
    int planes = 0;
    VxLaunch::DoDlgVxspDigital.Set([&](VxDigitalVxspGUI* digital) {
      seen = digital;
      digital->SetShowProgress(false);
      digital->BuildPlaneMosaik();
      planes = digital->GetMosaik().Count();
      return ok;
    });
    VxDigitalVxspGUI digital(&measure, 1);
    EXPECT_EQ(seen, &digital);
    EXPECT_EQ(planes, 2);
    EXPECT_EQ(s.scene.project.GetOrthoPhotoList()->Count(), ok ? 1 : 0);
    VxLaunch::DoDlgVxspDigital.Reset();
    measure.SetProject(nullptr);
  }
}

// ------------------------------------------------------------ circle

TEST(DigitalVxsp, TheFittedEllipseOfACircleReplacesTheOneBefore) {
  rectify_test::SyntheticPlanes scene;
  VxPhoto* photo = scene.AddPhoto(1, 400, 300);
  VxMeasureGUI measure(&scene.project);
  for (double radius : {60.0, 80.0}) {
    SCOPED_TRACE(radius);
    photo->GetMeasureList()->Destroy();
    unsigned id = 1;
    for (double a : {5.0, 70.0, 140.0, 200.0, 290.0}) {
      const double t = a * std::numbers::pi / 180.0;
      photo->GetMeasureList()->Add(new VxPoint(id++, 200 + 1.5 * radius * std::cos(t), 150 + radius * std::sin(t)));
    }
    VxCalcVxspTrafoGUI calc;
    calc.SetMeasureGUI(&measure);
    ASSERT_TRUE(calc.DoCalcbyCircle(photo, 2.0));
    VxAttributeHoughElements* elements = VxAttributeHoughElements::Find(photo);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->GetIdentified().Count(), 0);
    ASSERT_EQ(elements->GetUnidentified().Count(), 1);
    EXPECT_NE(elements->GetFine(), 0);
    const VxPoint* e = elements->GetUnidentified().First();
    EXPECT_EQ(e->GetId(), 1u);
    EXPECT_NEAR(e->Dx, 2.0 * radius, 0.01 * radius);  // the minor axis, in pixels here
    EXPECT_NEAR(e->Dy, 3.0 * radius, 0.01 * radius);
  }
  measure.SetProject(nullptr);
}

}  // namespace
