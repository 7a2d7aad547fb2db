// Without a running host (a plug-in's code called before the host started
// or after it ended) every class fails quietly with its message and
// nothing crashes.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbResbufDump.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcDbXRecordManager.h"
#include "cad/common/AcEdPrompts.h"

// Runs the helpers with no TestHost alive and compares all they printed at the end. The order of
// the calls is therefore part of the check.
TEST(NoHost, EveryHelperFailsWithItsMessage) {
  // The capture has to start before the first helper runs, or an early message would be missing
  // from the comparison.
  testing::internal::CaptureStdout();
  AcDbConnector connector(true);
  EXPECT_FALSE(connector.IsConnected());
  EXPECT_FALSE(AcDbInsertBlock("Fenster", AcGeMatrix3d::kIdentity));
  std::vector<std::string> names;
  EXPECT_EQ(AcDbGetBlockNames(names), 0);
  EXPECT_EQ(AcDbGetLayerNames(names), 0);
  EXPECT_TRUE(AcDbGetMainLayer().isNull());
  EXPECT_TRUE(AcDbGetBlockPreviewBitmap("Fenster").isNull());
  AcDbXRecordManager manager("VEXAMETRIC_DATA");
  EXPECT_TRUE(manager.Create("x", nullptr).isNull());
  EXPECT_EQ(manager.Get("x"), nullptr);
  AcDocLockCurrentDocument lock;
  EXPECT_FALSE(lock.IsLocked());
  AcDbDumpModelSpace();
  AcEdSendCommand("LINE ");
  AcEdCancelCommand();
  EXPECT_FALSE(AcGsGetCurrentViewParameters(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_DOUBLE_EQ(AcDbGetTextSize(), 0);
  EXPECT_STREQ(AcDbGetCurrentLayerName(), "");
  const std::string printed = testing::internal::GetCapturedStdout();
  // Four lines in all: two alerts from the calls before the record manager, then one line each for
  // Create and Get. The lock, the dump, the commands and the queries after them must print
  // nothing.
  EXPECT_EQ(printed,
            "[ALERT] No database!\n"
            "[ALERT] No database!\n"
            "AutoCAD ERROR: 124 - Acad::eNoDatabase : AcDbXRecordManager::Create\n"
            "AutoCAD ERROR: 124 - Acad::eNoDatabase : AcDbXRecordManager::Get\n");
}
