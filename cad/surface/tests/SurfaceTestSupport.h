#pragma once
// Helpers of the surface tests: text files typed in the test, and a message
// sink that keeps what it is given.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxSurfaceMessages.h"

// Keeps every message as (string id, text).
class MessageLog : public VxSurfaceMessageSink {
 public:
  void Message(int id, const std::string& text) override { m_Messages.emplace_back(id, text); }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& m : m_Messages) ids.push_back(m.first);
    return ids;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : m_Messages) texts.push_back(m.second);
    return texts;
  }

  std::vector<std::pair<int, std::string>> m_Messages;
};

// A private folder below the test's temporary folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_Path = std::filesystem::temp_directory_path() / "surface" /
             (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }

  // Writes text as it stands (no line-end conversion) and returns the path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = File(name);
    std::ofstream os(path, std::ios::binary);
    os << text;
    return path;
  }
  std::string File(const std::string& name) const { return (m_Path / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream is(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_Path;
};
