// The product tables: every lookup by file, command and id, and the rows
// by index.
#include <gtest/gtest.h>

#include <string>

#include "cad/setup/ArxAppInfo.h"

namespace {

// Compares addresses, not contents, so a lookup must return the table's own row; null or a foreign
// pointer gives -1.
int ArxRow(const ArxAppInfo* row) {
  for (int i = 0; i < GetArxAppCount(); ++i)
    if (GetArxApp(i) == row) return i;
  return -1;
}

int BrxRow(const BrxAppInfo* row) {
  for (int i = 0; i < GetBrxAppCount(); ++i)
    if (GetBrxApp(i) == row) return i;
  return -1;
}

}  // namespace

// Runs each name through both tables, so a name that belongs to one must also miss in the other.
TEST(ProductTables, FileNamesFindTheirRowAndColumn) {
  struct Case {
    const char* file;
    int arxRow, arxColumn, brxRow, brxColumn;  // -1: none
  };
  // The two tables number the products differently, as BricsCAD has neither loader nor ADT tools:
  // VexaTool is row 3 for AutoCAD and row 2 for BricsCAD, its Lumo form row 8 and row 6.
  const Case cases[] = {
      {"VEXAACAD2015.ARX", 1, kArx2015, -1, -1},  // letter case does not count
      {"VexaAcad2007.arx", 1, kArx2007, -1, -1},      {"VexaAcad2018Lumo.arx", 7, kArx2018, -1, -1},
      {"VexaLoad2010.arx", 0, kArx2010, -1, -1},  // the loader's own file
      {"VexaTool2018.arx", 3, kArx2018, -1, -1},      {"VexaAdtTools2013.arx", 5, kArx2013, -1, -1},
      {"VxTheo2017.arx", 4, kArx2017, -1, -1},        {"VexaToolV17Lumo.brx", -1, -1, 6, kBrxV17},
      {"VexaToolV17.brx", -1, -1, 2, kBrxV17},        {"vexabrcadv12.brx", -1, -1, 0, kBrxV12},
      {"VxspBrCadV15.brx", -1, -1, 1, kBrxV15},       {"VexaLoadV17.brx", -1, -1, -1, -1},  // no loader for BricsCAD
      {"VexaAdtToolsV14.brx", -1, -1, -1, -1},                                              // nor ADT tools
      {"VexaAcad2016.arx", -1, -1, -1, -1},            // no build of that generation
      {"/opt/vexa/VexaAcad2015.arx", -1, -1, -1, -1},  // a folder never matches
      {"VexaAcad2015.arx ", -1, -1, -1, -1},          {"", -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A miss must leave the caller's column alone. The start value -7 differs from the -1 of the
    // case table, so a lookup that wrote 0 or -1 on a miss would show.
    int column = -7;
    EXPECT_EQ(ArxRow(FindArxAppByFile(c.file, &column)), c.arxRow);
    EXPECT_EQ(column, c.arxRow >= 0 ? c.arxColumn : -7);
    // Set again, since a hit in the AutoCAD table has overwritten it.
    column = -7;
    EXPECT_EQ(BrxRow(FindBrxAppByFile(c.file, &column)), c.brxRow);
    EXPECT_EQ(column, c.brxRow >= 0 ? c.brxColumn : -7);
    // The column is optional.
    EXPECT_EQ(ArxRow(FindArxAppByFile(c.file)), c.arxRow);
    EXPECT_EQ(BrxRow(FindBrxAppByFile(c.file)), c.brxRow);
  }
  EXPECT_EQ(FindArxAppByFile(nullptr), nullptr);
  EXPECT_EQ(FindBrxAppByFile(nullptr), nullptr);
}

TEST(ProductTables, RowsByIndexIdAndCommand) {
  EXPECT_EQ(GetArxAppCount(), 9);
  EXPECT_EQ(GetBrxAppCount(), 7);
  EXPECT_EQ(GetArxApp(9), nullptr);
  EXPECT_EQ(GetArxApp(-1), nullptr);
  EXPECT_EQ(GetBrxApp(7), nullptr);
  EXPECT_EQ(GetBrxApp(-1), nullptr);

  // The loader is an ordinary row at index 0 with an empty command, which is why id 0 and the
  // command "" find it below.
  EXPECT_EQ(GetLoaderArxApp(), GetArxApp(0));
  EXPECT_TRUE(IsLoaderArxApp(FindArxAppByFile("VexaLoad2010.arx")));
  EXPECT_FALSE(IsLoaderArxApp(GetArxApp(1)));
  EXPECT_FALSE(IsLoaderArxApp(nullptr));
  EXPECT_STREQ(GetLoaderArxApp()->command, "");
  EXPECT_STREQ(GetLoaderArxApp()->description, "VEXAMETRIC App Loader");

  struct Case {
    int id;
    const char* command;
    int row;
  };
  // A Lumo id is the plain product's id plus 4096: 4096 + 1 gives 4097 for vexametriclumo, 4096 +
  // 4 gives 4100 for vexatoolslumo.
  const Case cases[] = {{0, "", 0},
                        {1, "vexametric", 1},
                        {2, "vexavxsp", 2},
                        {4, "vexatools", 3},
                        {8, "vxtheo", 4},
                        {16, "vxadttools", 5},
                        {32, "vxforensic", 6},
                        {4097, "vexametriclumo", 7},
                        {4100, "vexatoolslumo", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(ArxRow(FindArxAppById(c.id)), c.row);
    EXPECT_EQ(ArxRow(FindArxAppByCommand(c.command)), c.row);
    EXPECT_STREQ(GetArxApp(c.row)->command, c.command);
  }
  // Ids are matched whole, not as bit sets: 4096 without a product finds nothing, and neither does
  // 3, the sum of ids 1 and 2.
  EXPECT_EQ(FindArxAppById(4096), nullptr);
  EXPECT_EQ(FindArxAppById(3), nullptr);
  EXPECT_EQ(FindArxAppByCommand("VEXAMETRIC"), nullptr);  // commands are compared exactly
  EXPECT_EQ(FindArxAppByCommand("vexametric "), nullptr);
  EXPECT_EQ(FindArxAppByCommand(nullptr), nullptr);

  // The columns of a row, and the descriptions the installer lists.
  const ArxAppInfo* lumo = GetArxApp(7);
  EXPECT_STREQ(lumo->File(kArx2007), "VexaAcad2007Lumo.arx");
  EXPECT_STREQ(lumo->File(kArx2018), "VexaAcad2018Lumo.arx");
  // One step outside the first or last column gives null, so a caller must check before using the
  // name as text.
  EXPECT_EQ(lumo->File(kArx2007 - 1), nullptr);
  EXPECT_EQ(lumo->File(kArx2018 + 1), nullptr);
  EXPECT_STREQ(lumo->description, "VEXAMETRIC 10 Lumo");
  EXPECT_STREQ(GetBrxApp(2)->File(kBrxV15), "VexaToolV15.brx");
  EXPECT_STREQ(GetBrxApp(5)->File(kBrxV12), "VexaBrCadV12Lumo.brx");
  EXPECT_EQ(GetBrxApp(5)->File(kBrxV17 + 1), nullptr);
  EXPECT_STREQ(GetBrxApp(4)->description, "VEXAMETRIC Forensic Tools");
  EXPECT_STREQ(GetBrxApp(4)->command, "vxforensic");
}
