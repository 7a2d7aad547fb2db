// The command line as a record: switches, values, option files, numbers,
// the help text, the image list of a batch run, statuses and start modes.

#include "gui/framework/cmdline/CVexaCommandLineInfo.h"
#include "gui/framework/cmdline/VxBatchImageList.h"
#include "gui/framework/cmdline/VxBatchStatus.h"
#include "gui/framework/cmdline/VxCommandLineHelp.h"
#include "gui/framework/cmdline/VxCommandLineOptionFiles.h"
#include "gui/framework/cmdline/VxHeadlessStart.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Info = CVexaCommandLineInfo;

// Takes a command line through the three steps in fixed order: the arguments are recorded, the
// option files named by them are read, then FinishParse closes the record. The tests below check
// SyntaxStatus and the fields only after all three, so a record from ParseCommandLine alone may
// lack what an option file adds.
Info Parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"Vx10"};
  // The pointers refer to the strings in args. It is taken by value and not changed after this
  // loop, so they stay valid through all three steps.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Info info;
  info.ParseCommandLine(int(argv.size()), argv.data());
  VxReadOptionFiles(info);
  info.FinishParse();
  return info;
}

using Strings = std::vector<std::string>;

// One row of the table: status is what SyntaxStatus() must return, 0 for an accepted line and 2
// for a syntax error. The check function may be null where the status alone matters.
struct ParseCase {
  const char* name;
  Strings args;
  int status;
  std::function<void(const Info&)> check;
};

// A scratch folder per test with small files.
class CommandLineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so the tests of this fixture do not see each
    // other's files. Leftovers of an aborted run are removed before the folder is made.
    m_Dir = fs::path(::testing::TempDir()) /
            ("cmdline-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
  }
  void TearDown() override { fs::remove_all(m_Dir); }
  // Writes one file below the scratch folder and returns its full path. The name may hold
  // subfolders, as in "img/b.png"; they are made on the way.
  std::string Write(const std::string& name, const std::string& content) {
    const fs::path path = m_Dir / name;
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" exactly as given, which the line end checks need. The temporary
    // stream is closed at the end of the statement, so the file is complete before its path is
    // handed out.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  fs::path m_Dir;
};

TEST(CommandLineParse, TableOfArgumentsGivesRecordAndStatus) {
  // The rows also fix how unknown words are told apart. An unknown word with a dash gives a
  // warning and status 0. An unknown word with a slash could be a path, so "/outfle" counts as a
  // project argument and fails with status 2, because it is not a project file.
  const ParseCase cases[] = {
      {"nothing",
       {},
       0,
       [](const Info& i) {
         EXPECT_FALSE(i.m_bBatch);
         EXPECT_FALSE(i.m_bHelp);
         EXPECT_TRUE(i.m_bShowErrors);
         // These defaults hold only while no switch sets the field. An unreadable value does not
         // bring them back: "-cpu abc" gives 0 and not 1000.
         EXPECT_EQ(i.m_AutoOrientParam.m_NbrCPU, 1000);
         EXPECT_EQ(i.m_AutoOrientParam.m_StartImo, 10000);
         EXPECT_DOUBLE_EQ(i.m_AutoOrientParam.m_PixelError, 1.0);
       }},
      {"images take every value, then quit",
       {"-imagefiles", "a.jpg", "b.jpg", "-quit"},
       0,
       [](const Info& i) {
         EXPECT_EQ(i.m_ImageFiles, (Strings{"a.jpg", "b.jpg"}));
         // The images make this a batch, not -quit: in the row with grid, repeatuntil and quit the
         // same switch leaves m_bBatch false.
         EXPECT_TRUE(i.m_bBatch);
         EXPECT_TRUE(i.m_bQuit);
       }},
      {"a switch in between leaves images pending",
       {"/Imagefiles", "a.jpg", "/quit", "b.jpg"},
       0,
       [](const Info& i) {
         // A switch without a value does not end the image list. If it did, b.jpg would be read as
         // a project argument and the status would be 2, as for the stray image in the last row.
         EXPECT_EQ(i.m_ImageFiles, (Strings{"a.jpg", "b.jpg"}));
       }},
      {"autoorient alone starts no batch",
       {"-autoorient"},
       0,
       [](const Info& i) {
         EXPECT_TRUE(i.m_bAutoOrient);
         EXPECT_FALSE(i.m_bBatch);
       }},
      {"grid, repeatuntil and quit start no batch",
       {"-grid", "g.grid", "-repeatuntil", "80", "-quit"},
       0,
       [](const Info& i) {
         EXPECT_FALSE(i.m_bBatch);
         EXPECT_EQ(i.m_AutoOrientParam.m_GridFile, "g.grid");
         EXPECT_EQ(i.m_AutoOrientParam.m_RepeatUntil, 80);
       }},
      {"a slash path after imagefiles is a value",
       {"-imagefiles", "/data/a.jpg"},
       0,
       [](const Info& i) { EXPECT_EQ(i.m_ImageFiles, (Strings{"/data/a.jpg"})); }},
      {"a slash switch word in any case",
       {"/Outfile", "x.pro"},
       0,
       [](const Info& i) {
         // Switch words match in any case and with one dash, two dashes or a slash, while values
         // keep their spelling.
         EXPECT_EQ(i.m_OutFile, "x.pro");
         EXPECT_TRUE(i.m_bBatch);
       }},
      {"two dashes",
       {"--OUTFILE", "/t/x.pro", "--NoError"},
       0,
       [](const Info& i) {
         // The value begins with a slash as a switch may do. It is still taken as the file name,
         // since -outfile is waiting for one.
         EXPECT_EQ(i.m_OutFile, "/t/x.pro");
         EXPECT_FALSE(i.m_bShowErrors);
       }},
      {"help and its short forms", {"/?"}, 0, [](const Info& i) { EXPECT_TRUE(i.m_bHelp); }},
      {"help word", {"-HELP"}, 0, [](const Info& i) { EXPECT_TRUE(i.m_bHelp); }},
      {"orientation switches",
       {"-orienttarget", "-calibcamera", "-nofastcheck", "-nogps", "-coofile", "Pkt.COO"},
       0,
       [](const Info& i) {
         EXPECT_TRUE(i.m_bOrientTarget);
         // One switch sets two fields, the flag of the record and the number among the orientation
         // parameters. Both have to stay in step.
         EXPECT_EQ(i.m_AutoOrientParam.m_bOrientTarget, 1);
         EXPECT_TRUE(i.m_bCalibCamera);
         EXPECT_FALSE(i.m_AutoOrientParam.m_bFastCheck);
         EXPECT_TRUE(i.m_AutoOrientParam.m_bNoGPS);
         EXPECT_EQ(i.m_CooFile, "Pkt.COO");  // case of values kept
         EXPECT_TRUE(i.m_bBatch);
       }},
      {"numbers",
       {"-cpu", "4", "-density", "2", "-startimo", "500", "-pixelerror", "0,5"},
       0,
       [](const Info& i) {
         EXPECT_EQ(i.m_AutoOrientParam.m_NbrCPU, 4);
         EXPECT_EQ(i.m_AutoOrientParam.m_CloudDensity, 2);
         EXPECT_EQ(i.m_AutoOrientParam.m_StartImo, 500);
         // A decimal comma is read like a point, so "0,5" gives 0.5 and does not stop at 0.
         EXPECT_DOUBLE_EQ(i.m_AutoOrientParam.m_PixelError, 0.5);
         EXPECT_TRUE(i.m_bBatch);
       }},
      {"letters for cpu give 0",
       {"-cpu", "abc"},
       0,
       [](const Info& i) {
         EXPECT_EQ(i.m_AutoOrientParam.m_NbrCPU, 0);
         EXPECT_TRUE(i.m_bBatch);
       }},
      {"the project argument",
       {"Block.PRO"},
       0,
       [](const Info& i) {
         // A word that no switch is waiting for becomes the project. The ending is accepted in
         // capitals and the name is stored as typed.
         EXPECT_EQ(i.m_strFileName, "Block.PRO");
         EXPECT_FALSE(i.m_bBatch);
       }},
      {"an xml project with a batch",
       {"/t/b.xml", "-outfile", "/t/c.pro"},
       0,
       [](const Info& i) {
         EXPECT_EQ(i.m_strFileName, "/t/b.xml");
         EXPECT_EQ(i.m_OutFile, "/t/c.pro");
       }},
      {"a value taken by an option is no project",
       {"-outfile", "x.pro"},
       0,
       [](const Info& i) { EXPECT_TRUE(i.m_strFileName.empty()); }},
      {"Qt options are skipped with their values",
       {"-platform", "offscreen", "-style=fusion", "--qwindowtitle", "T", "-reverse", "-quit"},
       0,
       [](const Info& i) {
         // Only the platform name is kept from these options. "-style=fusion" carries its value in
         // the same word, while "--qwindowtitle" uses up the next one. If "T" were left over it
         // would count as a project argument and the status would not be 0.
         EXPECT_EQ(i.m_QtPlatform, "offscreen");
         EXPECT_TRUE(i.m_bQuit);
       }},
      {"unknown switches are ignored with a warning each",
       {"-quit", "-Frobnicate", "--newer-option", "-noerror"},
       0,
       [](const Info& i) {
         // The warnings repeat the word with its own dashes and capitals, one for each unknown
         // switch and in their order on the line. The known switches around them still work.
         EXPECT_EQ(i.m_Warnings, (Strings{"Vx10: unknown switch -Frobnicate ignored",
                                          "Vx10: unknown switch --newer-option ignored"}));
         EXPECT_TRUE(i.m_bQuit);
         EXPECT_FALSE(i.m_bShowErrors);
       }},
      {"an unknown switch leaves a pending value switch in force",
       {"-outfile", "-frobnicate", "x.pro"},
       0,
       [](const Info& i) {
         // The unknown switch neither takes x.pro nor cancels the waiting -outfile. Otherwise
         // x.pro would end up as the project, which the next check rules out.
         EXPECT_EQ(i.m_OutFile, "x.pro");
         EXPECT_TRUE(i.m_strFileName.empty());
         EXPECT_EQ(i.m_Warnings.size(), 1u);
       }},
      {"unknown slash word is a value, not a project",
       {"/outfle"},
       2,
       [](const Info& i) { EXPECT_EQ(i.SyntaxError(), "Vx10: not a project file: /outfle (see -help)"); }},
      {"dangling value switch",
       {"-quit", "-outfile"},
       2,
       [](const Info& i) { EXPECT_EQ(i.SyntaxError(), "Vx10: switch -outfile needs a value (see -help)"); }},
      {"value switch replaced before its value",
       {"-coofile", "-outfile", "x.pro"},
       2,
       [](const Info& i) { EXPECT_EQ(i.SyntaxError(), "Vx10: switch -coofile needs a value (see -help)"); }},
      {"imagefiles without any image", {"-imagefiles", "-quit"}, 2, nullptr},
      {"two projects",
       {"a.pro", "b.pro"},
       2,
       [](const Info& i) { EXPECT_EQ(i.SyntaxError(), "Vx10: more than one project file: a.pro, b.pro (see -help)"); }},
      {"a stray image is not opened as a project", {"a.jpg"}, 2, nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Info info = Parse(c.args);
    // The error text is printed when the status differs, so a wrongly refused row shows its reason
    // at once.
    EXPECT_EQ(info.SyntaxStatus(), c.status) << info.SyntaxError();
    if (c.check) c.check(info);
  }
}

TEST(CommandLineParse, NumbersReadLikeTheRunTimeButWithoutLocale) {
  // A German numeric locale must not turn "0,5" into 0 or "1.5" into 1.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  // If the locale is not installed, setlocale returns null and changes nothing. The two readings
  // below then run in the old locale, and the note tells that the check was weaker.
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_DOUBLE_EQ(VxCmdLineToDouble("0,5"), 0.5);
  EXPECT_DOUBLE_EQ(VxCmdLineToDouble("1.5"), 1.5);
  // The locale belongs to the whole process, so it is put back before the other checks and the
  // later tests.
  std::setlocale(LC_NUMERIC, old.c_str());
  if (!german) std::printf("note: de_DE.UTF-8 is not installed; the locale-free reading was checked in C only\n");
  const struct {
    const char* text;
    double value;
  } reals[] = {{" 2.25px", 2.25}, {"+3", 3.0}, {"-0,75", -0.75}, {"abc", 0.0}, {"", 0.0}};
  // Reading skips leading blanks, takes a sign and stops at the first character that does not fit:
  // " 2.25px" gives 2.25. Text without a number in front gives 0.
  for (const auto& r : reals) EXPECT_DOUBLE_EQ(VxCmdLineToDouble(r.text), r.value) << r.text;
  const struct {
    const char* text;
    int value;
  } ints[] = {{"4", 4},
              {"4x", 4},
              {"x4", 0},
              {"  12", 12},
              {"-7", -7},
              {"+8", 8},
              {"", 0},
              {"99999999999", INT_MAX},
              {"-99999999999", INT_MIN},
              {"2147483648", INT_MAX}};
  // Values out of range stop at the limits and do not wrap: 2147483648 is one more than INT_MAX
  // and gives INT_MAX. "x4" gives 0 because reading starts at the front and does not search for
  // digits.
  for (const auto& n : ints) EXPECT_EQ(VxCmdLineToInt(n.text), n.value) << n.text;
}

TEST(CommandLineParse, OptionLineSplitsAtBlanksAndKeepsQuotedWords) {
  // A tab or several blanks in a row separate only once, and the "\r" left by a Windows line end
  // is dropped. The line gives four words: -cpu, 4, the quoted path without its quotes, and -quit.
  const std::vector<VxOptionWord> words = VxSplitOptionLine("-cpu\t4  \"my images/a b.jpg\" -quit\r");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0].text, "-cpu");
  EXPECT_EQ(words[2].text, "my images/a b.jpg");
  // The flag is the only trace of the quotes, since the text no longer holds them.
  EXPECT_TRUE(words[2].quoted);
  EXPECT_EQ(words[3].text, "-quit");
  EXPECT_FALSE(words[3].quoted);
  EXPECT_TRUE(VxSplitOptionLine("   ").empty());
}

TEST_F(CommandLineFiles, OptionFilesActLikeTheCommandLine) {
  const std::string nested = Write("nested.txt", "/Outfile \"out dir/x.pro\"\n");
  // The file mixes a Windows line end, an empty line and a further -command. The chain is followed
  // from opts.txt to nested.txt, whose quoted path with a blank must arrive as one word.
  const std::string options = Write("opts.txt", "-cpu 4 -density 2\r\n\n-command " + nested + "\n");
  const Info info = Parse({"-command", options});
  EXPECT_EQ(info.SyntaxStatus(), 0) << info.SyntaxError();
  EXPECT_EQ(info.m_AutoOrientParam.m_NbrCPU, 4);
  EXPECT_EQ(info.m_AutoOrientParam.m_CloudDensity, 2);
  EXPECT_TRUE(info.m_bBatch);
  EXPECT_EQ(info.m_OutFile, "out dir/x.pro");
  EXPECT_EQ(info.m_nInputStatus, 0);
  EXPECT_TRUE(info.m_Reports.empty());
}

TEST_F(CommandLineFiles, AnOptionFileNamingItselfIsReadOnce) {
  // The path is put together before the file exists, because the file has to contain its own name.
  const std::string self = (m_Dir / "self.txt").string();
  Write("self.txt", "-imagefiles a.jpg -command " + self + "\n");
  const Info info = Parse({"-command", self});
  // A second reading would add a.jpg again and meet the same -command again, so a single entry
  // shows that the circle was broken at the first repeat.
  EXPECT_EQ(info.m_ImageFiles, (Strings{"a.jpg"}));
  ASSERT_EQ(info.m_Reports.size(), 1u);
  // A repeated file is only noted: no message box is asked for and the input status stays 0. A
  // missing file, in the next test, asks for a box and gives 3.
  EXPECT_FALSE(info.m_Reports[0].box);
  EXPECT_NE(info.m_Reports[0].text.find("read already"), std::string::npos);
  EXPECT_EQ(info.m_nInputStatus, 0);
}

TEST_F(CommandLineFiles, AMissingOptionFileIsReportedAndSkipped) {
  const std::string missing = (m_Dir / "missing.txt").string();
  const Info info = Parse({"-command", missing, "-noerror", "-outfile", "x.pro"});
  // A missing option file is no syntax error. It is counted in m_nInputStatus alone, and the
  // arguments after it are still read, so -noerror and -outfile take effect.
  EXPECT_EQ(info.SyntaxStatus(), 0);
  EXPECT_EQ(info.m_nInputStatus, 3);
  ASSERT_EQ(info.m_Reports.size(), 1u);
  EXPECT_TRUE(info.m_Reports[0].box);
  EXPECT_EQ(info.m_Reports[0].text, missing + "\nNo such file or directory");
  EXPECT_FALSE(info.m_bShowErrors);
}

TEST_F(CommandLineFiles, AnOptionFileFromANewerInstallationStillRuns) {
  // Words from an option file follow the same rule as arguments: -turbo gives a warning, and
  // -outfile behind it on the same line still gets its value.
  const Info info = Parse({"-command", Write("newer.txt", "-quit\n-turbo -outfile x.pro\n")});
  EXPECT_EQ(info.SyntaxStatus(), 0) << info.SyntaxError();
  EXPECT_EQ(info.m_Warnings, (Strings{"Vx10: unknown switch -turbo ignored"}));
  EXPECT_TRUE(info.m_bQuit);
  EXPECT_EQ(info.m_OutFile, "x.pro");
}

TEST(CommandLineHelp, TextIsExact) {
  const std::string& text = VxCommandLineHelpText();
  // With start position 0, rfind can match only at the very beginning, so this checks the first
  // lines of the help and does not search the whole text.
  EXPECT_EQ(text.rfind("VEXAMETRIC 10 command line parameters\n\n\n/? /Help\n      Display this Help\n\n", 0), 0u);
  // The calibration switch is listed too, under the orientation by targets.
  EXPECT_NE(text.find("/OrientTarget\n      Orient input images using VEXAMETRIC 10 Targets\n"
                      "   /CalibCamera\n      Calibrate the camera on the control points of the targets (with "
                      "/OrientTarget)\n\n/AutoOrient\n"),
            std::string::npos);
  EXPECT_NE(text.find("   /StartImo <Number\n      Starting  number of point measurements. Default: 10000\n"),
            std::string::npos);
  EXPECT_NE(text.find("Point cloud density: 0..2 sparse .. dense, default 1 0\n"), std::string::npos);
  const std::string tail =
      "/Quit\n      Close VEXAMETRIC 10 when finished\n\nProjectfile.pro\n      Open this project file\n\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // The total length guards the parts that no check above quotes. Any edit of the help that
  // changes its length has to change this number too.
  EXPECT_EQ(text.size(), 1317u);
}

TEST_F(CommandLineFiles, ImageArgumentsExpandPatternsAndListFiles) {
  Write("img/b.png", "x");
  // The two names differ only in case, so the test needs a file system that keeps b.png and B.png
  // apart.
  Write("img/B.png", "x");
  Write("img/a.png", "x");
  Write("img/c.jpg", "x");
  Write("lists/beside.jpg", "x");
  const std::string list = Write("lists/list.txt", "beside.jpg\r\n\n   \n" + (m_Dir / "img/c.jpg").string() + "\n" +
                                                       std::string(1001, 'x') + "\nnowhere.jpg\n");
  const VxBatchImageList result =
      VxExpandImageArguments({"IMG_0042.jpg", (m_Dir / "img/*.png").string(), list, (m_Dir / "none/*.tif").string(),
                              (m_Dir / "no.TXT").string()});
  const std::string img = (m_Dir / "img").string();
  // Matches of a pattern come in byte order, so "B.png" stands before "a.png". A list entry that
  // exists beside the list file gets that folder in front, while nowhere.jpg, found nowhere, stays
  // as written. A plain image argument is passed on without asking whether it exists.
  EXPECT_EQ(result.files,
            (Strings{"IMG_0042.jpg", img + "/B.png", img + "/a.png", img + "/b.png",
                     (m_Dir / "lists/beside.jpg").string(), (m_Dir / "img/c.jpg").string(), "nowhere.jpg"}));
  EXPECT_TRUE(result.skipped);
  // The reports follow the order of the arguments: the long line, the pattern without a match, the
  // missing list. "no.TXT" is taken as a list file despite its capitals. The absent images
  // IMG_0042.jpg and nowhere.jpg give no report.
  ASSERT_EQ(result.reports.size(), 3u);
  EXPECT_NE(result.reports[0].find("line 5: longer than 1000 characters"), std::string::npos) << result.reports[0];
  EXPECT_EQ(result.reports[1], "No image file matches " + (m_Dir / "none/*.tif").string());
  EXPECT_EQ(result.reports[2], (m_Dir / "no.TXT").string() + "\nNo such file or directory");
}

TEST(BatchStatus, WorstWinsAndSummaryLines) {
  // The order from mild to bad is ok, input skipped, no orientation, failed. The last pair is
  // checked both ways round, so the result must not depend on which status comes first.
  EXPECT_EQ(VxWorseExitStatus(kVxExitOk, kVxExitInputSkipped), kVxExitInputSkipped);
  EXPECT_EQ(VxWorseExitStatus(kVxExitNoOrientation, kVxExitInputSkipped), kVxExitNoOrientation);
  EXPECT_EQ(VxWorseExitStatus(kVxExitFailed, kVxExitNoOrientation), kVxExitFailed);
  EXPECT_EQ(VxWorseExitStatus(kVxExitNoOrientation, kVxExitFailed), kVxExitFailed);
  // The percentage is padded to three places, so 10 gives "[ 10%]" and lines up with "[100%]".
  EXPECT_EQ(VxBatchProgressLine(10, "VEXAMETRIC 10 3 Images"), "[ 10%] VEXAMETRIC 10 3 Images");
  EXPECT_EQ(VxBatchProgressLine(100, "x"), "[100%] x");
  EXPECT_EQ(VxBatchSummaryLine({kVxExitOk, 4, 4, 12, "/t/p.pro"}),
            "Vx10 batch: ok - 4 photos (4 oriented), 12 object points, saved /t/p.pro");
  // Without a path the "saved" part is left out together with its comma. The noun does not follow
  // the number, hence "1 photos".
  EXPECT_EQ(VxBatchSummaryLine({kVxExitInputSkipped, 1, 0, 0, ""}),
            "Vx10 batch: completed with errors - 1 photos (0 oriented), 0 object points");
  EXPECT_EQ(VxBatchSummaryLine({kVxExitFailed, 0, 0, 0, ""}),
            "Vx10 batch: failed - 0 photos (0 oriented), 0 object points");
}

TEST_F(CommandLineFiles, CalibrationAloneIsRefusedAndPathsBecomeAbsolute) {
  Info alone = Parse({"-calibcamera", "-outfile", "x.pro"});
  EXPECT_EQ(alone.SyntaxStatus(), 2);
  EXPECT_EQ(alone.SyntaxError(), "Vx10: -calibcamera needs -orienttarget (see -help)");
  EXPECT_EQ(Parse({"-orienttarget", "-calibcamera", "-outfile", "x.pro"}).SyntaxStatus(), 0);

  std::error_code noFolder;  // an earlier test may have removed the current folder
  const fs::path before = fs::current_path(noFolder);
  // Relative paths are resolved against the current folder, so it is moved to the scratch folder
  // for the call of MakePathsAbsolute and put back right after.
  fs::current_path(m_Dir);
  Info info = Parse({"b.pro", "-outfile", "out/x.pro", "-coofile", "/abs/p.coo", "-grid", "g.grid", "-imagefiles",
                     "a.jpg", "img/*.png"});
  info.MakePathsAbsolute();
  // The folder is asked for again and not taken from m_Dir, because the system may report it
  // differently, for example with symbolic links resolved.
  const std::string dir = fs::current_path().string();
  // This comes before the checks and before TearDown, which removes the scratch folder. Without a
  // known earlier folder there is nothing to go back to.
  if (!noFolder) fs::current_path(before, noFolder);
  EXPECT_EQ(info.m_strFileName, dir + "/b.pro");
  EXPECT_EQ(info.m_OutFile, dir + "/out/x.pro");
  EXPECT_EQ(info.m_CooFile, "/abs/p.coo");
  EXPECT_EQ(info.m_AutoOrientParam.m_GridFile, dir + "/g.grid");
  // A pattern gets the folder in front like a plain name and is not expanded here. None of these
  // files exists, so the step works on the text of the paths.
  EXPECT_EQ(info.m_ImageFiles, (Strings{dir + "/a.jpg", dir + "/img/*.png"}));
}

TEST(StartMode, HeadlessRules) {
  // The row gives the environment, whether help or a batch was asked for, and the four expected
  // answers. Rows that list four environment values leave the fifth at its default; only the xcb
  // rows set it.
  struct Case {
    const char* name;
    VxDisplayEnvironment env;
    bool help, batch;
    bool offscreen, unattended, noDisplay, box;
  };
  const Case cases[] = {
      {"batch without display", {false, false, false, false}, false, true, true, true, false, false},
      {"batch on offscreen chosen", {false, true, true, false}, false, true, false, true, false, false},
      {"batch with display", {true, false, false, false}, false, true, false, false, false, false},
      {"help without display", {false, false, false, false}, true, false, true, true, false, false},
      {"help from a menu", {true, false, false, false}, true, false, false, false, false, true},
      {"help in a terminal", {true, false, false, true}, true, false, false, false, false, false},
      {"help offscreen with display", {true, true, true, false}, true, false, false, false, false, false},
      {"interactive without display", {false, false, false, false}, false, false, false, false, true, false},
      {"interactive offscreen chosen", {false, true, true, false}, false, false, false, false, false, false},
      {"interactive with display", {true, false, false, true}, false, false, false, false, false, false},
      // xcb or wayland chosen and no display of theirs: Qt would abort.
      {"batch on xcb without display", {false, true, false, false, true}, false, true, false, true, true, false},
      {"interactive on xcb without display",
       {false, true, false, false, true},
       false,
       false,
       false,
       false,
       true,
       false},
      {"help on xcb without display", {false, true, false, false, true}, true, false, false, true, false, false},
      {"interactive on xcb with display", {true, true, false, false, true}, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VxStartMode mode = VxDecideStartMode(c.env, c.help, c.batch);
    // Offscreen is set only where nothing was chosen and there is no display. Where it was chosen
    // already, a batch is unattended but has nothing more to set.
    EXPECT_EQ(mode.setOffscreen, c.offscreen);
    EXPECT_EQ(mode.unattended, c.unattended);
    // No display is an error for an interactive start, and also for a batch that was tied to xcb.
    // Help on xcb without a display is not refused, it only counts as unattended.
    EXPECT_EQ(mode.noDisplay, c.noDisplay);
    // Of all the rows only help from a menu asks for a box: a display is there, no terminal can
    // take the text, and offscreen was not chosen.
    EXPECT_EQ(mode.helpBox, c.box);
  }
}

}  // namespace
