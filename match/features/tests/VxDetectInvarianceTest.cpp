// The detector on a texture and its exact quarter turn, and its output for
// different thread counts.
#include "match/features/VxDetectFeaturePoints.h"

#include "VxRenderedImages.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace vxtest;

namespace {

constexpr const char* kSettings = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";

// Sets "NbrCPU" for the detections of a test and removes it afterwards.
struct NbrCPU {
  explicit NbrCPU(const char* value) { CRegistry().SaveKey(kSettings, "NbrCPU", VxRegText(value)); }
  // The value is deleted, not put back to what it was, so the setting is missing again after the
  // scope. NbrCPUSetting counts on that when it starts by expecting the count for a missing value.
  ~NbrCPU() { CRegistry().DeleteKey(kSettings, "NbrCPU"); }
};

std::vector<KeypointN> Detect(const ImageMap<VxBgra>& image, bool threaded = false) {
  const VxBgraView view(image);
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(&view, 0, &out, threaded, false, false);
  // A threaded detection fills the list in the background, so the status and the records may be
  // read only after this wait. Unthreaded calls pass through it too.
  detector.WaitForThread();
  EXPECT_EQ(detector.GetStatus(), VxDetectStatus::Ok);
  return out;
}

// Squared Euclidean distance, without the root because only the order matters: differences of 3
// and 4 give 25. The loop runs over the elements of a, so b must have at least as many. With 128
// elements differing by at most 255 the sum stays within 8323200, which fits a 32-bit long.
long Distance2(const KeypointN& a, const KeypointN& b) {
  long d = 0;
  for (std::size_t i = 0; i < a.m_Descriptor.size(); ++i) {
    const long e = a.m_Descriptor[i] - b.m_Descriptor[i];
    d += e * e;
  }
  return d;
}

// Linear search that starts from element 0 and moves on only for a strictly smaller distance, so
// the lowest index wins a tie. An empty set also gives 0, so callers must pass a set with elements
// before they use the result as an index.
std::size_t Nearest(const KeypointN& k, const std::vector<KeypointN>& set) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < set.size(); ++i)
    if (Distance2(k, set[i]) < Distance2(k, set[best])) best = i;
  return best;
}

// The shorter way round the circle, from 0 to pi. For 0.1 and 6.2 the plain difference is 6.1, and
// 2 pi - 6.1 gives about 0.18.
double AngleDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 2 * M_PI);
  return std::min(d, 2 * M_PI - d);
}

// Compares without tolerance and in order: the same keypoints listed in another order count as
// different.
bool SameRecords(const std::vector<KeypointN>& a, const std::vector<KeypointN>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].m_X != b[i].m_X || a[i].m_Y != b[i].m_Y || a[i].m_Scale != b[i].m_Scale || a[i].m_Angle != b[i].m_Angle ||
        a[i].m_Descriptor != b[i].m_Descriptor || !(a[i].m_Color == b[i].m_Color) || a[i].m_Id != b[i].m_Id)
      return false;
  return true;
}

}  // namespace

TEST(VxDetectInvariance, QuarterTurnOfATexture) {
  // Sides of 2^8 + 1 pixels keep the sample grids of all octaves on the
  // same source pixels after the turn.
  ImageMap<VxBgra> image, turned;
  RenderTexture(image, 257, 257, 11, 500);
  Rotate90(image, turned);
  const std::vector<KeypointN> a = Detect(image), b = Detect(turned);
  ASSERT_GT(a.size(), 100u);
  const double H = 257, Hb = 257;
  int partnered = 0;
  // By reference, because the mutual check below compares the address of k with an element of a; a
  // copy would never match.
  for (const KeypointN& k : a) {
    // Row-down position, turned: (col, row) -> (H - 1 - row, col).
    const double col = k.m_X - 0.5, row = H - k.m_Y - 0.5;
    // For m_X 10.5 and m_Y 200.5, col is 10 and row is 56; the turned pixel is column 200, row 10,
    // which gives x 200.5 and y 246.5 counted upward.
    const double x = (H - 1 - row) + 0.5, y = Hb - col - 0.5;
    bool found = false;
    for (std::size_t j = 0; j < b.size() && !found; ++j) {
      const KeypointN& t = b[j];
      // The three cheap tests come first, since the descriptor check scans both sets in full.
      if (std::hypot(t.m_X - x, t.m_Y - y) > 0.25) continue;
      if (std::fabs(t.m_Scale / k.m_Scale - 1.0) > 0.03) continue;
      // A place can hold several keypoints with different angles, so the angle picks the one that
      // belongs to k.
      if (AngleDifference(t.m_Angle, k.m_Angle + M_PI / 2) > 0.05) continue;
      // Mutual nearest neighbours by descriptor.
      found = Nearest(k, b) == j && &a[Nearest(t, a)] == &k;
    }
    partnered += found;
  }
  EXPECT_GE(partnered, 0.9 * a.size()) << partnered << " of " << a.size();
}

TEST(VxDetectInvariance, OutputDoesNotDependOnTheThreadCount) {
  ImageMap<VxBgra> image;
  RenderTexture(image, 300, 200, 5, 400);
  std::vector<KeypointN> one, eight, threaded;
  {
    NbrCPU setting("1");
    EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 1);
    one = Detect(image);
  }
  {
    NbrCPU setting("8");
    EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 8);
    eight = Detect(image);
    threaded = Detect(image, true);
  }
  // Two empty lists would compare equal, so the comparisons mean something only with enough
  // keypoints.
  ASSERT_GT(one.size(), 50u);
  EXPECT_TRUE(SameRecords(one, eight));
  EXPECT_TRUE(SameRecords(one, threaded));
}

TEST(VxDetectInvariance, NbrCPUSetting) {
  EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 1);  // missing
  struct Case {
    const char* text;
    int value;
  };
  // Blanks around the number and text after it are ignored, text without a number gives 0, and a
  // number that is too large gives the largest int. Negative values come back unchanged.
  const Case cases[] = {{"4", 4}, {" 3 ", 3}, {"12abc", 12}, {"abc", 0}, {"-2", -2}, {"99999999999", 2147483647}};
  for (const Case& c : cases) {
    NbrCPU setting(c.text);
    EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), c.value) << c.text;
  }
  {
    // A scoped count wins over the setting and leaves it alone; nested
    // counts come back in order.
    NbrCPU setting("4");
    {
      VxDetectFeaturePoints::ScopedNbrCPU outer(3);
      EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 3);
      {
        VxDetectFeaturePoints::ScopedNbrCPU inner(0);
        // Unlike the setting, whose -2 is returned as it stands, a scoped count of 0 reads as 1.
        EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 1);
      }
      EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 3);
    }
    EXPECT_EQ(VxDetectFeaturePoints::GetNbrCPU(), 4);
  }
  // Below 1 the loops run on one thread.
  NbrCPU setting("0");
  ImageMap<VxBgra> image;
  RenderBlob(image, 64, 48, 31, 23, 1.5, 100);
  EXPECT_FALSE(Detect(image).empty());
  EXPECT_EQ(VxGetParallelCount(), 1);
  // The check above shows that the worker count outlives the detection, so it is set here to keep
  // that 1 from reaching later tests.
  VxSetParallelCount(0);
}

TEST(VxDetectInvariance, TwoThreadedDetectionsPostProgress) {
  class Counter : public VxMsgTarget {
   public:
    bool Post(unsigned int msg, VxWParam, VxLParam step) override {
      if (msg == VX_MSG_PROGRESS_PERCENT) sum += static_cast<int>(step);
      return true;
    }
    // Atomic because the detections below run on their own threads and can post at the same time.
    std::atomic<int> sum{0};
  } counter;
  ImageMap<VxBgra> a, b;
  RenderTexture(a, 200, 150, 1, 200);
  RenderTexture(b, 150, 200, 2, 200);
  GetMeasureComm().SetHWnd(&counter);
  GetMeasureComm().SendPercent(VX_MSG_PROGRESS_PERCENT, 0, 0);
  {
    // The views and lists are declared before the detectors that point to them, so they are
    // destroyed after them.
    const VxBgraView va(a), vb(b);
    std::vector<KeypointN> outA, outB, outShared;
    VxDetectFeaturePoints first(&va, 0, &outA, true, false, false);
    VxDetectFeaturePoints second(&vb, 0, &outB, true, false, false);
    VxDetectFeaturePoints shared(&va, 80, &outShared, true, false, false);  // the same source as the first
    first.WaitForThread();
    second.WaitForThread();
    shared.WaitForThread();
    EXPECT_FALSE(outA.empty());
    EXPECT_FALSE(outB.empty());
    EXPECT_FALSE(outShared.empty());
  }
  // The counter is a local object, so it is taken out as the target before it goes away, and only
  // after all three detections have ended.
  GetMeasureComm().SetHWnd(nullptr);
  // Three detections at 100 percent each; a lost or doubled step would change the sum.
  EXPECT_EQ(counter.sum.load(), 300);
  EXPECT_EQ(GetMeasureComm().GetProgress(), 300);
}
