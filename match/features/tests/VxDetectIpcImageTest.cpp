// The detector's form for the detection program: the exchange image and the
// records it gives.
#include "match/features/VxDetectFeaturePoints.h"

#include "VxKeypointTestFiles.h"
#include "match/maps/VxLargeBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vxtest;

namespace {

// Twelve bytes, low byte first: magic, width, height. The default magic therefore starts with the
// bytes EF DE ED. Callers append the pixels, one byte each.
std::string ExchangeHeader(std::uint32_t width, std::uint32_t height, std::uint32_t magic = 0xDEEDDEEFu) {
  std::string out;
  PutLE(out, magic, 4);
  PutLE(out, width, 4);
  PutLE(out, height, 4);
  return out;
}

struct CommitLimit {
  explicit CommitLimit(std::size_t bytes) { VxSetLargeBufferCommitLimit(bytes); }
  // Goes back to 0, not to an earlier limit, so these guards must not be nested.
  ~CommitLimit() { VxSetLargeBufferCommitLimit(0); }
};

}  // namespace

TEST(VxDetectIpcImage, RecordsInFullImagePixelsOnePerOrientation) {
  // Column 20, row 10 of an image of height 100: x 20.5, y 89.5 upward.
  VxScaleSpaceKeypoint k;
  k.x = 20.0f;
  k.y = 10.0f;
  k.sigma = 2.25f;
  const double angles[2] = {0.5, 4.0};
  float descriptors[2][VxScaleSpace::kDescriptorSize] = {};
  descriptors[0][3] = 0.25f;
  descriptors[1][3] = 0.125f;
  // One record is already in the list, to show that the new ones are appended behind it: one plus
  // two orientations makes three.
  std::vector<KeypointN> out(1);
  VxDetectFeaturePoints::AppendCandidate(out, k, 2, angles, descriptors, 1.0, 100.0);
  ASSERT_EQ(out.size(), 3u);
  for (int i = 1; i <= 2; ++i) {
    const KeypointN& r = out[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.m_X, 20.5);
    EXPECT_EQ(r.m_Y, 89.5);
    EXPECT_EQ(r.m_Scale, 2.25);
    EXPECT_EQ(r.m_Angle, angles[i - 1]);
    EXPECT_EQ(r.m_Id, -1);
    EXPECT_EQ(r.m_Color, VxBgra{});
    // Elements are scaled by 512: 0.25 gives 128 and 0.125 gives 64.
    EXPECT_EQ(r.m_Descriptor[3], i == 1 ? 128 : 64);
  }
}

TEST(VxDetectIpcImage, ReadsGreyBytesOverTwoHundredFiftySix) {
  TempFolder dir;
  const std::string path = dir.File("image");
  std::string bytes = ExchangeHeader(3, 2);
  // The length is given because the first pixel is a zero byte, at which a plain literal would
  // end. Six bytes are the 3 x 2 pixels.
  bytes += std::string("\x00\x01\x80\xff\x10\x20", 6);
  // Bytes behind the last pixel do not make the file invalid.
  bytes += "ignored";
  WriteFileBytes(path, bytes);
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(nullptr, 0, &out, false, false, false);
  const std::unique_ptr<ImageMap<float>> grey = detector.ReadIpcImage(path);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->GetWidth(), 3);
  EXPECT_EQ(grey->GetHeight(), 2);
  // Dividing by 256 keeps 0xff just below 1, at 255 / 256. All these quotients are exact in a
  // float, so they can be compared for equality.
  const float expected[] = {0.0f, 1.0f / 256, 0.5f, 0.99609375f, 16.0f / 256, 32.0f / 256};
  for (int i = 0; i < 6; ++i) EXPECT_EQ((*grey)[static_cast<std::size_t>(i)], expected[i]) << i;
}

TEST(VxDetectIpcImage, FailuresSayWhy) {
  TempFolder dir;
  struct Case {
    // Also serves as the file name, so each text must be unique within the table.
    const char* what;
    std::string bytes;  // none: the file is missing
    VxDetectStatus status;
    std::size_t commitLimit = 0;
  };
  // Without a complete, correct magic the file is not an image; once the magic is right, any fault
  // in the header or length is a bad size. The short file has 8 bytes for 9 pixels. 65536 x 65537
  // is 2^32 + 65536, which would shrink to 65536 in 32 bits. The last limit is one byte below the
  // 5 x 10000 needed.
  const Case cases[] = {
      {"missing file", "", VxDetectStatus::CannotRead},
      {"empty file", "", VxDetectStatus::NotAnImage},
      {"three bytes", "\xef\xde\xed", VxDetectStatus::NotAnImage},
      {"bad magic", ExchangeHeader(2, 2, 0xBEBAEDFEu) + "abcd", VxDetectStatus::NotAnImage},
      {"cut header", ExchangeHeader(2, 2).substr(0, 9), VxDetectStatus::BadImageSize},
      {"width 0", ExchangeHeader(0, 5) + "abcd", VxDetectStatus::BadImageSize},
      {"height 0", ExchangeHeader(5, 0) + "abcd", VxDetectStatus::BadImageSize},
      {"short file", ExchangeHeader(3, 3) + "abcdefgh", VxDetectStatus::BadImageSize},
      {"more than 2^32 pixels", ExchangeHeader(65536, 65537) + "abcd", VxDetectStatus::BadImageSize},
      {"too large for the commit limit", ExchangeHeader(100, 100) + std::string(10000, 'x'), VxDetectStatus::TooLarge,
       49999},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.what);
    // The missing and the empty file have the same empty bytes; only the skipped write tells them
    // apart.
    if (std::string(c.what) != "missing file") WriteFileBytes(path, c.bytes);
    CommitLimit limit(c.commitLimit);
    std::vector<KeypointN> out;
    VxDetectFeaturePoints detector(path, &out);
    EXPECT_EQ(detector.GetStatus(), c.status) << c.what;
    EXPECT_FALSE(detector.GetStatusText().empty()) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // Exactly five bytes per pixel fit.
  const std::string path = dir.File("fits");
  WriteFileBytes(path, ExchangeHeader(100, 100) + std::string(10000, 'x'));
  // Memory that is already committed counts against the limit, so it is added to leave exactly
  // 50000 bytes free.
  CommitLimit limit(50000 + VxLargeBufferCommitted());
  std::vector<KeypointN> out;
  VxDetectFeaturePoints reader(nullptr, 0, &out, false, false, false);
  EXPECT_NE(reader.ReadIpcImage(path), nullptr);
}
