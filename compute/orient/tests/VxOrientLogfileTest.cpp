// The project's log file: the big header on a new file, the small one on an
// existing file, and no effect when the file cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/orient/VxOrientLogfile.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxClock.h"

namespace orient_test {
namespace {

using projecttest::TempFolder;

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the line ends as they are in the file, since the tests compare the text
  // character by character.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class OrientLogfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Years count from 1900 and months from 0, so 2 is March. The weekday is not set here, hence
    // the "Tue" of the expected header has to be worked out from the date. -1 leaves the daylight
    // saving decision to the library.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    clock.SetWallLocal(t);
    // The previous clock is kept and put back in TearDown, because this one is a member of the
    // fixture and ends with it.
    previous = VxSetClock(&clock);
  }
  void TearDown() override { VxSetClock(previous); }

  VxManualClock clock;
  VxClock* previous = nullptr;
  TempFolder folder;
};

const std::string kSlashes(132, '/');
// The header ends without a line break, so the first text written to the log continues the last
// comment line.
const std::string kSmallHeader = kSlashes + "\n//  Tue Mar  5 14:07:09 2024\n//  ";

TEST_F(OrientLogfileTest, BigHeaderOnANewProjectFileThenSmallHeaders) {
  VxProject project;
  const std::string pro = folder.Path("site.pro");
  project.SetProjectFilename(pro.c_str());
  // The log takes the project's path and base name and swaps the extension.
  EXPECT_EQ(VxOrientLogfile::LogFileName(&project), String(folder.Path("site.log").c_str()));
  {
    VxOrientLogfile log(&project);
    ASSERT_TRUE(log.good());
    log << "RELATIVE ORIENTATION " << 1.5 << '\n';
  }
  {
    // The first log has closed the file at the end of its block. This one finds it existing, so
    // only the small header is appended.
    VxOrientLogfile log(&project);
    log << "ABSOLUTE ORIENTATION\n";
  }
  const std::string want = kSlashes + "\n" +
                           "//  \n"
                           "//  Release: " __DATE__ " " __TIME__
                           "\n"
                           "//  Project: " +
                           pro +
                           "\n"
                           "//  Created: Tue Mar  5 14:07:09 2024\n"
                           "//  \n"
                           "//  \n\n\n" +
                           kSmallHeader + "RELATIVE ORIENTATION 1.5\n" + kSmallHeader + "ABSOLUTE ORIENTATION\n";
  const std::string got = ReadAll(folder.Path("site.log"));
  // The build time of the library and of this test may differ by seconds.
  const auto release = [](const std::string& s) { return s.substr(0, s.find("//  Release: ") + 13); };
  // Together the two cuts leave out just the build date and time: release stops behind its label
  // of 13 characters, and this one starts at the next header line.
  const auto afterRelease = [](const std::string& s) { return s.substr(s.find("//  Project: ")); };
  EXPECT_EQ(release(got), release(want));
  EXPECT_EQ(afterRelease(got), afterRelease(want));
  // 20 characters are the 11 of the date, a space and the 8 of the time. Only the month is
  // compared.
  const std::string releaseLine = got.substr(got.find("Release: ") + 9, 20);
  EXPECT_EQ(releaseLine.substr(0, 4), std::string(__DATE__).substr(0, 4));  // "Mmm " of a build date
}

TEST_F(OrientLogfileTest, ExistingFileGetsOnlyTheSmallHeader) {
  const std::string path = folder.Make("old.log", "earlier protocol\n");
  {
    VxOrientLogfile log(path.c_str());
    log << "SINGLE PICTURE ORIENTATION\n";
  }
  EXPECT_EQ(ReadAll(path), "earlier protocol\n" + kSmallHeader + "SINGLE PICTURE ORIENTATION\n");
}

TEST_F(OrientLogfileTest, NewFileByNameHasNoProjectLine) {
  const std::string path = folder.Path("named.log");
  {
    VxOrientLogfile log(path.c_str());
    log << "x\n";
  }
  const std::string got = ReadAll(path);
  EXPECT_EQ(got.find("Project: "), std::string::npos);
  // The search starts behind the release line, so the build time does not matter here either.
  EXPECT_NE(got.find("//  Created: Tue Mar  5 14:07:09 2024\n//  \n//  \n\n\n" + kSmallHeader + "x\n"),
            std::string::npos);
}

TEST_F(OrientLogfileTest, NoFileNameOrAnUnwritableFileIsIgnored) {
  VxProject unnamed;
  unnamed.SetProjectFilename("");
  EXPECT_TRUE(VxOrientLogfile::LogFileName(&unnamed).empty());
  // Without a name no file is opened. Output to such a stream only sets its error state and is
  // dropped, so callers may log without asking first.
  VxOrientLogfile none(&unnamed);
  EXPECT_FALSE(none.is_open());
  none << "ignored " << 3.25 << '\n';  // no crash, no file
  VxOrientLogfile nullProject(static_cast<const VxProject*>(nullptr));
  nullProject << "ignored\n";

  // A folder where the file should be cannot be opened, not even by root.
  const std::string blocked = folder.Path("blocked.log");
  // A directory of that name blocks the opening whatever the user's rights are.
  std::filesystem::create_directory(blocked);
  {
    VxOrientLogfile log(blocked.c_str());
    EXPECT_FALSE(log.is_open());
    log << "protocol " << 1.0 << '\n';
    EXPECT_TRUE(log.fail());
  }
  EXPECT_TRUE(std::filesystem::is_directory(blocked));

  // The log creates a missing file but not the folders leading to it.
  VxOrientLogfile missingFolder(folder.Path("no/such/folder/x.log").c_str());
  missingFolder << "protocol\n";
  EXPECT_FALSE(missingFolder.is_open());
}

}  // namespace
}  // namespace orient_test
