// The file store shared by several processes, and its failures.

#include "platform/registry/CRegistry.h"
#include "platform/registry/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class VxRegFileStoreTest : public RegistryStoreTest {};

// Each process rewrites the same file 400 times in total between them, so a save based on an
// outdated read would drop the other's values. The sum at the end is 1 start value + 2 * 200 =
// 401.
TEST_F(VxRegFileStoreTest, TwoProcessesSavingIntoOneKeyLoseNothing) {
  CRegistry reg;
  ASSERT_TRUE(reg.SaveKey("Software\\Shared", "start", 0u));  // both processes begin with a parsed file
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      int failures = 0;
      for (int i = 0; i < 200; ++i) {
        const std::string name = "p" + std::to_string(c) + "_" + std::to_string(i);
        // A failure is only counted here, because a gtest assertion in the child would not reach
        // the parent; the exit status carries the result.
        if (!CRegistry().SaveKey("Software\\Shared", name, static_cast<std::uint32_t>(i))) ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // This process sees the other processes' writes without being told.
  int values = 0;
  ASSERT_TRUE(reg.HasEntries("Software\\Shared", nullptr, &values));
  EXPECT_EQ(values, 401);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 200; ++i) {
      // 9999 lies outside the saved range 0 to 199, so a load that left the number untouched would
      // show.
      std::uint32_t number = 9999;
      ASSERT_TRUE(reg.LoadKey("Software\\Shared", "p" + std::to_string(c) + "_" + std::to_string(i), number));
      EXPECT_EQ(number, static_cast<std::uint32_t>(i));
    }
  }
}

TEST_F(VxRegFileStoreTest, FailedSaveLeavesTheOldFileAndTheValues) {
  auto store = std::make_shared<VxRegFileStore>(m_Store);
  VxSetRegistryBackend(store);
  CRegistry reg;
  ASSERT_TRUE(reg.SaveKey("Software\\X", "kept", "old"));
  const std::string before = ReadFile(StoreFile());
  // The hook runs before the new file takes the old one's place; returning false makes each of the
  // next three changes fail at that point.
  store->SetBeforeReplaceHook([] { return false; });
  EXPECT_EQ(reg.SaveKey("Software\\X", "kept", "new"), 0);
  EXPECT_EQ(reg.SaveKey("Software\\X", "added", 1u), 0);
  EXPECT_EQ(reg.DeleteKey("Software\\X"), 0);
  EXPECT_EQ(ReadFile(StoreFile()), before);
  std::string text;
  // Read through the same object that tried the save: its values in memory must have gone back to
  // what the file holds.
  ASSERT_TRUE(reg.LoadKey("Software\\X", "kept", text));
  EXPECT_EQ(text, "old");
  EXPECT_FALSE(reg.LoadKey("Software\\X", "added", text));
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_Store)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);  // the file and its lock file
  // With the hook gone the same save succeeds, so the earlier failures left neither a held lock
  // nor a blocked store.
  store->SetBeforeReplaceHook(nullptr);
  EXPECT_TRUE(reg.SaveKey("Software\\X", "kept", "new"));
}

TEST_F(VxRegFileStoreTest, ReadOnlyFolderGivesZeroAndFolderIsPrivate) {
  CRegistry reg;
  ASSERT_TRUE(reg.SaveKey("Software\\X", "a", 1u));
  struct stat st {};
  ASSERT_EQ(::stat(m_Store.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The check for mode 0700 above runs for root too; only the part that relies on denied writes is
  // skipped.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // Mode 0500 still lets the owner list and read the folder but not create files in it, so loading
  // must work while saving returns 0.
  ASSERT_EQ(::chmod(m_Store.c_str(), 0500), 0);
  EXPECT_EQ(reg.SaveKey("Software\\X", "b", 2u), 0);
  std::uint32_t number = 0;
  EXPECT_TRUE(reg.LoadKey("Software\\X", "a", number));
  EXPECT_FALSE(reg.LoadKey("Software\\X", "b", number));
  ::chmod(m_Store.c_str(), 0700);
}

TEST_F(VxRegFileStoreTest, FileChangedByHandIsReadAgain) {
  CRegistry reg;
  ASSERT_TRUE(reg.SaveKey("Software\\X", "a", 1u));
  // Written past the registry classes, after reg has already used the file, so the 2 can only come
  // from reading it again.
  WriteFile(StoreFile(),
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=dword:00000002\n");
  std::uint32_t number = 0;
  ASSERT_TRUE(reg.LoadKey("Software\\X", "a", number));
  EXPECT_EQ(number, 2u);
  // A store folder that cannot be made: nothing is written.
  VxSetRegistryDir(StoreFile() + "/inside-a-file");
  // The folder's parent is a regular file, so creating it must fail. The load below returns 0 as
  // well: values of the previous store must not show through after the folder changes.
  EXPECT_EQ(reg.SaveKey("Software\\X", "a", 3u), 0);
  EXPECT_EQ(reg.LoadKey("Software\\X", "a", number), 0);
}

}  // namespace
