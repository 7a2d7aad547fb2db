// Host detection and the demand-load entries: the loader under every
// "ACAD" product key of every AutoCAD release, the products in every
// BricsCAD profile, the migration fix, and failed writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cad/setup/ArxAppInfo.h"
#include "cad/setup/RegisterVexaArxApps.h"
#include "cad/setup/VxPlugInstaller.h"
#include "cad/setup/tests/SetupTestSupport.h"
#include "platform/registry/CRegistry.h"

namespace {

using Registration = SetupTest;

// Indexed like the AutoCAD product table, with the loader's empty command first; these are the
// names expected under each loader's Commands key.
const std::vector<std::string> kUpperCommands = {"",           "VEXAMETRIC", "VEXAVXSP",       "VEXATOOLS",    "VXTHEO",
                                                 "VXADTTOOLS", "VXFORENSIC", "VEXAMETRICLUMO", "VEXATOOLSLUMO"};

}  // namespace

// Separates three answers about a host: whether its key holds something, whether it counts for
// AnyHostInstalled, and whether it gets a line in the host list.
TEST_F(Registration, HostsCountWhenTheirKeyHoldsSomething) {
  EXPECT_FALSE(RegisterVexaArxApps::AnyHostInstalled());
  // A key without values or sub-keys is no installation.
  const std::string r170 = "SOFTWARE\\Autodesk\\AutoCAD\\R17.0";
  // Writing a value and deleting it again leaves the release key in place but empty, the case that
  // must not count.
  ASSERT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).SaveKey(r170, "x", "1"));
  ASSERT_TRUE(CRegistry::DeleteKey(r170, "x", HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(RegisterVexaArxApps::IsAcadInstalled(0));
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR181) + "\\ACAD-9001:409");
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR220) + "\\ACAD-VX10:407");
  MakeKey(HKEY_CURRENT_USER, std::string(kV12) + "\\Default");
  MakeKey(HKEY_CURRENT_USER, std::string(kV17) + "\\VxCad");
  EXPECT_TRUE(RegisterVexaArxApps::AnyHostInstalled());
  // V12 is found but not listed.
  EXPECT_EQ(RegisterVexaArxApps::InstalledHostTexts(),
            (std::vector<std::string>{"AutoCAD 2011 (Kein / No VEXAMETRIC 10)", "AutoCAD 2018", "BricsCAD V17"}));
  // Index 11 is the last release; one past it and a negative index give an empty key instead of an
  // access outside the table.
  EXPECT_EQ(RegisterVexaArxApps::GetAcadReleaseKey(11), kR220);
  EXPECT_EQ(RegisterVexaArxApps::GetAcadReleaseKey(12), "");
  EXPECT_EQ(RegisterVexaArxApps::GetAcadReleaseKey(-1), "");
}

// Sets up two releases with three product keys between them, to tell apart what is counted
// (releases) and what is written (one loader entry for each product key).
TEST_F(Registration, TheLoaderOfEachGenerationGoesUnderEveryAcadKey) {
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR181) + "\\ACAD-9001:409");
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR181) + "\\ACAD-9005:407");
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kR191) + "\\ACAD-B001:409");
  RegisterVexaArxApps apps;
  apps.SetFolder(Folder());
  // Counts releases, not product keys: the two keys under kR181 and the one under kR191 give 2.
  EXPECT_EQ(apps.RegisterAcadApps(), 2);
  EXPECT_EQ(apps.FailedWrites(), 0);
  struct Case {
    const char* release;
    const char* product;
    const char* app;
    const char* loader;
  };
  for (const Case& c : {Case{kR181, "ACAD-9001:409", "VexaArxLoader2010", "VexaLoad2010.arx"},
                        Case{kR181, "ACAD-9005:407", "VexaArxLoader2010", "VexaLoad2010.arx"},
                        Case{kR191, "ACAD-B001:409", "VexaArxLoader2013", "VexaLoad2013.arx"}}) {
    SCOPED_TRACE(c.product);
    const std::string applications = std::string(c.release) + "\\" + c.product + "\\Applications";
    EXPECT_EQ(SubKeyNames(HKEY_LOCAL_MACHINE, applications), std::vector<std::string>{c.app});
    const std::string key = applications + "\\" + c.app;
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, key, "DESCRIPTION"), "VEXAMETRIC 10 Arx Loader");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, key, "LOADER"), Folder() + c.loader);
    std::uint32_t controls = 0;
    EXPECT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).LoadKey(key, "LOADCTRLS", controls));
    EXPECT_EQ(controls, 4u);
    // Every product's command, the loader's empty one as the default value.
    for (const std::string& command : kUpperCommands)
      EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, key + "\\Commands", command.empty() ? nullptr : command.c_str()), command);
  }
  // Registering again writes the same values.
  EXPECT_EQ(apps.RegisterAcadApps(), 2);
  EXPECT_EQ(SubKeyNames(HKEY_LOCAL_MACHINE, std::string(kR181) + "\\ACAD-9001:409\\Applications").size(), 1u);
}

// The folder goes in without its closing separator while the expected LOADER has it, so SetFolder
// must add it; without that the folder and file name would run together.
TEST_F(Registration, BricsCadProductsGoIntoEveryProfileAndNameTheChosenFolder) {
  MakeKey(HKEY_CURRENT_USER, std::string(kV15) + "\\Default");
  MakeKey(HKEY_CURRENT_USER, std::string(kV15) + "\\Survey");
  RegisterVexaArxApps apps;
  apps.SetFolder(m_Folder.string());  // without its "/"
  // Counts versions, so two profiles of V15 still give 1.
  EXPECT_EQ(apps.RegisterBrxApps(), 1);
  for (const char* profile : {"Default", "Survey"}) {
    SCOPED_TRACE(profile);
    const std::string applications = std::string(kV15) + "\\" + profile + "\\Applications";
    // One entry per product (the store lists keys without letter case).
    EXPECT_EQ(
        SubKeyNames(HKEY_CURRENT_USER, applications),
        (std::vector<std::string>{"VexaBrCadV15.brx", "VexaBrCadV15Lumo.brx", "VexaForensicV15.brx", "VexaToolV15.brx",
                                  "VexaToolV15Lumo.brx", "VxspBrCadV15.brx", "VxTheoV15.brx"}));
    const std::string key = applications + "\\VexaToolV15.brx";
    EXPECT_EQ(Text(HKEY_CURRENT_USER, key, "DESCRIPTION"), "VEXAMETRIC CAD Tools");
    // The folder the user chose, not the folder of the installer itself.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, key, "LOADER"), Folder() + "VexaToolV15.brx");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, key + "\\Commands", "VEXATOOLS"), "VEXATOOLS");
  }
  // For a single product the count is of profiles: Default and Survey give 2.
  EXPECT_EQ(apps.RegisterBrxApp(kV15, "X.brx", "x", "X"), 2);
}

// V13 and V15 get the same foreign entries, so V15 shows that the deletion stops at V13.
TEST_F(Registration, TheMigrationFixDeletesV13EntriesOnlyAfterTheQuestion) {
  for (const char* version : {kV13, kV15}) {
    MakeKey(HKEY_CURRENT_USER, std::string(version) + "\\Default\\Applications\\OtherVendor");
    MakeKey(HKEY_CURRENT_USER, std::string(version) + "\\Default\\Applications\\Another");
  }
  const std::string v13 = std::string(kV13) + "\\Default\\Applications";
  const std::string v15 = std::string(kV15) + "\\Default\\Applications";
  std::vector<std::string> questions;
  // The refusal must run first: it leaves the V13 entries in place for the second round to delete.
  // In the reverse order the first round would have removed them and the "VxCad" expected after a
  // refusal would be missing.
  for (const bool answer : {false, true}) {
    RegisterVexaArxApps apps;
    apps.SetFolder(Folder());
    apps.m_bFixBrxMigration = 1;
    apps.m_ConfirmMigrationFix = [&](const std::string& question) {
      questions.push_back(question);
      return answer;
    };
    EXPECT_EQ(apps.RegisterBrxApps(), 2);
    // V15's other entries always stay; V13's go only on "Ja".
    EXPECT_EQ(Text(HKEY_CURRENT_USER, v15 + "\\OtherVendor", "ProductName"), "VxCad");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, v13 + "\\OtherVendor", "ProductName"), answer ? "<missing>" : "VxCad");
    // The product's own V13 entry must exist after both answers, so the deletion may not take away
    // what the run registers.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, v13 + "\\VexaToolV13.brx", "LOADER"), Folder() + "VexaToolV13.brx");
  }
  // One question for each run, although two versions are registered.
  ASSERT_EQ(questions.size(), 2u);
  // The first question names the other vendors' entries that would go.
  EXPECT_NE(questions[0].find("Default: Another, OtherVendor"), std::string::npos) << questions[0];
  EXPECT_NE(questions[0].find("BricsCAD V13"), std::string::npos);
  // Off (the default): no question, nothing deleted.
  questions.clear();
  // The round answered with true deleted this entry, so it has to be made again.
  MakeKey(HKEY_CURRENT_USER, v13 + "\\OtherVendor");
  RegisterVexaArxApps apps;
  apps.m_ConfirmMigrationFix = [&](const std::string& question) {
    questions.push_back(question);
    return true;
  };
  EXPECT_EQ(apps.m_bFixBrxMigration, 0);
  EXPECT_EQ(apps.m_bUpdatePath, 1);
  apps.RegisterBrxApps();
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(Text(HKEY_CURRENT_USER, v13 + "\\OtherVendor", "ProductName"), "VxCad");
}

// Checks the order in which Register decides: a failed write gives Error even with hosts
// registered, then a nonzero count gives Information, and zero gives Warning.
TEST_F(Registration, TheResultBoxFollowsWhatWasRegisteredAndWritten) {
  struct Case {
    const char* name;
    bool acad, v12, v17;
    HKEY refused;
    VxPlugInstResult::Kind kind;
    std::string text;
  };
  const std::string success = std::string(vx_pluginst::kString22) + "\n\n" + vx_pluginst::kString27;
  const Case cases[] = {
      {"AutoCAD", true, false, false, kNoRoot, VxPlugInstResult::Information, success},
      {"BricsCAD", false, false, true, kNoRoot, VxPlugInstResult::Information, success},
      // V12 counts as a host for the module list but registers nothing.
      {"V12 alone", false, true, false, kNoRoot, VxPlugInstResult::Warning, vx_pluginst::kString21},
      {"no host", false, false, false, kNoRoot, VxPlugInstResult::Warning, vx_pluginst::kString21},
      // Writes refused: the user store (install folder, BricsCAD) or the
      // machine store (AutoCAD, PATH).
      {"user store refused", true, false, true, HKEY_CURRENT_USER, VxPlugInstResult::Error, vx_pluginst::kString25},
      {"machine store refused", true, false, false, HKEY_LOCAL_MACHINE, VxPlugInstResult::Error,
       vx_pluginst::kString25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest runs the fixture's steps once for the whole test, so each case renews them by
    // hand; hosts and refusals of the case before would otherwise change the next result. The last
    // SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    if (c.acad) MakeKey(HKEY_LOCAL_MACHINE, std::string(kR220) + "\\ACAD-VX10:407");
    if (c.v12) MakeKey(HKEY_CURRENT_USER, std::string(kV12) + "\\Default");
    if (c.v17) MakeKey(HKEY_CURRENT_USER, std::string(kV17) + "\\VxCad");
    // Set after the hosts are made, as MakeKey writes to the same stores.
    m_Backend->m_Refused = c.refused;
    VxPlugInstaller installer(Folder(), VxPlugInstLog(LogPath()), &FixedTime);
    installer.InitDialog();
    const VxPlugInstResult result = installer.OnRegister();
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.text, c.text);
    // The log must name a failed write exactly when a store refuses: both sides are booleans, so
    // such a line without a refusal fails as well.
    EXPECT_EQ(ReadLog().find("  Write failed      : ") != std::string::npos, c.refused != kNoRoot) << ReadLog();
    // The two values are expected even in the cases without a host, as OnRegister stores them
    // before it registers.
    if (c.refused == kNoRoot) {
      EXPECT_EQ(Text(HKEY_CURRENT_USER, kVexaProductKey, "VexaPath"), Folder());
      EXPECT_EQ(Text(HKEY_CURRENT_USER, kVexaProductKey, "VxTheoPath"), Folder());
    }
  }
}

// The value keeps the path up to and including its last separator, slash or backslash:
// "C:\Vexa\PlugInst.exe" is stored as "C:\Vexa\". A folder that already ends with one, as
// OnRegister passes it, is stored unchanged.
TEST_F(Registration, InstallFolderValuesHoldTheFolderOfAPath) {
  EXPECT_EQ(RegisterVexaArxApps::ReadInstallFolderValue("VexaPath"), "");
  ASSERT_TRUE(RegisterVexaArxApps::WriteInstallFolderValue("/usr/lib/vexametric/PlugInst", "VexaPath"));
  EXPECT_EQ(RegisterVexaArxApps::ReadInstallFolderValue("VexaPath"), "/usr/lib/vexametric/");
  ASSERT_TRUE(RegisterVexaArxApps::WriteInstallFolderValue("C:\\Vexa\\PlugInst.exe", "VxTheoPath"));
  EXPECT_EQ(RegisterVexaArxApps::ReadInstallFolderValue("VxTheoPath"), "C:\\Vexa\\");
  // The false returned here is what OnRegister turns into a failed write and so into the Error
  // box.
  m_Backend->m_Refused = HKEY_CURRENT_USER;
  EXPECT_FALSE(RegisterVexaArxApps::WriteInstallFolderValue("/opt/x/PlugInst", "VexaPath"));
}
