// The shared state of an automatic orientation run: its private engine
// directory, the engine runs through the runner, cancellation.

#include "compute/autoorient/VxAutoOrientContext.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A memory file system when the machine has one and TMPDIR is not set,
// else the temporary folder.
std::filesystem::path ExpectedEngineParent() {
  struct statfs info {};
  if (!std::getenv("TMPDIR") && ::statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

TEST(VxAutoOrientContext, EngineDirectoryInTheFolderThatTmpdirNames) {
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "vexa-context-test-tmpdir";
  std::filesystem::create_directories(base);
  ::setenv("TMPDIR", base.c_str(), 1);
  {
    const VxAutoOrientContext context;
    ASSERT_TRUE(context.HasEngineDirectory());
    EXPECT_EQ(std::filesystem::path(context.GetEngineDirectory()).parent_path(), base);
  }
  if (before)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  std::filesystem::remove_all(base);
}

TEST(VxAutoOrientContext, PrivateEngineDirectoryAndRuns) {
  std::string folder;
  VxAutoMeasureComm comm;
  {
    int calls = 0;
    VxAutoOrientContext context(
        [&](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
            double limit) {
          ++calls;
          std::ofstream(dir + "/KAVRIN.ADJ") << "x";
          if (onLine) onLine("KAVRYNTHREADEND 1");
          EXPECT_EQ(limit, 30.0);
          return cancel() ? 128 + 15 : 0;
        },
        &comm);
    context.SetWallTimeLimit(30.0);
    ASSERT_TRUE(context.HasEngineDirectory());
    folder = context.GetEngineDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), ExpectedEngineParent());
    // Two contexts never share a directory.
    const VxAutoOrientContext other;
    EXPECT_NE(other.GetEngineDirectory(), folder);

    std::string last;
    EXPECT_EQ(context.RunEngine([&](const std::string& line) { last = line; }), 0);
    EXPECT_EQ(last, "KAVRYNTHREADEND 1");
    EXPECT_FALSE(context.IsCancelled());
    comm.m_Cancel = 1;
    EXPECT_TRUE(context.IsCancelled());
    EXPECT_EQ(context.RunEngine(VxKavrinLineHandler()), 143);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(context.GetEngineRuns(), 2);
    EXPECT_GE(context.GetEngineSeconds(), 0.0);
  }
  // Gone with everything in it.
  EXPECT_FALSE(std::filesystem::exists(folder));

  // Without a runner nothing runs.
  VxAutoOrientContext none;
  EXPECT_FALSE(none.IsEngineMissing());
  EXPECT_EQ(none.RunEngine(VxKavrinLineHandler()), kKavrinRunnerNotStarted);
  EXPECT_EQ(none.GetEngineRuns(), 0);
  // Nothing more can be computed: the run stops as when cancelled.
  EXPECT_TRUE(none.IsEngineMissing());
  EXPECT_TRUE(none.IsCancelled());
}
