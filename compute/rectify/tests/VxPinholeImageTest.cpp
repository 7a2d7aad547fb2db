// The pinhole copy of a photo with lens distortion: its camera, its réseau
// from the rectified image's pixel extent, its image points, and the
// original left as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

using namespace rectify_test;

// The project lives in a folder of its own: the copy's réseau measurement
// writes its protocol into the project's log file.
struct PinholeScene {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("vexa-pinhole-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  PlaneScene scene{Options()};
  VxMeasure measure;
  PixelMosaicRenderer digital{&measure};
  VxPhoto* photo = scene.Photo(1);

  static PlaneSceneOptions Options() {
    PlaneSceneOptions o = TiltedFacade(0.2, 0.1);
    o.camera = SmallPinholeCamera();
    o.camera.a1 = -1.2e-4;  // about 0.3 mm at the image corners
    o.camera.a2 = 2.0e-7;
    o.camera.xh = 0.012;
    o.camera.yh = -0.008;
    return o;
  }

  PinholeScene() {
    std::filesystem::create_directories(folder);
    scene.Project().SetProjectFilename((folder / "site.pro").string().c_str());
    measure.SetProject(&scene.Project());
    digital.images[1] = VxPixelBuffer(600, 400, VxPixel{10, 20, 30, 0});
    VxVxspTrafo kept;
    kept.SetName("kept");
    photo->AddVxspTrafo(kept, true);
  }
  ~PinholeScene() {
    measure.SetProject(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

std::vector<String> TrafoNames(const VxPhoto& photo) {
  std::vector<String> names;
  for (const VxVxspTrafo* t = photo.FirstVxspTrafo(); t; t = t->Next()) names.push_back(t->GetName());
  return names;
}

TEST(VxDigitalVxspPinhole, CopyWithoutDistortion) {
  PinholeScene s;
  const int imos = s.photo->CountImo();
  ASSERT_GT(imos, 4);
  const std::vector<String> before = TrafoNames(*s.photo);

  std::unique_ptr<VxPhoto> pinhole(s.digital.DoCalcPinholeImage(s.photo, 1.0));
  ASSERT_TRUE(pinhole);
  EXPECT_EQ(TrafoNames(*s.photo), before);
  EXPECT_EQ(s.photo->CountImo(), imos);
  EXPECT_FALSE(s.photo->GetCamera().IsPinholeCamera());
  EXPECT_EQ(s.digital.GetSinglePhoto(), s.photo);
  EXPECT_EQ(s.scene.Project().GetPhotoList()->Count(), 1);

  EXPECT_TRUE(pinhole->GetCamera().IsPinholeCamera());
  EXPECT_EQ(pinhole->GetCamera().GetId(), s.photo->GetCamera().GetId());
  EXPECT_STREQ(pinhole->GetName().chars(), "1");
  EXPECT_EQ(pinhole->FirstVxspTrafo(), nullptr);

  // The image has moved to the copy.
  const VxPixelBuffer* image = ImageOf(*pinhole);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), s.digital.GetBitmapX());
  EXPECT_EQ(image->Height(), s.digital.GetBitmapY());

  // The réseau of a digital photo of the image's pixel extent.
  EXPECT_TRUE(pinhole->IsActive());
  const VxRegion& pixels = pinhole->GetDigiRegion();
  EXPECT_EQ(pixels.Left(), 0.0);
  EXPECT_EQ(pixels.Bottom(), 0.0);
  EXPECT_EQ(pixels.Right(), image->Width() - 1.0);
  EXPECT_EQ(pixels.Top(), image->Height() - 1.0);

  // Image points: the originals corrected for distortion.
  EXPECT_EQ(pinhole->CountImo(), imos);
  for (const VxPoint* imo = s.photo->FirstImo(); imo; imo = imo->Next()) {
    const VxPoint* copy = pinhole->FindImo(imo->GetId());
    ASSERT_TRUE(copy) << imo->GetId();
    double x = imo->X, y = imo->Y;
    s.photo->GetCamera().Adjust(&x, &y);
    EXPECT_NEAR(copy->X, x, 1e-12);
    EXPECT_NEAR(copy->Y, y, 1e-12);
    EXPECT_EQ(copy->GetPhotoId(), pinhole->GetId());
    // The copy's pixel of the point is where the rectified image shows
    // it (the réseau's corners sit one pixel apart from the extent's).
    VxPoint pixel(*copy), output(*copy);
    pinhole->ConvertBiko(&pixel, BikoToPixel);
    VxMatrix toOutput(s.digital.GetMatrix());
    toOutput.Invert();
    toOutput.PTrans2D(&output);
    EXPECT_NEAR(pixel.X, output.X, 1.0) << imo->GetId();
    EXPECT_NEAR(pixel.Y, output.Y, 1.0) << imo->GetId();
  }
}

TEST(VxDigitalVxspPinhole, NothingMadeLeavesThePhotoAlone) {
  PinholeScene s;
  const std::vector<String> before = TrafoNames(*s.photo);
  s.digital.makeNothing = true;
  EXPECT_EQ(s.digital.DoCalcPinholeImage(s.photo, 1.0), nullptr);
  EXPECT_EQ(TrafoNames(*s.photo), before);
  EXPECT_EQ(s.digital.GetMosaik().Count(), 0);
  EXPECT_EQ(s.digital.DoCalcPinholeImage(nullptr, 1.0), nullptr);

  // The bitmap scale of a scale factor, within 2 ... 1000 %.
  for (const auto& [scale, percent] : {std::pair{0.001, 2.0}, {0.5, 50.0}, {20.0, 1000.0}}) {
    s.digital.DoCalcPinholeImage(s.photo, scale);
    EXPECT_EQ(s.digital.BitmapScale(), percent);
    EXPECT_FALSE(s.digital.GetShowProgress());
  }
}

}  // namespace
