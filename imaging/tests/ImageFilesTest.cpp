// Reading, page lists and writing of image files.
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder and its input files are made once and shared by all tests here. Tests may add files
// under new names but must leave these inputs as they are, because others read them again.
class ImageFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new VxScratchFolder();
    const std::string& f = folder->Path();
    // Each page has its own size, so a test can tell from width and height which page it was
    // given.
    VxWriteFrames({VxGradientImage(400, 300), VxGradientImage(200, 150), VxGradientImage(100, 75)}, f + "/three.tif");
    Magick::Image second = VxGradientImage(120, 90);
    // Same size but different pixels: page lists must not take the two pages for one.
    second.negate();
    VxWriteFrames({VxGradientImage(120, 90), second}, f + "/equal.tif");
    Magick::Image deep(Magick::Geometry(4, 2), Magick::Color(1000, 32896, 65535));
    deep.depth(16);
    deep.write(f + "/deep.tif");
    Magick::Image alpha = VxGradientImage(32, 16);
    alpha.matte(true);
    alpha.pixelColor(0, 0, Magick::Color(MaxRGB, 0, 0, MaxRGB));  // fully transparent red
    alpha.write(f + "/alpha.png");
    Magick::Image pcd = VxGradientImage(768, 512);
    pcd.write(f + "/photo.pcd");
    Magick::Image plain = VxGradientImage(64, 48);
    plain.quality(95);
    plain.write(f + "/plain.jpg");
    VxWriteJpegWithDamagedApp1(f + "/app1.jpg");
    VxWriteTruncatedJpeg(f + "/trunc.jpg");
    VxWriteBytes(f + "/zero.jpg", "");
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static std::string File(const std::string& name) { return folder->File(name); }

  static VxScratchFolder* folder;
};

// A static data member that is not inline needs this definition outside the class.
VxScratchFolder* ImageFiles::folder = nullptr;

TEST_F(ImageFiles, ReadingGivesOneReportPerFailureAndWarningsSucceed) {
  struct Case {
    const char* file;
    int page;
    bool ok;
    std::size_t reports;
    int width, height;
  };
  // Success and number of reports are separate columns because a warning leaves one report on an
  // image that was still read.
  const Case cases[] = {
      {"plain.jpg", 0, true, 0, 64, 48},
      {"app1.jpg", 0, true, 1, 64, 48},  // stray bytes after the APP1 segment: a warning
      {"missing.jpg", 0, false, 1, 0, 0},
      {"zero.jpg", 0, false, 1, 0, 0},
      {"trunc.jpg", 0, false, 1, 0, 0},  // the scan ends early: not taken
      {"three.tif", 0, true, 0, 400, 300},
      {"three.tif", 1, true, 0, 200, 150},
      {"three.tif", 2, true, 0, 100, 75},
      {"three.tif", 3, false, 1, 0, 0},
      {"plain.jpg", 2, true, 0, 64, 48},  // JPEG ignores the page
      {"alpha.png", 0, true, 0, 32, 16},
      {"deep.tif", 0, true, 0, 4, 2},
      {"", 0, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " page " << c.page);
    RecordingImage image;
    // An empty name is passed on as an empty path; joined to the folder it would test the folder's
    // path instead.
    const std::string path = *c.file ? File(c.file) : std::string();
    EXPECT_EQ(image.ReadImageFile(path, c.page), c.ok);
    // The first report is shown when the count is wrong, but only if there is one to show.
    EXPECT_EQ(image.reports.size(), c.reports) << (image.reports.empty() ? "" : image.reports[0]);
    EXPECT_EQ(image.isValid(), c.ok);
    if (c.ok) {
      EXPECT_EQ(image.Width(), c.width);
      EXPECT_EQ(image.Height(), c.height);
    }
  }
  RecordingImage missing;
  missing.ReadImageFile(File("missing.jpg"));
  ASSERT_EQ(missing.reports.size(), 1u);
  // The report has to name the file, so that a user can tell which one failed.
  EXPECT_NE(missing.reports[0].find("missing.jpg"), std::string::npos) << missing.reports[0];
}

TEST_F(ImageFiles, PageListsComeFromOnePingOfTheFile) {
  struct Case {
    const char* file;
    VexaGmImageType type;
    std::vector<std::pair<int, int>> sizes;
  };
  // A PhotoCD file lists six sizes, each double the one before, from 192 × 128 to 6144 × 4096,
  // although 768 × 512 was written. Files that can't be read give GmTypeUndefined and an empty
  // list.
  const Case cases[] = {
      {"three.tif", GmTypeTIFF, {{400, 300}, {200, 150}, {100, 75}}},
      {"equal.tif", GmTypeTIFF, {{120, 90}, {120, 90}}},  // equal pages are two pages
      {"plain.jpg", GmTypeJPEG, {{64, 48}}},
      {"app1.jpg", GmTypeJPEG, {{64, 48}}},
      {"photo.pcd", GmTypePCD, {{192, 128}, {384, 256}, {768, 512}, {1536, 1024}, {3072, 2048}, {6144, 4096}}},
      {"alpha.png", GmTypeOther, {{32, 16}}},
      {"missing.jpg", GmTypeUndefined, {}},
      {"zero.jpg", GmTypeUndefined, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<VexaGmImageInfo> pages;
    EXPECT_EQ(VexaGmImage::GetImageInfo(File(c.file), pages), c.type);
    std::vector<std::pair<int, int>> sizes;
    for (const VexaGmImageInfo& p : pages) sizes.emplace_back(p.width, p.height);
    EXPECT_EQ(sizes, c.sizes);
    if (c.type == GmTypePCD) {
      // PhotoCD pages carry no file size; for the other kinds the first page must have one.
      for (const VexaGmImageInfo& p : pages) EXPECT_EQ(p.fileSize, 0);
    } else if (!pages.empty()) {
      EXPECT_GT(pages[0].fileSize, 0);
    }
  }
}

TEST_F(ImageFiles, AnImageBeyondTheMemoryBudgetIsNotDecoded) {
  // At 8 bytes a pixel, page 0 needs 400 × 300 × 8 = 960,000 bytes and is refused, while page 2
  // needs 100 × 75 × 8 = 60,000 and fits.
  VexaGmImage::SetMemoryBudget(100000);  // 12,500 pixels of the library
  RecordingImage big, small;
  const bool bigRead = big.ReadImageFile(File("three.tif"), 0);
  const bool smallRead = small.ReadImageFile(File("three.tif"), 2);  // 100 x 75
  // The budget belongs to the class and not to one image. It is put back before the checks because
  // a failing ASSERT leaves the test at once, and later tests would run with the small budget.
  VexaGmImage::SetMemoryBudget(0);
  EXPECT_FALSE(bigRead);
  EXPECT_FALSE(big.isValid());
  ASSERT_EQ(big.reports.size(), 1u);
  EXPECT_NE(big.reports[0].find("400 x 300"), std::string::npos) << big.reports[0];
  EXPECT_NE(big.reports[0].find("three.tif"), std::string::npos) << big.reports[0];
  EXPECT_TRUE(smallRead);
  EXPECT_TRUE(small.reports.empty());
}

TEST_F(ImageFiles, NamesThatLookLikeFormatPrefixesAreFiles) {
  VxWriteBytes(File("png:photo"), VxReadBytes(File("plain.jpg")));
  const fs::path before = fs::current_path();
  // The name has to be passed without a folder, since only then does it begin with "png:". The old
  // working directory is restored before the checks, as it applies to the whole process.
  fs::current_path(folder->Path());
  RecordingImage image;
  const bool read = image.ReadImageFile("png:photo");
  std::vector<VexaGmImageInfo> pages;
  const VexaGmImageType type = VexaGmImage::GetImageInfo("png:photo", pages);
  fs::current_path(before);
  EXPECT_TRUE(read);
  // The bytes are a JPEG's, so this shows that the contents and not the prefix chose the decoder.
  EXPECT_EQ(image.magick(), "JPEG");
  EXPECT_EQ(type, GmTypeJPEG);
}

TEST_F(ImageFiles, AWrittenJpegReadsBackAndAFailedWriteKeepsTheOldFile) {
  RecordingImage image;
  ASSERT_TRUE(image.ReadImageFile(File("plain.jpg")));
  image.SetQuality(90);
  EXPECT_EQ(image.GetQuality(), 90u);
  const std::string out = File("written.jpg");
  ASSERT_TRUE(image.WriteFile(out));
  RecordingImage back;
  ASSERT_TRUE(back.ReadImageFile(out));
  EXPECT_EQ(back.GetSize(), (VxImageSize{64, 48}));
  EXPECT_EQ(back.magick(), "JPEG");

  // JPEG cannot hold 70,000 columns: the encoder fails after the file was
  // opened, and the old file stays as it was.
  const std::string old = VxReadBytes(out);
  // One row of 70,000 columns exceeds JPEG's limit of 65,535 while needing little memory.
  RecordingImage wide(GearRect(70000, 1));
  EXPECT_FALSE(wide.WriteFile(out));
  EXPECT_EQ(wide.reports.size(), 1u);
  EXPECT_EQ(VxReadBytes(out), old);
  // A failed write must not leave its temporary file behind either.
  for (const auto& entry : fs::directory_iterator(folder->Path()))
    EXPECT_EQ(entry.path().filename().string().find(".written.jpg.tmp"), std::string::npos) << entry.path();

  // The format follows the extension; without one the image's format.
  ASSERT_TRUE(image.WriteFile(File("noextension")));
  // FF D8 is the start of every JPEG, and here the format can only come from the image that was
  // read.
  EXPECT_EQ(VxReadBytes(File("noextension")).substr(0, 2), "\xFF\xD8");
  ASSERT_TRUE(image.WriteFile(File("copy.png")));
  // The PNG signature has these letters at bytes 1 to 3, after a first byte of 0x89.
  EXPECT_EQ(VxReadBytes(File("copy.png")).substr(1, 3), "PNG");
  RecordingImage nothing;
  EXPECT_FALSE(nothing.WriteFile(File("empty.jpg")));
  EXPECT_EQ(nothing.reports.size(), 1u);
}

TEST_F(ImageFiles, AReadOnlyFolderGivesFalseAndKeepsTheOldFile) {
  const std::string sub = File("locked");
  fs::create_directory(sub);
  const std::string target = sub + "/photo.jpg";
  VxWriteBytes(target, VxReadBytes(File("plain.jpg")));
  // Without write permission on the folder no file can be created or renamed in it, though the
  // photo inside can still be read.
  fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  // Root passes this check whatever the mode says, so the write would not fail and the test would
  // prove nothing. The permissions are restored first so that the folder can be emptied.
  if (::access(sub.c_str(), W_OK) == 0) {
    fs::permissions(sub, fs::perms::owner_all, fs::perm_options::replace);
    GTEST_SKIP() << "the test runs with rights that ignore folder permissions";
  }
  const std::string old = VxReadBytes(target);
  RecordingImage image;
  ASSERT_TRUE(image.ReadImageFile(File("three.tif")));
  EXPECT_FALSE(image.WriteFile(target));
  EXPECT_EQ(image.reports.size(), 1u);
  fs::permissions(sub, fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_EQ(VxReadBytes(target), old);
}

TEST_F(ImageFiles, MutatedFilesReadWithoutCrashing) {
  // The fixed seed and the standard's exact definition of mt19937 give the same mutations on every
  // run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  int failures = 0;
  for (const char* name : {"plain.jpg", "alpha.png", "three.tif", "deep.tif"}) {
    const std::string original = VxReadBytes(File(name));
    for (int round = 0; round < 40; ++round) {
      std::string bytes = original;
      const int changes = 1 + static_cast<int>(random() % 8);
      // One to eight bytes are overwritten. In C++17 the right side of an assignment is evaluated
      // first, so the new value is drawn before its position and the sequence does not depend on
      // the compiler.
      for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() & 255);
      // Rounds 4, 9, 14 and so on up to 39 are also cut short, to any length from 0 to one byte
      // less than before.
      if (round % 5 == 4) bytes.resize(random() % bytes.size());
      const std::string path = File(std::string("mutated-") + name);
      VxWriteBytes(path, bytes);
      RecordingImage image;
      std::vector<VexaGmImageInfo> pages;
      // The result is not checked, as a damaged file may give any page list; the call only has to
      // return.
      VexaGmImage::GetImageInfo(path, pages);
      if (!image.ReadImageFile(path)) {
        ++failures;
        EXPECT_EQ(image.reports.size(), 1u) << name << " round " << round;
        EXPECT_FALSE(image.isValid());
      } else {
        // Damage may pass unnoticed or give one warning, but a successful read never reports more.
        EXPECT_LE(image.reports.size(), 1u);
        // A read image can be worked on.
        EXPECT_TRUE(image.BeginPixelOperation());
        EXPECT_TRUE(image.EndPixelOperation());
      }
    }
  }
  // Guards the test itself: if none of the 160 files failed, the checks on failed reads above
  // would never have run.
  EXPECT_GT(failures, 0);
}

}  // namespace
