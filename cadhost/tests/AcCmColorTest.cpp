// Colours: the colour methods, index 0 and 256, true colours and the
// standard colour table.
#include <gtest/gtest.h>

#include "cadhost/arx/acadstrc.h"
#include "cadhost/arx/dbcolor.h"

namespace {

// Sets an AcCmColor by index or by RGB and reads it back through its method queries, its channels
// and its index. Expected values are written out as plain numbers, so a changed constant or table
// entry shows up here and not first in a drawing. The last test leaves colours and checks that the
// Acad status codes and their names agree.
TEST(AcCmColorTest, MethodsKeepTheirValues) {
  EXPECT_EQ(AcCmEntityColor::kByLayer, 0xC0);
  EXPECT_EQ(AcCmEntityColor::kByBlock, 0xC1);
  EXPECT_EQ(AcCmEntityColor::kByColor, 194);
  EXPECT_EQ(AcCmEntityColor::kByACI, 0xC3);
}

TEST(AcCmColorTest, StandardTableEntries) {
  struct Case {
    int aci;
    int r, g, b;
  };
  // Indices 1 and 10 both give (255, 0, 0), so a search from channels back to an index meets a
  // tie.
  const Case cases[] = {{1, 255, 0, 0},     {3, 0, 255, 0},     {5, 0, 0, 255},      {7, 255, 255, 255},
                        {8, 128, 128, 128}, {10, 255, 0, 0},    {11, 255, 127, 127}, {21, 255, 159, 127},
                        {12, 204, 0, 0},    {130, 0, 255, 255}, {250, 51, 51, 51}};
  for (const Case& c : cases) {
    AcCmColor color;
    ASSERT_TRUE(color.setColorIndex(c.aci));
    EXPECT_TRUE(color.isByACI());
    EXPECT_EQ(color.red(), c.r) << c.aci;
    EXPECT_EQ(color.green(), c.g) << c.aci;
    EXPECT_EQ(color.blue(), c.b) << c.aci;
  }
}

TEST(AcCmColorTest, IndexZeroAndTwoHundredFiftySix) {
  AcCmColor color;
  EXPECT_TRUE(color.isByLayer());
  EXPECT_EQ(color.colorIndex(), 256);
  color.setColorIndex(0);
  EXPECT_TRUE(color.isByBlock());
  EXPECT_EQ(color.colorIndex(), 0);
  color.setColorIndex(256);
  EXPECT_TRUE(color.isByLayer());
  // 257 lies just past ByLayer; the call must report false and leave the colour as it was.
  EXPECT_FALSE(color.setColorIndex(257));
  EXPECT_TRUE(color.isByLayer());
}

TEST(AcCmColorTest, TrueColourKeepsItsChannelsAndFindsTheNearestIndex) {
  AcCmColor color;
  color.setRGB(250, 2, 3);
  EXPECT_TRUE(color.isByColor());
  EXPECT_EQ(color.red(), 250);
  EXPECT_EQ(color.green(), 2);
  EXPECT_EQ(color.blue(), 3);
  EXPECT_EQ(color.colorIndex(), 1);  // red comes before its equal 10
  EXPECT_NE(color, AcCmColor());
}

TEST(ErrorStatusTest, NamedValuesAndNames) {
  EXPECT_EQ(Acad::eOk, 0);
  EXPECT_EQ(Acad::eInvalidInput, 3);
  EXPECT_EQ(Acad::eKeyNotFound, 22);
  EXPECT_EQ(Acad::eNoDatabase, 124);
  EXPECT_STREQ(acadErrorStatusText(Acad::eWasErased), "eWasErased");
  EXPECT_STREQ(acadErrorStatusText(static_cast<Acad::ErrorStatus>(99999)), "Unknown Error");
  int count = 0;
  const Acad::ErrorStatusEntry* table = Acad::errorStatusTable(count);
  // An empty table would let the loop below pass without comparing anything.
  ASSERT_GT(count, 20);
  for (int i = 0; i < count; ++i) EXPECT_STREQ(Acad::errorStatusName(table[i].code), table[i].name);
}

}  // namespace
