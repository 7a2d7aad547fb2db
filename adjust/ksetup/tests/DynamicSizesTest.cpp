// The writer has no fixed tables: large jobs are written whole and the
// engine reports its own limits; points added late are found; photos
// without observations are left out without gaps in the record numbers.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "adjust/kavrin/Kavrin.h"
#include "adjust/ksetup/tests/KsetupTestKit.h"

namespace ksetup_test {
namespace {

int RunEngine(const EngineTestDir& dir) {
  kavrin::RunOptions options;
  options.engineDirectory = dir.Path();
  return kavrin::Run(options);
}

std::string ParLine(const EngineTestDir& dir, int index) {
  std::istringstream in(dir.Read("KAVRIN.PAR"));
  std::string line;
  for (int k = 0; k <= index && std::getline(in, line); ++k) {}
  return line;
}

// 1,200 photos in a chain of overlaps: all written; the engine ends with 50.
TEST(KsetupDynamicSizes, TwelveHundredPhotosAreWrittenAndTheEngineRefusesThem) {
  EngineTestDir dir;
  VexaKavrinSetup w;
  w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
  w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
  const int photos = 1200;
  for (int k = 0; k < photos; ++k) ASSERT_TRUE(w.AddPhoto(10000 + k, 1, k, 0.0, 10.0, 0.0, 0.0, 0.0));
  // Point k is seen by photos k and k + 1 (and k + 2 where it exists).
  for (int p = 0; p < photos; ++p) w.AddPoint(p + 1, p % 97 == 0 ? 123 : 0, p, 1.0, 0.0);
  for (int p = 0; p < photos; ++p)
    for (int k = p; k < std::min(p + 3, photos); ++k) ASSERT_TRUE(w.AddImo(10000 + k, p + 1, 0.1, 0.2));
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(w.GetNbld(), photos);
  EXPECT_EQ(ParLine(dir, 0), "NBLD      1200          Number of Photos");
  EXPECT_EQ(dir.Size("KAVRIN.OR"), photos * 234L);
  EXPECT_EQ(w.GetBand(), 18);  // the chain keeps its order
  EXPECT_EQ(RunEngine(dir), 50);
}

// 60 distances with 120 distinct end points: NPTP 360; the engine ends
// with 6 (its border holds 151 columns).
TEST(KsetupDynamicSizes, SixtyDistancesAreWrittenAndTheEngineRefusesThem) {
  kavrin_test::Noise noise(5);
  kavrin_test::Scene s = kavrin_test::StripBlock(3, 8, 50.0, 12.0, noise);
  const std::vector<int> counts = kavrin_test::ObservationCounts(s);
  std::vector<int> seen;
  for (size_t i = 0; i < s.points.size(); ++i)
    if (counts[i] >= 2) seen.push_back(static_cast<int>(i));
  ASSERT_GE(seen.size(), 120u);
  for (int k = 0; k < 60; ++k) kavrin_test::AddDistance(s, seen[2 * k], seen[2 * k + 1], 123, 0.002, noise);
  EngineTestDir dir;
  VexaKavrinSetup w;
  FeedScene(s, w);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(w.GetStatus(), 0);
  EXPECT_EQ(w.GetNptp(), 360);
  EXPECT_EQ(ParLine(dir, 5), "NPTP       360          Number of Point Parameters");
  EXPECT_EQ(dir.Size("KAVRIN.OR"), (24 + 60) * 234L);
  EXPECT_EQ(RunEngine(dir), 6);
}

// A point added after observations and distances were handed over is found
// and counted in the mass centre.
TEST(KsetupDynamicSizes, ALateAddPointIsFound) {
  EngineTestDir dir;
  VexaKavrinSetup w;
  w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
  w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
  w.AddPhoto(1, 1, 0, 0, 10, 0, 0, 0);
  w.AddPhoto(2, 1, 1, 0, 10, 0, 0, 0);
  w.ReserveCoo(1);  // a hint only
  w.ReserveImo(1);
  w.AddPoint(1, 123, 0.0, 0.0, 0.0);
  EXPECT_TRUE(w.AddImo(1, 1, 0.1, 0.1));
  EXPECT_TRUE(w.AddImo(2, 1, 0.2, 0.2));
  EXPECT_FALSE(w.AddImo(1, 2, 0.3, 0.3));  // not added yet
  EXPECT_EQ(w.GetStatus(), 2);
  EXPECT_FALSE(w.AddAob(123, 1, 2, 1.0, 0.01));
  EXPECT_EQ(w.GetStatus(), 4);
  w.AddPoint(2, 0, 3.0, 6.0, 9.0);
  for (int p = 3; p <= 40; ++p) w.AddPoint(p, 0, 3.0, 6.0, 9.0);
  EXPECT_TRUE(w.AddImo(1, 2, 0.3, 0.3));
  EXPECT_TRUE(w.AddImo(2, 2, 0.4, 0.4));
  EXPECT_TRUE(w.AddAob(123, 1, 2, 1.0, 0.01));
  for (int p = 3; p <= 40; ++p) EXPECT_TRUE(w.AddImo(1, p, 0, 0) && w.AddImo(2, p, 0, 0));
  ASSERT_NE(w.FindPoint("          40"), nullptr);
  EXPECT_EQ(w.FindPoint("          41"), nullptr);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_NE(dir.Read("KAVRIN.GPS").find("           2    0         3.0000         6.0000         9.0000"),
            std::string::npos);
  EXPECT_NE(dir.Read("KAVRIN.IMS").find("           2    1    0.3000    0.3000"), std::string::npos);
  EXPECT_EQ(w.GetNptp(), 6);
  // Mean of 0 and 39 points at (3, 6, 9).
  EXPECT_EQ(ParLine(dir, 15), "MSSX           2.925    Block Mass Center");
  EXPECT_EQ(ParLine(dir, 16), "MSSY           5.850    Block Mass Center");
  EXPECT_EQ(ParLine(dir, 17), "MSSZ           8.775    Block Mass Center");
}

// Photos without an accepted observation get no record: the others are
// numbered 1 … NBLD without a gap and the distances follow at once.
TEST(KsetupDynamicSizes, UnusedPhotosLeaveNoGap) {
  EngineTestDir dir;
  VexaKavrinSetup w;
  w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
  w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
  for (int k = 1; k <= 6; ++k) w.AddPhoto(k, 1, k, 0, 10, 0, 0, 0);
  for (int p = 1; p <= 6; ++p) w.AddPoint(p, 0, p, 0, 0);
  EXPECT_TRUE(w.AddAob(2, 1, 6, 0.0, 0.01));
  // Photos 1, 2, 4, 6 in a chain; photo 3 has no observation, photo 5 only
  // failed ones, and photo 2 was added again after its observations.
  for (int p = 1; p <= 6; ++p) {
    w.AddImo(1, p, 0, 0);
    w.AddImo(2, p, 0, 0);
  }
  EXPECT_TRUE(w.AddPhoto(2, 1, 2, 0, 10, 0, 0, 0));  // drops its observations
  for (int p = 1; p <= 6; ++p) {
    w.AddImo(4, p, 0, 0);
    w.AddImo(6, p, 0, 0);
  }
  EXPECT_FALSE(w.AddImo(5, 99, 0, 0));
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(w.GetNbld(), 3);
  const std::string orBytes = dir.Read("KAVRIN.OR");
  ASSERT_EQ(orBytes.size(), 4u * 234);
  std::set<std::string> names;
  for (int r = 0; r < 3; ++r) names.insert(orBytes.substr(r * 234, 12));
  EXPECT_EQ(names, (std::set<std::string>{"           1", "           4", "           6"}));
  EXPECT_EQ(orBytes.substr(3 * 234, 12), std::string("10003\0\0\0\0\0\0\0", 12));
  // The observations name records 1 … 3 and the distance 4 only.
  std::istringstream ims(dir.Read("KAVRIN.IMS"));
  std::set<int> records;
  for (std::string line; std::getline(ims, line);)
    if (line.compare(0, 12, "[GeodeticObs") != 0) records.insert(std::stoi(line.substr(12, 5)));
  EXPECT_EQ(records, (std::set<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace ksetup_test
