#pragma once
// Fakes and fixtures of the framework tests: a log capture, a project
// document, and a fixture that starts every test with an empty settings
// registry, default live settings, empty slots and a stopped facade.

#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxColourSetting.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/common/VxLauncher.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace framework_test {

// Keeps every logged line with its level while it lives (its own master
// when none is registered).
class LogCapture : public VxLogger {
 public:
  LogCapture() : VxLogger(4) {
    if (!VxApplicationLogger::GetMasterLogger()) {
      m_pOwnMaster = std::make_unique<VxMasterLogger>();
      m_pOwnMaster->SetFormat("$mesg");
      VxApplicationLogger::RegisterMasterLogger(m_pOwnMaster.get());
    }
    VxApplicationLogger::GetMasterLogger()->AddLogger(this);
  }
  ~LogCapture() override {
    VxApplicationLogger::GetMasterLogger()->SubtractLogger(this);
    if (m_pOwnMaster) VxApplicationLogger::RegisterMasterLogger(nullptr);
  }
  int Log(int level, const char* text) override {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lines.emplace_back(level, text);
    return 1;
  }
  // Lines that contain the text.
  int Count(const std::string& text, int level = 0) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    int n = 0;
    for (const auto& [l, line] : m_Lines)
      if (line.find(text) != std::string::npos && (level == 0 || l == level)) ++n;
    return n;
  }
  int CountLevel(int level) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    int n = 0;
    for (const auto& entry : m_Lines) n += entry.first == level;
    return n;
  }

 private:
  std::unique_ptr<VxMasterLogger> m_pOwnMaster;
  mutable std::mutex m_Mutex;
  std::vector<std::pair<int, std::string>> m_Lines;
};

// A document that owns its project.
class FakeDocument : public VxFrameworkDocument {
 public:
  explicit FakeDocument(const char* className = kVexaDocClassName) : m_pClassName(className) {}
  const char* RuntimeClassName() const override { return m_pClassName; }
  VxProject* GetProject() const override { return m_pProject.get(); }
  bool LoadThumbnails() override { return ++thumbnailLoads > 0; }
  bool OpenPhotoWindow(VxPhoto*) override { return true; }
  bool Save() override { return true; }
  bool AddPhotoToProject(const QString& file) override {
    addedFiles.append(file);
    return true;
  }
  bool LoadVexaFile(int kind) override {
    loadedKinds.push_back(kind);
    return true;
  }

  std::unique_ptr<VxProject> m_pProject = std::make_unique<VxProject>();
  const char* m_pClassName;
  int thumbnailLoads = 0;
  QStringList addedFiles;
  std::vector<int> loadedKinds;
};

// Every test starts from an empty user registry, default live settings and
// colours, empty slots, scripted prompts and a stopped facade.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override {
    CVexaAppBaseStatic::EndVexametric();
    Clean();
  }
  static void Clean() {
    CVexaAppBaseStatic::EndVexametric();
    CRegistry(HKEY_CURRENT_USER).DeleteKey("Software\\Norbel AG Kalderoptik");
    sVxGeneralVexaSettings.Set(VxGeneralVexaSettings());
    sVxColourSetting = VxColourSetting();
    VxLauncherBase::ResetAll();
    sVxColourSetting.Distribute();  // the draw styles' default colours
    VxSetModifierKeySource(nullptr);
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    UninstallVexaDebugLogger();
  }
};

}  // namespace framework_test
