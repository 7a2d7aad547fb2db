// The bytes of "KAVRIN.ADJ", read by a reader of this test written from the
// file's tables (offsets, sizes, order), not from the writer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/tests/EngineProbe.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/ResultScenes.h"

namespace kavrin_test {
namespace {

// One record as the table describes it: its type byte, its payload and its
// offset in the file.
struct Record {
  int type = 0;
  std::size_t offset = 0;
  std::string payload;

  std::uint64_t Le(std::size_t at, int n) const {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(payload.at(at + i))) << (8 * i);
    return v;
  }
  int I16(std::size_t at) const { return static_cast<std::int16_t>(Le(at, 2)); }
  int I32(std::size_t at) const { return static_cast<std::int32_t>(Le(at, 4)); }
  double F64(std::size_t at) const {
    const std::uint64_t bits = Le(at, 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(payload.at(at)); }
  std::string Text(std::size_t at, std::size_t n) const { return payload.substr(at, n); }
};

// Payload sizes of the record table.
int PayloadSize(int type) {
  static const int sizes[7] = {0, 90, 62, 192, 52, 76, 320};
  return type >= 1 && type <= 6 ? sizes[type] : -1;
}

// Splits the file after its 84-byte header; false when a record is cut or
// of an unknown type.
bool SplitRecords(const std::string& file, std::vector<Record>& records) {
  std::size_t at = 84;
  while (at < file.size()) {
    Record r;
    r.type = static_cast<unsigned char>(file[at]);
    r.offset = at;
    const int size = PayloadSize(r.type);
    if (size < 0 || at + 1 + static_cast<std::size_t>(size) > file.size()) return false;
    r.payload = file.substr(at + 1, static_cast<std::size_t>(size));
    records.push_back(r);
    at += 1 + static_cast<std::size_t>(size);
  }
  return true;
}

// The order of the table: distances, photos, then each point with its image
// observations, the camera record, the summary last.
void ExpectRecordOrder(const std::vector<Record>& records) {
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().type, 5);
  int stage = 4;  // 4 distances, 3 photos, 1 points, 6 camera, 5 summary
  const int rank[7] = {0, 2, 2, 1, 0, 4, 3};
  int summaries = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int t = records[i].type;
    summaries += t == 5;
    const int current = rank[stage];
    EXPECT_GE(rank[t], current) << "record " << i << " of type " << t << " after type " << stage;
    if (t == 2) {
      EXPECT_TRUE(i > 0 && (records[i - 1].type == 1 || records[i - 1].type == 2)) << "record " << i;
    }
    if (rank[t] > current || t == 1) stage = t;
  }
  EXPECT_EQ(summaries, 1);
}

std::string File(const EngineTestDir& dir) { return dir.Read("KAVRIN.ADJ"); }

TEST(AdjFile, HeaderRecordsAndOrder) {
  EngineTestDir dir;
  Noise noise(41);
  Scene s = SmallStrip(noise);
  const std::vector<int> counts = ObservationCounts(s);
  std::vector<int> free;
  for (std::size_t i = 0; i < s.points.size(); ++i)
    if (s.points[i].code == 0 && counts[i] >= 3) free.push_back(static_cast<int>(i));
  AddDistance(s, free[2], free[free.size() - 3], 123, 0.002, noise);
  AddDistance(s, free[5], free[free.size() / 2], 1, 0.002, noise);
  Perturb(s, 0.2, 0.002, 0.05, noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  const EngineResult r = RunEngine(dir.Path());
  ASSERT_EQ(r.code, 0);
  const std::string file = File(dir);
  ASSERT_GE(file.size(), 84u);

  // Header: 76 banner characters, LF, 0x1A, NUL, blank, magic 0B 00 46 1A.
  for (int i = 0; i < 76; ++i) {
    const unsigned char ch = static_cast<unsigned char>(file[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "banner byte " << i;
  }
  EXPECT_EQ(file.substr(0, 76), kavrin::kAdjBanner);
  EXPECT_EQ(file.substr(76, 8), std::string("\x0A\x1A\x00\x20\x0B\x00\x46\x1A", 8));

  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(file, records));
  ExpectRecordOrder(records);
  int distances = 0, photos = 0, points = 0;
  std::set<std::string> photoNames;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& rec = records[i];
    SCOPED_TRACE(testing::Message() << "record " << i << " type " << rec.type);
    switch (rec.type) {
      case 4:
        ++distances;
        EXPECT_EQ(rec.I16(0), distances == 1 ? 123 : 1);
        EXPECT_EQ(rec.Byte(14), 0u);
        EXPECT_EQ(rec.Byte(27), 0u);
        EXPECT_EQ(rec.F64(28), s.distances[static_cast<std::size_t>(distances - 1)].observed);
        EXPECT_LT(std::fabs(rec.F64(36)), 0.02);  // a residual, not the observed value
        EXPECT_EQ(rec.F64(44), 1.0);
        break;
      case 3:
        ++photos;
        photoNames.insert(rec.Text(0, 12));
        EXPECT_EQ(rec.Text(0, 12), Name12(s.photos[static_cast<std::size_t>(photos - 1)].number));
        EXPECT_EQ(rec.Byte(12), 0u);
        EXPECT_EQ(rec.Byte(13), 0u);
        EXPECT_EQ(rec.I16(14), photos);
        EXPECT_EQ(rec.F64(16), 50.0);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(rec.F64(144 + 8 * static_cast<std::size_t>(k)), 1.0);
        // A rotation matrix, column by column: orthonormal.
        for (int a = 0; a < 3; ++a) {
          double norm = 0.0;
          for (int k = 0; k < 3; ++k)
            norm += std::pow(rec.F64(72 + 24 * static_cast<std::size_t>(a) + 8 * static_cast<std::size_t>(k)), 2);
          EXPECT_NEAR(norm, 1.0, 1e-12);
        }
        break;
      case 1: {
        ++points;
        EXPECT_EQ(rec.Le(12, 2), 0u);  // bytes 12-13
        const int code = rec.I16(14);
        EXPECT_TRUE(code == 0 || code == 123) << code;
        // Its image observations follow it.
        int following = 0;
        for (std::size_t k = i + 1; k < records.size() && records[k].type == 2; ++k) ++following;
        EXPECT_EQ(rec.I16(16), following);
        for (int k = 0; k < 3; ++k) EXPECT_GT(rec.F64(66 + 8 * static_cast<std::size_t>(k)), 0.0);
        break;
      }
      case 2:
        EXPECT_EQ(rec.Byte(12), 0u);
        EXPECT_EQ(rec.Byte(13), 0u);
        EXPECT_TRUE(photoNames.count(rec.Text(0, 12))) << rec.Text(0, 12);
        for (int k = 0; k < 2; ++k) {
          const double r = rec.F64(46 + 8 * static_cast<std::size_t>(k));
          EXPECT_GE(r, -1e-12);
          EXPECT_LE(r, 1.0 + 1e-12);
        }
        break;
      case 5:
        EXPECT_GE(rec.I32(0), 2);
        EXPECT_EQ(rec.I32(4), 6 * 8 + 3 * points);
        EXPECT_GT(rec.I32(8), 0);
        EXPECT_GT(rec.F64(12), 0.0);
        EXPECT_GT(rec.F64(20), 0.0);
        break;
      default: ADD_FAILURE() << "unexpected record type";
    }
  }
  EXPECT_EQ(distances, 2);
  EXPECT_EQ(photos, 8);
  EXPECT_EQ(points, static_cast<int>(layout.pointOrder.size()));

  // The library's reader sees the same file.
  kavrin::AdjResult adj;
  std::string error;
  ASSERT_TRUE(kavrin::ReadAdjFile(dir.File("KAVRIN.ADJ"), adj, &error)) << error;
  EXPECT_EQ(adj.recordTypes.size(), records.size());
  EXPECT_EQ(adj.points.size(), static_cast<std::size_t>(points));
  EXPECT_FALSE(adj.hasCamera);
}

// The camera record for the calibration switches: which slots the values,
// standard deviations and correlations take.
struct CameraCase {
  const char* what;
  double calk, calh, calr;
  int slots;
};

class AdjCamera : public testing::TestWithParam<CameraCase> {};

TEST_P(AdjCamera, SlotsArePackedFromTheFirst) {
  const CameraCase& c = GetParam();
  EngineTestDir dir;
  Noise noise(77);
  Scene s = RingBlockB(noise);
  s.job.calk = c.calk;
  s.job.calh = c.calh;
  s.job.calr = c.calr;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  kavrin::CalibrationState calib;
  double r0 = 0.0;
  kavrin::TestOverrides overrides;
  overrides.onPhase = [&](kavrin::RunContext& ctx, kavrin::RunPhase phase, std::int32_t) {
    if (phase == kavrin::RunPhase::Results) calib = ctx.input.calib, r0 = ctx.job.r0;
  };
  const EngineResult r = RunEngine(dir.Path(), overrides);
  ASSERT_EQ(r.code, 0);
  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(File(dir), records));
  ExpectRecordOrder(records);
  ASSERT_GE(records.size(), 2u);
  const Record& cam = records[records.size() - 2];
  ASSERT_EQ(cam.type, 6);
  const Record& summary = records.back();
  // Every image observation carries the mean share f / n_obs.
  const int f = summary.I32(8);
  int images = 0;
  double share = -1.0;
  for (const Record& rec : records) {
    if (rec.type != 2) continue;
    images += 2;
    if (share < 0.0) share = rec.F64(46);
    EXPECT_EQ(rec.F64(46), share);
    EXPECT_EQ(rec.F64(54), share);
  }
  const int calibObs = (c.calk > 0.0005 ? 1 : 0) + (c.calh > 0.0005 ? 2 : 0) + (c.calr > 0.0005 ? 2 : 0);
  const int controlObs = 3 * 8;
  EXPECT_EQ(share, static_cast<double>(f) / static_cast<double>(images + controlObs + calibObs));

  EXPECT_EQ(cam.F64(0), r0);
  EXPECT_EQ(cam.F64(8), c.calk);
  EXPECT_EQ(cam.F64(16), c.calk > -0.5 ? calib.c : 0.0);
  EXPECT_EQ(cam.F64(24), c.calh);
  EXPECT_EQ(cam.F64(32), c.calr);
  // Values by slot: the principal point and the radial distortion in the
  // slots after c's; c's own slot stays 0.
  std::vector<double> values;
  if (c.calk > -0.5) values.push_back(0.0);
  if (c.calh > -0.5) values.push_back(calib.xh), values.push_back(calib.yh);
  if (c.calr > -0.5) values.push_back(calib.k1), values.push_back(calib.k2);
  ASSERT_EQ(static_cast<int>(values.size()), c.slots);
  for (int k = 0; k < 5; ++k) {
    const double value = cam.F64(40 + 8 * static_cast<std::size_t>(k));
    const double sigma = cam.F64(80 + 8 * static_cast<std::size_t>(k));
    if (k < c.slots) {
      EXPECT_EQ(value, values[static_cast<std::size_t>(k)]) << "slot " << k + 1;
      EXPECT_GT(sigma, 0.0) << "slot " << k + 1;
    } else {
      EXPECT_EQ(value, 0.0) << "slot " << k + 1;
      EXPECT_EQ(sigma, 0.0) << "slot " << k + 1;
    }
  }
  // Correlations: rows 1 … slots filled (unit diagonal, symmetric), the
  // rest 0; element (i, j) at index 5·(j − 1) + (i − 1).
  auto rho = [&](int i, int j) { return cam.F64(120 + 8 * static_cast<std::size_t>(5 * (j - 1) + (i - 1))); };
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      if (i > c.slots || j > c.slots) {
        EXPECT_EQ(rho(i, j), 0.0) << i << "," << j;
      } else if (i == j) {
        EXPECT_NEAR(rho(i, j), 1.0, 1e-12);
      } else {
        EXPECT_EQ(rho(i, j), rho(j, i));
        EXPECT_LT(std::fabs(rho(i, j)), 1.0);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, AdjCamera,
                         testing::Values(CameraCase{"all", 0.5, 0.5, 0.5, 5},
                                         CameraCase{"radial only", -1.0, -1.0, 0.5, 2},
                                         CameraCase{"principal distance and point", 0.5, 0.0, -1.0, 3}),
                         [](const testing::TestParamInfo<CameraCase>& info) {
                           std::string n = info.param.what;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(AdjFile, WithoutDistancesAndCalibrationOnlyPhotosPointsAndSummary) {
  EngineTestDir dir;
  Noise noise(43);
  Scene s = SmallStrip(noise);
  Perturb(s, 0.2, 0.002, 0.05, noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  ASSERT_EQ(RunEngine(dir.Path()).code, 0);
  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(File(dir), records));
  ExpectRecordOrder(records);
  std::set<int> types;
  for (const Record& rec : records) types.insert(rec.type);
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 5}));
}

TEST(AdjFile, PointWithoutRaysHasNoImageObservations) {
  // A control point that no photo sees, tied by ΔX, ΔY, ΔZ to a free point.
  EngineTestDir dir;
  InputLayout layout;
  WriteRaylessBlock(dir, 123, layout);
  const EngineResult r = RunEngine(dir.Path());
  ASSERT_EQ(r.code, 0);
  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(File(dir), records));
  ExpectRecordOrder(records);
  bool found = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].type != 1 || records[i].Text(0, 12) != Name12(700)) continue;
    found = true;
    EXPECT_EQ(records[i].I16(14), 123);
    EXPECT_EQ(records[i].I16(16), 0);
    ASSERT_LT(i + 1, records.size());
    EXPECT_NE(records[i + 1].type, 2);
    // The point is better known than its control weight alone makes it
    // (σ0 · SEO / SEBI): the distances carry the photos' information to it,
    // but no more than its control and distance weights together hold.
    const double sigma0 = records.back().F64(12);
    const double control = (0.005 / 0.05) * (0.005 / 0.05), distance = (0.005 / 0.002) * (0.005 / 0.002);
    for (int k = 0; k < 3; ++k) {
      const double sigma = records[i].F64(66 + 8 * static_cast<std::size_t>(k));
      EXPECT_LT(sigma, 0.9 * sigma0 / std::sqrt(control)) << k;
      EXPECT_GT(sigma, sigma0 / std::sqrt(control + distance)) << k;
    }
  }
  EXPECT_TRUE(found);
  int distances = 0;
  for (const Record& rec : records) distances += rec.type == 4;
  EXPECT_EQ(distances, 3);
}

TEST(AdjFile, OnePassMakesTheFirstPassTheFinalOne) {
  EngineTestDir dir;
  Noise noise(44);
  Scene s = SmallStrip(noise, 1);
  Perturb(s, 0.2, 0.002, 0.05, noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  const EngineResult r = RunEngine(dir.Path());
  ASSERT_EQ(r.code, 0);
  // The header is written when the first pass starts, before any solution.
  EXPECT_EQ(r.adjOpenPasses, std::vector<std::int32_t>{0});
  const std::vector<std::pair<kavrin::RunPhase, std::int32_t>> phases = {
      {kavrin::RunPhase::Init, 0},    {kavrin::RunPhase::Iterate, 0}, {kavrin::RunPhase::PassStart, 0},
      {kavrin::RunPhase::AdjOpen, 0}, {kavrin::RunPhase::Solved, 1},  {kavrin::RunPhase::Results, 1}};
  EXPECT_EQ(r.phases, phases);
  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(File(dir), records));
  ExpectRecordOrder(records);
  const Record& summary = records.back();
  EXPECT_EQ(summary.I32(0), 1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(summary.F64(28 + 8 * static_cast<std::size_t>(k)), 0.0);
  // The photo records hold the start values.
  int photo = 0;
  for (const Record& rec : records) {
    if (rec.type != 3) continue;
    const Photo& p = s.photos[static_cast<std::size_t>(photo++)];
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(rec.F64(24 + 8 * static_cast<std::size_t>(a)), p.x0[a], 1e-9);
  }
  EXPECT_EQ(photo, 8);
}

TEST(AdjFile, ReaderRefusesBrokenFiles) {
  EngineTestDir dir;
  Noise noise(48);
  Scene s = SmallStrip(noise);
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
  ASSERT_EQ(RunEngine(dir.Path()).code, 0);
  const std::string good = File(dir);
  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(good, records));
  const std::size_t firstPoint = [&] {
    for (const Record& r : records)
      if (r.type == 1) return r.offset;
    return std::size_t{0};
  }();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", good.substr(0, 83)},
      {"wrong magic", good.substr(0, 80) + std::string("\x0B\x00\x46\x1B", 4) + good.substr(84)},
      {"unknown type", good.substr(0, 84) + "\x07" + good.substr(85)},
      {"cut record", good.substr(0, good.size() - 1)},
      {"no summary", good.substr(0, records.back().offset)},
      {"record after the summary", good + good.substr(firstPoint, 91)},
      {"observation before any point", good.substr(0, 84) + good.substr(firstPoint + 91)},
  };
  for (const auto& c : cases) {
    dir.Write("BROKEN.ADJ", c.bytes);
    kavrin::AdjResult adj;
    std::string error;
    EXPECT_FALSE(kavrin::ReadAdjFile(dir.File("BROKEN.ADJ"), adj, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  kavrin::AdjResult adj;
  EXPECT_FALSE(kavrin::ReadAdjFile(dir.File("MISSING.ADJ"), adj));
  EXPECT_FALSE(kavrin::ReadAdjFile(dir.Path(), adj));
}

}  // namespace
}  // namespace kavrin_test

namespace kavrin_test {
namespace {

// Bytes of a hand-made fixture, little-endian, field by field.
class Bytes {
 public:
  Bytes& U8(unsigned v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& I16(int v) { return Le(static_cast<std::uint16_t>(v), 2); }
  Bytes& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
  Bytes& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Le(bits, 8);
  }
  Bytes& Text(const std::string& t) {
    s_ += t;
    return *this;
  }
  const std::string& Str() const { return s_; }

 private:
  Bytes& Le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  std::string s_;
};

// Two photos of the calibrated camera straight down over 63 control points
// on a grid (every misclosure exactly 0), only the principal distance
// estimated, and a spatial distance of exactly 2 between points 1 and 29.
// Every value of the result is then known without computing: σ0, residuals,
// corrections and accuracies are 0.
Scene GoldenScene() {
  Scene s = PerfectFit(true);
  s.job.calh = s.job.calr = -1.0;
  Distance d;
  d.type = 123;
  d.a = 0;   // point 1 at (−2, −1.5, 0)
  d.b = 28;  // point 29 at (0, −1.5, 0)
  d.observed = 2.0;
  d.sigma = 0.001;
  s.distances.push_back(d);
  return s;
}

TEST(AdjFile, GoldenBytesOfOneRecordOfEachType) {
  EngineTestDir dir;
  InputLayout layout;
  ASSERT_TRUE(WriteInputFiles(GoldenScene(), dir.Path(), layout));
  ASSERT_EQ(RunEngine(dir.Path()).code, 0);
  const std::string file = File(dir);
  std::vector<Record> records;
  ASSERT_TRUE(SplitRecords(file, records));

  // Header: the banner in 76 characters, LF, 0x1A, NUL, blank, magic.
  std::string banner = "Bundle block adjustment results: photos, points, image residuals and summary";
  banner.resize(76, ' ');
  const std::string header =
      Bytes().Text(banner).U8(0x0A).U8(0x1A).U8(0x00).U8(0x20).U8(0x0B).U8(0x00).U8(0x46).U8(0x1A).Str();
  ASSERT_GE(file.size(), 84u);
  EXPECT_EQ(file.substr(0, 84), header);

  const std::string one = "           1", twentyNine = "          29", photo1 = "Cal        1";
  // 63 points on 2 photos: 252 image coordinates, 189 control coordinates
  // and the principal distance's pseudo-observation; 12 + 189 + 1 unknowns.
  const int unknowns = 202, redundancy = 442 - 202;
  const double share = 240.0 / 442.0;
  std::map<int, std::string> expected;
  expected[4] = Bytes().I16(123).Text(one).U8(0).Text(twentyNine).U8(0).F64(2.0).F64(0.0).F64(1.0).Str();
  {
    // Identity rotation: the angles and the off-diagonal elements carry the
    // signs of the products they are made of.
    Bytes b;
    b.Text(photo1).U8(0).U8(0).I16(1).F64(50.0).F64(-1.0).F64(0.0).F64(50.0);
    b.F64(-0.0).F64(0.0).F64(-0.0);
    b.F64(1.0).F64(-0.0).F64(0.0).F64(0.0).F64(1.0).F64(-0.0).F64(0.0).F64(0.0).F64(1.0);
    for (int k = 0; k < 6; ++k) b.F64(1.0);
    expected[3] = b.Str();
  }
  {
    Bytes b;
    b.Text(one).I16(0).I16(123).I16(2).F64(-2.0).F64(-1.5).F64(0.0);
    for (int k = 0; k < 6; ++k) b.F64(0.0);
    expected[1] = b.Str();
  }
  expected[2] = Bytes().Text(photo1).U8(0).U8(0).F64(-1.0).F64(-1.5).F64(0.0).F64(0.0).F64(share).F64(share).Str();
  {
    Bytes b;
    b.F64(14.0).F64(0.5).F64(50.0).F64(-1.0).F64(-1.0);
    for (int k = 0; k < 10; ++k) b.F64(0.0);  // values and standard deviations by slot
    b.F64(1.0);                               // the correlation of c with itself
    for (int k = 1; k < 25; ++k) b.F64(0.0);
    expected[6] = b.Str();
  }
  {
    Bytes b;
    b.I32(2).I32(unknowns).I32(redundancy).F64(0.0).F64(0.0);
    for (int k = 0; k < 6; ++k) b.F64(0.0);
    expected[5] = b.Str();
  }
  std::set<int> seen;
  for (const Record& r : records) {
    if (!seen.insert(r.type).second) continue;
    ASSERT_TRUE(expected.count(r.type)) << r.type;
    const std::string& want = expected[r.type];
    ASSERT_EQ(r.payload.size(), want.size()) << "type " << r.type;
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(static_cast<unsigned char>(r.payload[i]), static_cast<unsigned char>(want[i]))
          << "type " << r.type << ", payload byte " << i;
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // 1 distance, 2 photos, 63 points with 2 observations each, the camera,
  // the summary.
  EXPECT_EQ(records.size(), 1u + 2u + 63u * 3u + 1u + 1u);
}

}  // namespace
}  // namespace kavrin_test
