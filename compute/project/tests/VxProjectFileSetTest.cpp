// The file set of a project save: replaced in order, put back as a whole
// when a step fails, nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/project/VxProjectFileSet.h"
#include "compute/project/tests/ProjectFileTestSupport.h"

using namespace projfiletest;

namespace {

// Directory order is unspecified, so the names are sorted before the tests compare them with exact
// lists. Hidden files are listed too, so one comparison also shows that no temporary file stayed.
std::vector<std::string> Names(const TempFolder& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VxProjectFileSet, ReplacesEveryTargetInOrder) {
  TempFolder dir;
  Spit(dir.file("p.coo"), "old coo");
  Spit(dir.file("p.vxptc"), "old cloud");
  Spit(dir.file("p.pro"), "old pro");
  VxProjectFileSet set;
  set.AddRemoval(dir.file("p.vxptc"));
  // A removal whose file does not exist must not make Commit fail.
  set.AddRemoval(dir.file("absent.vxptc"));
  const std::string temp = VxProjectFileSet::TemporaryName(dir.file("q.vxptc"));
  // For AddWritten the caller fills the temporary file itself; Commit then puts it under the
  // target name, and the temporary name disappears.
  Spit(temp, "new cloud");
  set.AddWritten(dir.file("q.vxptc"), temp);
  set.AddText(dir.file("p.coo")).Stream() << "new coo";
  set.AddText(dir.file("p.pro")).Stream() << "new pro";
  ASSERT_TRUE(set.Commit());
  EXPECT_EQ(Slurp(dir.file("p.coo")), "new coo");
  EXPECT_EQ(Slurp(dir.file("p.pro")), "new pro");
  EXPECT_EQ(Slurp(dir.file("q.vxptc")), "new cloud");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"p.coo", "p.pro", "q.vxptc"}));
  EXPECT_FALSE(set.Commit()) << "a set is committed once";
}

TEST(VxProjectFileSet, FailedStepPutsThePreviousSetBack) {
  TempFolder dir;
  Spit(dir.file("p.vxptc"), "old cloud");
  Spit(dir.file("p.coo"), "old coo");
  Spit(dir.file("p.pro"), "old pro");
  {
    VxProjectFileSet set;
    // This removal comes before the step that fails, so the old cloud file has to come back as
    // well.
    set.AddRemoval(dir.file("p.vxptc"));
    set.AddText(dir.file("p.coo")).Stream() << "new coo";
    // Putting back a target that had no previous file means that it is gone again: p.coo2 is
    // missing from the final list.
    set.AddText(dir.file("p.coo2")).Stream() << "new coo2";  // had none
    // The last step cannot be done: its file was never written.
    set.AddWritten(dir.file("p.pro"), VxProjectFileSet::TemporaryName(dir.file("p.pro")));
    EXPECT_FALSE(set.Commit());
  }
  EXPECT_EQ(Slurp(dir.file("p.vxptc")), "old cloud");
  EXPECT_EQ(Slurp(dir.file("p.coo")), "old coo");
  EXPECT_EQ(Slurp(dir.file("p.pro")), "old pro");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"p.coo", "p.pro", "p.vxptc"}));
}

TEST(VxProjectFileSet, SetNotCommittedLeavesNothingBehind) {
  TempFolder dir;
  Spit(dir.file("p.pro"), "old pro");
  {
    // The inner block destroys the set before the folder is checked, because an uncommitted set
    // drops its temporary files only at its end of life.
    VxProjectFileSet set;
    set.AddText(dir.file("p.pro")).Stream() << "new pro";
    const std::string temp = VxProjectFileSet::TemporaryName(dir.file("p.vxptc"));
    Spit(temp, "new cloud");
    // From here on the set removes this file, although the test wrote it.
    set.AddWritten(dir.file("p.vxptc"), temp);
  }
  EXPECT_EQ(Slurp(dir.file("p.pro")), "old pro");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"p.pro"}));
}

}  // namespace
