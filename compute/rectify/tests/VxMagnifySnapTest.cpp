// The magnifier's snapping.

#include "compute/rectify/VxMagnifySnap.h"

#include <gtest/gtest.h>

namespace {

// The process-wide instance, reset for one test.
VxMagnifySnap& FreshSnap() {
  // The same object serves all tests in the process, so whatever one test leaves behind would
  // reach the next. SetCenter drops any candidate and both switches go off, so a test has to turn
  // on enabling and collecting itself before an Update can count.
  VxMagnifySnap& snap = GetMagnifySnap();
  snap.SetCenter(VxPoint(0, 10.0, 10.0, 0.0));
  snap.Disable();
  snap.SetCollecting(false);
  return snap;
}

TEST(VxMagnifySnap, OneProcessWideInstance) {
  EXPECT_EQ(&GetMagnifySnap(), &GetMagnifySnap());
  VxMagnifySnap fresh;
  EXPECT_FALSE(fresh.IsValid());
  EXPECT_FALSE(fresh.IsEnabled());
  EXPECT_FALSE(fresh.IsCollecting());
}

TEST(VxMagnifySnap, UpdatesCountOnlyWhileEnabledAndCollecting) {
  struct Row {
    bool enabled, collecting, valid;
  };
  const Row rows[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.enabled << row.collecting);
    VxMagnifySnap& snap = FreshSnap();
    EXPECT_FALSE(snap.IsValid());
    if (row.enabled) snap.Enable();
    snap.SetCollecting(row.collecting);
    // One unit from the centre, so distance can't be the reason for a refusal; the two switches
    // alone decide.
    snap.Update(VxPoint(4, 11.0, 10.0, 0.0));
    EXPECT_EQ(snap.IsValid(), row.valid);
  }
}

TEST(VxMagnifySnap, KeepsTheStrictlyNearestPoint) {
  VxMagnifySnap& snap = FreshSnap();
  snap.Enable();
  snap.SetCollecting(true);
  snap.Update(VxPoint(1, 13.0, 10.0, 0.0));  // 9
  snap.Update(2, 10.0, 12.0);                // 4: nearer
  snap.Update(3, 12.0, 10.0);                // 4: as near, not taken
  // Squared distance 25 + 25 = 50, so point 2 with its 4 stays.
  snap.Update(VxPoint(4, 15.0, 15.0, 0.0));  // farther
  EXPECT_EQ(snap.GetSnapPoint().GetId(), 2u);
  EXPECT_EQ(snap.GetBestDistanceSq(), 4.0);

  snap.SetCenter(12.0, 10.0);  // moves the centre and forgets the candidate
  EXPECT_FALSE(snap.IsValid());
  // Point 3 lost the tie around the old centre. It lies exactly on the new one and is taken with
  // distance 0, which shows that the old best of 4 is gone too.
  snap.Update(3, 12.0, 10.0);
  EXPECT_EQ(snap.GetSnapPoint().GetId(), 3u);
  EXPECT_EQ(snap.GetBestDistanceSq(), 0.0);
  snap.SetInvalid();
  EXPECT_FALSE(snap.IsValid());
}

TEST(VxMagnifySnap, ToggleEnble) {
  VxMagnifySnap& snap = FreshSnap();
  snap.ToggleEnble();
  EXPECT_TRUE(snap.IsEnabled());
  snap.ToggleEnble();
  EXPECT_FALSE(snap.IsEnabled());
}

}  // namespace
