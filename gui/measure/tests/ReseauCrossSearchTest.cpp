// The réseau cross search on drawn crosses and the automatic measurement of
// a photo's crosses.

#include "core/image/VxPixelBuffer.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/images/VxReseauCrossFinder.h"
#include "gui/measure/VxReseauCrossSearch.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr VxPixel kWhite{255, 255, 255, 0};
constexpr VxPixel kBlack{0, 0, 0, 0};

// A dark cross of arms `arm` and bars 3 pixels thick centred on the pixel
// (cx, cy), row from the top.
void DrawCross(VxPixelBuffer& image, int cx, int cy, int arm = 15) {
  for (int d = -arm; d <= arm; ++d)
    for (int t = -1; t <= 1; ++t) {
      image.SetPixelSaveLKS(cx + d, cy + t, kBlack);
      image.SetPixelSaveLKS(cx + t, cy + d, kBlack);
    }
}

TEST(ReseauCrossSearch, FindsTheCentreOfADrawnCross) {
  VxPixelBuffer image(200, 150, kWhite);
  DrawCross(image, 90, 70);
  struct Case {
    double x, y;
  };
  // The approximate position anywhere near the cross.
  for (const Case& start : {Case{90, 70}, Case{80, 62}, Case{104.6, 81.2}}) {
    double cx = 0, cy = 0;
    ASSERT_EQ(VxFindReseauCrossCenter(image, start.x, start.y, &cx, &cy, 30), 0) << start.x;
    EXPECT_NEAR(cx, 90, 0.5) << start.x;
    EXPECT_NEAR(cy, 70, 0.5) << start.y;
  }
  // Through the finder the magnifier uses.
  VxMeasureReseauCrossFinder finder;
  auto gm = std::make_unique<VexaGmImage>();
  std::vector<std::uint8_t> bytes(std::size_t(200) * 150 * 3, 255);
  for (int d = -15; d <= 15; ++d)
    for (int t = -1; t <= 1; ++t) {
      for (auto [x, y] : {std::pair{120 + d, 40 + t}, std::pair{120 + t, 40 + d}})
        for (int k = 0; k < 3; ++k) bytes[(std::size_t(y) * 200 + x) * 3 + k] = 20;
    }
  gm->read(200u, 150u, "RGB", Magick::CharPixel, bytes.data());
  ASSERT_TRUE(gm->BeginPixelOperation());
  double cx = 0, cy = 0;
  EXPECT_EQ(finder.FindReseauCrossCenter(*gm, 112, 47, &cx, &cy, 30), 0);
  gm->EndPixelOperation();
  EXPECT_NEAR(cx, 120, 0.5);
  EXPECT_NEAR(cy, 40, 0.5);
}

TEST(ReseauCrossSearch, NoCrossInAWhiteWindowOrAnImageSmallerThanTheWindow) {
  VxPixelBuffer image(200, 150, VxPixel{128, 128, 128, 0});  // darkness just below 0.5
  double cx = -1, cy = -1;
  EXPECT_EQ(VxFindReseauCrossCenter(image, 100, 75, &cx, &cy, 30), -1);
  EXPECT_EQ(cx, -1);
  VxPixelBuffer small(50, 150, kWhite);
  DrawCross(small, 25, 75, 10);
  EXPECT_EQ(VxFindReseauCrossCenter(small, 25, 75, &cx, &cy, 30), -1);  // 50 < 60 columns
  VxPixelBuffer low(150, 59, kWhite);
  DrawCross(low, 75, 30, 10);
  EXPECT_EQ(VxFindReseauCrossCenter(low, 75, 30, &cx, &cy, 30), -1);
  EXPECT_EQ(VxFindReseauCrossCenter(low, 75, 30, &cx, &cy, 0), -1);
}

TEST(ReseauCrossSearch, NearTheBorderTheWindowEndsAtTheImageEdge) {
  VxPixelBuffer image(200, 150, kWhite);
  // A cross near the right edge and a dark column just inside the clamped
  // window, which a window centred on the position would not reach.
  DrawCross(image, 185, 70, 12);
  for (int y = 0; y < 150; ++y) image.SetPixelSaveLKS(141, y, kBlack);
  double cx = 0, cy = 0;
  ASSERT_EQ(VxFindReseauCrossCenter(image, 190, 70, &cx, &cy, 30), 0);
  // The long column (150 rows, 60 in the window) outweighs the cross's
  // vertical bar: the window is 140 ... 199, the image's right edge.
  EXPECT_NEAR(cx, 141, 0.5);
  EXPECT_NEAR(cy, 70, 0.5);
  // Moving the column out of the clamped window gives the cross again.
  for (int y = 0; y < 150; ++y) image.SetPixelSaveLKS(141, y, kWhite);
  for (int y = 0; y < 150; ++y) image.SetPixelSaveLKS(139, y, kBlack);
  ASSERT_EQ(VxFindReseauCrossCenter(image, 190, 70, &cx, &cy, 30), 0);
  EXPECT_NEAR(cx, 185, 0.5);
}

TEST(ReseauCrossSearch, TheAutomaticMeasurementSkipsMeasuredCrosses) {
  // A 400 × 300 photo with four crosses; the réseau in pixels (y upwards),
  // the pre-transformation the identity.
  constexpr int kW = 400, kH = 300;
  std::vector<std::uint8_t> bytes(std::size_t(kW) * kH * 3, 255);
  const struct {
    unsigned int id;
    int x, y;  // y upwards
  } crosses[] = {{1, 60, 60}, {2, 340, 62}, {3, 58, 238}, {4, 342, 240}};
  for (const auto& c : crosses)
    for (int d = -15; d <= 15; ++d)
      for (int t = -1; t <= 1; ++t)
        for (auto [x, row] : {std::pair{c.x + d, kH - c.y + t}, std::pair{c.x + t, kH - c.y + d}})
          for (int k = 0; k < 3; ++k) bytes[(std::size_t(row) * kW + x) * 3 + k] = 0;
  auto gm = std::make_unique<VexaGmImage>();
  gm->read(unsigned(kW), unsigned(kH), "RGB", Magick::CharPixel, bytes.data());

  VxReseaufileList reseaus;
  auto* reseau = new VxReseauFile;
  reseau->SetName(String("grid"));
  for (const auto& c : crosses) reseau->GetCrossList().Add(new VxPoint(c.id, c.x + 3.0, c.y - 2.0));
  reseaus.Add(reseau);
  VxPhoto photo(5);
  photo.SetPhototype(Digital);
  photo.SetReseauData(VxReseauDataDesc(reseau));
  VxTrafo2d identity;
  identity.SetIdent();
  photo.SetReseauPreTrafo(identity);
  photo.AddMeasure(VxPoint(2, 340, 62), NoBikoConversion);

  std::vector<VxPoint> sent;
  const auto send = [&](const VxPoint& p) { sent.push_back(p); };
  // Without image nothing is measured.
  VxAutoMeasureReseauCrosses(&photo, &reseaus, send);
  EXPECT_TRUE(sent.empty());
  auto* attribute = new VxAttributeImage;
  attribute->SetImage(gm.release());
  photo.GetAttributeList()->Add2(attribute);
  EXPECT_EQ(VxAutoMeasureReseauCrosses(&photo, &reseaus, send), 0);
  ASSERT_EQ(sent.size(), 3u);
  for (const VxPoint& p : sent) {
    ASSERT_NE(p.GetId(), 2u);
    const auto& c = crosses[p.GetId() - 1];
    EXPECT_NEAR(p.X, c.x, 0.5) << p.GetId();
    EXPECT_NEAR(p.Y, c.y, 0.5) << p.GetId();
    EXPECT_EQ(p.GetPhotoId(), 5u);
  }
}

}  // namespace
