#pragma once
// Helpers of the bundle driver's tests: the engine run in-process as an
// engine runner, a driver whose hooks answer as told and record what they
// were asked, and the block of the preparation tests.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/kavrin/Kavrin.h"
#include "adjust/runner/VxKavrinEngineRunner.h"
#include "compute/orient/VXBundleAdjust.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/tests/ProjectTestSupport.h"

namespace orient_test {

// The engine in this process, as the loader would run it: a line per
// rewrite of "KAVRIN.MSG", the error line, the end line; the engine's code.
inline VxKavrinEngineRunner InProcessEngine(int* runs = nullptr) {
  return [runs](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate&, double) {
    struct Sink : kavrin::ProgressSink {
      const VxKavrinLineHandler* onLine;
      void MessageFileWritten(const kavrin::MessageBlock&) override {
        if (*onLine) (*onLine)("MSG_KAVRINDATA1");
      }
    } sink;
    sink.onLine = &onLine;
    kavrin::RunOptions options;
    options.engineDirectory = dir;
    options.progress = &sink;
    const int code = kavrin::Run(options);
    if (runs) ++*runs;
    if (onLine) {
      if (code != 0) onLine("MSG_KAVRINERROR " + std::to_string(code));
      onLine(code == 0 ? "KAVRYNTHREADEND 1" : "KAVRYNTHREADEND 0");
    }
    return code;
  };
}

// The names of the files in a folder.
inline std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The block of the preparation tests: 8 photos of a facade, 300 points with
// 0.25 pixel of noise, the points 1 ... 6 full control points, one active
// distance between points 7 and 8 (its true length), the project file in a
// temporary folder.
struct PrepBlock {
  KitProject kit;
  projecttest::TempFolder folder;

  explicit PrepBlock(uint64_t seed = 5) : kit(Facade(8, 300, seed), Options(seed)) {
    kit->SetProjectFilename(folder.Path("block.pro").c_str());
    for (unsigned int id = 1; id <= 6; ++id) kit->GetCooList()->Find(id)->SetControlFlags(7);
    VxBundleAOBList* aob = kit->GetAobList();
    VxBundleAOB* d = aob->First();
    d->SetActive(true);
    d->Kind = 123;
    d->Point1 = 7;
    d->Point2 = 8;
    const VxPoint* a = kit->GetCooList()->Find(7);
    d->Value = a->Distance(*kit->GetCooList()->Find(8));
    d->Sigma = 0.001;
  }
  static KitOptions Options(uint64_t seed) {
    KitOptions o;
    o.noisePixels = 0.25;
    o.seed = seed;
    return o;
  }
  VxProject& Project() { return kit.Project(); }
};

// A driver whose hooks answer as told and record what they were asked.
class ScriptedBundle : public VXBundleAdjust {
 public:
  explicit ScriptedBundle(VxProject* project) : VxOrientProjectUpdate(project), VXBundleAdjust(project) {}

  bool DlgSelPhotos() override {
    asked.push_back("photos");
    if (selectAll) DoSelectAllPhotos();
    return acceptPhotos;
  }
  bool DlgSelKoordSys() override { return Ask("koordsys", acceptKoordSys); }
  bool DlgNotValidVWS() override { return Ask("notvalid", acceptNotValid); }
  bool DlgAob() override { return Ask("aob", acceptAob); }
  int DlgBundleResult() override {
    asked.push_back("result");
    if (onResult) onResult(*this);
    if (actions.empty()) return DlgActionAccept;
    const int action = actions.front();
    actions.erase(actions.begin());
    return action;
  }
  bool GuiShowStatus(const VxBundleStatusInfo& info) override {
    statuses.push_back(info);
    return true;
  }
  bool RunKavrin() override {
    asked.push_back("run");
    engineFilesAtRun = FileNames(GetEngineDirectory());
    if (!runner) return false;
    const int status = runner(GetEngineDirectory(), nullptr, nullptr, 0);
    return KavrinRunnerRanToEnd(status);
  }
  bool PrepareRedoGlobal() override { return Ask("redo", redo); }

  int Count(eBundleStatus status) const {
    int n = 0;
    for (const VxBundleStatusInfo& s : statuses) n += s.m_eStatus == status ? 1 : 0;
    return n;
  }
  int Count(const std::string& hook) const { return static_cast<int>(std::count(asked.begin(), asked.end(), hook)); }

  using VXBundleAdjust::IntersectPoint;
  using VXBundleAdjust::RunPass;

  bool selectAll = true;
  bool acceptPhotos = true;
  bool acceptKoordSys = true;
  bool acceptNotValid = true;
  bool acceptAob = true;
  bool redo = true;
  std::vector<int> actions;  // answers of the result hook; then accept
  std::function<void(ScriptedBundle&)> onResult;
  VxKavrinEngineRunner runner;
  std::vector<std::string> asked;
  std::vector<VxBundleStatusInfo> statuses;
  std::vector<std::string> engineFilesAtRun;

 private:
  bool Ask(const char* hook, bool answer) {
    asked.push_back(hook);
    return answer;
  }
};

}  // namespace orient_test
