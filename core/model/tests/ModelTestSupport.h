#pragma once
// Small helpers shared by the data-model tests: column layouts from lists of
// codes, a private temporary folder, and an observer that logs events.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "core/base/VxLogger.h"
#include "core/base/VxStandardNotifier.h"
#include "core/model/VxPointList.h"

namespace modeltest {

// The log lines ("<level>:<text>") written while it lives.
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
    m_All += std::to_string(level) + ":" + text + "\n";
    return 1;
  }
  const std::string& All() const { return m_All; }

 private:
  std::string m_All;
  VxMasterLogger m_Master;
  VxMasterLogger* m_pPrevious = nullptr;
};

using Mask = TVxFormatTable<eVxPointRWMask>;

inline Mask Layout(std::initializer_list<int> codes) {
  std::vector<eVxPointRWMask> v;
  for (int c : codes) v.push_back(static_cast<eVxPointRWMask>(c));
  v.push_back(VxRWEnd);
  return Mask(v.data());
}

// A blank and then text right-aligned in width characters (the w manipulators).
inline std::string Right(const std::string& s, std::size_t width) {
  return " " + std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

inline std::string Ids(const VxPointList& list) {
  std::string s;
  for (const VxPoint* p = list.First(); p; p = p->Next()) s += (s.empty() ? "" : " ") + std::to_string(p->GetId());
  return s;
}

// A fresh folder below the test's temporary folder, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxmodelXXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }
  std::string Path(const std::string& name) const { return (std::filesystem::path(dir) / name).string(); }
  std::string Make(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir;
};

// Logs the kinds of the events it receives ("1 2 2 1").
class EventLog : public VxObserver {
 public:
  explicit EventLog(VxStandardNotifier* list) { SetNotifyParent(list); }
  std::string kinds;
  int count = 0;

 protected:
  void Notify(VxNotifyEvent* event) override {
    ++count;
    kinds += (kinds.empty() ? "" : " ") + std::to_string(event->GetKind());
  }
};

}  // namespace modeltest
