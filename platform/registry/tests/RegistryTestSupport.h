#pragma once
// Test support: every test gets its own store folder below TMPDIR, and the
// registry classes use the file store there (or an in-memory backend).

#include "platform/registry/VxRegBackend.h"
#include "platform/registry/VxRegFileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/vexareg-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    m_Store = m_Folder + "/store";
    VxSetRegistryDir(m_Store);
    VxSetRegistryBackend(nullptr);
  }
  void TearDown() override {
    VxSetRegistryBackend(nullptr);
    VxSetRegistryDir("");
    std::error_code ec;
    std::filesystem::permissions(m_Folder, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_Folder, ec);
  }

  // A file below the test's folder (outside the store).
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
  std::string StoreFile(const std::string& name = "HKEY_CURRENT_USER.reg") const { return m_Store + "/" + name; }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  std::string m_Folder;
  std::string m_Store;
};
