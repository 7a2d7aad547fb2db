/*
 * Gives each installer test a fresh key store in memory and a scratch folder named after its suite
 * and test, so that two tests don't share files. SetUp must run first, as the helpers write
 * through the store and the folder it puts in place. The readers turn log, values and subkeys into
 * plain strings a test can compare.
 */
#include "cad/setup/tests/SetupTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/registry/CRegistry.h"

namespace fs = std::filesystem;

void SetupTest::SetUp() {
  m_Backend = std::make_shared<RefusingBackend>();
  VxSetRegistryBackend(m_Backend);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  m_Scratch = fs::temp_directory_path() / (std::string("setup-") + test->test_suite_name() + "-" + test->name());
  fs::remove_all(m_Scratch);
  m_Folder = m_Scratch / "plugins";
  fs::create_directories(m_Folder);
}

void SetupTest::TearDown() {
  VxSetRegistryBackend(nullptr);
  std::error_code ec;
  // The error_code overload keeps a folder that can't be deleted from throwing out of the
  // teardown.
  fs::remove_all(m_Scratch, ec);
}

void SetupTest::MakeKey(HKEY root, const std::string& key) {
  ASSERT_TRUE(CRegistry(root).SaveKey(key, "ProductName", "VxCad"));
}

void SetupTest::MakeFiles(const std::vector<std::string>& names) const {
  for (const std::string& name : names) std::ofstream(m_Folder / name) << "";
}

std::string SetupTest::ReadLog() const {
  std::ifstream in(LogPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string SetupTest::Text(HKEY root, const std::string& key, const char* value) {
  std::string text;
  if (!CRegistry(root).LoadKey(key, value, text)) return "<missing>";
  return text;
}

std::vector<std::string> SetupTest::SubKeyNames(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  CRegistry registry(root);
  std::istringstream in(registry.GetSubKeys(key, 0));
  for (std::string name; std::getline(in, name, ';');)
    if (!name.empty()) names.push_back(name);
  return names;
}

std::tm SetupTest::FixedTime() {
  // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 19;
  t.tm_hour = 15;
  t.tm_min = 9;
  t.tm_sec = 32;
  t.tm_wday = 6;
  return t;
}
