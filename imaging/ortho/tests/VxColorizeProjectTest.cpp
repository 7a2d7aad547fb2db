#include "imaging/ortho/VxColorizeProject.h"

#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/ortho/tests/OrthoScene.h"

#include <gtest/gtest.h>

using namespace ortho_test;

namespace {

constexpr int kWidth = 320, kHeight = 240;

ImageMap<VxBgra> Flat(std::uint8_t red) {
  ImageMap<VxBgra> image(kWidth, kHeight);
  image.Fill(VxBgra{30, 60, red, 255});
  return image;
}

// Black above the middle row, white below.
ImageMap<VxBgra> TopBlack() {
  ImageMap<VxBgra> image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      image.At(x, y) = y < kHeight / 2 ? VxBgra{0, 0, 0, 255} : VxBgra{255, 255, 255, 255};
  return image;
}

PhotoPose Pose(unsigned id) {
  PhotoPose p;
  p.id = id;
  p.from[2] = 10.0;
  return p;
}

struct ColourScene {
  ColourScene() : scene({}, {Pose(1), Pose(2), Pose(3), Pose(4)}, false, kWidth, kHeight, 6.0, 0.01) {
    const std::uint8_t reds[3] = {100, 200, 50};
    for (unsigned id = 1; id <= 3; ++id) {
      scene.SetImage(id, Flat(reds[id - 1]));
      // Image coordinates in millimetres about the image centre.
      Measure(id, 10001, 0.3, -0.2);
      Measure(id, 10000, -0.5, 0.4);
    }
    scene.SetImage(4, TopBlack());
    Measure(4, 10005, 0.0, 1.0);   // 100 pixels above the centre
    Measure(4, 10006, 0.0, -1.0);  // below
    Measure(4, 10007, 9.0, 0.0);   // outside the image
    VxPointList* points = scene.Project().GetCooList();
    for (unsigned id : {10000u, 10001u, 10002u, 10005u, 10006u, 10007u}) {
      VxPoint* p = points->Add(VxPoint(id, 0, 0, 0));
      p->Color = 0x123456;
    }
  }
  void Measure(unsigned photo, unsigned id, double x, double y) {
    VxPoint imo(id, x, y, 0.0);
    imo.SetPhotoId(photo);
    scene.Photo(photo)->AddImoFast(imo, NoBikoConversion);
  }
  const VxPoint* Point(unsigned id) { return scene.Project().GetCooList()->Find(id); }
  OrthoScene scene;
};

}  // namespace

TEST(Colorize, MeanOfAllMeasurementsAboveTheThresholds) {
  ColourScene s;
  RecordingProgress recording;
  ASSERT_NE(VxAttributeImage::FindOrAdd(s.scene.Photo(2)), nullptr);
  VxColorizeProject().ColorByImo(&s.scene.Project());

  // The per-channel mean over the three photos, truncated: (100 + 200 + 50) / 3.
  EXPECT_EQ(s.Point(10001)->Color, 116 | 60 << 8 | 30 << 16);
  EXPECT_TRUE(s.Point(10001)->IsFlagSet(0x200));
  // 10000 is not above the thresholds.
  EXPECT_EQ(s.Point(10000)->Color, 0x123456);
  EXPECT_FALSE(s.Point(10000)->IsFlagSet(0x200));
  // Without measurements: marked, colour kept; outside the image likewise.
  EXPECT_EQ(s.Point(10002)->Color, 0x123456);
  EXPECT_TRUE(s.Point(10002)->IsFlagSet(0x200));
  EXPECT_EQ(s.Point(10007)->Color, 0x123456);
  // Rows: image y points up, so a point above the centre is black.
  EXPECT_EQ(s.Point(10005)->Color, 0);
  EXPECT_EQ(s.Point(10006)->Color, 0xFFFFFF);

  // A loaded image stays loaded, the others are released.
  EXPECT_NE(VxAttributeImage::Find(s.scene.Photo(2)), nullptr);
  for (unsigned id : {1u, 3u, 4u}) EXPECT_EQ(VxAttributeImage::Find(s.scene.Photo(id)), nullptr) << id;
  EXPECT_EQ(recording.log->texts.size(), 1u);
  EXPECT_EQ(recording.log->bars.size(), 4u);
  EXPECT_EQ(recording.log->closes, 1);
}

TEST(Colorize, ThresholdsAndAProjectWithoutPhotos) {
  VxProject project;
  for (unsigned id : {5u, 10000u, 10001u, 20000u}) project.GetCooList()->Add(VxPoint(id, 0, 0, 0));
  VxColorizeProject(0, 10000).ColorByImo(&project);
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
    EXPECT_EQ(p->Color, 0) << p->GetId();
    EXPECT_EQ(p->IsFlagSet(0x200) != 0, p->GetId() > 10000) << p->GetId();
  }
  VxColorizeProject().ColorByImo(nullptr);  // nothing happens
}
