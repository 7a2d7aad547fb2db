// The machine-wide environment values and the installer's PATH update.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cad/setup/CEnvironment.h"
#include "cad/setup/VxPlugInstaller.h"
#include "cad/setup/tests/SetupTestSupport.h"
#include "platform/registry/CRegistry.h"

namespace {

using SystemPath = SetupTest;

constexpr const char* kFolder = "C:\\Programme\\Vexa\\";

std::uint32_t PathType() {
  CRegVal value;
  if (!CRegistry(HKEY_LOCAL_MACHINE).LoadKey(CEnvironment::kKey, "Path", value)) return 0xFFFFFFFF;
  return value.GetType();
}

}  // namespace

TEST(PathRewrite, Table) {
  struct Case {
    const char* path;
    std::optional<std::string> result;  // nothing: PATH stays as it is
  };
  const Case cases[] = {
      // An older install folder in the middle goes; the folder comes last.
      {"C:\\Windows;C:\\Vediruva\\Vexa9\\;C:\\Tools", "C:\\Windows;C:\\Tools;C:\\Programme\\Vexa\\;"},
      // The folder in another letter case is the folder: nothing changes,
      // the marker entries included.
      {"C:\\Old\\vediruva;c:\\programme\\VEXA\\", std::nullopt},
      // Without its trailing backslash it is another entry.
      {"C:\\Programme\\Vexa", "C:\\Programme\\Vexa;C:\\Programme\\Vexa\\;"},
      // The marker at the very start stays, once later on it goes.
      {"vediruva\\bin;vediruva\\vediruva", "vediruva\\bin;C:\\Programme\\Vexa\\;"},
      // Empty entries and leading separators disappear, blanks stay.
      {";;C:\\A;;C:\\B c ;", "C:\\A;C:\\B c ;C:\\Programme\\Vexa\\;"},
      {"", "C:\\Programme\\Vexa\\;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(VxRewritePath(c.path, kFolder), c.result);
  }
}

TEST_F(SystemPath, TheValueIsAnExpandableStringAndListsSplitAndJoin) {
  std::vector<std::string> entries = {"kept"};
  EXPECT_FALSE(CEnvironment::Get("Path", entries, ";"));
  EXPECT_EQ(entries, std::vector<std::string>{"kept"});
  ASSERT_TRUE(CEnvironment::Set("Path", std::vector<std::string>{"%SystemRoot%\\system32", "C:\\A b"}, ';'));
  EXPECT_EQ(PathType(), REG_EXPAND_SZ);
  std::string text;
  ASSERT_TRUE(CEnvironment::Get("Path", text));
  EXPECT_EQ(text, "%SystemRoot%\\system32;C:\\A b;");
  ASSERT_TRUE(CEnvironment::Get("PATH", entries, ";,"));
  EXPECT_EQ(entries, (std::vector<std::string>{"%SystemRoot%\\system32", "C:\\A b"}));
  ASSERT_TRUE(CEnvironment::Set("TEMP", "C:\\Temp"));
  CRegVal temp;
  ASSERT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).LoadKey(CEnvironment::kKey, "TEMP", temp));
  EXPECT_EQ(temp.GetType(), REG_SZ);
}

TEST_F(SystemPath, UpdateWritesOnceAndNeverReplacesAValueThatIsNoText) {
  // Missing: the folder alone.
  EXPECT_EQ(VxUpdateSystemPath(kFolder), VxPathUpdate::Written);
  std::string text;
  ASSERT_TRUE(CEnvironment::Get("Path", text));
  EXPECT_EQ(text, std::string(kFolder) + ";");
  EXPECT_EQ(VxUpdateSystemPath(kFolder), VxPathUpdate::AlreadyOnPath);
  // A number where the text should be stays as it is.
  ASSERT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).SaveKey(CEnvironment::kKey, "Path", std::uint32_t{7}));
  EXPECT_EQ(VxUpdateSystemPath(kFolder), VxPathUpdate::Unreadable);
  std::uint32_t number = 0;
  EXPECT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).LoadKey(CEnvironment::kKey, "Path", number));
  EXPECT_EQ(number, 7u);
  ASSERT_TRUE(CEnvironment::Set("Path", "C:\\A"));
  m_Backend->m_Refused = HKEY_LOCAL_MACHINE;
  EXPECT_EQ(VxUpdateSystemPath(kFolder), VxPathUpdate::WriteFailed);
}

TEST_F(SystemPath, RegisteringUpdatesPathOnlyWhenAsked) {
  MakeKey(HKEY_CURRENT_USER, std::string(kV17) + "\\VxCad");
  MakeFiles({"VexaToolV17.brx"});
  ASSERT_TRUE(CEnvironment::Set("Path", "/usr/bin;/opt/vediruva/bin"));
  {
    VxPlugInstaller installer(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
    installer.InitDialog();
    installer.Apps().m_bUpdatePath = 0;
    EXPECT_EQ(installer.OnRegister().kind, VxPlugInstResult::Information);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, CEnvironment::kKey, "Path"), "/usr/bin;/opt/vediruva/bin");
    installer.Apps().m_bUpdatePath = 1;
    EXPECT_EQ(installer.OnRegister().kind, VxPlugInstResult::Information);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, CEnvironment::kKey, "Path"), "/usr/bin;" + Folder() + ";");
  }
  // A value that is no text: skipped with a log line, still a success.
  ASSERT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).SaveKey(CEnvironment::kKey, "Path", std::uint32_t{1}));
  VxPlugInstaller installer(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
  installer.InitDialog();
  EXPECT_EQ(installer.OnRegister().kind, VxPlugInstResult::Information);
  EXPECT_NE(ReadLog().find("PATH not changed    : the value is no text\n"), std::string::npos);
}
