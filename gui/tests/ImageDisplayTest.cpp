// The display of images: display bitmap, checkerboard under alpha, drawing,
// region images and the clipboard, and where the GUI's image reports go.

#include "gui/images/VexaGuiImage.h"
#include "gui/images/VxImageDisplay.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <thread>

namespace {

using MagickLib::Quantum;  // of the library's scaling macros

// A width × height image whose pixel (x, y) has red = x, green = y and
// blue = 3x + 5y (all modulo 256).
VexaGuiImage Gradient(int width, int height) {
  // The library is initialised before the first Magick object is built, so a test can call this
  // helper without any setup of its own.
  VexaGmImage::InitMagick();
  Magick::Image pixels(Magick::Geometry(unsigned(width), unsigned(height)), Magick::Color(0, 0, 0));
  // Magick++ images share their pixels by reference count; modifyImage gives this one its own copy
  // before the pixels are written through a raw pointer.
  pixels.modifyImage();
  // The pointer covers the region row by row, which is why p simply runs on across the ends of
  // rows in the loops below. The values count for the image once syncPixels has written them back.
  Magick::PixelPacket* p = pixels.getPixels(0, 0, unsigned(width), unsigned(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, ++p) {
      // The remainder keeps each value in the 0 to 255 that the scaling macro takes. Pixel (260,
      // 33) gets red 4, green 33 and blue 945 % 256 = 177.
      p->red = ScaleCharToQuantum(x % 256);
      p->green = ScaleCharToQuantum(y % 256);
      p->blue = ScaleCharToQuantum((3 * x + 5 * y) % 256);
      p->opacity = OpaqueOpacity;
    }
  pixels.syncPixels();
  VexaGuiImage image;
  static_cast<Magick::Image&>(image) = pixels;
  return image;
}

// Repeats the formula of Gradient as an 8-bit colour, so the two must be changed together.
QRgb GradientAt(int x, int y) { return qRgb(x % 256, y % 256, (3 * x + 5 * y) % 256); }

// The bounding box of the pixels of colour in canvas.
QRect BoxOf(const QImage& canvas, QRgb colour) {
  // A null rectangle united with a 1 × 1 one gives just that pixel, so the box grows from the
  // first match and stays null when no pixel has the colour.
  QRect box;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (canvas.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

QImage WhiteCanvas(int width, int height) {
  // QImage leaves the pixels of a new image uninitialised, so the fill is needed before anything
  // is compared.
  QImage canvas(width, height, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  return canvas;
}

class ImageDisplay : public ::testing::Test {
 protected:
  // The budget is set by a static function and so outlives the test that changes it; the reset
  // keeps a small limit from reaching the next test.
  void TearDown() override { VexaGmImage::SetMemoryBudget(0); }
};

TEST_F(ImageDisplay, DisplayBitmapHoldsThePixelsAndIsKeptUntilThePixelsChange) {
  VexaGuiImage image = Gradient(300, 70);
  // Building an image makes no bitmap; the first GetOrCreateDIB does.
  EXPECT_FALSE(VxImageDisplay::IsValidDIB(image));
  const QImage* bitmap = VxImageDisplay::GetOrCreateDIB(image);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->format(), QImage::Format_ARGB32);
  EXPECT_EQ(bitmap->size(), QSize(300, 70));
  // The points take in three edges and an x above 255, where red wraps round: x = 299 must show
  // red 43.
  for (const QPoint at : {QPoint(0, 0), QPoint(299, 0), QPoint(17, 69), QPoint(260, 33)})
    EXPECT_EQ(bitmap->pixel(at), GradientAt(at.x(), at.y())) << at.x() << "," << at.y();

  EXPECT_EQ(VxImageDisplay::GetOrCreateDIB(image), bitmap);  // cached
  image.ModifyPixelValue(10, 0, 0, 0);
  EXPECT_FALSE(VxImageDisplay::IsValidDIB(image));
  // ModifyPixelValue added 10 to red, so (5, 5, 40) became (15, 5, 40). The bitmap is fetched
  // again because the earlier pointer belongs to the outdated one.
  EXPECT_EQ(VxImageDisplay::GetOrCreateDIB(image)->pixel(5, 5), qRgb(15, 5, 40));

  // A copy starts without the bitmap; moving hands it over.
  VexaGuiImage copy(image);
  EXPECT_FALSE(VxImageDisplay::IsValidDIB(copy));
  // The source comes first and the target second; afterwards the source has no valid bitmap and
  // would have to build a new one.
  VxImageDisplay::MoveBitmap(image, copy);
  EXPECT_TRUE(VxImageDisplay::IsValidDIB(copy));
  EXPECT_FALSE(VxImageDisplay::IsValidDIB(image));
}

TEST_F(ImageDisplay, TransparentPartsShowTheCheckerboardAndTheImageKeepsItsAlpha) {
  const int width = 90, height = 70;
  VexaGuiImage image = Gradient(width, height);
  // Without the matte flag the library treats the image as opaque and ignores the opacity values
  // set below.
  image.matte(true);
  image.modifyImage();
  // Left third opaque, middle third half transparent, right third transparent.
  Magick::PixelPacket* p = image.getPixels(0, 0, width, height);
  // The library stores opacity, not alpha: OpaqueOpacity is the low end of the range and
  // TransparentOpacity the high end, so 128 of 255 lets about half of the background through.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, ++p)
      p->opacity = x < 30 ? OpaqueOpacity : x < 60 ? ScaleCharToQuantum(128) : TransparentOpacity;
  image.syncPixels();

  const QImage& tile = VxImageDisplay::CheckerboardTile();
  ASSERT_FALSE(tile.isNull());
  // The pattern has two colours that alternate.
  EXPECT_NE(tile.pixel(0, 0), tile.pixel(tile.width() / 2, 0));

  // CreateDIB is given the image with its alpha and must return a bitmap that is opaque
  // throughout, with the pattern already mixed in.
  const QImage* bitmap = VxImageDisplay::CreateDIB(image);
  ASSERT_NE(bitmap, nullptr);
  // Mismatches are counted and tested once, so a fault gives one number and not up to 6300
  // separate messages.
  int mismatches = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The tile repeats from the image's top left corner, hence the remainders by its width and
      // height.
      const QRgb shown = bitmap->pixel(x, y), under = tile.pixel(x % tile.width(), y % tile.height());
      if (qAlpha(shown) != 255) ++mismatches;
      if (x < 30 && shown != GradientAt(x, y)) ++mismatches;
      if (x >= 60 && shown != under) ++mismatches;
      // The mean of image and pattern is only approximate: 128 of 255 is slightly more than half,
      // and both sides are rounded to whole steps. A difference of up to 2 is therefore accepted.
      if (x >= 30 && x < 60 && std::abs(qRed(shown) - (qRed(GradientAt(x, y)) + qRed(under)) / 2) > 2) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(image.matte());

  // A region keeps the pattern's phase of the whole image.
  const QImage part = VxImageDisplay::RegionImage(image, QRect(61, 7, 20, 20));
  ASSERT_EQ(part.size(), QSize(20, 20));
  // Both corners lie in the transparent third, where nothing but the pattern shows. A pattern
  // started afresh at the region's own corner would be shifted by (61, 7) against the whole
  // bitmap.
  EXPECT_EQ(part.pixel(0, 0), bitmap->pixel(61, 7));
  EXPECT_EQ(part.pixel(19, 19), bitmap->pixel(80, 26));
}

TEST_F(ImageDisplay, DrawingPlacesTheImageUnscaledFittedAndCentred) {
  VexaGuiImage image(GearRect(200, 100), Magick::Color(0, 0, MaxRGB));
  const QRgb blue = qRgb(0, 0, 255);
  struct Case {
    QRect rect;
    bool center;
    QRect drawn;
  };
  // In the first case 200 x 100 is halved to 100 x 50 to fit the width; the 50 rows left over are
  // split, so y is 20 + 25 = 45. In the third the height allows scale 1, and x is 5 + (300 - 200)
  // / 2 = 55.
  const Case cases[] = {
      {QRect(10, 20, 100, 100), true, QRect(10, 45, 100, 50)},   // fitted, centred vertically
      {QRect(10, 20, 100, 100), false, QRect(10, 20, 100, 50)},  // fitted at the corner
      {QRect(5, 5, 300, 100), true, QRect(55, 5, 200, 100)},     // fitted by the height, centred
      {QRect(3, 4, 200, 100), true, QRect(3, 4, 200, 100)},      // the image's size: unscaled
  };
  for (const Case& c : cases) {
    // BoxOf counts exact blue only, so smoothing must not blend the image's border with the white
    // canvas, or the box would come out smaller than without it.
    for (const bool smooth : {false, true}) {
      QImage canvas = WhiteCanvas(320, 240);
      QPainter painter(&canvas);
      VxImageDisplay::Draw(image, &painter, c.rect, c.center, smooth);
      painter.end();
      EXPECT_EQ(BoxOf(canvas, blue), c.drawn) << c.rect.x() << "," << c.rect.width() << " smooth " << smooth;
    }
  }

  QImage canvas = WhiteCanvas(320, 240);
  QPainter painter(&canvas);
  VxImageDisplay::Draw(image, &painter, 7, 9);
  EXPECT_TRUE(VxImageDisplay::IsValidDIB(image));
  // With this flag Draw gives the bitmap up once it has drawn. The Draw before it kept the bitmap,
  // the next one leaves none, and the image appears at (7, 9) all the same.
  image.SetDeleteOffscreenDC(true);
  VxImageDisplay::Draw(image, &painter, 7, 9);
  painter.end();
  EXPECT_FALSE(VxImageDisplay::IsValidDIB(image));
  EXPECT_EQ(BoxOf(canvas, blue), QRect(7, 9, 200, 100));

  // Nothing happens without a painter or with an invalid image.
  VxImageDisplay::Draw(image, nullptr, 0, 0);
  VexaGuiImage empty;
  QPainter other(&canvas);
  VxImageDisplay::Draw(empty, &other, 0, 0);
  EXPECT_EQ(VxImageDisplay::CreateDIB(empty), nullptr);
}

TEST_F(ImageDisplay, ABitmapBeyondTheMemoryIsReportedOnceWithItsSize) {
  VexaGuiImage image(GearRect(200, 100));
  // A bitmap takes 4 bytes a pixel, here 80000 bytes, and the budget is one byte less. The image
  // itself is created before the limit is set.
  VexaGmImage::SetMemoryBudget(200 * 100 * 4 - 1);
  VxCapturedMessages messages;
  EXPECT_EQ(VxImageDisplay::CreateDIB(image), nullptr);
  ASSERT_EQ(messages.Texts().size(), 1);
  // The text gives the height before the width: the image is 200 wide and 100 high.
  EXPECT_TRUE(
      messages.Texts()[0].startsWith("VexaGmImage::CreateDIB: Windows failed to allocate bitmap of size 100x200! "))
      << messages.Texts()[0].toStdString();
  EXPECT_FALSE(VxImageDisplay::IsValidDIB(image));
  // Drawing it then draws nothing, and a smaller region still works.
  QImage canvas = WhiteCanvas(10, 10);
  QPainter painter(&canvas);
  VxImageDisplay::Draw(image, &painter, 0, 0);
  // The region needs 50 * 50 * 4 = 10000 bytes, well inside the budget that the full bitmap
  // exceeds.
  EXPECT_EQ(VxImageDisplay::RegionImage(image, QRect(0, 0, 50, 50)).size(), QSize(50, 50));
}

TEST_F(ImageDisplay, RegionsAreClippedAndReachTheClipboard) {
  VexaGuiImage image = Gradient(120, 80);
  // The image ends at 120 x 80, so of the 50 x 50 asked for from (100, 70) there remain 20 columns
  // and 10 rows.
  const QImage part = VxImageDisplay::RegionImage(image, QRect(100, 70, 50, 50));
  ASSERT_EQ(part.size(), QSize(20, 10));
  EXPECT_EQ(part.pixel(0, 0), GradientAt(100, 70));
  // A region wholly outside the image gives a null QImage, not an error message or an empty bitmap
  // of the size asked for.
  EXPECT_TRUE(VxImageDisplay::RegionImage(image, QRect(200, 0, 5, 5)).isNull());

  const QRect region(10, 20, 30, 15);
  // The region is passed by pointer because null has a meaning of its own: the whole image is
  // copied.
  ASSERT_TRUE(VxImageDisplay::CopyToClipBoard(image, &region));
  const QImage board = QGuiApplication::clipboard()->image();
  ASSERT_EQ(board.size(), QSize(30, 15));
  EXPECT_EQ(board.pixel(0, 0), GradientAt(10, 20));
  // The last pixel of the 30 x 15 copy comes from (10 + 29, 20 + 14) = (39, 34) of the image.
  EXPECT_EQ(board.pixel(29, 14), GradientAt(39, 34));
  ASSERT_TRUE(VxImageDisplay::CopyToClipBoard(image, nullptr));
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(120, 80));

  VexaGuiImage empty;
  EXPECT_FALSE(VxImageDisplay::CopyToClipBoard(empty, nullptr));
}

TEST(GuiImage, ReportsReachTheUserOnlyFromTheGuiThread) {
  VxCapturedMessages messages;
  VexaGuiImage image;
  // A failed read returns false and, on this thread, also puts one message before the user.
  EXPECT_FALSE(image.ReadImageFile("/nonexistent/folder/photo.jpg"));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].contains("photo.jpg")) << messages.Texts()[0].toStdString();

  std::thread worker([] {
    VexaGuiImage other;
    EXPECT_FALSE(other.ReadImageFile("/nonexistent/folder/other.jpg"));
  });
  // The worker is joined before the count is read, so a message it had sent would already be in
  // the list.
  worker.join();
  // The count is still that of the first read: the worker's failure shows in its return value
  // alone.
  EXPECT_EQ(messages.Texts().size(), 1);
}

}  // namespace
