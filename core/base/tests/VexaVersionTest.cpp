/*
 * Pins the exact product name and version text the library returns.
 */
#include "core/base/VexaVersion.h"

#include <gtest/gtest.h>

#include <string>

TEST(VexaVersion, NamesTheProduct) {
  EXPECT_EQ(std::string(VxProductName()), "VEXAMETRIC 10");
  EXPECT_EQ(std::string(VxCoreVersion()), "10.0");
}
