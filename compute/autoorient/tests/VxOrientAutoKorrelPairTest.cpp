// Pair cache files: the pair name, reading bytes typed from the file
// layout, broken files, the round trip, measurements from matches.

#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "compute/autoorient/tests/AutoOrientTestFiles.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using autoorient_test::Bytes;
using autoorient_test::FeatureWorld;
using autoorient_test::NoMapping;
using autoorient_test::ReadFile;
using autoorient_test::WriteFile;

namespace {

// Gives each test a folder of its own with two photos and their keypoint files. Tests write cache
// bytes by hand or through Save and then read them back through a pair. The folder is declared
// before the world, which is built inside it.
class KorrelPairTest : public ::testing::Test {
 protected:
  KorrelPairTest() : world(orient_test::StereoPair(orient_test::PairKind::Normal, 30, 3), folder.dir) {}

  VxPhoto* P1() { return world.Photo(1); }
  VxPhoto* P2() { return world.Photo(2); }
  KeypointN* Kp(VxPhoto* photo, int level, std::size_t index) {
    return VxAttributeImgFeature::Find(photo)->GetFeatures().GetKp(level, index);
  }
  // The name depends on the photo names and on their keypoint counts, so it is worked out anew on
  // each call and changes after a Rename. The call also makes the korrel folder, which WriteFile
  // relies on.
  std::string CachePath() { return VxOrientAutoKorrelPair(P1(), P2()).GetKorrelFilename(); }
  int Count(unsigned int photo, int level) { return static_cast<int>(world.Written(photo).GetLevel(level).size()); }

  projecttest::TempFolder folder;
  FeatureWorld world;
};

// A loaded match as (index in photo 1, index in photo 2, used, dist1, dist2).
struct Loaded {
  std::size_t i1, i2;
  bool used;
  double d1, d2;
  // The distances are compared exactly. That holds because the file stores them as doubles and
  // nothing rounds them on the way.
  bool operator==(const Loaded&) const = default;
};

// Turns keypoint pointers back into indices by subtracting the start of the level's array, so the
// pointers must lead into the features the photos hold now. Photo 1 is the pair's own first photo:
// for a pair built as (P2, P1) the two indices trade places.
std::vector<Loaded> Matches(const VxOrientAutoKorrelPair& pair, int level) {
  std::vector<Loaded> out;
  const auto& l1 = VxAttributeImgFeature::Find(pair.GetPhoto1())->GetFeatures().GetLevel(level);
  const auto& l2 = VxAttributeImgFeature::Find(pair.GetPhoto2())->GetFeatures().GetLevel(level);
  for (const KpMatchListEntry& m : pair.GetFt(level))
    out.push_back({static_cast<std::size_t>(m.m_pKp1 - l1.data()), static_cast<std::size_t>(m.m_pKp2 - l2.data()),
                   m.m_bUsed, m.m_dDist1, m.m_dDist2});
  return out;
}

}  // namespace

TEST_F(KorrelPairTest, PairNameAndFolder) {
  // Photo 1 IMG_0012.JPG and photo 2 img_0003.jpg: swapped, the counts of
  // photo 2 first; both orders give one name.
  world.Rename(1, folder.dir, "IMG_0012.JPG");
  world.Rename(2, folder.dir, "img_0003.jpg");
  // The base names are sorted and lowered, and the counts follow in the same order as the names.
  // They are strung together without a separator, two per photo, for levels 1 and 2; level 0 has
  // no part in the name.
  const std::string expected = "img_0003-img_0012-" + std::to_string(Count(2, 1)) + std::to_string(Count(2, 2)) +
                               std::to_string(Count(1, 1)) + std::to_string(Count(1, 2)) + ".korrel";
  bool swapped = false;
  EXPECT_EQ(VxOrientAutoKorrelPairBase::GetPairName(P1(), P2(), &swapped), expected);
  EXPECT_TRUE(swapped);
  EXPECT_EQ(VxOrientAutoKorrelPairBase::GetPairName(P2(), P1(), &swapped), expected);
  EXPECT_FALSE(swapped);

  // The file lies in photo 1's folder, which is made.
  const std::string other = folder.Path("other");
  world.Rename(2, other, "img_0003.jpg");
  // The pair's first photo decides the folder, here P2 in "other". Sorted by name it comes first
  // as well, so nothing is swapped.
  VxOrientAutoKorrelPair pair(P2(), P1());
  EXPECT_EQ(pair.GetKorrelFilename(), other + "/korrel/" + expected);
  EXPECT_TRUE(std::filesystem::is_directory(other + "/korrel"));
  EXPECT_FALSE(pair.IsSwapped());

  // Only ASCII letters are lowered; other bytes stay.
  world.Rename(1, folder.dir,
               "Stra\xC3\x9F"
               "e_\xC3\x84Z.Jpg");
  // The literals are split because a hex escape takes in all hex digits that follow: written in
  // one piece, the "e" would become part of \x9F. Of the last two letters, the two-byte one keeps
  // its case while Z becomes z.
  const std::string lowered =
      "img_0003-stra\xC3\x9F"
      "e_\xC3\x84z-";
  EXPECT_EQ(VxOrientAutoKorrelPairBase::GetPairName(P1(), P2()).substr(0, lowered.size()), lowered);

  // A photo without keypoint counts: no name, no path, no folder.
  std::filesystem::remove(VxKeypointFilePath(P1()));
  // The counts come from the keypoint file, so without it there is no name. The korrel folder is
  // removed after the pair exists, so that its absence further down shows that asking for the path
  // did not make it again.
  VxOrientAutoKorrelPair lost(P1(), P2());
  std::filesystem::remove_all(folder.Path("korrel"));
  EXPECT_EQ(VxOrientAutoKorrelPairBase::GetPairName(P1(), P2()), "");
  EXPECT_EQ(lost.GetKorrelFilename(), "");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("korrel")));
  EXPECT_FALSE(lost.Load(3));
  EXPECT_FALSE(lost.CheckValid());
  EXPECT_EQ(lost.GetNbrKp(), 0);
}

TEST_F(KorrelPairTest, ReadsTypedFiles) {
  // Records: level 0 one, level 1 none, level 2 three, one of them naming a
  // keypoint photo 2 does not have.
  const std::uint32_t beyond = static_cast<std::uint32_t>(Count(2, 2));
  for (std::uint32_t version : {2u, 3u})
    for (bool mapped : {true, false}) {
      // Lives until the end of the pass and, when mapped is false, forces plain reads, so both
      // ways of reading see the same bytes.
      const NoMapping mode(!mapped);
      // The header gives the record counts 1, 0 and 3 for the levels, and the records follow in
      // level order without marks between them. The first belongs to level 0, the other three to
      // level 2. The used field of 7 shows that values other than 1 count as used too.
      WriteFile(CachePath(), Bytes()
                                 .Header(version, 1, 0, 3)
                                 .Record(1, 3, 7, 12.5, 40.0)
                                 .Record(0, 0, 1, 1.0, 2.0)
                                 .Record(7, 12, 4, 3.5, 1e3)
                                 .Record(1, 2, beyond, 0.0, 0.0)
                                 .s);
      VxOrientAutoKorrelPair pair(P1(), P2());
      ASSERT_TRUE(pair.Load(3)) << version;
      EXPECT_EQ(pair.GetVersion(), static_cast<int>(version));
      EXPECT_EQ(Matches(pair, 0), (std::vector<Loaded>{{3, 7, true, 12.5, 40.0}}));
      EXPECT_TRUE(pair.empty(1));
      EXPECT_EQ(Matches(pair, 2), (std::vector<Loaded>{{0, 1, false, 1.0, 2.0}, {12, 4, true, 3.5, 1e3}}));
      EXPECT_EQ(pair.GetUsedCount(0), 1);
      EXPECT_EQ(pair.GetUsedCount(2), 1);  // the dropped record is not counted
      // CheckValid counts what stands in the file, whereas Load counts what it kept. That gives 1
      // + 0 + 3 = 4 records with 3 of them used, and GetUsedCount(2) rises from 1 to 2 because the
      // dropped record is counted again.
      EXPECT_TRUE(pair.CheckValid());
      EXPECT_EQ(pair.GetNbrKp(), 4);
      EXPECT_EQ(pair.GetLevelCount(2), 3);
      EXPECT_EQ(pair.GetNbrUsedKp(), 3);
      EXPECT_EQ(pair.GetUsedCount(2), 2);

      // The same bytes for the photos in the other order: the indices
      // stand in file order, the name's order.
      VxOrientAutoKorrelPair reversed(P2(), P1());
      ASSERT_EQ(reversed.GetKorrelFilename(), CachePath());
      ASSERT_TRUE(reversed.Load(3));
      EXPECT_EQ(Matches(reversed, 0), (std::vector<Loaded>{{7, 3, true, 12.5, 40.0}}));
    }

  // Version 1: counted (two levels) and dumped, never loaded.
  WriteFile(CachePath(), Bytes().Header(1, 1, 1, 0).Record(1, 0, 0, 1, 1).Record(0, 1, 1, 2, 2).s);
  VxOrientAutoKorrelPair v1(P1(), P2());
  // A marker entry: if a failed Load cleared or refilled the list, its size would not stay 1.
  v1.GetFt(0).emplace_back(nullptr, nullptr, 5.0, 6.0, true);
  EXPECT_FALSE(v1.Load(3));
  EXPECT_EQ(v1.GetVersion(), 1);
  EXPECT_EQ(v1.size(0), 1u);
  // The file is not valid for use, but its counts are filled in all the same: one record on each
  // of two levels, one of them used.
  EXPECT_FALSE(v1.CheckValid());
  EXPECT_EQ(v1.GetNbrKp(), 2);
  EXPECT_EQ(v1.GetLevelCount(2), 0);
  EXPECT_EQ(v1.GetNbrUsedKp(), 1);

  // A wrong magic number: nothing read, the lists as they were.
  WriteFile(CachePath(), Bytes().Header(3, 0, 0, 1, 0x12345678u).Record(1, 0, 0, 1, 1).s);
  EXPECT_FALSE(v1.Load(3));
  EXPECT_FALSE(v1.CheckValid());
  EXPECT_EQ(v1.size(0), 1u);
  // The counts of the version 1 file, 2 and 1, must not linger: after a wrong magic number both
  // are zero.
  EXPECT_EQ(v1.GetNbrKp(), 0);
  EXPECT_EQ(v1.GetNbrUsedKp(), 0);
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath()), "Magic Error 0x12345678\n");

  // An empty file and a missing one.
  WriteFile(CachePath(), "");
  EXPECT_FALSE(v1.Load(3));
  EXPECT_EQ(VxMappedFileReader(CachePath()).GetError(), VxMappedFileReader::ErrorEmpty);
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath()), "\nKorrelationsdatei: Datei invalid");
  std::filesystem::remove(CachePath());
  EXPECT_FALSE(v1.Load(3));
  EXPECT_EQ(v1.GetNbrKp(), 0);
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath()),
            "\nKorrelationsdatei: Kann Datei nicht \xC3\xB6"
            "ffnen");
  EXPECT_EQ(v1.size(0), 1u);
}

TEST_F(KorrelPairTest, BrokenFilesAreBrokenAsAWhole) {
  const std::string whole =
      Bytes().Header(3, 1, 1, 1).Record(1, 0, 0, 1, 2).Record(1, 1, 1, 3, 4).Record(0, 2, 2, 5, 6).s;
  // Cut at every byte, through the map and through plain reads.
  for (bool mapped : {true, false}) {
    const NoMapping mode(!mapped);
    // Each proper prefix is tried, from the empty file to one byte short of the whole. The header
    // still promises three records, so even a cut on a record border is an error.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      WriteFile(CachePath(), whole.substr(0, n));
      VxOrientAutoKorrelPair pair(P1(), P2());
      pair.GetFt(2).emplace_back(nullptr, nullptr, 5.0, 6.0, true);
      EXPECT_FALSE(pair.Load(3)) << n;
      EXPECT_EQ(pair.size(2), 1u) << n;
      EXPECT_FALSE(pair.CheckValid()) << n;
      EXPECT_EQ(pair.GetNbrKp(), 0) << n;
      EXPECT_EQ(pair.GetNbrUsedKp(), 0) << n;
      EXPECT_EQ(pair.GetLevelCount(0), 0) << n;
      const std::string info = VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath());
      // Just the end of the text is compared, since the records that were still readable are
      // printed before the message. An empty file has a message of its own.
      const std::string end = n == 0 ? "Datei invalid" : "Datei zu kurz";
      EXPECT_EQ(info.substr(info.size() - end.size()), end) << n;
    }
  }
  // Counts no file can hold, and counts whose sum overflows 32 bits.
  const std::uint32_t big = 0xFFFFFFFFu;
  // In 32 bits the second sum, 0xFFFFFFFF + 0xFFFFFFFF + 2, wraps to 0, and the third, 0x80000000
  // + 0x80000000 + 1, wraps to 1, just the one record that follows. A size check on the wrapped
  // sum would accept it, so the sum needs a wider type.
  const std::string absurd[] = {Bytes().Header(3, big, 0, 0).Record(1, 0, 0, 1, 2).s,
                                Bytes().Header(3, big, big, 2).Record(1, 0, 0, 1, 2).s,
                                Bytes().Header(3, 0x80000000u, 0x80000000u, 1).Record(1, 0, 0, 1, 2).s,
                                Bytes().Header(1, big, 1, 0).Record(1, 0, 0, 1, 2).s};
  for (const std::string& bytes : absurd) {
    WriteFile(CachePath(), bytes);
    VxOrientAutoKorrelPair pair(P1(), P2());
    EXPECT_FALSE(pair.Load(3));
    EXPECT_FALSE(pair.CheckValid());
    EXPECT_EQ(pair.GetNbrKp(), 0);
    EXPECT_EQ(pair.GetNbrUsedKp(), 0);
  }
  // The dump shows what is there.
  WriteFile(CachePath(), Bytes().Header(3, 2, 0, 0).Record(1, 3, 7, 12.5, 40.0).s);
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath()),
            "\nMagic: cecaefbe, Version 00000003\nNbr at Level[0]: 2, Level[1]: 0,  Level[2]; 0\n"
            " used: Level[0]: 1, Level[1]: 0,  Level[2]; 0\n\n"
            " #  bUsed  Id1     Id2       Dist1      Dist2\n"
            "  1   1   00003   00007        12.5        40.0\n"
            "\nKorrelationsdatei: Datei zu kurz");
}

TEST_F(KorrelPairTest, DumpGoldens) {
  WriteFile(
      CachePath(),
      Bytes().Header(3, 1, 0, 2).Record(1, 3, 7, 12.5, 40.0).Record(0, 0, 1, 1.0, 2.0).Record(9, 12, 4, 3.5, 1000.0).s);
  // Numbering starts again at 1 on each level, and the empty level 1 leaves just its closing line.
  // The used field of 9 is printed as 1.
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath(), 17),
            "\nMagic: cecaefbe, Version 00000003\nNbr at Level[0]: 1, Level[1]: 0,  Level[2]; 2\n"
            " used: Level[0]: 1, Level[1]: 0,  Level[2]; 1\n\n"
            " #  bUsed  Id1     Id2       Dist1      Dist2\n"
            "  1   1   00003   00007        12.5        40.0\n"
            "-----------------------------\n"
            "-----------------------------\n"
            "  1   0   00000   00001         1.0         2.0\n"
            "  2   1   00012   00004         3.5      1000.0\n"
            "-----------------------------\n");
  WriteFile(CachePath(), Bytes().Header(1, 1, 1, 0).Record(0, 5, 6, 0.5, 0.25).Record(1, 1, 2, 7.0, 8.0).s);
  // Distances are printed with one decimal. 0.25 is exact in binary and thus a tie, which goes to
  // the even digit: 0.2.
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath()),
            "\nMagic: cecaefbe, Version 00000001, Small 1, Normal 1\n\n"
            " used: Level[0]: 0, Level[1]: 1,  Level[2]; 0\n\n"
            " #  bUsed  Id1     Id2       Dist1      Dist2\n"
            "  1   0   00005   00006         0.5         0.2\n"
            "-----------------------------\n"
            "  1   1   00001   00002         7.0         8.0\n"
            "-----------------------------\n");
  // An unknown version: no header line, two levels.
  WriteFile(CachePath(), Bytes().Header(7, 0, 1, 0).Record(1, 1, 2, 7.0, 8.0).s);
  // Level 0 is empty and shows as the first closing line; the one record belongs to level 1.
  EXPECT_EQ(VxOrientAutoKorrelPairBase::DbgFileInfo(CachePath()),
            " used: Level[0]: 0, Level[1]: 1,  Level[2]; 0\n\n"
            " #  bUsed  Id1     Id2       Dist1      Dist2\n"
            "-----------------------------\n"
            "  1   1   00001   00002         7.0         8.0\n"
            "-----------------------------\n");
}

TEST_F(KorrelPairTest, RoundTripInBothOrders) {
  std::string firstBytes;
  for (bool reversed : {false, true}) {
    VxPhoto* a = reversed ? P2() : P1();
    VxPhoto* b = reversed ? P1() : P2();
    VxOrientAutoKorrelPair pair(a, b);
    for (int level = 0; level < 3; ++level) {
      // The matches are asked for in the pair's own order, so m_pKp1 belongs to photo a. In the
      // second pass Save has to turn them round to reach the same bytes.
      pair.GetFt(level) = world.TrueMatches(a->GetId(), b->GetId(), level);
      // Marks matches 0, 3, 6 and so on, the pattern i % 3 == 0 that is checked after loading.
      for (std::size_t i = 0; i < pair.size(level); i += 3) pair.GetFt(level)[i].m_bUsed = true;
      // A value that needs the full precision of a double: stored as a float or as short text it
      // would fail the exact comparison below.
      pair.GetFt(level)[0].m_dDist1 = 0.1 * level + 1e-7;
    }
    ASSERT_TRUE(pair.Save());
    // Both orders write the same bytes (records in name order).
    const std::string bytes = ReadFile(pair.GetKorrelFilename());
    if (reversed)
      EXPECT_EQ(bytes, firstBytes);
    else
      firstBytes = bytes;

    // Read as (P1, P2) in both passes, so the second pass also loads a file that the opposite
    // order has written.
    VxOrientAutoKorrelPair loaded(P1(), P2());
    ASSERT_TRUE(loaded.Load(3));
    int total = 0, totalUsed = 0;
    for (int level = 0; level < 3; ++level) {
      const std::vector<KpMatchListEntry> truth = world.TrueMatches(1, 2, level);
      ASSERT_EQ(loaded.size(level), truth.size());
      int used = 0, notUsed = 0;
      loaded.CountUsedUnused(level, used, notUsed);
      EXPECT_EQ(used, loaded.GetUsedCount(level));
      EXPECT_EQ(used + notUsed, static_cast<int>(truth.size()));
      // The matches come back in the order they were saved, so they can be compared index by
      // index.
      for (std::size_t i = 0; i < truth.size(); ++i) {
        EXPECT_EQ(loaded.GetFt(level)[i].m_pKp1, truth[i].m_pKp1);
        EXPECT_EQ(loaded.GetFt(level)[i].m_pKp2, truth[i].m_pKp2);
        EXPECT_EQ(loaded.GetFt(level)[i].m_bUsed, i % 3 == 0);
      }
      EXPECT_EQ(loaded.GetFt(level)[0].m_dDist1, 0.1 * level + 1e-7);
      total += static_cast<int>(truth.size());
      totalUsed += used;
    }
    EXPECT_EQ(loaded.GetNbrKp(), total);
    EXPECT_EQ(loaded.GetNbrUsedKp(), totalUsed);
    EXPECT_EQ(loaded.GetVersion(), 3);
    EXPECT_TRUE(loaded.CheckValid());
    loaded.ClearAllUsedFlags();
    int used = 0, notUsed = 0;
    loaded.CountUsedUnused(2, used, notUsed);
    EXPECT_EQ(used, 0);
  }
}

TEST_F(KorrelPairTest, EqualBaseNamesInTwoFolders) {
  // img.jpg in folder a and in folder b: saved as (a, b), read as (b, a)
  // from b's copy of the file, every match joins the same scene point.
  const std::string a = folder.Path("a"), b = folder.Path("b");
  // Lowered and without extension both names are "img", so the base name cannot decide which photo
  // comes first.
  world.Rename(1, a, "IMG.jpg");
  world.Rename(2, b, "img.JPG");
  VxOrientAutoKorrelPair forward(P1(), P2());
  forward.GetFt(2) = world.TrueMatches(1, 2, 2);
  ASSERT_TRUE(forward.Save());
  VxOrientAutoKorrelPair backward(P2(), P1());
  // Exactly one of the two pairs must be swapped, so that both agree on the file order despite the
  // equal names. The lambda asks for the file name before it reads the flag; the forward pair has
  // been through Save by then.
  EXPECT_NE(forward.IsSwapped(), [&] {
    backward.GetKorrelFilename();
    return backward.IsSwapped();
  }());
  // Each pair looks in the folder of its own first photo, a for forward and b for backward, so the
  // file has to be copied across. Asking for the backward name has already made the target folder.
  std::filesystem::copy_file(forward.GetKorrelFilename(), backward.GetKorrelFilename());
  ASSERT_TRUE(backward.Load(3));
  ASSERT_EQ(backward.size(2), forward.size(2));
  const auto& l2 = VxAttributeImgFeature::Find(P2())->GetFeatures().GetLevel(2);
  const auto& l1 = VxAttributeImgFeature::Find(P1())->GetFeatures().GetLevel(2);
  // Keypoint 1 of the backward pair lies in photo 2. Had the two sides been mixed up, an index
  // would be looked up in the wrong photo and the scene points would differ.
  for (const KpMatchListEntry& m : backward.GetFt(2)) {
    const unsigned point = world.PointOf(2, 2, static_cast<std::size_t>(m.m_pKp1 - l2.data()));
    EXPECT_NE(point, 0u);
    EXPECT_EQ(world.PointOf(1, 2, static_cast<std::size_t>(m.m_pKp2 - l1.data())), point);
  }
}

TEST_F(KorrelPairTest, EmptyPairIsANonMatchWithoutFile) {
  // One object for the whole process, which Save writes its non-matches to. It is pointed at this
  // test's folder here and detached at the end, so that later tests do not write into a folder
  // that is gone.
  VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
  db.CreateDataBase(P1());
  VxOrientAutoKorrelPair pair(P1(), P2());
  // Having no matches is a result and not an error: Save returns true and records the pair as a
  // non-match, so no cache file is needed.
  EXPECT_TRUE(pair.Save());
  EXPECT_FALSE(std::filesystem::exists(pair.GetKorrelFilename()));
  // Asked in the opposite order, the data base still finds the entry, since both orders give one
  // pair name.
  EXPECT_EQ(db.Match(P2(), P1()), VxKorrelPairMatchDataBase::MatchNo);
  EXPECT_EQ(ReadFile(db.GetNoMatchPath()), VxOrientAutoKorrelPairBase::GetPairName(P1(), P2()) + "\n");
  db.CreateDataBase(nullptr);
  EXPECT_FALSE(VxOrientAutoKorrelPair(nullptr, P2()).Save());
}

TEST_F(KorrelPairTest, FailedSaveKeepsTheOldFile) {
  VxOrientAutoKorrelPair pair(P1(), P2());
  pair.GetFt(1) = world.TrueMatches(1, 2, 1);
  ASSERT_TRUE(pair.Save());
  const std::string path = pair.GetKorrelFilename(), before = ReadFile(path);
  // More matches than in the first file, so a save that got through would change its bytes.
  pair.GetFt(2) = world.TrueMatches(1, 2, 2);
  projecttest::CaptureLog log;
  {
    // A file size limit stops the write whoever runs the test; a read-only
    // folder stops it too unless the test runs as root.
    const std::string korrel = std::filesystem::path(path).parent_path().string();
    ::chmod(korrel.c_str(), 0555);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    struct rlimit small = old;
    small.rlim_cur = 64;
    // Going over the limit raises SIGXFSZ, which ends the process by default. While it is ignored,
    // the write fails with an error that Save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_FALSE(pair.Save());
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit is lifted before the old handler returns, so no write meets the limit with the
    // signal active. The limit holds for the whole process, hence the short stretch with nothing
    // but the Save inside.
    std::signal(SIGXFSZ, previous);
    ::chmod(korrel.c_str(), 0755);
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(log.Has("2:Pair cache not saved: " + path));
  // A pair whose photos hold no feature attribute cannot name keypoints.
  VxAttributeImgFeature::Delete(P2());
  // Without the attribute a keypoint pointer cannot be turned into an index for the file. Save has
  // to refuse before it touches the old cache.
  EXPECT_FALSE(pair.Save());
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(KorrelPairTest, MeasurementsFromMatches) {
  VxOrientAutoKorrelPair pair(P1(), P2());
  pair.GetFt(2) = world.TrueMatches(1, 2, 2);
  // Set beforehand to show that making the measurements clears the used flags.
  pair.GetFt(2)[1].m_bUsed = true;
  // A leftover measurement: the count of exactly n afterwards shows that the old ones were removed
  // first.
  P1()->AddImo(VxPoint(900, 1.0, 1.0), NoBikoConversion);
  pair.CreateImoFromFeatures(2);
  const std::size_t n = pair.size(2);
  ASSERT_EQ(P1()->CountImo(), static_cast<int>(n));
  ASSERT_EQ(P2()->CountImo(), static_cast<int>(n));
  EXPECT_FALSE(pair.GetFt(2)[1].m_bUsed);
  // Measurement k of both photos is match k, on the scene point's
  // projection.
  const auto& l1 = VxAttributeImgFeature::Find(P1())->GetFeatures().GetLevel(2);
  for (unsigned int k = 0; k < n; ++k) {
    // The way back from match to scene: the keypoint's index in level 2 gives the scene point,
    // whose true projection into both photos is what the measurements are held against.
    const unsigned point = world.PointOf(1, 2, static_cast<std::size_t>(pair.GetFt(2)[k].m_pKp1 - l1.data()));
    const orient_test::KitPoint* truth = world.Kit().Truth().FindPoint(point);
    for (unsigned photo : {1u, 2u}) {
      double x, y;
      ASSERT_TRUE(world.Kit().Measure(*world.Kit().Truth().FindPhoto(photo), truth->X, x, y));
      // The measurement's id is the index of its match, counted from 0. SetUsedFlagFromImo depends
      // on this link.
      const VxPoint* imo = world.Photo(photo)->FindImo(k);
      ASSERT_NE(imo, nullptr);
      EXPECT_NEAR(imo->X, x, 1e-9);
      EXPECT_NEAR(imo->Y, y, 1e-9);
      EXPECT_EQ(imo->GetPhotoId(), photo);
    }
  }

  // Used flags from the surviving measurements of photo 1: ids below the
  // limit and below the list's length only.
  delete P1()->SubtractImo(1);
  // Ids n and n + 5 have no match behind them. They must be passed over, as an index at or past
  // the list's length would reach beyond its end.
  P1()->AddImo(VxPoint(static_cast<unsigned>(n)), NoBikoConversion);
  P1()->AddImo(VxPoint(static_cast<unsigned>(n) + 5), NoBikoConversion);
  pair.SetUsedFlagFromImo(2, static_cast<unsigned>(n) - 2);
  int used = 0, notUsed = 0;
  pair.CountUsedUnused(2, used, notUsed);
  // Ids below n - 2 are 0 to n - 3, which is n - 2 of them. Id 1 was deleted, so n - 3 matches are
  // used, and 1, n - 2 and n - 1 remain unused.
  EXPECT_EQ(used, static_cast<int>(n) - 3);
  EXPECT_EQ(notUsed, 3);
  EXPECT_FALSE(pair.GetFt(2)[1].m_bUsed);
  EXPECT_FALSE(pair.GetFt(2)[n - 1].m_bUsed);
  // The limit is now far above the ids, so the list's length alone keeps out n and n + 5. Just
  // match 1 stays unused, and the flags of n - 2 and n - 1 are set this time.
  pair.SetUsedFlagFromImo(2, 100000);
  pair.CountUsedUnused(2, used, notUsed);
  EXPECT_EQ(notUsed, 1);

  // An empty level still clears both photos' measurements.
  pair.CreateImoFromFeatures(0);
  // The measurements of level 2 are replaced and not added to, so the count is that of level 0
  // alone.
  EXPECT_EQ(P1()->CountImo(), static_cast<int>(pair.size(0)));
  pair.GetFt(0).clear();
  pair.CreateImoFromFeatures(0);
  EXPECT_EQ(P1()->CountImo(), 0);
  EXPECT_EQ(P2()->CountImo(), 0);
}
