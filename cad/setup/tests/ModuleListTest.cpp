// The installer dialog's module list and log: which files of the folder
// are listed, in which order and form, and the log lines of a whole
// session against a golden file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/setup/CSortStringArray.h"
#include "cad/setup/RegisterVexaArxApps.h"
#include "cad/setup/VxPlugInstLog.h"
#include "cad/setup/VxPlugInstaller.h"
#include "cad/setup/tests/SetupTestSupport.h"

namespace {

using ModuleList = SetupTest;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

TEST(SortStringArray, SortsWithoutLetterCase) {
  CSortStringArray list = {"b.arx", "C.arx", "a.ARX", "B.arx", "_x", "A10", "A9"};
  list.Sort();
  // Equal but for case keeps its order ("b" before "B").
  EXPECT_EQ(list, (CSortStringArray{"_x", "a.ARX", "A10", "A9", "b.arx", "B.arx", "C.arx"}));
  CSortStringArray empty;
  empty.Sort();
  EXPECT_TRUE(empty.empty());
}

TEST_F(ModuleList, AutoCadFilesFirstThenBricsCadEachInCaseInsensitiveOrder) {
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR220) + "\\ACAD-VX10:407");
  MakeFiles({"VexaLoad2010.arx", "VexaAcad2010.arx", "vexatool2018.ARX", "Unknown.arx", "VexaToolV17.brx",
             "VexaBrCadV17.brx", "readme.txt", "VexaAcad2018.arx.bak"});
  std::filesystem::create_directory(m_Folder / "Folder.arx");

  CSortStringArray listed;
  EXPECT_EQ(RegisterVexaArxApps::ListFiles(Folder(), "*.arx", listed), 4);
  EXPECT_EQ(listed, (CSortStringArray{"Unknown.arx", "VexaAcad2010.arx", "VexaLoad2010.arx", "vexatool2018.ARX"}));

  VxPlugInstaller installer(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
  installer.InitDialog();
  // The loader's own file and files of no product are not listed; an
  // AutoCAD file shows the table's spelling.
  const std::vector<std::string> expected = {
      "AutoCAD Plugin     \t  Beschreibung           \tKommando",
      "",
      "VexaAcad2010.arx   \t VEXAMETRIC 10        \t(vexametric)",
      "VexaTool2018.arx   \t VEXAMETRIC CAD Tools \t(vexatools)",
      "",
      "VexaBrCadV17.brx   \t VEXAMETRIC 10        \t(vexametric)",
      "VexaToolV17.brx    \t VEXAMETRIC CAD Tools \t(vexatools)",
  };
  EXPECT_EQ(installer.ModuleLines(), expected);
  EXPECT_EQ(installer.SelectedModuleLine(), 0);
  EXPECT_TRUE(installer.RegisterEnabled());
  EXPECT_EQ(installer.HostTexts(), std::vector<std::string>{"AutoCAD 2018"});
}

TEST_F(ModuleList, WithoutPluginsOrHostsTheListSaysSo) {
  // No host: strings 21 and 25.
  VxPlugInstaller none(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
  none.InitDialog();
  EXPECT_EQ(none.ModuleLines(), (std::vector<std::string>{vx_pluginst::kString21, vx_pluginst::kString25}));
  EXPECT_TRUE(none.HostTexts().empty());
  // V12 alone is a host for the list; a folder without plug-in files
  // gives string 23 and the register button is disabled.
  MakeKey(HKEY_CURRENT_USER, std::string(kV12) + "\\Default");
  MakeFiles({"readme.txt"});
  VxPlugInstaller empty(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
  empty.InitDialog();
  EXPECT_EQ(empty.ModuleLines(), std::vector<std::string>{vx_pluginst::kString23});
  EXPECT_FALSE(empty.RegisterEnabled());
  EXPECT_TRUE(empty.HostTexts().empty());
  // Another folder with a plug-in enables it again.
  const std::filesystem::path other = m_Scratch / "other";
  std::filesystem::create_directories(other);
  std::ofstream(other / "VexaToolV15.brx") << "";
  empty.ChooseFolder(other.string());
  EXPECT_EQ(empty.Folder(), other.string() + "/");
  EXPECT_TRUE(empty.RegisterEnabled());
  EXPECT_EQ(empty.ModuleLines().size(), 4u);
}

TEST_F(ModuleList, TheLogOfASessionIsTheGoldenOne) {
  // AutoCAD 2018 with a product key and another sub-key, BricsCAD V17 with
  // VxCad's profile.
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR220) + "\\ACAD-VX10:407");
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR220) + "\\Timestamp");
  MakeKey(HKEY_CURRENT_USER, std::string(kV17) + "\\VxCad");
  MakeFiles({"VexaTool2018.arx", "VexaLoad2018.arx", "VexaAcad2018.arx", "VexaToolV17.brx"});
  VxPlugInstaller installer(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
  installer.InitDialog();
  installer.Apps().m_bUpdatePath = 0;
  EXPECT_EQ(installer.OnRegister().kind, VxPlugInstResult::Information);
  const std::string golden = ReadFile(VEXA_SETUP_TEST_DATA "/PlugInst.log");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadLog(), Replaced(golden, "@FOLDER@", Folder()));
}

TEST(PlugInstLog, DateInTheCLibraryForm) {
  std::tm t{};
  t.tm_year = 2027 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  t.tm_wday = 2;
  EXPECT_EQ(VxPlugInstLog::DateText(t), "Tue Jan  5 07:03:09 2027\n");
  EXPECT_EQ(VxPlugInstLog::DateText(t).size(), 25u);
}

TEST(PlugInstLog, AFolderThatCannotHoldTheLogFails) {
  EXPECT_FALSE(VxPlugInstLog("/nonexistent-folder/PlugInst.log").Append("x\n"));
  EXPECT_NE(VxPlugInstLog().Path().find("PlugInst.log"), std::string::npos);
}

TEST_F(ModuleList, ALogThatCannotBeOpenedIsShownAndRegistrationGoesOn) {
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR181) + "\\ACAD-9001:409");
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR220) + "\\ACAD-VX10:407");
  MakeFiles({"VexaAcad2018.arx"});
  VxPlugInstaller installer(Folder(), VxPlugInstLog((m_Scratch / "missing" / "PlugInst.log").string()), &FixedTime);
  std::vector<std::string> shown;
  installer.m_ShowLogFailed = [&](const std::string& text) { shown.push_back(text); };
  installer.InitDialog();
  installer.Apps().m_bUpdatePath = 0;
  EXPECT_EQ(installer.OnRegister().kind, VxPlugInstResult::Information);
  // Once per release.
  EXPECT_EQ(shown, (std::vector<std::string>{"Kann Logfile nicht öffnen", "Kann Logfile nicht öffnen"}));
}
