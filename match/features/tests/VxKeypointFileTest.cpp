// The keypoint file: writer, readers, checks and the diagnostic report.
#include "match/features/VxImgFeatures.h"

#include "VxKeypointTestFiles.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace vxtest;

namespace {

// Exercises the keypoint file through real files in a temporary folder. Some tests fill a set in
// memory, write it and read it back; the others join header and record strings into damaged or
// unusual files and hand them to the readers and checks. A file is a header with three counts
// followed by the records of levels 0, 1 and 2 in that order, so each level starts where reading
// of the one before it stopped. A failed read returns false but can leave complete records in the
// set, which many tests count. The file size limit and the progress value belong to the whole
// process, so they are set around the call under test.
KeypointN MakeKeypoint(int id, double x, double y, int descriptorLength, int first) {
  KeypointN k;
  k.m_Id = id;
  k.m_Color = VxBgra{static_cast<std::uint8_t>(id), 2, 3, 4};
  k.m_X = x;
  k.m_Y = y;
  k.m_Scale = 1.5 + x / 100.0;
  k.m_Angle = 6.25;
  for (int i = 0; i < descriptorLength; ++i) k.m_Descriptor.push_back(static_cast<std::int16_t>((first + i) % 256));
  return k;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Read as unsigned: a byte above 127 held in a signed char would give a negative index into the
  // digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Reads two hex digits per byte and skips spaces between pairs, so "0a00 01" gives the three bytes
// 10, 0, 1. A space inside a pair would shift the reading, and a single last character is dropped.
std::string Unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Files written while it lives may not grow beyond the limit (a full disk,
// also for root, who writes into read-only folders).
struct FileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int);
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can report, so this comes before the limit
    // is set.
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // The hard limit stays as it was; an unprivileged process could not raise it again in the
    // destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order, so the signal stays ignored for as long as the small limit holds.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

// Ids run from 0 and x grows by 1 per record, all at y 5. A count of 0 gives an empty string,
// which lets the callers add it for unused levels.
std::string NoDescriptorRecords(int count, double x0) {
  std::string out;
  for (int i = 0; i < count; ++i) out += KpRecord(i, x0 + i, 5.0);
  return out;
}

}  // namespace

TEST(VxKeypointFile, RoundTripKeepsEveryFieldAndRemakesTheLinks) {
  TempFolder dir;
  VxImgFeatures written;
  written.m_Levels[0] = {MakeKeypoint(7, 10.0, 20.0, 128, 200), MakeKeypoint(8, 50.0, 60.0, 128, 0)};
  written.m_Levels[1] = {MakeKeypoint(9, 30.5, 40.0, 128, 100)};
  // The places decide the links expected after reading: (10.2, 20.3) is 0.04 + 0.09 = 0.13 in
  // squared distance from the first level 0 keypoint, and (30, 40) is 0.25 from the level 1
  // keypoint. Nothing lies near (50, 60). The last keypoint has an empty descriptor, which is a
  // valid record as well.
  written.m_Levels[2] = {MakeKeypoint(-1, 30.0, 40.0, 128, 1), MakeKeypoint(-1, 10.2, 20.3, 128, 2),
                         MakeKeypoint(-1, 90.0, 90.0, 0, 0)};
  written.m_Levels[0][0].m_Descriptor[0] = 300;  // beyond a byte: clamped
  written.m_Levels[0][0].m_Descriptor[1] = -5;
  const std::string path = dir.File("photo.autopt");
  ASSERT_TRUE(written.Write(path));

  // Puts the progress back first, so that the 99 below comes from this Read and not from an
  // earlier test.
  GetMeasureComm().SendPercent(VX_MSG_PROGRESS_PERCENT, 0, 0);
  VxImgFeatures read;
  ASSERT_TRUE(read.Read(path, true, VxImgFeatures::kAllLevels));
  EXPECT_EQ(GetMeasureComm().GetProgress(), 99);
  EXPECT_EQ(read.GetFilePath(), path);
  for (int level = 0; level < 3; ++level) {
    ASSERT_EQ(read.m_Levels[level].size(), written.m_Levels[level].size()) << level;
    for (std::size_t i = 0; i < read.m_Levels[level].size(); ++i) {
      const KeypointN &a = read.m_Levels[level][i], &b = written.m_Levels[level][i];
      // Reading numbers level 2 by position, so the -1 written there comes back as 0, 1, 2, while
      // levels 0 and 1 keep the ids from the file.
      EXPECT_EQ(a.m_Id, level == 2 ? static_cast<int>(i) : b.m_Id) << level << " " << i;
      EXPECT_EQ(a.m_Color, b.m_Color);
      EXPECT_EQ(a.m_X, b.m_X);
      EXPECT_EQ(a.m_Y, b.m_Y);
      EXPECT_EQ(a.m_Scale, b.m_Scale);
      EXPECT_EQ(a.m_Angle, b.m_Angle);
      EXPECT_TRUE(a.m_Valid);
      // The expectation starts from the written set, which still holds 300 and -5: the clamping
      // happens in the bytes and leaves the set in memory alone.
      std::vector<std::int16_t> expected = b.m_Descriptor;
      if (level == 0 && i == 0) expected[0] = 255, expected[1] = 0;
      EXPECT_EQ(a.m_Descriptor, expected) << level << " " << i;
    }
  }
  EXPECT_EQ(read.m_Levels[0][0].m_PowerPoint, &read.m_Levels[2][1]);
  EXPECT_EQ(read.m_Levels[0][1].m_PowerPoint, nullptr);
  EXPECT_EQ(read.m_Levels[1][0].m_PowerPoint, &read.m_Levels[2][0]);

  // A copy has no links; the original keeps its own.
  const VxImgFeatures copy(read);
  // A copied pointer would still lead into level 2 of the source set and dangle once that set is
  // gone.
  EXPECT_EQ(copy.GetLevel(0)[0].m_PowerPoint, nullptr);
  EXPECT_EQ(copy.GetFilePath(), path);
  VxImgFeatures assigned;
  assigned = read;
  EXPECT_EQ(assigned.GetLevel(1)[0].m_PowerPoint, nullptr);
  EXPECT_EQ(read.m_Levels[1][0].m_PowerPoint, &read.m_Levels[2][0]);
}

TEST(VxKeypointFile, HeaderAndRecordBytesFollowTheLayout) {
  TempFolder dir;
  VxImgFeatures features;
  KeypointN k;
  // The id is written as it stands, here as ffffffff, even though reading later replaces the ids
  // of level 2.
  k.m_Id = -1;
  k.m_Color = VxBgra{1, 2, 3, 4};
  k.m_X = 20.5;
  k.m_Y = 89.5;
  k.m_Scale = 1.25;
  k.m_Angle = 0.5;
  for (int i = 0; i < 128; ++i) k.m_Descriptor.push_back(static_cast<std::int16_t>(i));
  features.m_Levels[2].push_back(k);
  const std::string path = dir.File("one.autopt");
  ASSERT_TRUE(features.Write(path));

  std::string expected = Unhex(
      "feedbabe beefcace 0a000000 00000000 00000000 01000000"  // magics, version 10, counts 0, 0, 1
      " beefcace ffffffff 01020304"                            // record magic, id -1, colour
      " 0000000000803440 0000000000605640"                     // x 20.5, y 89.5
      " 000000000000f43f 000000000000e03f"                     // scale 1.25, angle 0.5
      " 8000");                                                // 128 elements
  for (int i = 0; i < 128; ++i) expected.push_back(static_cast<char>(i));
  // The header is six 4-byte values, 24 bytes. A record is magic, id and colour (12), four doubles
  // (32), the descriptor length (2) and 128 elements of one byte each, 174 in all.
  ASSERT_EQ(expected.size(), 24u + 174u);
  // Compared as hex text so that a failure prints readable bytes.
  EXPECT_EQ(Hex(ReadFileBytes(path)), Hex(expected));
}

TEST(VxKeypointFile, CountLimitsAreExclusive) {
  TempFolder dir;
  struct Case {
    std::int32_t counts[3];
    bool withRecords;  // records for levels 0 and 1
    bool read, check;
  };
  // Each limit is tested with the largest accepted count and the first refused one, such as 14999
  // and 15000 for level 0. The row with 1499999 separates the two functions: Check looks at the
  // header and accepts it, Read misses the records and fails.
  const Case cases[] = {
      {{14999, 0, 0}, true, true, true},        {{15000, 0, 0}, true, false, false},
      {{0, 24999, 0}, true, true, true},        {{0, 25000, 0}, true, false, false},
      {{0, 0, 1499999}, false, false, true},  // the file cannot hold them
      {{0, 0, 1500000}, false, false, false},   {{-1, 0, 0}, false, false, false},
      {{0, INT32_MIN, 0}, false, false, false},
  };
  for (const Case& c : cases) {
    std::string bytes = KpHeader(c.counts[0], c.counts[1], c.counts[2]);
    // Level 2 gets no records in any row, so a file for its limit stays a bare header.
    if (c.withRecords) bytes += NoDescriptorRecords(c.counts[0], 0.0) + NoDescriptorRecords(c.counts[1], 0.0);
    const std::string path = dir.File("limits.autopt");
    WriteFileBytes(path, bytes);
    const std::string what =
        std::to_string(c.counts[0]) + " " + std::to_string(c.counts[1]) + " " + std::to_string(c.counts[2]);
    VxImgFeatures read;
    EXPECT_EQ(read.Read(path, true, 3), c.read) << what;
    if (c.read) {
      EXPECT_EQ(read.m_Levels[0].size() + read.m_Levels[1].size(), std::size_t(c.counts[0] + c.counts[1])) << what;
    } else {
      for (int level = 0; level < 3; ++level) {
        EXPECT_TRUE(read.m_Levels[level].empty()) << what;
        // An empty vector can still own a large buffer; the capacity shows that a refused or
        // negative count never became an allocation.
        EXPECT_LT(read.m_Levels[level].capacity(), 1000u) << what;  // nothing reserved
      }
    }
    // A fresh set, so that the sizes below come from Check and not from the Read before it.
    VxImgFeatures checked;
    EXPECT_EQ(checked.Check(path), c.check) << what;
    if (c.check) {
      for (int level = 0; level < 3; ++level) EXPECT_EQ(checked.m_Levels[level].size(), std::size_t(c.counts[level]));
    }
    // The counts alone are read without limits.
    std::vector<int> counts;
    // This static form reports what the header says, even -1 or INT32_MIN, so a caller has to
    // judge the counts itself.
    EXPECT_TRUE(VxImgFeatures::Check(path, counts)) << what;
    EXPECT_EQ(counts, std::vector<int>(c.counts, c.counts + 3)) << what;
  }
}

TEST(VxKeypointFile, WrongVersionsMagicsAndLengths) {
  TempFolder dir;
  const std::string path = dir.File("k.autopt");
  VxImgFeatures features;

  // Version 9 is only reported.
  WriteFileBytes(path, KpHeader(1, 0, 0, 9) + KpRecord(1, 1.0, 1.0));
  EXPECT_FALSE(features.Read(path, true, 3));
  EXPECT_FALSE(features.Check(path));
  // Filled beforehand to show that a failed call empties the vector instead of leaving old counts
  // in it.
  std::vector<int> counts{5};
  EXPECT_FALSE(VxImgFeatures::Check(path, counts));
  EXPECT_TRUE(counts.empty());
  EXPECT_TRUE(features.m_Levels[0].empty());

  // A wrong record magic in level 1 keeps the records before it, and level 2
  // is read from the byte after that magic.
  WriteFileBytes(path, KpHeader(1, 3, 1) + KpRecord(10, 1.0, 1.0) + KpRecord(11, 2.0, 2.0, 128) +
                           std::string("\x01\x02\x03\x04", 4) + KpRecord(12, 3.0, 3.0, 128));
  VxImgFeatures magic;
  // Level 1 announces three records but stops after the first, at the four foreign bytes. The next
  // record, meant as its second, is then taken as the one record of level 2.
  EXPECT_FALSE(magic.Read(path, true, 3));
  ASSERT_EQ(magic.m_Levels[0].size(), 1u);
  ASSERT_EQ(magic.m_Levels[1].size(), 1u);
  EXPECT_EQ(magic.m_Levels[1][0].m_Id, 11);
  ASSERT_EQ(magic.m_Levels[2].size(), 1u);
  // The x of 3.0 identifies it as the record written right after the wrong magic.
  EXPECT_EQ(magic.m_Levels[2][0].m_X, 3.0);

  // A descriptor of 64 elements ends its level like a wrong magic.
  WriteFileBytes(
      path, KpHeader(3, 0, 0) + KpRecord(1, 1.0, 1.0, 128) + KpRecord(2, 2.0, 2.0, 64) + KpRecord(3, 3.0, 3.0, 128));
  VxImgFeatures length;
  // The third record is well formed but lies behind the bad one, so it is not reached and one
  // keypoint remains.
  EXPECT_FALSE(length.Read(path, true, 3));
  ASSERT_EQ(length.m_Levels[0].size(), 1u);
  EXPECT_EQ(length.m_Levels[0][0].m_Id, 1);

  // A count the rest of the file cannot hold: false, the records there are
  // kept, no room reserved for the count.
  WriteFileBytes(path, KpHeader(0, 0, 1000000) + KpRecord(1, 1.0, 1.0) + KpRecord(2, 2.0, 2.0));
  VxImgFeatures many;
  // One million is below the level 2 limit, so the count passes the header check and the end of
  // the file stops the reading.
  EXPECT_FALSE(many.Read(path, true, 3));
  EXPECT_EQ(many.m_Levels[2].size(), 2u);
  EXPECT_LT(many.m_Levels[2].capacity(), 1000u);

  // Missing and empty files.
  EXPECT_FALSE(features.Read(dir.File("missing.autopt"), true, 3));
  EXPECT_FALSE(features.Check(dir.File("missing.autopt")));
  WriteFileBytes(path, "");
  EXPECT_FALSE(features.Read(path, true, 3));
  EXPECT_FALSE(features.Check(path));
}

TEST(VxKeypointFile, MaximumLevelLimitsTheDescriptorsNotTheRecords) {
  TempFolder dir;
  const std::string path = dir.File("levels.autopt");
  WriteFileBytes(path, KpHeader(1, 2, 2) + KpRecord(1, 1.0, 1.0, 128, 5) + KpRecord(2, 2.0, 2.0, 128) +
                           KpRecord(3, 3.0, 3.0, 128) + KpRecord(4, 1.2, 1.0, 128) + KpRecord(5, 9.0, 9.0, 128, 7));
  // With 1, for example, levels 0 and 1 get their 128 elements and level 2 gets none. The last
  // value lies above the highest level and loads all descriptors.
  for (int maxLevel : {0, 1, 3}) {
    VxImgFeatures features;
    ASSERT_TRUE(features.Read(path, true, maxLevel)) << maxLevel;
    ASSERT_EQ(features.m_Levels[2].size(), 2u);
    // Descriptors that are not wanted must still be skipped byte for byte; otherwise the next
    // record would start in the wrong place.
    EXPECT_EQ(features.m_Levels[2][1].m_X, 9.0);  // the file position stayed right
    for (int level = 0; level < 3; ++level)
      for (const KeypointN& k : features.m_Levels[level])
        EXPECT_EQ(k.m_Descriptor.size(), level <= maxLevel ? 128u : 0u) << maxLevel << " " << level;
    // The descriptor of this record counts up from 5, so element 3 is 8.
    EXPECT_EQ(features.m_Levels[0][0].m_Descriptor[3], 8);
    // Linking needs positions alone: (1.0, 1.0) and (1.2, 1.0) are joined even when level 2 was
    // read without descriptors.
    EXPECT_EQ(features.m_Levels[0][0].m_PowerPoint, &features.m_Levels[2][0]);
  }
  VxImgFeatures positions;
  // The false switches the descriptors off for all levels, whatever the maximum level says.
  ASSERT_TRUE(positions.Read(path, false, 3));
  EXPECT_TRUE(positions.m_Levels[0][0].m_Descriptor.empty());
}

TEST(VxKeypointFile, AFileCutAtAnyByteKeepsItsCompleteRecords) {
  TempFolder dir;
  // Records with and without descriptors are mixed so that the cuts fall into the fixed part as
  // well as into the elements. The empty string stands for no second record in level 1.
  const std::string records[3][2] = {{KpRecord(1, 1.0, 1.0, 128), KpRecord(2, 5.0, 1.0)},
                                     {KpRecord(3, 1.0, 1.0), ""},
                                     {KpRecord(4, 1.0, 1.0, 128), KpRecord(5, 5.0, 1.0, 128)}};
  std::string full = KpHeader(2, 1, 2);
  std::vector<std::size_t> ends[3];  // the file size at which each record is complete
  for (int level = 0; level < 3; ++level)
    for (const std::string& r : records[level])
      if (!r.empty()) {
        full += r;
        ends[level].push_back(full.size());
      }
  // Starts at an empty file and stops one byte short of the full one, so each cut loses at least
  // one byte and must return false.
  for (std::size_t size = 0; size < full.size(); ++size) {
    // A new file each time: rewriting one in place waits for the disk.
    const std::string path = dir.File("cut" + std::to_string(size));
    WriteFileBytes(path, full.substr(0, size));
    VxImgFeatures features;
    VxImgFeatures_NoDesc positions;
    EXPECT_FALSE(features.Read(path, true, 3)) << size;
    EXPECT_FALSE(positions.Read(path, 3)) << size;
    for (int level = 0; level < 3; ++level) {
      std::size_t complete = 0;
      // A record counts once its last byte is in the file. The first one ends at 24 + 174 = 198,
      // so a cut at 197 keeps no keypoint and a cut at 198 keeps one.
      for (std::size_t end : ends[level]) complete += end <= size;
      EXPECT_EQ(features.m_Levels[level].size(), complete) << size << " " << level;
      EXPECT_EQ(positions.m_Levels[level].size(), complete) << size << " " << level;
    }
    std::filesystem::remove(path);
  }
  const std::string path = dir.File("whole");
  WriteFileBytes(path, full);
  VxImgFeatures features;
  // The uncut file reads well, which ties the failures above to the cuts and not to the content.
  EXPECT_TRUE(features.Read(path, true, 3));
}

TEST(VxKeypointFile, PositionsOnlyAndChecks) {
  TempFolder dir;
  const std::string path = dir.File("p.autopt");
  WriteFileBytes(path, KpHeader(1, 1, 2) + KpRecord(1, 1.0, 2.0, 128) + KpRecord(2, 3.0, 4.0) +
                           KpRecord(3, 1.2, 2.0, 128) + KpRecord(4, 7.0, 8.0));
  // Positions of all three levels whatever level is given; fourth colour
  // byte 1.
  for (int level : {0, 2}) {
    VxImgFeatures_NoDesc positions;
    ASSERT_TRUE(positions.Read(path, level));
    for (int l = 0; l < 3; ++l) ASSERT_FALSE(positions.m_Levels[l].empty());
    const KeypointN_NoDesc& k = positions.m_Levels[2][1];
    // The positions-only reader keeps the id stored in the file for level 2, where the full reader
    // would number this keypoint 1.
    EXPECT_EQ(k.m_Id, 4);
    EXPECT_EQ(k.m_X, 7.0);
    EXPECT_EQ(k.m_Y, 8.0);
    EXPECT_EQ(k.m_Color, (VxBgra{0x10, 0x20, 0x30, 1}));
    // Renames by id within one level: the keypoint with id 4 becomes 40, found again at index 1.
    positions.RenameKpId(2, 4, 40);
    EXPECT_EQ(positions.GetKp(2, 1)->m_Id, 40);
    positions.ClearKpIds(2);
    EXPECT_EQ(positions.GetKp(2, 0)->m_Id, 0);
    // Level 2 has two keypoints, so index 2 is one past the end and gives a null pointer.
    EXPECT_EQ(positions.GetKp(2, 2), nullptr);
  }

  // Check sizes the levels with blank keypoints, without reading records.
  VxImgFeatures sized;
  // More keypoints than the file announces, so Check has to shrink the level to 2 and not merely
  // grow it.
  sized.m_Levels[2].resize(5);
  ASSERT_TRUE(sized.Check(path));
  EXPECT_EQ(sized.m_Levels[0].size(), 1u);
  EXPECT_EQ(sized.m_Levels[2].size(), 2u);
  // The file holds 1.2 here; 0.0 proves that the record itself was not read.
  EXPECT_EQ(sized.m_Levels[2][0].m_X, 0.0);
  EXPECT_TRUE(sized.m_Levels[2][0].m_Descriptor.empty());
  std::vector<int> counts;
  ASSERT_TRUE(VxImgFeatures::Check(path, counts));
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));
  EXPECT_FALSE(VxImgFeatures::Check(dir.File("missing"), counts));
  // A header cut off is no empty set.
  WriteFileBytes(path, KpHeader(0, 0, 0).substr(0, 20));
  // 20 of the 24 header bytes remain, so the last count is missing. The counts before it are all 0
  // and could otherwise pass for an empty set.
  EXPECT_FALSE(sized.Read(path, true, 3));
  EXPECT_FALSE(sized.Check(path));
  EXPECT_FALSE(VxImgFeatures::Check(path, counts));
}

TEST(VxKeypointFile, DiagnosticReport) {
  TempFolder dir;
  VxImgFeatures features;
  // The report texts are compared word for word, line breaks and padding included, so any change
  // of wording has to be made here too.
  EXPECT_EQ(features.DbgFileInfo(dir.File("missing.autopt")), "\nKeypoint File: Kann Datei nicht öffnen");
  const std::string path = dir.File("d.autopt");
  WriteFileBytes(path, "");
  EXPECT_EQ(features.DbgFileInfo(path), "\nKeypoint File: Datei invalid");

  WriteFileBytes(path, KpHeader(3, 4, 5, 9));
  // For version 9 the report shows the header with the counts of levels 0 and 1 and reads no
  // records, hence no links. The magics appear as numbers, so the file bytes fe ed ba be print as
  // bebaedfe.
  EXPECT_EQ(VxImgFeatures().DbgFileInfo(path),
            "\nKeypoint File: Header: bebaedfe cecaefbe, Version 00000009\n [0] 3, [1] 4"
            "\nPowerpoints\n [0]      0, [1]      0,");

  // Level 1 fails at a wrong magic; level 2 is read after it.
  WriteFileBytes(path, KpHeader(1, 2, 2) + KpRecord(1, 1.0, 1.0, 128) + KpRecord(2, 2.0, 1.2) +
                           std::string("\x78\x56\x34\x12", 4) + KpRecord(4, 1.5, 1.0, 128) + KpRecord(5, 5.0, 5.0));
  VxImgFeatures report;
  // The number after "Lesen" is the level that failed. Both kept keypoints link to the one at
  // (1.5, 1.0): (1.0, 1.0) at squared distance 0.25 and (2.0, 1.2) at 0.25 + 0.04 = 0.29.
  EXPECT_EQ(report.DbgFileInfo(path),
            "\nKeypoint File: Header: bebaedfe cecaefbe, Version 0000000a\n [0]      1, [1]      2, [2]      2"
            "\nVxImgFeatures::Read Fehler: Lesen 1"
            "\nPowerpoints\n [0]      1, [1]      1,");
  EXPECT_EQ(report.m_Levels[2].size(), 2u);
  // The report fills the set it is called on, but without descriptors, although this record
  // carries 128 elements.
  EXPECT_TRUE(report.m_Levels[0][0].m_Descriptor.empty());
}

TEST(VxKeypointFile, AFailedWriteKeepsTheOldFile) {
  TempFolder dir;
  const std::string path = dir.File("old.autopt");
  WriteFileBytes(path, "old bytes");
  VxImgFeatures features;
  // Twenty full records need 24 + 20 * 174 = 3504 bytes, well beyond the 1000 allowed below, so
  // the write breaks off midway.
  for (int i = 0; i < 20; ++i) features.m_Levels[2].push_back(MakeKeypoint(i, i, i, 128, i));
  {
    FileSizeLimit limit(1000);  // a full disk
    EXPECT_FALSE(features.Write(path));
  }
  EXPECT_EQ(ReadFileBytes(path), "old bytes");
  // Root may write into a folder without write permission, so for root this part would not fail
  // and is left out.
  if (::geteuid() != 0) {
    // This blocks creating, renaming and deleting entries in the folder, while the old file itself
    // stays writable.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(features.Write(path));
    // Restored before the next check, which must fail because of the descriptor and not because of
    // the folder.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(ReadFileBytes(path), "old bytes");
  }
  // A descriptor that is neither empty nor complete is not written.
  features.m_Levels[2][3].m_Descriptor.resize(64);
  EXPECT_FALSE(features.Write(path));
  EXPECT_EQ(ReadFileBytes(path), "old bytes");
  // One entry is left, the old file: a failed write leaves no partial file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}
