// The loader plug-in: its commands, the install folder it loads from, its
// alerts, and demand loading through the host's profile entries (the
// loader loading the tools plug-in, and BricsCAD loading the tools plug-in
// directly).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/loader/VexaLoadModule.h"
#include "cad/loader/VxArxLoader.h"
#include "cad/setup/ArxAppInfo.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/db/SystemVariables.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/modules/DemandLoading.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"
#include "mfcutil/helpers/VxInstallFolder.h"
#include "platform/registry/CRegistry.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProductKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";
// The fixed head of the not-found alert up to the found number; the tests append the number, the
// path and the searched file. "[ALERT] " is how the test host's transcript marks the text of
// acedAlert.
constexpr const char* kNotFound =
    "[ALERT] VEXAMETRIC 10 not found\nRun a standallone Version once or\nregister it via >Autocad "
    "Registration<\n\nInfo:\nFound: ";

// Sets (or, for null, removes) the two install folder values.
void SetInstallFolders(const char* vexaPath, const char* vxTheoPath) {
  const CRegistry user(HKEY_CURRENT_USER);
  for (const auto& [name, value] : {std::pair{"VexaPath", vexaPath}, std::pair{"VxTheoPath", vxTheoPath}}) {
    // Deleting first means that null leaves nothing behind from an earlier call. An empty string
    // is still saved, so "value missing" and "value empty" remain two separate cases.
    user.DeleteKey(kProductKey, name);
    if (value) {
      // A failed ASSERT leaves just this helper; the calling test goes on.
      ASSERT_TRUE(user.SaveKey(kProductKey, name, value));
    }
  }
}

// Creates missing parent folders and replaces an existing file. The temporary stream closes at the
// end of its statement, so the text is on disk before the host opens the file.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The content the test host accepts as a module file. The module is named inside and need not
// match the file name, which the WIN64 test uses to put "VxTheo" into a file called
// VexaTool2018.arx.
void WriteManifest(const fs::path& path, const std::string& module) {
  WriteFile(path, "VEXAMETRIC CAD MODULE\nname=" + module + "\ninterface=1\n");
}

// The mark is the transcript's size taken before an action, so a check sees just what that action
// printed.
std::string Since(cadhost::TestHost& t, std::size_t mark) { return t.Transcript().substr(mark); }

// Counts matches that do not overlap: "(_(_" holds "(_" twice. The searched text must not be
// empty, because the search moves on by its length.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The entry the installer writes for the loader under an AutoCAD product
// key: the loader's file in VexaPath and the commands of all products.
void WriteLoaderEntry(const std::string& folder) {
  const CRegistry machine(HKEY_LOCAL_MACHINE);
  const std::string key = cadhost::hostProfileKey(cadhost::HostProfile::Acad) + "\\Applications\\VexaArxLoader2018";
  ASSERT_TRUE(machine.SaveKey(key, "DESCRIPTION", "VEXAMETRIC 10 Arx Loader"));
  // With 4 registerDemandLoads accepts the entry; the BricsCAD test below shows that it passes
  // over an entry with 2.
  ASSERT_TRUE(machine.SaveKey(key, "LOADCTRLS", std::uint32_t{4}));
  ASSERT_TRUE(machine.SaveKey(key, "LOADER", folder + "VexaLoad2018.arx"));
  // Takes the rows unfiltered, so vxadttools gets an entry as well, although the loader registers
  // no such command. The demand loading test relies on that difference.
  for (int i = 0; i < GetArxAppCount(); ++i) {
    std::string command = GetArxApp(i)->command;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // The tests type the names in lower case, so they also cover a lookup that ignores case.
    for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(machine.SaveKey(key + "\\Commands", command, command));
  }
}

}  // namespace

TEST(Loader, InitRegistersTheSevenCommandsAndUnloadTakesThemAway) {
  cadhost::TestHost t;
  // AddModule loads the module at once, so the start text is already in the transcript;
  // RegisterModule, used in other tests, just makes a module known to the host.
  ASSERT_TRUE(t.AddModule(vexaload::ModuleInfo()));
  EXPECT_NE(t.Transcript().find("\nArxLoader started\n"), std::string::npos) << t.Transcript();
  EXPECT_EQ(vexaload::ModuleInfo().productFiles, std::vector<std::string>{"VexaLoad2018.arx"});
  // Both properties come from the two true arguments that the application object passes to its
  // base class.
  EXPECT_TRUE(t.host().modules().isUnlocked("VexaLoad"));
  EXPECT_TRUE(t.host().modules().isMdiAware("VexaLoad"));
  EXPECT_EQ(t.host().commands().groupsOf("VexaLoad"), std::vector<std::string>{"VEXALOADER (7 commands)"});
  for (const char* command :
       {"vexametric", "vexavxsp", "vexatools", "vxtheo", "vxforensic", "vexametriclumo", "vexatoolslumo"}) {
    // The underscore asks for the global name. InitArxLoader passes the row's command as both
    // global and local name, so the local name must come back equal.
    const auto found = t.host().commands().find(std::string("_") + command);
    ASSERT_TRUE(found) << command;
    EXPECT_EQ(found->group, "VEXALOADER");
    EXPECT_EQ(found->localName, command);
  }
  EXPECT_FALSE(t.host().commands().find("vxadttools"));

  const std::size_t mark = t.Transcript().size();
  // Unloads by file name here; the demand loading tests do the same by module name.
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaLoad2018.arx\n"));
  // The loader's "\n..." stands before the host's own message, which shows that the unload handler
  // ran before the host reported success.
  EXPECT_NE(Since(t, mark).find("\n...\n\"VexaLoad2018.arx\" entladen."), std::string::npos) << Since(t, mark);
  const std::vector<std::string> groups = t.host().commands().groupNames();
  EXPECT_EQ(std::find(groups.begin(), groups.end(), "VEXALOADER"), groups.end());
  EXPECT_FALSE(t.host().commands().find("vexatools"));
}

TEST(InstallFolder, VexaPathThenVxTheoPathTheFirstFolderHoldingTheFileWins) {
  cadhost::TestHost t;
  const fs::path root = t.ModuleFolder();
  const std::string with = (root / "with").string(), other = (root / "other").string();
  // The content is no valid module, since the lookup tests for the file's presence and does not
  // load it. The other folder exists too, but holds a different product's file.
  WriteFile(root / "with" / "VexaTool2018.arx", "x");
  WriteFile(root / "other" / "VexaAcad2018.arx", "x");
  struct Case {
    const char* name;
    const char* vexaPath;
    const char* vxTheoPath;
    int found;
    std::string folder;
  };
  // The cases store c_str() pointers, so these strings must be named variables that outlive the
  // table; temporaries would leave the pointers dangling.
  const std::string withSlash = with + "/", otherSlash = other + "/", withBackslash = with + "\\",
                    aFile = with + "/VexaTool2018.arx";
  // On failure the folder holds the value read last. With both values set to the other folder,
  // that is the other folder; with VexaPath alone, the missing VxTheoPath is read after it and
  // leaves an empty string.
  const Case cases[] = {
      {"neither value", nullptr, nullptr, 0, ""},
      {"VexaPath empty", "", withSlash.c_str(), 1, withSlash},
      {"VexaPath without the file", otherSlash.c_str(), withSlash.c_str(), 1, withSlash},
      {"both hold it", withSlash.c_str(), otherSlash.c_str(), 1, withSlash},
      {"no separator at the end", with.c_str(), nullptr, 1, with},
      {"a backslash at the end", withBackslash.c_str(), nullptr, 1, withBackslash},
      {"no folder holds it", otherSlash.c_str(), otherSlash.c_str(), 0, otherSlash},
      {"only VexaPath, without the file", otherSlash.c_str(), nullptr, 0, ""},
      {"a file, not a folder", aFile.c_str(), nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetInstallFolders(c.vexaPath, c.vxTheoPath);
    // A non-empty start value shows that the lookup overwrites the folder even when it finds
    // nothing.
    std::string folder = "left over";
    EXPECT_EQ(FindInstallFolderOfFile(folder, "VexaTool2018.arx"), c.found);
    EXPECT_EQ(folder, c.folder);
  }
  std::string path;
  // The folder itself comes back from the lookup with its backslash, while the path built for
  // opening the file has a forward slash in that place.
  EXPECT_EQ(FileExistsInFolder(with + "\\", "VexaTool2018.arx", &path), 1);
  EXPECT_EQ(path, with + "/VexaTool2018.arx");
  // A separator is added just where the folder does not already end in a slash or a backslash.
  EXPECT_EQ(JoinInstallFolder("/a", "b"), "/a/b");
  EXPECT_EQ(JoinInstallFolder("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinInstallFolder("C:\\a\\", "b"), "C:\\a\\b");
}

TEST(Loader, LoadsTheProductFromVxTheoPathWhenVexaPathIsEmpty) {
  cadhost::TestHost t;
  // Registered but not loaded, so that the isLoaded check below can be met just by the loader's
  // command.
  ASSERT_TRUE(t.RegisterModule(vexatools::ModuleInfo()));
  ASSERT_TRUE(t.AddModule(vexaload::ModuleInfo()));
  SetInstallFolders("", (t.ModuleFolder() + "/").c_str());
  const std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  const std::string printed = Since(t, mark);
  EXPECT_NE(printed.find("VEXAMETRIC Tools Plugin"), std::string::npos) << printed;
  EXPECT_NE(printed.find("VexaTool2018.arx loaded\n"), std::string::npos) << printed;
  EXPECT_TRUE(t.host().modules().isLoaded("VexaTool"));
  EXPECT_EQ(printed.find("[ALERT]"), std::string::npos) << printed;
}

TEST(Loader, AlertsWhenNoInstallFolderHoldsTheFile) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexaload::ModuleInfo()));
  SetInstallFolders(nullptr, nullptr);
  std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  EXPECT_NE(Since(t, mark).find(std::string(kNotFound) + "0\nPath:  \nSearch: VexaTool2018.arx\n"), std::string::npos)
      << Since(t, mark);
  // A folder without the file: the path shows the last value read.
  SetInstallFolders("/nowhere/", "/nowhere/either/");
  mark = t.Transcript().size();
  // A second product shows that the searched name comes from the command's own row: vexametriclumo
  // looks for VexaAcad2018Lumo.arx.
  ASSERT_TRUE(t.Run("vexametriclumo\n"));
  EXPECT_NE(Since(t, mark).find(std::string(kNotFound) + "0\nPath:  /nowhere/either/\nSearch: VexaAcad2018Lumo.arx\n"),
            std::string::npos)
      << Since(t, mark);
}

TEST(Loader, RefusedFilesAreTriedInWin64AndReportedWithTheHostsReason) {
  EXPECT_EQ(vexaload::ArxLoadErrorReason(73), "Can't open executable file\n");
  EXPECT_EQ(vexaload::ArxLoadErrorReason(74), "Application is already loaded\n");
  EXPECT_EQ(vexaload::ArxLoadErrorReason(75), "Maximum number of applications already loaded\n");
  EXPECT_EQ(vexaload::ArxLoadErrorReason(76), "Unable to execute application\n");
  EXPECT_EQ(vexaload::ArxLoadErrorReason(77), "Incompatible version number\n");
  EXPECT_EQ(vexaload::ArxLoadErrorReason(93), "Bad value type\n");
  // 80 has no case of its own and takes the default branch.
  EXPECT_EQ(vexaload::ArxLoadErrorReason(80), "Error Code: 80\n");

  cadhost::TestHost t;
  ASSERT_TRUE(t.RegisterModule(vexatools::ModuleInfo()));
  ASSERT_TRUE(t.AddModule(vexaload::ModuleInfo()));
  // A folder apart from the host's module folder, so that the valid module file there cannot be
  // picked up in place of the files written here.
  const fs::path folder = fs::path(t.ModuleFolder()) / "install";
  SetInstallFolders((folder.string() + "/").c_str(), nullptr);
  const std::string cwd = fs::current_path().string();

  // Not a module file, neither in the folder nor in WIN64/: the alert names
  // the second path.
  WriteFile(folder / "VexaTool2018.arx", "not a module\n");
  std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  EXPECT_NE(Since(t, mark).find("[ALERT] Error Loading " + folder.string() +
                                "/WIN64/VexaTool2018.arx\nReason: Can't open executable file\n (Error Code: 73)"),
            std::string::npos)
      << Since(t, mark);
  // Loading works with full paths, so the process's current folder must be unchanged, after a
  // failure as well as after the success below.
  EXPECT_EQ(fs::current_path().string(), cwd);

  // A module this program does not link.
  WriteManifest(folder / "WIN64" / "VexaTool2018.arx", "VxTheo");
  // The first file is still refused, so the loader goes on to WIN64/. That file can be read but
  // names an unknown module, which turns the reason from 73 into 76.
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  EXPECT_NE(Since(t, mark).find("Reason: Unable to execute application\n (Error Code: 76)"), std::string::npos)
      << Since(t, mark);

  // The 64-bit build in WIN64/ loads after the first file was refused.
  WriteManifest(folder / "WIN64" / "VexaTool2018.arx", "VexaTool");
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  EXPECT_NE(Since(t, mark).find("VexaTool2018.arx loaded\n"), std::string::npos) << Since(t, mark);
  // The first refusal stays silent: an alert appears just when the second attempt fails too.
  EXPECT_EQ(Since(t, mark).find("[ALERT]"), std::string::npos) << Since(t, mark);
  EXPECT_TRUE(t.host().modules().isLoaded("VexaTool"));
  EXPECT_EQ(fs::current_path().string(), cwd);

  // An error number without a text of its own.
  t.host().variables().setErrno(80);
  mark = t.Transcript().size();
  vexaload::ReportArxLoadError("/x/VexaTool2018.arx");
  // The number appears twice, once as the default reason text and once from the alert's format.
  EXPECT_EQ(Since(t, mark), "[ALERT] Error Loading /x/VexaTool2018.arx\nReason: Error Code: 80\n (Error Code: 80)\n");
}

TEST(DemandLoading, AcadLoadsTheLoaderWhoseCommandLoadsTheToolsPlugIn) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.RegisterModule(vexaload::ModuleInfo()));
  ASSERT_TRUE(t.RegisterModule(vexatools::ModuleInfo()));
  const std::string folder = t.ModuleFolder() + "/";
  SetInstallFolders(folder.c_str(), nullptr);
  WriteLoaderEntry(folder);
  // Eight commands: the seven of the loader and vxadttools.
  EXPECT_EQ(cadhost::registerDemandLoads(t.host(), cadhost::HostProfile::Acad), 8);  // row 0 names no command
  const std::string cwd = fs::current_path().string();

  std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  std::string printed = Since(t, mark);
  EXPECT_EQ(Count(printed, "Befehl: vexatools\n"), 2) << printed;  // the stub, then the loader's command
  const std::size_t started = printed.find("\nArxLoader started\n");
  const std::size_t banner = printed.find("\nVEXAMETRIC Tools Plugin ");
  const std::size_t loaded = printed.find("VexaTool2018.arx loaded\n");
  ASSERT_NE(started, std::string::npos) << printed;
  ASSERT_NE(banner, std::string::npos) << printed;
  ASSERT_NE(loaded, std::string::npos) << printed;
  // The banner is printed while acedArxLoad runs, and " loaded" after it has returned, hence start
  // text, banner, loaded.
  EXPECT_LT(started, banner);
  EXPECT_LT(banner, loaded);
  EXPECT_EQ(t.host().modules().loadedModules(), (std::vector<std::string>{"VexaLoad", "VexaTool"}));
  EXPECT_EQ(fs::current_path().string(), cwd);

  mark = t.Transcript().size();
  // This command belongs to the tools plug-in and is not among the loader's, so its running shows
  // that the plug-in registered its own group.
  ASSERT_TRUE(t.Run("VxToolHelp\n"));
  printed = Since(t, mark);
  EXPECT_EQ(Count(printed, "(_"), 35) << printed;

  // Now the tools plug-in's own command answers: nothing is loaded again.
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  printed = Since(t, mark);
  // One echo means that no stub handed the command on. The plug-in's command now answers in place
  // of the loader's command of the same name.
  EXPECT_EQ(printed, "Befehl: vexatools\n");
  EXPECT_EQ(t.host().commands().find("vexatools")->group, "VEXATOOLS");

  // A listed command that the loader does not define.
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vxadttools\n"));
  // The profile entry lists this command but kCommandIds leaves it out, so with the loader already
  // loaded the host calls it unknown.
  EXPECT_EQ(Since(t, mark), "Befehl: vxadttools\nUnbekannter Befehl \"vxadttools\".\n");

  // A product that is not installed.
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vxtheo\n"));
  // VexaPath is set but lacks this product's file, and VxTheoPath is missing, so the path in the
  // alert is empty.
  EXPECT_NE(Since(t, mark).find(std::string(kNotFound) + "0\nPath:  \nSearch: VxTheo2018.arx"), std::string::npos)
      << Since(t, mark);

  // Unloading the loader takes its commands; the stubs load it again.
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaLoad\n"));
  EXPECT_TRUE(t.host().commands().groupsOf("VexaLoad").empty());
  // The stub is found again once the loader's command of the same name is gone.
  EXPECT_EQ(t.host().commands().find("vexametric")->group, cadhost::kDemandLoadGroup);
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexametric\n"));
  EXPECT_NE(Since(t, mark).find("\nArxLoader started\n"), std::string::npos) << Since(t, mark);
  // The command went on after the reload and reached the folder lookup, which fails because that
  // product's file is not in the module folder.
  EXPECT_NE(Since(t, mark).find("Search: VexaAcad2018.arx"), std::string::npos) << Since(t, mark);
}

TEST(DemandLoading, BrxLoadsTheToolsPlugInDirectly) {
  cadhost::TestHost t;
  // The loader is made known here too, so the later check that it never started means that the
  // profile entry did not ask for it.
  ASSERT_TRUE(t.RegisterModule(vexaload::ModuleInfo()));
  ASSERT_TRUE(t.RegisterModule(vexatools::ModuleInfo()));
  // The BricsCAD entries are written under the current user, whereas WriteLoaderEntry uses the
  // local machine for AutoCAD.
  const CRegistry user(HKEY_CURRENT_USER);
  const std::string apps = cadhost::hostProfileKey(cadhost::HostProfile::Brx) + "\\Applications\\";
  ASSERT_TRUE(user.SaveKey(apps + "VexaToolV17.brx", "DESCRIPTION", "VEXAMETRIC CAD Tools"));
  ASSERT_TRUE(user.SaveKey(apps + "VexaToolV17.brx", "LOADCTRLS", std::uint32_t{4}));
  ASSERT_TRUE(user.SaveKey(apps + "VexaToolV17.brx", "LOADER", t.ModuleFolder() + "/VexaToolV17.brx"));
  ASSERT_TRUE(user.SaveKey(apps + "VexaToolV17.brx\\Commands", "VEXATOOLS", "VEXATOOLS"));
  // Entries loaded otherwise are left to the user.
  ASSERT_TRUE(user.SaveKey(apps + "VxTheoV17.brx", "LOADCTRLS", std::uint32_t{2}));
  ASSERT_TRUE(user.SaveKey(apps + "VxTheoV17.brx", "LOADER", t.ModuleFolder() + "/VxTheoV17.brx"));
  ASSERT_TRUE(user.SaveKey(apps + "VxTheoV17.brx\\Commands", "VXTHEO", "VXTHEO"));
  std::size_t mark = t.Transcript().size();
  // Counts commands taken over: VEXATOOLS alone, since the second entry is turned down with a
  // message and gets no stub.
  EXPECT_EQ(cadhost::registerDemandLoads(t.host(), cadhost::HostProfile::Brx), 1);
  EXPECT_EQ(Since(t, mark), "Anwendung \"VxTheoV17.brx\" wird nicht bei Bedarf geladen (LOADCTRLS 2).\n");
  EXPECT_FALSE(t.host().commands().find("vxtheo"));

  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\nvexatools\n"));
  const std::string printed = Since(t, mark);
  // The first run echoes twice, for the stub and for the plug-in's command; the second run goes
  // straight to the plug-in and echoes once.
  EXPECT_EQ(Count(printed, "Befehl: vexatools\n"), 3) << printed;
  EXPECT_NE(printed.find("\nVEXAMETRIC Tools Plugin "), std::string::npos) << printed;
  EXPECT_EQ(printed.find("ArxLoader"), std::string::npos) << printed;
  EXPECT_EQ(t.host().modules().loadedModules(), std::vector<std::string>{"VexaTool"});

  // A module file that is missing is reported with the host's number.
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaTool\n"));
  // The plug-in is unloaded first so that its stub answers again and has to open the file, which
  // is now gone.
  fs::remove(fs::path(t.ModuleFolder()) / "VexaToolV17.brx");
  mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  // The host itself reports this on the command line; the loader and its alert take no part. 73 is
  // the number ArxLoadErrorReason words as a file that cannot be opened.
  EXPECT_EQ(Since(t, mark),
            "Befehl: vexatools\n\"" + t.ModuleFolder() + "/VexaToolV17.brx\" kann nicht geladen werden (ERRNO 73).\n");
}

TEST(DemandLoading, TheHostWritesItsInstalledKeyForAnInstallerToFind) {
  cadhost::TestHost t;
  for (const auto profile : {cadhost::HostProfile::Acad, cadhost::HostProfile::Brx}) {
    ASSERT_TRUE(cadhost::writeInstalledKey(profile, "VxCad"));
    std::string name;
    // Root and key both depend on the profile: the checks below find AutoCAD's under the local
    // machine and BricsCAD's under the current user.
    EXPECT_TRUE(
        CRegistry(cadhost::hostProfileRoot(profile)).LoadKey(cadhost::hostProfileKey(profile), "ProductName", name));
    EXPECT_EQ(name, "VxCad");
  }
  int subKeys = 0;
  EXPECT_TRUE(CRegistry::HasEntries("SOFTWARE\\Autodesk\\AutoCAD\\R22.0", &subKeys, nullptr, HKEY_LOCAL_MACHINE));
  EXPECT_EQ(subKeys, 1);
  // GetSubKeys returns the names in one string with a semicolon after the name, even when there is
  // a single one.
  EXPECT_EQ(CRegistry(HKEY_LOCAL_MACHINE).GetSubKeys("SOFTWARE\\Autodesk\\AutoCAD\\R22.0", 0), "ACAD-VX10:407;");
  EXPECT_EQ(CRegistry(HKEY_CURRENT_USER).GetSubKeys("Software\\Bricsys\\Bricscad\\V17x64", 0), "VxCad;");

  // Starts with the opposite value, so that parsing "acad" has to change it to pass.
  cadhost::HostProfile profile = cadhost::HostProfile::Brx;
  EXPECT_TRUE(cadhost::parseHostProfile("acad", profile));
  EXPECT_EQ(profile, cadhost::HostProfile::Acad);
  // Names are matched by exact case, and an empty name is refused as well.
  EXPECT_FALSE(cadhost::parseHostProfile("ACAD", profile));
  EXPECT_FALSE(cadhost::parseHostProfile("", profile));
  EXPECT_TRUE(cadhost::parseHostProfile("brx", profile));
  EXPECT_EQ(profile, cadhost::HostProfile::Brx);
}
