// The memory fit of the scale space and the failures of a detection.
#include "match/features/VxDetectFeaturePoints.h"

#include "VxRenderedImages.h"
#include "core/base/VxLogger.h"
#include "match/maps/VxLargeBuffer.h"

#include <gtest/gtest.h>

#include <string>

using namespace vxtest;

namespace {

struct CommitLimit {
  explicit CommitLimit(std::size_t bytes) { VxSetLargeBufferCommitLimit(bytes); }
  // Sets 0 whatever the limit was before, so a second guard in the same scope would end the first
  // one's limit early.
  ~CommitLimit() { VxSetLargeBufferCommitLimit(0); }
};

}  // namespace

TEST(VxDetectMemory, FirstOctaveChosenByTheBudget) {
  // The trial allocations need the budget's room, whatever this machine has.
  CommitLimit limit(std::size_t{8} << 30);
  struct Case {
    int w, h;
    bool large;
    int oMin, O;
    // 64 bits wide, as 4991986668 is already more than 2^32.
    std::uint64_t bytes;  // 0: not checked
  };
  // The octave counts follow floor(log2(shorter side)) - oMin - 3: for 4000 x 3000 that is 11 - 0
  // - 3 = 8 at first octave 0 and 9 at -1. Raising the first octave by one cuts the estimate to
  // about a quarter, as the two 8688 x 5792 rows show. The large flag allows a bigger budget, so
  // the same image may start an octave lower.
  const Case cases[] = {
      {3000, 2000, false, -1, 8, 0},
      {3000, 2000, true, -1, 8, 0},
      {4000, 3000, false, 0, 8, 0},
      {4000, 3000, true, -1, 9, 4991986668ull},
      {6000, 4000, false, 0, 8, 2495983704ull},
      {6000, 4000, true, 0, 8, 2495983704ull},
      {8000, 6000, false, 1, 8, 0},
      {8000, 6000, true, 0, 9, 0},
      {750, 500, false, -1, 6, 0},
      {8688, 5792, false, 1, 8, 1308329472ull},
      {8688, 5792, true, 0, 9, 5233359372ull},
      {8, 500, false, -1, 1, 0},  // a short side of 8: one octave
  };
  for (const Case& c : cases) {
    int oMin = -1, O = 0;
    ASSERT_TRUE(VxDetectFeaturePoints::ChooseOctaves(c.w, c.h, c.large, oMin, O)) << c.w << " x " << c.h;
    EXPECT_EQ(oMin, c.oMin) << c.w << " x " << c.h << (c.large ? " large" : "");
    EXPECT_EQ(O, c.O) << c.w << " x " << c.h;
    if (c.bytes) {
      EXPECT_EQ(EstimateScaleSpaceBytes(c.w, c.h, O, oMin, -1, 4), c.bytes) << c.w << " x " << c.h;
    }
  }
  EXPECT_EQ(EstimateScaleSpaceBytes(4000, 3000, 9, -1, -1, 4), 4991986668ull);
}

TEST(VxDetectMemory, ASmallLimitRaisesTheFirstOctave) {
  ImageMap<VxBgra> image;
  RenderTexture(image, 160, 120, 7, 60);
  const VxBgraView view(image);
  const std::uint64_t atMinus1 = EstimateScaleSpaceBytes(160, 120, 4, -1, -1, 4);
  const std::uint64_t atZero = EstimateScaleSpaceBytes(160, 120, 3, 0, -1, 4);
  int oMin = -1, O = 0;
  {
    // Halfway between the two estimates, so first octave 0 fits and -1 does not.
    CommitLimit limit(static_cast<std::size_t>((atMinus1 + atZero) / 2));
    ASSERT_TRUE(VxDetectFeaturePoints::ChooseOctaves(160, 120, false, oMin, O));
    EXPECT_EQ(oMin, 0);
    EXPECT_EQ(O, 3);
    std::vector<KeypointN> out;
    // Runs under the same limit, so the detection itself has to cope with the raised first octave
    // and still find keypoints.
    VxDetectFeaturePoints detector(&view, 0, &out, false, false, false);
    EXPECT_EQ(detector.GetStatus(), VxDetectStatus::Ok);
    EXPECT_FALSE(out.empty());
  }
  {
    // Nothing fits, not even 1 x 1 pixels at octave 7: no keypoints, the
    // status says why, and the log has a warning.
    class Capture : public VxLogger {
     public:
      Capture() : VxLogger(2) {}
      int Log(int level, const char* text) override {
        // Keeps only the level the warning is expected at, so other messages cannot satisfy the
        // check on the text.
        if (level == 2) lines += text;
        return 1;
      }
      std::string lines;
    } capture;
    VxMasterLogger master;
    master.AddLogger(&capture);
    VxApplicationLogger::RegisterMasterLogger(&master);
    // Taken before the failing detection and compared after it, to show that a refused scale space
    // leaves no memory committed.
    const std::size_t before = VxLargeBufferCommitted();
    CommitLimit limit(16);
    // The call in the block above left 0 here, so the search is started from -1 again.
    oMin = -1;
    EXPECT_FALSE(VxDetectFeaturePoints::ChooseOctaves(160, 120, false, oMin, O));
    std::vector<KeypointN> out;
    VxDetectFeaturePoints detector(&view, 0, &out, false, false, false);
    EXPECT_EQ(detector.GetStatus(), VxDetectStatus::DoesNotFit);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(VxLargeBufferCommitted(), before);
    // The logger and its master are locals of this block, so they are unregistered before it ends.
    VxApplicationLogger::RegisterMasterLogger(nullptr);
    EXPECT_NE(capture.lines.find("160 x 120"), std::string::npos) << capture.lines;
  }
}

TEST(VxDetectMemory, EmptyImagesAllocateNothing) {
  // With a limit that refuses everything, an attempt to allocate would show
  // as DoesNotFit.
  CommitLimit limit(1);
  std::vector<std::uint8_t> pixels(4 * 5, 0);
  for (auto [w, h] : {std::pair{0, 0}, {0, 5}, {5, 0}}) {
    // The stride is kept above zero even for width 0. The 20 bytes cover the 0 x 5 case, five rows
    // of 4 bytes.
    const VxBgraView view(pixels.data(), w, h, 4 * std::max(w, 1));
    std::vector<KeypointN> out;
    VxDetectFeaturePoints detector(&view, 0, &out, false, false, false);
    EXPECT_EQ(detector.GetStatus(), VxDetectStatus::EmptyImage) << w << " x " << h;
    EXPECT_TRUE(out.empty());
  }
  ImageMap<float> empty;
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(nullptr, 0, &out, false, false, false);
  // Without a source the constructor can only report NoInput; Detect has to replace that with the
  // status of the map it is given.
  EXPECT_EQ(detector.Detect(empty), 0);
  EXPECT_EQ(detector.GetStatus(), VxDetectStatus::EmptyImage);
  // Nothing to do without an output list.
  ImageMap<VxBgra> image(10, 10, true);
  const VxBgraView view(image);
  // A thread is asked for, yet the status is read without a wait: the refusal must already stand
  // when the constructor returns.
  VxDetectFeaturePoints none(&view, 0, nullptr, true, false, false);
  EXPECT_EQ(none.GetStatus(), VxDetectStatus::NoInput);
  EXPECT_STREQ(VxDetectStatusText(VxDetectStatus::DoesNotFit), "the image does not fit in memory");
}
