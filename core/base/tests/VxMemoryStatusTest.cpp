/*
 * Checks the lookup of a named kB field in a process status text, first on a small made-up file
 * and then on the running process, where the peak memory cannot lie below the current one.
 */
#include "core/base/VxMemoryStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string WriteStatusFile(const std::string& text) {
  const std::string path = testing::TempDir() + "/vx_process_status";
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST(ProcessStatus, ReadsTheNamedFieldOnly) {
  // Broken has a unit but no number and must give 0, like a field or file that is missing.
  const std::string path = WriteStatusFile(
      "Name:\tkloader\nVmHWMX:\t   1 kB\nVmPeak:\t  9000 kB\nVmHWM:\t    4321 kB\nVmRSS:\t    1234 kB\nBroken:\tkB\n");
  EXPECT_EQ(ProcessStatusKiB("VmHWM", path), 4321);  // not the longer name before it
  EXPECT_EQ(ProcessStatusKiB("VmRSS", path), 1234);
  EXPECT_EQ(ProcessStatusKiB("VmSwap", path), 0);
  EXPECT_EQ(ProcessStatusKiB("Broken", path), 0);
  EXPECT_EQ(ProcessStatusKiB("VmHWM", path + ".missing"), 0);
  std::remove(path.c_str());
}

TEST(ProcessStatus, OwnPeakIsAtLeastTheResidentSet) {
  const long rss = ProcessStatusKiB("VmRSS");
  EXPECT_GT(rss, 0);
  EXPECT_GE(ProcessStatusKiB("VmHWM"), rss);
}
