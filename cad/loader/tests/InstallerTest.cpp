// The installer end to end: its logic registers the folder of the built
// module files in the host profiles VxCad writes, and the host then
// demand-loads the tools plug-in through the loader from those entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cad/loader/VexaLoadModule.h"
#include "cad/setup/VxPlugInstaller.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/modules/DemandLoading.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/VxRegBackend.h"

namespace {

namespace fs = std::filesystem;

bool Lists(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

}  // namespace

TEST(Installer, RegisteredEntriesDemandLoadTheToolsPlugInThroughTheLoader) {
  // A key store of this test alone, so that its entries reach no other.
  VxSetRegistryBackend(std::make_shared<VxRegMemoryBackend>());
  struct Restore {
    ~Restore() { VxSetRegistryBackend(nullptr); }
  } restore;
  cadhost::TestHost t;
  ASSERT_TRUE(t.RegisterModule(vexaload::ModuleInfo()));
  ASSERT_TRUE(t.RegisterModule(vexatools::ModuleInfo()));
  for (const auto profile : {cadhost::HostProfile::Acad, cadhost::HostProfile::Brx})
    ASSERT_TRUE(cadhost::writeInstalledKey(profile, "VxCad"));

  // The module files the build wrote beside the programs.
  const std::string folder = VEXA_TEST_MODULE_FOLDER;
  ASSERT_TRUE(fs::exists(fs::path(folder) / "VexaLoad2018.arx"));
  const fs::path scratch = fs::temp_directory_path() / "installer-end-to-end";
  fs::create_directories(scratch);
  VxPlugInstaller installer(folder, VxPlugInstLog((scratch / "PlugInst.log").string()));
  installer.InitDialog();
  EXPECT_EQ(installer.HostTexts(), (std::vector<std::string>{"AutoCAD 2018", "BricsCAD V17"}));
  EXPECT_TRUE(Lists(installer.ModuleLines(), "VexaTool2018.arx "));
  EXPECT_TRUE(Lists(installer.ModuleLines(), "VexaToolV17.brx "));
  EXPECT_FALSE(Lists(installer.ModuleLines(), "VexaLoad2018.arx"));
  installer.Apps().m_bUpdatePath = 0;
  const VxPlugInstResult result = installer.OnRegister();
  EXPECT_EQ(result.kind, VxPlugInstResult::Information) << result.text;

  // BricsCAD's profile names the tools plug-in in the same folder.
  std::string loader;
  ASSERT_TRUE(CRegistry().LoadKey(
      cadhost::hostProfileKey(cadhost::HostProfile::Brx) + "\\Applications\\VexaToolV17.brx", "LOADER", loader));
  EXPECT_EQ(loader, installer.Folder() + "VexaToolV17.brx");

  // AutoCAD: "vexatools" loads the loader, whose command loads the tools.
  EXPECT_EQ(cadhost::registerDemandLoads(t.host(), cadhost::HostProfile::Acad), 8);
  const std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("vexatools\n"));
  const std::string printed = t.Transcript().substr(mark);
  EXPECT_NE(printed.find("\nArxLoader started\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\nVEXAMETRIC Tools Plugin "), std::string::npos) << printed;
  EXPECT_NE(printed.find("VexaTool2018.arx loaded\n"), std::string::npos) << printed;
  EXPECT_EQ(t.host().modules().loadedModules(), (std::vector<std::string>{"VexaLoad", "VexaTool"}));
  fs::remove_all(scratch);
}
