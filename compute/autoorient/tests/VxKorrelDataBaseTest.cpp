// The pair match data base and the camera data of the pair caches.

#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxKorrelUsedCameraDataInfo.h"
#include "compute/autoorient/tests/AutoOrientTestFiles.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

using autoorient_test::Bytes;
using autoorient_test::ReadFile;
using autoorient_test::WriteFile;

namespace {

class KorrelDataBaseTest : public ::testing::Test {
 protected:
  KorrelDataBaseTest() : photo(1, String(folder.Path("IMG_7.JPG").c_str())) {
    std::filesystem::create_directories(folder.Path("korrel"));
    db.CreateDataBase(&photo);
  }
  std::string MatchFile() { return folder.Path("korrel/Match.korrel"); }
  std::string NoMatchFile() { return folder.Path("korrel/NotMatch.korrel"); }

  projecttest::TempFolder folder;
  VxPhoto photo;
  VxKorrelPairMatchDataBase db;
};

}  // namespace

TEST_F(KorrelDataBaseTest, SetsFilesAndAnswers) {
  EXPECT_EQ(db.GetMatchPath(), MatchFile());
  EXPECT_EQ(db.GetNoMatchPath(), NoMatchFile());
  // The same name twice: one entry, two lines until Save.
  db.AddToMatch("a-b-1234.korrel");
  db.AddToMatch("a-b-1234.korrel");
  db.AddToMatch("0-c-1111.korrel");
  EXPECT_EQ(db.GetMatchNames().size(), 2u);
  EXPECT_EQ(ReadFile(MatchFile()), "a-b-1234.korrel\na-b-1234.korrel\n0-c-1111.korrel\n");
  db.Save();
  EXPECT_EQ(ReadFile(MatchFile()), "0-c-1111.korrel\na-b-1234.korrel\n");
  EXPECT_EQ(ReadFile(NoMatchFile()), "");

  // A pair in both sets is a non-match.
  db.AddToNoMatch("a-b-1234.korrel");
  struct Case {
    const char* name;
    VxKorrelPairMatchDataBase::eMatchType answer;
  };
  const Case cases[] = {{"a-b-1234.korrel", VxKorrelPairMatchDataBase::MatchNo},
                        {"0-c-1111.korrel", VxKorrelPairMatchDataBase::MatchYes},
                        {"x-y-1111.korrel", VxKorrelPairMatchDataBase::MatchNotListed},
                        {"", VxKorrelPairMatchDataBase::MatchNotListed}};
  for (const Case& c : cases) EXPECT_EQ(db.Match(c.name), c.answer) << c.name;

  // Removed from the set only: a Load brings it back from its file.
  db.RemoveFromNoMatch("a-b-1234.korrel");
  EXPECT_EQ(db.Match("a-b-1234.korrel"), VxKorrelPairMatchDataBase::MatchYes);
  db.Load();
  EXPECT_EQ(db.Match("a-b-1234.korrel"), VxKorrelPairMatchDataBase::MatchNo);

  // Empty names are never taken.
  db.AddToMatch("");
  db.AddToNoMatch("");
  EXPECT_EQ(db.GetMatchNames().size(), 2u);
  EXPECT_EQ(ReadFile(NoMatchFile()), "a-b-1234.korrel\n");

  // A copy is independent.
  VxKorrelPairMatchDataBase copy(db);
  copy.RemoveFromNoMatch("a-b-1234.korrel");
  EXPECT_EQ(db.Match("a-b-1234.korrel"), VxKorrelPairMatchDataBase::MatchNo);
  copy = db;
  EXPECT_EQ(copy.Match("a-b-1234.korrel"), VxKorrelPairMatchDataBase::MatchNo);
}

TEST_F(KorrelDataBaseTest, LinesAreWholeNames) {
  // CR LF files, blank lines, blanks and tabs inside and around names.
  WriteFile(MatchFile(), "a-b-1.korrel\r\n\r\n  lead-b-1.korrel\r\nwith blank-b-1.korrel\n\tx\ty.korrel\n\n");
  WriteFile(NoMatchFile(), "only\r\n");
  db.Load();
  EXPECT_EQ(db.GetMatchNames(),
            (std::set<std::string>{"a-b-1.korrel", "  lead-b-1.korrel", "with blank-b-1.korrel", "\tx\ty.korrel"}));
  EXPECT_EQ(db.GetNoMatchNames(), (std::set<std::string>{"only"}));
  // A name with a blank survives Save and Load; the writer writes LF.
  db.Save();
  db.Load();
  EXPECT_EQ(db.Match("with blank-b-1.korrel"), VxKorrelPairMatchDataBase::MatchYes);
  EXPECT_EQ(ReadFile(NoMatchFile()), "only\n");

  // Without files, or without paths, the sets are empty and nothing fails.
  std::filesystem::remove(MatchFile());
  db.Load();
  EXPECT_TRUE(db.GetMatchNames().empty());
  db.CreateDataBase(nullptr);
  EXPECT_EQ(db.GetMatchPath(), "");
  db.AddToMatch("kept.korrel");
  db.Save();
  EXPECT_EQ(db.Match("kept.korrel"), VxKorrelPairMatchDataBase::MatchYes);
}

TEST_F(KorrelDataBaseTest, NamesWithLineBreaksAreNotKept) {
  // Read back, "p-q-1.korrel\r" would answer for the pair "p-q-1.korrel",
  // and "a\nb" for two other names.
  db.AddToMatch("kept-b-1.korrel");
  for (const char* name : {"p-q-1.korrel\r", "a\nb", "\r", "x\ry.korrel"}) {
    db.AddToMatch(name);
    db.AddToNoMatch(name);
    EXPECT_EQ(db.Match(name), VxKorrelPairMatchDataBase::MatchNotListed) << name;
  }
  EXPECT_EQ(ReadFile(MatchFile()), "kept-b-1.korrel\n");
  db.Save();
  db.Load();
  EXPECT_EQ(db.GetMatchNames(), (std::set<std::string>{"kept-b-1.korrel"}));
  EXPECT_TRUE(db.GetNoMatchNames().empty());
  for (const char* other : {"p-q-1.korrel", "a", "b"})
    EXPECT_EQ(db.Match(other), VxKorrelPairMatchDataBase::MatchNotListed) << other;
  // A line that keeps a CR after its line end is dropped is no name of ours.
  WriteFile(MatchFile(), "p-q-1.korrel\r\r\nkept-b-1.korrel\r\n");
  db.Load();
  EXPECT_EQ(db.GetMatchNames(), (std::set<std::string>{"kept-b-1.korrel"}));
}

TEST_F(KorrelDataBaseTest, FourThreadsAddAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string name = "p" + std::to_string(t) + "-q-" + std::to_string(i) + ".korrel";
        if (i % 2)
          db.AddToMatch(name);
        else
          db.AddToNoMatch(name);
        (void)db.Match(name);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(db.GetMatchNames().size(), 400u);
  EXPECT_EQ(db.GetNoMatchNames().size(), 400u);
  // Every line whole.
  VxKorrelPairMatchDataBase reread;
  reread.CreateDataBase(&photo);
  EXPECT_EQ(reread.GetMatchNames(), db.GetMatchNames());
  EXPECT_EQ(reread.GetNoMatchNames(), db.GetNoMatchNames());
}

TEST(VxKorrelUsedCameraDataInfo, FileAndChanges) {
  projecttest::TempFolder folder;
  // A photo in a folder without "korrel": SaveData makes it.
  VxPhoto photo(4, String(folder.Path("sub/Photo.A.jpg").c_str()));
  std::filesystem::create_directories(folder.Path("sub"));
  photo.SetCamera(VxCamera(1, 24.5, 0.125, -0.25, 1e-4, -2e-7, 8.0, "cam"));
  const VxKorrelUsedCameraDataInfo info(&photo);
  EXPECT_EQ(info.GetFilename(), folder.Path("sub/korrel/Photo.A.korinfo"));
  EXPECT_FALSE(info.Same());
  ASSERT_TRUE(info.SaveData());
  EXPECT_EQ(ReadFile(info.GetFilename()), Bytes().f64(24.5).f64(0.125).f64(-0.25).f64(1e-4).f64(-2e-7).s);
  EXPECT_TRUE(info.Same());

  // Which camera values count.
  struct Change {
    const char* what;
    void (*apply)(VxCamera&);
    bool same;
  };
  const Change changes[] = {
      {"c", [](VxCamera& c) { c.c = std::nextafter(c.c, 100.0); }, false},
      {"xh", [](VxCamera& c) { c.xh += 1e-12; }, false},
      {"yh", [](VxCamera& c) { c.yh = 0.25; }, false},
      {"a1", [](VxCamera& c) { c.a1 = 0.0; }, false},
      {"a2", [](VxCamera& c) { c.a2 *= 2; }, false},
      {"r0", [](VxCamera& c) { c.r0 = 12.0; }, true},
      {"a3", [](VxCamera& c) { c.a3 = 1e-9; }, true},
      {"NaN", [](VxCamera& c) { c.a1 = std::numeric_limits<double>::quiet_NaN(); }, false},
  };
  for (const Change& change : changes) {
    VxPhoto changed(photo);
    changed.SetName(photo.GetName());
    change.apply(changed.GetCamera());
    EXPECT_EQ(VxKorrelUsedCameraDataInfo(&changed).Same(), change.same) << change.what;
  }
  // A NaN saved is still not the same.
  VxPhoto nan(photo);
  nan.SetName(photo.GetName());
  nan.GetCamera().a2 = std::numeric_limits<double>::quiet_NaN();
  VxKorrelUsedCameraDataInfo(&nan).SaveData();
  EXPECT_FALSE(VxKorrelUsedCameraDataInfo(&nan).Same());

  // A short file differs; a null photo has nothing.
  WriteFile(info.GetFilename(), Bytes().f64(24.5).f64(0.125).f64(-0.25).f64(1e-4).s);
  EXPECT_FALSE(info.Same());
  EXPECT_FALSE(VxKorrelUsedCameraDataInfo(nullptr).Same());
  EXPECT_FALSE(VxKorrelUsedCameraDataInfo(nullptr).SaveData());
}

TEST(VxKorrelUsedCameraDataInfoDB, ChangedPhotosVoidTheMatchAnswer) {
  projecttest::TempFolder folder;
  VxPhotoList photos;
  for (unsigned id : {1u, 2u, 3u}) {
    VxPhoto* p = photos.Add(new VxPhoto(id, String(folder.Path("p" + std::to_string(id) + ".jpg").c_str())));
    p->SetCamera(VxCamera(1, 24.0, 0, 0, 0, 0, 8.0, "cam"));
    if (id != 3) VxKorrelUsedCameraDataInfo(p).SaveData();
  }
  VxKorrelUsedCameraDataInfoDB cameras(&photos);
  EXPECT_EQ(cameras.GetChanged(), (std::set<unsigned>{3}));
  EXPECT_TRUE(cameras.UsedSameCamera(photos.First(), photos.First()->Next()));
  EXPECT_FALSE(cameras.UsedSameCamera(photos.First(), photos.Last()));
  EXPECT_FALSE(cameras.UsedSameCamera(nullptr));

  // The pair matched before photo 2's camera changed: the data base still
  // says so, the camera data does not confirm it.
  VxKorrelPairMatchDataBase db;
  db.CreateDataBase(photos.First());
  db.AddToMatch("p1-p2-1111.korrel");
  photos.First()->Next()->GetCamera().c = 24.01;
  cameras.BuildDataBase(&photos);
  EXPECT_EQ(db.Match("p1-p2-1111.korrel"), VxKorrelPairMatchDataBase::MatchYes);
  EXPECT_FALSE(cameras.UsedSameCamera(photos.First(), photos.First()->Next()));
  const VxKorrelUsedCameraDataInfoDB copy(cameras);
  EXPECT_EQ(copy.GetChanged(), (std::set<unsigned>{2, 3}));
  cameras.BuildDataBase(nullptr);
  EXPECT_TRUE(cameras.GetChanged().empty());
}
