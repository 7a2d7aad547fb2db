// The thumbnail strip as a widget (offscreen): which photos get buttons and
// where they sit, removal through the list's events, clicks reaching the
// hub with photo, marker flag and marked point, the wheel, and the image
// buttons' faces.

#include "gui/common/VxDrawStyles.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoThumbNailControl.h"
#include "gui/images/VxImageDisplay.h"
#include "gui/images/VxThumbnailClickHub.h"
#include "gui/testsupport/VxImageViewFixtures.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr QSize kThumb(100, 75);

class ThumbnailStrip : public ::testing::Test {
 protected:
  ThumbnailStrip() {
    VexaGmImage::InitMagick();
    // Photos 1 … 4 digital with thumbnails, 5 digital without, 6 analog.
    for (unsigned id = 1; id <= 6; ++id) {
      VxPhoto photo(id, String(("p" + std::to_string(id) + ".jpg").c_str()));
      photo.SetPhototype(id == 6 ? Analog : Digital);
      photo.SetDigiRegion(VxRegion(0, 0, 2000, 1500));
      VxPhoto* added = project.AddPhoto(photo);
      if (id <= 4 || id == 6) AddThumbnail(added);
    }
  }
  static void AddThumbnail(VxPhoto* photo) {
    auto* thumbnail = new VxAttributeThumbnail();
    thumbnail->SetLoadThumbnailOnAdd(0);
    thumbnail->SetImage(VxMakePatternImage(kThumb.width(), kThumb.height()).release());
    photo->AddAttribute(thumbnail);
  }
  // A strip whose client area is width × height.
  void ShowStrip(int width, int height) {
    strip.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip.setFrameShape(QFrame::NoFrame);
    strip.resize(width, height);
    strip.show();
    strip.Init(kThumb.width(), kThumb.height());
    strip.SetPhotoList(project.GetPhotoList());
  }
  std::vector<QPoint> Positions() const {
    std::vector<QPoint> positions;
    for (int i = 0; i < strip.Count(); ++i) positions.push_back(strip.Button(i)->pos());
    return positions;
  }

  VxProject project;
  CPhotoThumbNailControl strip;
};

TEST_F(ThumbnailStrip, OnlyDigitalPhotosWithThumbnailsGetButtonsInLines) {
  ShowStrip(250, 300);
  strip.DisplayPhotos({1, 2, 5, 6, 3}, true);
  strip.DisplayPhoto(2, true);  // once only
  ASSERT_EQ(strip.Count(), 3);
  EXPECT_EQ(strip.FindPhotoIndex(3), 2);
  EXPECT_EQ(strip.FindPhotoIndex(5), -1);
  EXPECT_EQ(strip.Button(0)->size(), kThumb + QSize(2, 2));
  // 104 × 0.8 > 250 − 208: the third button starts the second line.
  EXPECT_EQ(Positions(), (std::vector<QPoint>{{4, 4}, {108, 4}, {4, 83}}));
  EXPECT_EQ(strip.Rows(), 2);

  // Hiding removes without a new layout; the list's removal lays out.
  strip.DisplayPhoto(1, false);
  EXPECT_EQ(Positions(), (std::vector<QPoint>{{108, 4}, {4, 83}}));
  VxPhoto* second = project.GetPhotoList()->Find(2u);
  project.GetPhotoList()->Subtract(second);
  delete second;
  EXPECT_EQ(Positions(), (std::vector<QPoint>{{4, 4}}));
  EXPECT_EQ(strip.FindPhotoIndex(3), 0);

  // A new list drops every button.
  VxProject other;
  strip.SetPhotoList(other.GetPhotoList());
  EXPECT_EQ(strip.Count(), 0);
}

TEST_F(ThumbnailStrip, ClicksReachTheHubWithPhotoMarkerFlagAndPoint) {
  ShowStrip(400, 200);
  strip.DisplayPhotos({1, 2}, true);
  std::vector<std::pair<char, VxThumbnailClick>> heard;
  QObject receiver;
  VxThumbnailClickHub& hub = VxThumbnailClickHub::Instance();
  QObject::connect(&hub, &VxThumbnailClickHub::leftClicked, &receiver,
                   [&](const VxThumbnailClick& c) { heard.emplace_back('L', c); });
  QObject::connect(&hub, &VxThumbnailClickHub::rightClicked, &receiver,
                   [&](const VxThumbnailClick& c) { heard.emplace_back('R', c); });

  CThumbnailCtrlButton* button = strip.Button(1);
  const QPoint place = button->pos();
  QTest::mouseMove(button, QPoint(10, 10));
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(button->pos(), place + QPoint(2, 2));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(button->pos(), place);
  QTest::mouseClick(button, Qt::RightButton, {}, QPoint(10, 10));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, 'L');
  EXPECT_EQ(heard[0].second.photoId, 2u);
  EXPECT_FALSE(heard[0].second.onMarker);
  EXPECT_EQ(heard[1].first, 'R');

  // An image measurement of photo 1 is marked; a press on the marker says so.
  VxPhoto* photo = project.GetPhotoList()->Find(1u);
  VxPoint* stored = photo->AddImo(VxPoint(55, 1000, 750), PixelToBiko);
  ASSERT_NE(stored, nullptr);
  strip.DisplayImo(55, true);
  button = strip.Button(0);
  button->grab();  // paints (and places the marker) even where nothing is exposed
  ASSERT_TRUE(button->HasMarker());
  const QPoint marker = button->MarkerPosition();
  // The centre of the photo sits in the middle of the 102 × 77 button.
  EXPECT_NEAR(marker.x(), 51, 2);
  EXPECT_NEAR(marker.y(), 38, 2);
  const COLORREF green = VxDrawStyles::ImageMeasurement()->colour;
  EXPECT_EQ(button->grab().toImage().pixelColor(marker + QPoint(8, 0)),
            QColor(GetRValue(green), GetGValue(green), GetBValue(green)));
  QTest::mouseMove(button, marker + QPoint(20, 20));
  QTest::mouseMove(button, marker + QPoint(3, 3));
  EXPECT_TRUE(button->IsOnMarker());
  heard.clear();
  QTest::mouseClick(button, Qt::LeftButton, {}, marker + QPoint(3, 3));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].second.photoId, 1u);
  EXPECT_TRUE(heard[0].second.onMarker);
  EXPECT_EQ(heard[0].second.markedPoint.GetId(), 55u);
  EXPECT_EQ(heard[0].second.markedPoint.GetPhotoId(), 1u);
  EXPECT_EQ(heard[0].second.markedPoint.X, stored->X);
  EXPECT_EQ(heard[0].second.markedPoint.Y, stored->Y);
  QTest::mouseMove(button, marker + QPoint(9, 0));
  EXPECT_FALSE(button->IsOnMarker());
}

TEST_F(ThumbnailStrip, WheelScrollsFivePositionsPerNotch) {
  ShowStrip(110, 100);
  strip.DisplayPhotos({1, 2, 3, 4}, true);
  // One button per line, four lines of 79 in 100: something to scroll.
  ASSERT_EQ(strip.Rows(), 4);
  QScrollBar* bar = strip.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 20);
  bar->setValue(20);
  QWheelEvent up(QPointF(5, 5), strip.mapToGlobal(QPoint(5, 5)), {}, QPoint(0, 240), Qt::NoButton, {},
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(strip.viewport(), &up);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(strip.Button(0)->pos(), QPoint(4, 4 - 10));
  QWheelEvent part(QPointF(5, 5), strip.mapToGlobal(QPoint(5, 5)), {}, QPoint(0, 60), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(strip.viewport(), &part);
  EXPECT_EQ(bar->value(), 10);
}

TEST_F(ThumbnailStrip, ImageButtonsShowImageThumbnailOrNothingButTheFrame) {
  VxPhoto* photo = project.GetPhotoList()->Find(1u);
  CThumbnailCtrl thumbnail;
  thumbnail.resize(kThumb);
  EXPECT_EQ(thumbnail.GetPhotoId(), 0u);
  thumbnail.ChangePhoto(photo);
  EXPECT_EQ(thumbnail.GetPhotoId(), 1u);
  const QImage face = thumbnail.grab().toImage();
  EXPECT_EQ(face.pixelColor(30, 20).rgb(), VxPatternColour(30, 20).rgb());

  // Without a photo the checkerboard fills the face.
  CGmImageButton plain;
  plain.resize(40, 40);
  const QImage empty = plain.grab().toImage();
  const QImage& tile = VxImageDisplay::CheckerboardTile();
  for (const QPoint p : {QPoint(0, 0), QPoint(13, 2), QPoint(39, 39)})
    EXPECT_EQ(empty.pixelColor(p).rgb(), tile.pixelColor(p.x() % tile.width(), p.y() % tile.height()).rgb());

  // A quarter turn (counter-clockwise): image row y becomes column y, the
  // first column the last row.
  CPhotoRotateImageButton turned;
  turned.resize(kThumb.height() + 6, kThumb.width() + 6);
  turned.SetPhotoAndRotate(photo, 1);
  const QImage quarter = turned.grab().toImage();
  EXPECT_EQ(quarter.pixelColor(3 + 10, 3 + 99 - 5).rgb(), VxPatternColour(5, 10).rgb());

  // No thumbnail and four quarter turns: the frame only.
  CPhotoRotateImageButton none;
  none.resize(40, 40);
  none.SetPhotoAndRotate(project.GetPhotoList()->Find(5u), 4);
  const QImage frameOnly = none.grab().toImage();
  none.SetPhotoAndRotate(project.GetPhotoList()->Find(5u), 0);
  const QImage arrow = none.grab().toImage();
  EXPECT_NE(frameOnly, arrow);
}

}  // namespace
