/*
 * Sets up a host on temporary folders, feeds it modules and scripts, and records what goes wrong.
 * The key store variable is set by the member mRegistry, which is constructed before the Host, so
 * the host finds the temporary folder from the start. AddModule and Run note the length of the
 * transcript first; collectFailures then looks at the text added since, and what it finds goes
 * through fail into the list and the sink.
 */
#include "cadhost/testsupport/TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/db/DrawingDump.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/SystemVariables.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Picking.h"
#include "cadhost/editor/RunFailures.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/modules/ModuleManifest.h"

namespace cadhost {

namespace {

constexpr const char* kRegistryVariable = "VEXA_REGISTRY_DIR";

// mkdtemp replaces the six X's in place, so the pattern has to be a writable string; the folder
// exists on return and the caller removes it.
std::string makeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cadhost-registry-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("TestHost: no temporary folder for the key store");
  return pattern;
}

}  // namespace

TemporaryRegistry::TemporaryRegistry() : mFolder(makeTemporaryFolder()) {
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  if (const char* old = std::getenv(kRegistryVariable)) {
    mHadSaved = true;
    mSaved = old;
  }
  ::setenv(kRegistryVariable, mFolder.c_str(), 1);
}

TemporaryRegistry::~TemporaryRegistry() {
  if (mHadSaved)
    ::setenv(kRegistryVariable, mSaved.c_str(), 1);
  else
    ::unsetenv(kRegistryVariable);
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(mFolder, ignored);
}

TestHost::TestHost() : mModuleFolder(makeTemporaryFolder()) {
  // A constructor that throws gets no destructor call, so the module folder has to be removed
  // here; mRegistry is a complete member by then and cleans up after itself.
  try {
    mHost = std::make_unique<Host>();
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(mModuleFolder, ignored);
    throw;
  }
  mHost->modules().setProgramFolder(mModuleFolder);
  mSink = [](const std::string& failure) { ADD_FAILURE() << "TestHost: " << failure; };
}

TestHost::~TestHost() {
  // The host goes first, while its module folder and, through mRegistry, its key store folder
  // still exist.
  mHost.reset();
  std::error_code ignored;
  std::filesystem::remove_all(mModuleFolder, ignored);
}

void TestHost::AddCommand(std::string name, Editor::CommandHandler handler) {
  constexpr const char* kGroup = "TESTHOST";
  CommandStack& commands = mHost->commands();
  commands.removeCmd(kGroup, name.c_str());
  commands.addCommand(kGroup, name.c_str(), name.c_str(), ACRX_CMD_MODAL, std::move(handler));
}

bool TestHost::RegisterModule(const ModuleInfo& module) {
  if (!mHost->modules().registerModule(module)) {
    fail("module \"" + module.name + "\" cannot be registered (no entry, or registered already)");
    return false;
  }
  const ModuleManifest manifest{module.name, module.interfaceVersion};
  std::vector<std::string> files = module.productFiles;
  files.push_back(module.name + ".arx");
  for (const std::string& file : files) std::ofstream(std::filesystem::path(mModuleFolder) / file) << manifest.text();
  return true;
}

bool TestHost::AddModule(const ModuleInfo& module) {
  const std::size_t start = mHost->transcript().text().size();
  if (!RegisterModule(module)) return false;
  const bool loaded = acedArxLoad((module.name + ".arx").c_str()) == RTNORM;
  if (!loaded) {
    resbuf errorNumber{};
    acedGetVar("ERRNO", &errorNumber);
    fail("module \"" + module.name + "\" did not load (ERRNO " + std::to_string(errorNumber.resval.rint) + ")");
  }
  // Runs after a refused load too, so that what the load printed is recorded as well.
  collectFailures(start);
  return loaded;
}

bool TestHost::Run(std::string_view script) {
  const std::size_t failuresBefore = mFailures.size();
  const std::size_t start = mHost->transcript().text().size();
  editor().queue().appendScript(script);
  editor().runQueue();
  collectFailures(start);
  // Compares counts, so failures of earlier runs do not count: 2 before and 2 after is true.
  return mFailures.size() == failuresBefore;
}

void TestHost::collectFailures(std::size_t transcriptStart) {
  // The offset is valid as long as the transcript only grows; substr throws for a start past the
  // end.
  const std::string_view run = std::string_view(mHost->transcript().text()).substr(transcriptStart);
  for (const std::string& f : takeRunFailures(editor(), run, true)) fail(f);
}

void TestHost::fail(const std::string& failure) {
  mFailures.push_back(failure);
  if (mSink) mSink(failure);
}

std::string TestHost::Dump() const { return dumpText(mHost->drawing()); }

bool TestHost::AllObjectsClosed() const { return ObjectAccess::impl(mHost->drawing()).openObjects == 0; }

std::vector<AcDbObjectId> TestHost::modelSpace() const { return drawingEntities(mHost->drawing(), false); }

}  // namespace cadhost
