#pragma once
// The installer tests' fixture: a key store in memory (which can be told
// to refuse the writes of one root), a log and a plug-in folder in a
// temporary folder of their own.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry/VxRegBackend.h"

class RefusingBackend : public VxRegBackend {
 public:
  bool Read(HKEY root, const std::function<void(const VxRegKey&)>& read) override { return m_Memory.Read(root, read); }
  bool Write(HKEY root, const std::function<bool(VxRegKey&)>& change) override {
    if (root == m_Refused) return false;
    return m_Memory.Write(root, change);
  }
  HKEY m_Refused{};  // none

 private:
  VxRegMemoryBackend m_Memory;
};

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A key with one value, so that the host counts as installed.
  static void MakeKey(HKEY root, const std::string& key);
  // Empty files of these names in the plug-in folder.
  void MakeFiles(const std::vector<std::string>& names) const;
  std::string ReadLog() const;
  // The folder with its trailing "/".
  std::string Folder() const { return m_Folder.string() + "/"; }
  std::string LogPath() const { return (m_Scratch / "PlugInst.log").string(); }

  static std::string Text(HKEY root, const std::string& key, const char* value);
  static std::vector<std::string> SubKeyNames(HKEY root, const std::string& key);

  // 19 December 2026, 15:09:32, a Saturday.
  static std::tm FixedTime();

  std::shared_ptr<RefusingBackend> m_Backend;
  std::filesystem::path m_Scratch;
  std::filesystem::path m_Folder;
};

inline constexpr HKEY kNoRoot{};
inline constexpr const char* kR181 = "SOFTWARE\\Autodesk\\AutoCAD\\R18.1";
inline constexpr const char* kR191 = "SOFTWARE\\Autodesk\\AutoCAD\\R19.1";
inline constexpr const char* kR220 = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0";
inline constexpr const char* kV12 = "Software\\Bricsys\\Bricscad\\V12";
inline constexpr const char* kV13 = "Software\\Bricsys\\Bricscad\\V13x64";
inline constexpr const char* kV15 = "Software\\Bricsys\\Bricscad\\V15x64";
inline constexpr const char* kV17 = "Software\\Bricsys\\Bricscad\\V17x64";
