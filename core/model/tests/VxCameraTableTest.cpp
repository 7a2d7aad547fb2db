// Correction tables: which camera gets which table, the cap on their number,
// and conversions on many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/model/VxCamera.h"
#include "core/model/VxInvAdjustTable.h"

namespace {

VxCamera Camera(unsigned int id, double a1) {
  VxCamera cam(id, 24.0, 0.012, -0.031, a1, 2.3e-7, 10.0, "");
  cam.rmax = 21.0;
  return cam;
}

// |Adjust(InvAdjust(p)) - p| for a corrected point p; -1 when it failed.
double Residual(const VxCamera& cam, double x, double y) {
  double mx = x, my = y;
  if (!cam.InvAdjust(&mx, &my)) return -1.0;
  cam.Adjust(&mx, &my);
  return std::hypot(mx - x, my - y);
}

}  // namespace

TEST(VxInvAdjustTable, AnEditedCameraGetsItsOwnTable) {
  VxCamera::DeleteInvAdjustTables();
  VxCamera cam = Camera(1, -0.00012);
  EXPECT_LT(Residual(cam, 12.0, -7.0), 1e-7);
  EXPECT_EQ(VxInvAdjustTable::Count(), 1);
  cam.a1 = -0.00030;
  EXPECT_LT(Residual(cam, 12.0, -7.0), 1e-7);
  EXPECT_EQ(VxInvAdjustTable::Count(), 2);
  // A copy shares the table of its original.
  VxCamera copy(cam);
  EXPECT_LT(Residual(copy, -3.0, 4.0), 1e-7);
  EXPECT_EQ(VxInvAdjustTable::Count(), 2);
  VxCamera::DeleteInvAdjustTables();
  EXPECT_EQ(VxInvAdjustTable::Count(), 0);
  EXPECT_LT(Residual(cam, 12.0, -7.0), 1e-7);  // made again on demand
}

TEST(VxInvAdjustTable, CamerasOfOneIdAndConstantWithOtherDistortion) {
  VxCamera::DeleteInvAdjustTables();
  const VxCamera original = Camera(5, -0.00012);
  const VxCamera calibrated = Camera(5, -0.00016);  // a self-calibrated copy
  for (int k = 0; k < 3; ++k) {
    EXPECT_LT(Residual(original, 10.0 + k, 8.0), 1e-7);
    EXPECT_LT(Residual(calibrated, 10.0 + k, 8.0), 1e-7);
  }
  double x1 = 15.0, y1 = 9.0, x2 = 15.0, y2 = 9.0;
  original.InvAdjust(&x1, &y1);
  calibrated.InvAdjust(&x2, &y2);
  EXPECT_GT(std::fabs(x1 - x2), 1e-3);
}

TEST(VxInvAdjustTable, TheSeventeenthKeyDropsTheLeastRecentlyUsedTable) {
  VxCamera::DeleteInvAdjustTables();
  std::vector<VxCamera> cams;
  for (int k = 0; k < 17; ++k) cams.push_back(Camera(1, -0.0001 - k * 1e-6));
  for (int k = 0; k < 16; ++k) ASSERT_GE(Residual(cams[k], 1.0, 1.0), 0.0);
  EXPECT_EQ(VxInvAdjustTable::Count(), 16);
  ASSERT_GE(Residual(cams[0], 2.0, 2.0), 0.0);  // the first is used again
  ASSERT_GE(Residual(cams[16], 1.0, 1.0), 0.0);
  EXPECT_EQ(VxInvAdjustTable::Count(), 16);
  EXPECT_TRUE(VxInvAdjustTable::Contains(VxInvAdjustKey::Of(cams[0])));
  EXPECT_FALSE(VxInvAdjustTable::Contains(VxInvAdjustKey::Of(cams[1])));
  EXPECT_TRUE(VxInvAdjustTable::Contains(VxInvAdjustKey::Of(cams[16])));
  VxCamera::DeleteInvAdjustTables();
}

TEST(VxInvAdjustTable, KeyAndIndexMatrix) {
  VxCamera a = Camera(1, -0.0001);
  VxCamera b = Camera(2, -0.0001);
  EXPECT_TRUE(VxInvAdjustKey::Of(a) == VxInvAdjustKey::Of(b));  // the number does not matter
  b.c = 24.5;
  EXPECT_FALSE(VxInvAdjustKey::Of(a) == VxInvAdjustKey::Of(b));
  b = a;
  b.rmax = 20.0;
  EXPECT_FALSE(VxInvAdjustKey::Of(a) == VxInvAdjustKey::Of(b));
  b = a;
  b.cZori = 3.0;  // not read by Adjust
  EXPECT_TRUE(VxInvAdjustKey::Of(a) == VxInvAdjustKey::Of(b));
  b.a1 = NAN;
  EXPECT_TRUE(VxInvAdjustKey::Of(b) == VxInvAdjustKey::Of(b));

  VxInvAdjustTable table(VxInvAdjustKey::Of(a));
  double i = 0.0, j = 780.0;
  table.GetIndexMatrix().PTrans2D(&i, &j);
  EXPECT_DOUBLE_EQ(i, -21.0);
  EXPECT_DOUBLE_EQ(j, 21.0);
  table.Fill(3);
  double x = -21.0 * 0.5, y = 21.0 * 0.5;
  a.Adjust(&x, &y);
  EXPECT_DOUBLE_EQ(table.NodeX(195, 585), x);
  EXPECT_DOUBLE_EQ(table.NodeY(195, 585), y);
}

// Eight threads convert at once: with their own copies of one camera, with
// one shared camera, and with more distinct cameras than the process keeps
// tables for, so that tables are dropped while other threads read them.
TEST(VxInvAdjustTable, MonotonicSquare) {
  // Gentle distortion: the whole grid rises.
  VxInvAdjustKey gentle = VxInvAdjustKey::Of(Camera(1, -1.2e-4));
  VxInvAdjustTable flat(gentle);
  flat.Fill(2);
  EXPECT_FALSE(flat.IsFolded());
  EXPECT_EQ(flat.GetMonotonicHalfWidth(), VxInvAdjustTable::Centre);

  // a1 > 0: x' = x (1 - a1 (x² + y²)) stops rising where 3x² + y² = 1/a1,
  // first at the corners of the square x = y = 1/(2 sqrt(a1)) = 10 mm.
  VxCamera strong(2, 30.0, 0.0, 0.0, 2.5e-3, 0.0, 0.0, "");
  VxInvAdjustTable folded(VxInvAdjustKey::Of(strong));
  folded.Fill(2);
  EXPECT_TRUE(folded.IsFolded());
  EXPECT_NEAR(folded.GetMonotonicExtent(), 10.0, folded.GetStep());
}

TEST(VxInvAdjustTable, ConversionsOnEightThreads) {
  VxCamera::DeleteInvAdjustTables();
  const VxCamera shared = Camera(3, -0.00012);
  std::vector<VxCamera> distinct;
  for (int k = 0; k < 17; ++k) distinct.push_back(Camera(10 + k, -0.0001 - k * 2e-6));

  std::atomic<int> failures{0};
  auto worker = [&](int t) {
    const VxCamera own(shared);
    for (int n = 0; n < 200; ++n) {
      const double x = -15.0 + 0.15 * n, y = 12.0 - 0.1 * n - t;
      if (!(Residual(own, x, y) >= 0.0 && Residual(own, x, y) < 1e-7)) ++failures;
      if (!(Residual(shared, y, x) >= 0.0 && Residual(shared, y, x) < 1e-7)) ++failures;
    }
    for (int round = 0; round < 2; ++round) {
      for (int k : {t, t + 8, 16}) {
        for (int n = 0; n < 20; ++n) {
          const double r = Residual(distinct[k], -9.0 + n, 5.0 - n * 0.5);
          if (!(r >= 0.0 && r < 1e-7)) ++failures;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back(worker, t);
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_LE(VxInvAdjustTable::Count(), VxInvAdjustTable::MaxTables);
  VxCamera::DeleteInvAdjustTables();
}
