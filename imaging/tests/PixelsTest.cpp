// Pixel access, tone operations and geometry of the image class.
#include "ImageFixtures.h"

#include "core/base/VxParallelFor.h"
#include "match/maps/VxBgraView.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using MagickLib::Quantum;

namespace {

// The gradient is a plain library image, so it is assigned through a reference to the base class.
VexaGmImage Gradient(int width, int height) {
  VexaGmImage image;
  Magick::Image& base = image;
  base = VxGradientImage(width, height);
  return image;
}

// Opens and closes a pixel view for a single read. Do not call it while a view is open: opening
// again is harmless, but the closing call would end the caller's view as well.
VxPixel At(VexaGmImage& image, int x, int y) {
  VxPixel p;
  EXPECT_TRUE(image.BeginPixelOperation());
  EXPECT_TRUE(image.GetPixelSaveLKS(x, y, p));
  image.EndPixelOperation();
  return p;
}

// The buffer belongs to the open view, so it is copied before the view closes.
VxPixelBuffer Pixels(VexaGmImage& image) {
  EXPECT_TRUE(image.BeginPixelOperation());
  VxPixelBuffer copy = image.GetPixelBuffer();
  image.EndPixelOperation();
  return copy;
}

TEST(VexaGmImagePixels, TheExportHasTheByteLayoutAndBothConventions) {
  VexaGmImage image = Gradient(6, 4);
  ASSERT_TRUE(image.BeginPixelOperation());
  EXPECT_TRUE(image.BeginPixelOperation());  // idempotent
  const VxPixelBuffer& buffer = image.GetPixelBuffer();
  ASSERT_EQ(buffer.Width(), 6);
  // Six pixels of four bytes, with no padding at the end of a row.
  ASSERT_EQ(buffer.GetRowStride(), 24);
  // Pixel (x, y) from the top: red x, green y, blue 3x + 5y, opaque.
  const std::uint8_t* row2 = buffer.GetBytes() + 2 * buffer.GetRowStride();
  // The bytes of a pixel are blue, green, red, opacity. Blue of pixel (5, 2) is 3 * 5 + 5 * 2 =
  // 25, and opacity 0 means opaque.
  EXPECT_EQ(row2[4 * 5 + 0], 3 * 5 + 5 * 2);
  EXPECT_EQ(row2[4 * 5 + 1], 2);
  EXPECT_EQ(row2[4 * 5 + 2], 5);
  EXPECT_EQ(row2[4 * 5 + 3], 0);
  struct Case {
    int x, y;
    bool lks, rks;
    int row;  // the row read from the top when inside
  };
  // LKS counts rows from the top, 0 to 3 here. RKS counts them from the bottom, 1 to 4, so y = 0
  // is valid only in the first and y = 4 only in the second.
  const Case cases[] = {{3, 0, true, false, 0}, {3, 4, false, true, 0},  {3, 1, true, true, -1},
                        {5, 3, true, true, -1}, {6, 1, false, false, 0}, {0, -1, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    VxPixel lks{9, 9, 9, 9}, rks{9, 9, 9, 9};
    EXPECT_EQ(image.GetPixelSaveLKS(c.x, c.y, lks), c.lks);
    EXPECT_EQ(image.GetPixelSaveRKS(c.x, c.y, rks), c.rks);
    if (c.lks) {
      EXPECT_EQ(lks.green, c.y);
    }
    if (c.rks) {
      // The conversion is row = height - y: RKS row 4 is the top row 0, and RKS row 1 is the
      // bottom row 3.
      EXPECT_EQ(rks.green, 4 - c.y);
    }
    std::uint8_t byte = 0;
    if (c.lks) {
      image.GetPixelLKS(c.x, c.y, byte);
      EXPECT_EQ(byte, (3 * c.x + 5 * c.y) & 255);  // unguarded: blue
      image.GetPixelSaveLKS(c.x, c.y, byte);
      EXPECT_EQ(byte, c.x);  // guarded: red
    }
  }
  // The last column samples without interpolation.
  VxPixel sample;
  // Column 5 has no right neighbour to blend with, so the plain pixel is returned. Its row is 4 -
  // 2 = 2, after the fractions are dropped.
  ASSERT_TRUE(image.GetAntialisedPixelRKS(5.5, 2.5, sample));
  EXPECT_EQ(sample.red, 5);
  EXPECT_EQ(sample.green, 2);
  EXPECT_TRUE(image.EndPixelOperation());
  EXPECT_FALSE(image.HasPixelView());
  // Ending without an open view counts as success.
  EXPECT_TRUE(image.EndPixelOperation());
}

TEST(VexaGmImagePixels, ADetectorViewTakesTheBufferWithoutACopy) {
  VexaGmImage image = Gradient(9, 7);
  ASSERT_TRUE(image.BeginPixelOperation());
  const VxPixelBuffer& buffer = image.GetPixelBuffer();
  const VxBgraView view(buffer.GetBytes(), buffer.Width(), buffer.Height(), buffer.GetRowStride());
  // Equal addresses prove that nothing was copied. The view therefore depends on the buffer and is
  // used only while the pixel operation is open.
  EXPECT_EQ(view.GetPixels(), buffer.GetBytes());
  const VxBgra p = view.At(4, 6);
  EXPECT_EQ(p.r, 4);
  EXPECT_EQ(p.g, 6);
  EXPECT_EQ(p.b, (3 * 4 + 5 * 6) & 255);
  image.EndPixelOperation();
}

TEST(VexaGmImagePixels, SixteenBitValuesExportToTheirUpperByteAndSurviveUnchangedWriteBacks) {
  // The three values cover different cases: 1000 is not a multiple of 257, 32896 is exactly 128 *
  // 257, and 65535 is the maximum.
  VexaGmImage image(GearRect(2, 1), Magick::Color(1000, 32896, 65535));
  ASSERT_TRUE(image.BeginPixelOperation());
  VxPixel p;
  image.GetPixelLKS(0, 0, p);
  EXPECT_EQ(p.red, 3);  // 1000 / 257
  EXPECT_EQ(p.green, 128);
  EXPECT_EQ(p.blue, 255);
  // VxPixel lists blue first, so 10 is the blue value and 30 the red one.
  image.SetPixelLKS(1, 0, VxPixel{10, 20, 30, 0});
  ASSERT_TRUE(image.EndPixelOperation());
  const Magick::Color kept = image.pixelColor(0, 0), written = image.pixelColor(1, 0);
  // Written back from its byte, the value would be 3 * 257 = 771. It stays 1000 because the byte
  // did not change.
  EXPECT_EQ(kept.redQuantum(), 1000);  // untouched pixel keeps 16 bits
  EXPECT_EQ(written.redQuantum(), 30 * 257);
  EXPECT_EQ(written.blueQuantum(), 10 * 257);
}

// Every 16-bit value in every channel (each channel a turn apart) in an
// image whose rows do not split into whole blocks of pixels: exports give
// q / 257, write-backs keep a quantum whose byte stayed and put b * 257 where
// it changed, overwritten views put b * 257 everywhere.
TEST(VexaGmImagePixels, EveryQuantumCopiesAsTheLibraryScalesIt) {
  // 259 * 254 = 65786 pixels are enough for all 65536 values, and a width of 259 leaves a
  // remainder for blocks of 4, 8 or 16 pixels.
  constexpr int kW = 259, kH = 254;
  static_assert(kW * kH >= 65536);
  for (const bool matte : {false, true}) {
    VexaGmImage image(GearRect(kW, kH), Magick::Color(0, 0, 0));
    Magick::Image& base = image;
    base.modifyImage();
    // In a palette image the colours come from the colour map, so direct storage is needed before
    // the quanta are set.
    base.classType(Magick::DirectClass);
    base.matte(matte);
    MagickLib::PixelPacket* q = base.getPixels(0, 0, kW, kH);
    for (int i = 0; i < kW * kH; ++i) {
      // The conversion to 16 bits wraps around, so each channel passes through every value, and
      // the offsets keep the channels of one pixel different.
      q[i].blue = Quantum(i);
      q[i].green = Quantum(i + 16411);
      q[i].red = Quantum(i + 32768);
      q[i].opacity = Quantum(i + 49157);
    }
    base.syncPixels();
    // Keeps the old quanta for the comparison. The pointer taken from it next stays usable because
    // this copy is not changed.
    const VexaGmImage original = image;
    const MagickLib::PixelPacket* before = original.getConstPixels(0, 0, kW, kH);

    ASSERT_TRUE(image.BeginPixelOperation());
    VxPixel* p = image.GetViewPixels();
    int wrong = 0;
    for (int i = 0; i < kW * kH; ++i)
      wrong += !(p[i] == VxPixel{ScaleQuantumToChar(before[i].blue), ScaleQuantumToChar(before[i].green),
                                 ScaleQuantumToChar(before[i].red),
                                 std::uint8_t(matte ? ScaleQuantumToChar(before[i].opacity) : 0)});
    EXPECT_EQ(wrong, 0) << "export, matte " << matte;
    // Odd pixels get new bytes in every channel.
    for (int i = 1; i < kW * kH; i += 2)
      p[i] = VxPixel{std::uint8_t(p[i].blue + 1), std::uint8_t(p[i].green + 1), std::uint8_t(p[i].red + 1),
                     std::uint8_t(p[i].opacity + 1)};
    // The pixels put into the view are saved here, because the view ends with EndPixelOperation.
    // Adding 1 wraps 255 to 0, so every byte of an odd pixel really differs from before.
    VxPixelBuffer put(kW, kH);
    std::copy(p, p + kW * kH, put.GetPixels());
    ASSERT_TRUE(image.EndPixelOperation());
    const MagickLib::PixelPacket* after = image.getConstPixels(0, 0, kW, kH);
    // The rule for a write-back: an old quantum of 1000 exports as 3, so byte 3 keeps 1000 while
    // byte 4 gives 4 * 257 = 1028.
    const auto expect = [](Quantum old, std::uint8_t byte) {
      return ScaleQuantumToChar(old) == byte ? old : Quantum(ScaleCharToQuantum(byte));
    };
    wrong = 0;
    for (int i = 0; i < kW * kH; ++i) {
      const VxPixel& b = put.GetPixels()[i];
      wrong += after[i].blue != expect(before[i].blue, b.blue) || after[i].green != expect(before[i].green, b.green) ||
               after[i].red != expect(before[i].red, b.red);
      // Without matte the opacity byte of the view is 0, written back as
      // an opaque quantum.
      if (matte) wrong += after[i].opacity != expect(before[i].opacity, b.opacity);
    }
    EXPECT_EQ(wrong, 0) << "write-back, matte " << matte;

    // Starts from the original again, so the overwritten view meets the same old quanta as the
    // write-back did.
    VexaGmImage overwritten = original;
    ASSERT_TRUE(overwritten.BeginPixelOverwrite(VxPixel{}));
    std::copy(put.GetPixels(), put.GetPixels() + kW * kH, overwritten.GetViewPixels());
    ASSERT_TRUE(overwritten.EndPixelOperation());
    after = overwritten.getConstPixels(0, 0, kW, kH);
    wrong = 0;
    for (int i = 0; i < kW * kH; ++i) {
      const VxPixel& b = put.GetPixels()[i];
      // Here even an unchanged byte replaces its quantum: 1000 with byte 3 becomes 771. Opacity is
      // checked with and without matte.
      wrong += after[i].blue != ScaleCharToQuantum(b.blue) || after[i].green != ScaleCharToQuantum(b.green) ||
               after[i].red != ScaleCharToQuantum(b.red) || after[i].opacity != ScaleCharToQuantum(b.opacity);
    }
    EXPECT_EQ(wrong, 0) << "overwrite, matte " << matte;
  }
}

// An image of 16-bit noise, 301 x 700 pixels (several pieces of rows for
// several threads); with matte or as a palette image when asked.
VexaGmImage Noise16(bool matte, bool palette) {
  VexaGmImage image(GearRect(301, 700), Magick::Color(0, 0, 0));
  Magick::Image& base = image;
  base.modifyImage();
  base.classType(Magick::DirectClass);
  base.matte(matte);
  // A fixed start value makes the noise the same in every run and every call, so separate calls
  // can be compared.
  std::uint32_t x = 777;
  MagickLib::PixelPacket* q = base.getPixels(0, 0, 301, 700);
  for (int i = 0; i < 301 * 700; ++i) {
    // Takes the upper 16 bits of each step, because the low bits of such a generator repeat after
    // short periods.
    const auto next = [&x] { return Quantum((x = x * 1664525u + 1013904223u) >> 16); };
    q[i].red = next();
    q[i].green = next();
    q[i].blue = next();
    q[i].opacity = next();
  }
  base.syncPixels();
  // The number of colours must be set before quantize, which then turns the image into a palette
  // image.
  if (palette) base.quantizeColors(200), base.quantize();
  return image;
}

// Takes the library's own export as the reference and compares all bytes, for whole images and for
// a part, with several channel orders and with one and five threads.
TEST(VexaGmImagePixels, ExportsAreTheLibrarysDispatchByteForByteOnAnyThreadCount) {
  struct Case {
    bool matte, palette;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    const VexaGmImage image = Noise16(c.matte, c.palette);
    ASSERT_EQ(image.classType(), c.palette ? Magick::PseudoClass : Magick::DirectClass);
    for (const char* map : {"BGRO", "BGRA", "RGBA", "rgbo", "RGB"})
      for (const GearRect part : {GearRect(0, 0, 301, 700), GearRect(7, 300, 207, 633)}) {
        // Right and bottom are exclusive, so the second part is 200 x 333 pixels. The length of
        // the map is the number of bytes for each pixel.
        const int w = part.right - part.left, h = part.bottom - part.top, n = int(std::strlen(map));
        std::vector<std::uint8_t> theirs(std::size_t(w) * h * n);
        MagickLib::ExceptionInfo exception;
        // The exception record must be initialised before the call and destroyed after it.
        MagickLib::GetExceptionInfo(&exception);
        ASSERT_EQ(MagickLib::DispatchImage(image.constImage(), part.left, part.top, unsigned(w), unsigned(h), map,
                                           MagickLib::CharPixel, theirs.data(), &exception),
                  MagickPass);
        MagickLib::DestroyExceptionInfo(&exception);
        for (int threads : {1, 5}) {
          VxParallelCountScope count(threads);
          // Filled with 99 so that bytes the export left out stand out against the reference.
          std::vector<std::uint8_t> ours(theirs.size(), 99);
          ASSERT_TRUE(image.ExportPixels(ours.data(), map, part.left, part.top, w, h));
          EXPECT_TRUE(ours == theirs) << map << " matte " << c.matte << " palette " << c.palette << " threads "
                                      << threads << " " << w << " x " << h;
        }
      }
  }
}

TEST(VexaGmImagePixels, WriteBacksOnAnyThreadCountKeepUnchangedQuantaAndWriteChangedOnes) {
  const VexaGmImage original = Noise16(true, false);
  for (int threads : {1, 5}) {
    VxParallelCountScope count(threads);
    VexaGmImage image = original;
    ASSERT_TRUE(image.BeginPixelOperation());
    // Every seventh pixel gets new bytes; blue of every third keeps its own.
    VxPixel* p = image.GetViewPixels();
    // Pixel 7 gets blue 7, while pixel 21, a multiple of 3, keeps its own blue byte. Within one
    // pixel, some channels then change and another must keep its full 16 bits.
    for (int i = 0; i < 301 * 700; i += 7) p[i] = VxPixel{std::uint8_t(i % 3 ? i : p[i].blue), 2, 3, 4};
    ASSERT_TRUE(image.EndPixelOperation());
    const MagickLib::PixelPacket* before = original.getConstPixels(0, 0, 301, 700);
    const MagickLib::PixelPacket* after = image.getConstPixels(0, 0, 301, 700);
    int wrong = 0;
    for (int i = 0; i < 301 * 700; ++i) {
      // The old quantum stays if the new byte equals its export. This also covers noise that
      // happens to hold the byte 2, 3 or 4 already.
      const auto expect = [&](Quantum old, int byte) {
        return ScaleQuantumToChar(old) == byte ? old : Quantum(ScaleCharToQuantum(byte));
      };
      // Pixels that were not touched must keep all four quanta exactly, not merely their bytes.
      const bool changed = i % 7 == 0;
      wrong += after[i].blue !=
               (changed ? expect(before[i].blue, std::uint8_t(i % 3 ? i : ScaleQuantumToChar(before[i].blue)))
                        : before[i].blue);
      wrong += after[i].green != (changed ? expect(before[i].green, 2) : before[i].green);
      wrong += after[i].red != (changed ? expect(before[i].red, 3) : before[i].red);
      wrong += after[i].opacity != (changed ? expect(before[i].opacity, 4) : before[i].opacity);
    }
    EXPECT_EQ(wrong, 0) << threads << " threads";
  }
}

// An overwriting view skips the export of the old pixels. It starts with a given colour, and at
// the end every pixel is written, whether its byte changed or not.
TEST(VexaGmImagePixels, AViewOpenedForOverwritingStartsAsItsColourAndWritesWhatWasPutIn) {
  const VexaGmImage original = Noise16(true, false);
  const VxPixel start{5, 6, 7, 8};
  for (int threads : {1, 5}) {
    VxParallelCountScope count(threads);
    VexaGmImage image = original;
    ASSERT_TRUE(image.BeginPixelOverwrite(start));
    ASSERT_EQ(image.GetViewWidth(), 301);
    ASSERT_EQ(image.GetViewHeight(), 700);
    VxPixel* p = image.GetViewPixels();
    int notStart = 0;
    // Any pixel that differs from the start colour would come from the old noise.
    for (int i = 0; i < 301 * 700; ++i) notStart += !(p[i] == start);
    EXPECT_EQ(notStart, 0) << "the old pixels were exported";
    // Every pixel gets new bytes; those of every fifth are the old pixel's
    // own bytes, which still replace its quanta: the result depends only on
    // what was put in, not on what the image held.
    const MagickLib::PixelPacket* before = original.getConstPixels(0, 0, 301, 700);
    for (int i = 0; i < 301 * 700; ++i)
      p[i] = i % 5 ? VxPixel{std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 4), std::uint8_t(i % 251)}
                   : VxPixel{ScaleQuantumToChar(before[i].blue), ScaleQuantumToChar(before[i].green),
                             ScaleQuantumToChar(before[i].red), ScaleQuantumToChar(before[i].opacity)};
    // A view already open keeps its pixels.
    ASSERT_TRUE(image.BeginPixelOverwrite(VxPixel{0, 0, 0, 0}));
    // Pixel 1 was set to blue 1, green 1 >> 8 = 0, red 1 >> 4 = 0 and opacity 1. A second opening
    // that reset the view would have made it all zero.
    EXPECT_EQ(image.GetViewPixels()[1], (VxPixel{1, 0, 0, 1}));
    VxPixelBuffer put(301, 700);
    std::copy(p, p + 301 * 700, put.GetPixels());
    ASSERT_TRUE(image.EndPixelOperation());
    EXPECT_FALSE(image.HasPixelView());
    // Reads the result through a new view: a quantum of b * 257 exports as b again, so the buffer
    // must match what was put in.
    EXPECT_TRUE(Pixels(image) == put) << threads << " threads";
    const MagickLib::PixelPacket* after = image.getConstPixels(0, 0, 301, 700);
    int notPutIn = 0;
    for (int i = 0; i < 301 * 700; ++i)
      notPutIn += after[i].blue != ScaleCharToQuantum(put.GetPixels()[i].blue) ||
                  after[i].green != ScaleCharToQuantum(put.GetPixels()[i].green) ||
                  after[i].red != ScaleCharToQuantum(put.GetPixels()[i].red) ||
                  after[i].opacity != ScaleCharToQuantum(put.GetPixels()[i].opacity);
    EXPECT_EQ(notPutIn, 0) << threads << " threads";
  }
  VexaGmImage empty;
  // An image without pixels cannot open a view, and the failed attempt must not leave one behind.
  EXPECT_FALSE(empty.BeginPixelOverwrite(start));
  EXPECT_FALSE(empty.HasPixelView());
}

TEST(VexaGmImagePixels, ChangesReachTheImageOnlyAtTheEndAndCopiesKeepTheirPixels) {
  VexaGmImage image = Gradient(4, 4);
  // Copies of a library image share their pixels until one of them is changed, so the write-back
  // must detach the image first, or this copy would change too.
  const VexaGmImage before = image;
  ASSERT_TRUE(image.BeginPixelOperation());
  image.SetPixelRKS(0, 4, VxPixel{1, 2, 3, 0});  // top-left
  // The image still has the old value, because SetPixelRKS wrote into the view alone.
  EXPECT_EQ(Magick::Color(image.pixelColor(0, 0)).blueQuantum(), ScaleCharToQuantum(0));
  ASSERT_TRUE(image.EndPixelOperation());
  EXPECT_EQ(Magick::Color(image.pixelColor(0, 0)).blueQuantum(), ScaleCharToQuantum(1));
  EXPECT_EQ(Magick::Color(before.pixelColor(0, 0)).blueQuantum(), 0);
  VexaGmImage empty;
  EXPECT_FALSE(empty.BeginPixelOperation());
}

TEST(VexaGmImagePixels, LinesOfTheImageLeaveOutTheirEndPoint) {
  VexaGmImage image(GearRect(6, 8));
  ASSERT_TRUE(image.BeginPixelOperation());
  const VxPixel ink{0, 0, 255, 0};
  // The line rises six rows while moving two columns, so it sets one pixel in each of the rows 1
  // to 6. The end point in row 7 stays free, which lets lines join without setting a pixel twice.
  image.DrawLine(1, 1, 3, 7, ink, true);  // steep, RKS
  int set = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 6; ++x) {
      VxPixel p;
      // Counting over the whole image also catches pixels set away from the line.
      image.GetPixelLKS(x, y, p);
      set += p == ink;
    }
  EXPECT_EQ(set, 6);
  VxPixel end;
  image.GetPixelRKS(3, 7, end);
  EXPECT_NE(end, ink);
  VxPixel start;
  image.GetPixelRKS(1, 1, start);
  EXPECT_EQ(start, ink);
  image.EndPixelOperation();
}

TEST(VexaGmImagePixels, HueShiftsWrapAndLightnessWraps) {
  VexaGmImage image = Gradient(40, 30);
  const VxPixelBuffer start = Pixels(image);
  // Two shifts of 0.5 make a full turn of the hue, which leads back to the start.
  image.ChangeHLS(0.5, 0, 0);
  image.ChangeHLS(0.5, 0, 0);
  const VxPixelBuffer back = Pixels(image);
  int worst = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const VxPixel a = start.Row(y)[x], b = back.Row(y)[x];
      worst = std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
    }
  // One step of difference is allowed for the rounding to bytes in each of the two passes.
  EXPECT_LE(worst, 1);

  // A grey of lightness 230 / 255 (0.902) shifted by 0.2 wraps to 0.102.
  VexaGmImage grey(GearRect(1, 1), Magick::Color(230 * 257, 230 * 257, 230 * 257));
  grey.ChangeHLS(0, 0.2, 0);
  const VxPixel p = At(grey, 0, 0);
  // 0.102 * 255 is about 26. Clamping instead of wrapping would have given 255.
  EXPECT_NEAR(p.red, 26, 1);
  EXPECT_EQ(p.red, p.green);
  EXPECT_EQ(p.red, p.blue);
}

// The rows are shared out among the threads, and the result must not depend on how.
TEST(VexaGmImagePixels, HueShiftsAreTheSameForOneAndEightThreads) {
  VexaGmImage one = Gradient(97, 31), eight = Gradient(97, 31);
  VxSetParallelCount(1);
  one.ChangeHLS(0.3, -0.1, 0.2);
  VxSetParallelCount(8);
  eight.ChangeHLS(0.3, -0.1, 0.2);
  VxSetParallelCount(0);
  EXPECT_TRUE(Pixels(one) == Pixels(eight));
}

TEST(VexaGmImagePixels, ColourOperationsDoNotDependOnTheNumberFormat) {
  VexaGmImage c = Gradient(50, 20), german = Gradient(50, 20);
  c.ModulateAdjust(1.25, 0.75, 1.1);
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A later call of setlocale may overwrite the returned text, so it is copied before the format
  // is switched.
  const std::string saved = previous ? previous : "C";
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  // The library takes these factors as text, in which a comma separates the values. With German
  // formatting 1.25 would turn into "1,25" and be read as two numbers.
  german.ModulateAdjust(1.25, 0.75, 1.1);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_TRUE(Pixels(c) == Pixels(german));
  VexaGmImage original = Gradient(50, 20);
  // Guards against a pass in which neither call changed anything.
  EXPECT_FALSE(Pixels(c) == Pixels(original));
}

TEST(VexaGmImagePixels, OffsetsClampAndFillsCoverTheImage) {
  VexaGmImage image = Gradient(8, 8);
  // An offset of 300 drives every red value to 255 and -300 every green one to 0 without wrapping
  // around. The blue offset is 0, so blue must come through unchanged.
  image.ModifyPixelValue(300, -300, 0, 0);
  const VxPixelBuffer pixels = Pixels(image);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pixels.Row(y)[x].red, 255);
      EXPECT_EQ(pixels.Row(y)[x].green, 0);
      EXPECT_EQ(pixels.Row(y)[x].blue, (3 * x + 5 * y) & 255);
    }
  image.FillImage(VxPixel{7, 8, 9, 0});
  EXPECT_EQ(At(image, 7, 7), (VxPixel{7, 8, 9, 0}));
}

TEST(VexaGmImagePixels, RegionsAndCopies) {
  VexaGmImage image = Gradient(20, 10);
  const VxPixelBuffer before = Pixels(image);
  VexaGmImage target(GearRect(5, 4));
  // Right and bottom are exclusive: columns 3 to 7 and rows 2 to 5, which fit the 5 x 4 target
  // exactly.
  GearRect region(3, 2, 8, 6);
  ASSERT_TRUE(image.CopyToImage(&target, &region, 0, 0));
  EXPECT_TRUE(Pixels(image) == before);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(target, x, y), before.Row(2 + y)[3 + x]);

  // A region reaching beyond the image: the rest is white.
  VexaGmImage out;
  // The region takes columns 18 to 21 and rows 8 to 10 of a 20 x 10 image. Its pixel (1, 1) is the
  // last one inside, (19, 9), while (2, 0) would be column 20 and is filled in.
  ASSERT_TRUE(image.GetRegion(out, GearRect(18, 8, 22, 11)));
  EXPECT_EQ(out.GetSize(), (VxImageSize{4, 3}));
  EXPECT_EQ(At(out, 1, 1), before.Row(9)[19]);
  EXPECT_EQ(At(out, 2, 0), (VxPixel{255, 255, 255, 0}));
  // Left equals right, so the region is empty and is refused.
  EXPECT_FALSE(image.GetRegion(out, GearRect(1, 1, 1, 5)));

  VexaGmImage patch(GearRect(2, 2), Magick::Color(0, 0, 0));
  // Only one pixel of the 2 x 2 patch fits at (19, 9). The three others must be dropped and not
  // spill into neighbouring pixels.
  EXPECT_FALSE(image.InsertImage(&patch, 19, 9));  // always false; the part inside is copied
  EXPECT_EQ(At(image, 19, 9), (VxPixel{0, 0, 0, 0}));
  EXPECT_EQ(At(image, 18, 9), before.Row(9)[18]);
}

// Follows one marked pixel through the turns. Counts that differ by four give the same result, as
// 1 and 5 or -1 and 3 show.
TEST(VexaGmImageGeometry, QuarterTurnsResizeAndThumbnails) {
  struct Case {
    int n;
    int x, y;  // where the pixel (1, 0) of a 3 x 2 image goes
  };
  // -1 is one clockwise turn, 5 one counter-clockwise turn.
  const Case cases[] = {{1, 0, 1}, {5, 0, 1}, {-1, 1, 1}, {3, 1, 1}, {2, 1, 1}, {4, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    VexaGmImage image(GearRect(3, 2), Magick::Color(0, 0, 0));
    ASSERT_TRUE(image.BeginPixelOperation());
    image.SetPixelLKS(1, 0, VxPixel{0, 0, 255, 0});
    image.EndPixelOperation();
    image.RotateMultiple90(c.n);
    // An odd number of turns swaps width and height. The bit test also works for -1, where a
    // remainder by 2 would be negative.
    const bool quarter = (c.n & 1) != 0;
    EXPECT_EQ(image.Width(), quarter ? 2 : 3);
    EXPECT_EQ(At(image, c.x, c.y).red, 255);
  }

  VexaGmImage image = Gradient(40, 20);
  // A factor of 1 succeeds and leaves the size alone, while factors and sides of zero are refused.
  EXPECT_TRUE(image.Resize(1.0, true));
  EXPECT_EQ(image.Width(), 40);
  EXPECT_FALSE(image.Resize(0.0, true));
  EXPECT_FALSE(image.Resize(0, 10, false));
  EXPECT_TRUE(image.Resize(0.5, false));
  EXPECT_EQ(image.GetSize(), (VxImageSize{20, 10}));
  // The image is 20 x 10 here, so the width limits the scale to one half and the height becomes 5.
  EXPECT_TRUE(image.Resize(10, 10, true));  // fits the box, aspect kept
  EXPECT_EQ(image.GetSize(), (VxImageSize{10, 5}));
  // The caller owns the thumbnail. Its longer side gets the given size: 64 x 32 becomes 16 x 8.
  std::unique_ptr<VexaGmImage> thumb(Gradient(64, 32).CreateThumbnail(16));
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->GetSize(), (VxImageSize{16, 8}));
  EXPECT_EQ(thumb->GetMaxSize(), 16);
  EXPECT_EQ(VexaGmImage().CreateThumbnail(16), nullptr);
}

// Calls operations with values they cannot carry out. The image class must catch what the library
// throws and pass it to ReportErrorText, which the recording image collects.
TEST(VexaGmImageGeometry, LibraryFailuresAreReportedNotThrown) {
  RecordingImage tiny(GearRect(4, 4));
  tiny.Sharpen(-5.0, -1.0);
  tiny.Resize(1 << 21, 1 << 21, true);  // beyond the side limit
  EXPECT_FALSE(tiny.reports.empty());
  // A failed resize leaves the image as it was.
  EXPECT_EQ(tiny.GetSize(), (VxImageSize{4, 4}));
  EXPECT_EQ(VexaGmImage::GetGmImageTypeFromMagick("tif"), GmTypeTIFF);
  EXPECT_EQ(VexaGmImage::GetGmImageTypeFromMagick("JPG"), GmTypeOther);
  EXPECT_EQ(VexaGmImage::GetGmImageTypeFromMagick(""), GmTypeUndefined);
  EXPECT_STREQ(VexaGmImage::GetExtension(GmTypeJPEG), "JPG");
  EXPECT_STREQ(VexaGmImage::GetExtension(GmTypePCD), "BMP");
}

}  // namespace
