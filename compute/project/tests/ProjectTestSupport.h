#pragma once
// Helpers of the project tests: a private temporary folder, a reader on text
// in memory, an observer that counts change events and small fixtures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxLogger.h"
#include "core/base/VxReader.h"
#include "core/base/VxStandardNotifier.h"
#include "core/base/tests/TextReader.h"
#include "core/model/tests/ModelTestSupport.h"

namespace projecttest {

// A fresh folder below the test's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxprojXXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Path(const std::string& name) const { return (std::filesystem::path(dir) / name).string(); }
  std::string Make(const std::string& name, const std::string& bytes = "x") const {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string dir;
};

// Counts the events a list sends, by kind.
class EventCounter : public VxObserver {
 public:
  void Notify(VxNotifyEvent* event) override {
    ++total;
    if (event->GetKind() == eVxNotifyChanged) ++changed;
  }
  int total = 0;
  int changed = 0;
};

// Collects the log lines ("<level>:<text>\n") while it lives.
class CaptureLog : public VxLogger {
 public:
  CaptureLog() : VxLogger(4) {
    m_Master.SetFormat("$mesg");
    m_Master.AddLogger(this);
    m_pPrevious = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  ~CaptureLog() override {
    VxApplicationLogger::RegisterMasterLogger(m_pPrevious);
    m_Master.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    all += std::to_string(level) + ":" + text + "\n";
    return 1;
  }
  bool Has(const std::string& s) const { return all.find(s) != std::string::npos; }
  std::string all;

 private:
  VxMasterLogger m_Master;
  VxMasterLogger* m_pPrevious = nullptr;
};

// Sets both default files of the process-wide settings; returns the old ones.
inline void SetDefaultFiles(const std::string& reseau, const std::string& camera) {
  VxGeneralVexaSettings s = sVxGeneralVexaSettings;
  s.m_DefaultReseauFile = reseau.c_str();
  s.m_DefaultCameraFile = camera.c_str();
  sVxGeneralVexaSettings = s;
}

// A digital photo with an image file name, oriented or not.
inline VxPhoto* NewPhoto(unsigned int id, const char* name = "", bool oriented = false) {
  auto* photo = new VxPhoto(id, String(name));
  photo->SetHasAOR(oriented);
  return photo;
}

// An image measurement of a photo.
inline VxPoint* NewImo(unsigned int photoId, unsigned int id, double x = 0, double y = 0) {
  auto* p = new VxPoint(id, x, y, 0);
  p->SetPhotoId(photoId);
  return p;
}

using modeltest::Ids;

}  // namespace projecttest
