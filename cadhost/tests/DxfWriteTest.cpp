// Drawing exchange files: the group-code tokenizer (pairs, line numbers,
// broken pairs) and the writer (structure, handles, layer state, colours,
// preview icon, data and exact numbers), checked by reading the written
// text back with the tokenizer.
#include "DxfTestSupport.h"

#include <map>
#include <set>
#include <vector>

#include "cadhost/dxf/DxfTokenizer.h"
#include "cadhost/dxf/DxfWriter.h"

namespace {

using dxftest::allGroups;
using dxftest::DxfGroup;
using dxftest::DxfTokenizer;

TEST(DxfTokenizerTest, ReadsPairsWithLineNumbers) {
  const std::string text = "  0\r\nSECTION\r\n  2\nHEADER\n999\n  Kommentar mit Blanks  \n-1\n\n";
  std::string error;
  const auto groups = allGroups(text, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].code, 0);
  EXPECT_EQ(groups[0].value, "SECTION");
  EXPECT_EQ(groups[1].line, 3);
  EXPECT_EQ(groups[1].value, "HEADER");
  EXPECT_EQ(groups[2].value, "  Kommentar mit Blanks  ");
  EXPECT_EQ(groups[3].code, -1);
  EXPECT_EQ(groups[3].value, "");
  EXPECT_EQ(groups[3].line, 7);
}

TEST(DxfTokenizerTest, BrokenPairsSayWhere) {
  struct Case {
    const char* text;
    int line;
    const char* error;
  };
  const Case cases[] = {
      {"0\nSECTION\nzwei\nHEADER\n", 3, "ungültiger Gruppencode"},
      {"0\nSECTION\n2\n", 3, "Wert fehlt am Dateiende"},
      {"0\nSECTION\n\nHEADER\n", 3, "ungültiger Gruppencode"},
      {"0\nSECTION\n99999\nx\n", 3, "ungültiger Gruppencode"},
      {"0\nSECTION\n2.5\nx\n", 3, "ungültiger Gruppencode"},
  };
  for (const Case& c : cases) {
    std::string error;
    int line = 0;
    allGroups(c.text, &error, &line);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }
}

TEST(DxfTokenizerTest, RealsReadBackExactly) {
  for (const double value : {0.1, 1.0 / 3, -1e-300, 1e15, 2.5, -0.0, 123456789.123456789}) {
    double back = 0;
    ASSERT_TRUE(cadhost::dxf::parseDxfReal(cadhost::dxf::formatDxfReal(value), back));
    // -0.0 and 0.0 compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(back), std::signbit(value));
    EXPECT_EQ(back, value) << cadhost::dxf::formatDxfReal(value);
  }
  // A whole number keeps a decimal point, which marks it as a real in the file.
  EXPECT_EQ(cadhost::dxf::formatDxfReal(2), "2.0");
  double value = 0;
  // A decimal comma fails outright; stopping at the comma and returning 1 would lose the fraction
  // silently.
  EXPECT_FALSE(cadhost::dxf::parseDxfReal("1,5", value));
  EXPECT_FALSE(cadhost::dxf::parseDxfReal("", value));
}

using DxfWriteTest = DxfTest;

TEST_F(DxfWriteTest, SectionsHandlesAndSeed) {
  buildDrawing();
  const auto groups = written();
  std::vector<std::string> sections;
  std::set<std::uint64_t> handles;
  std::uint64_t seed = 0;
  // The loop looks one group ahead for names and values, so it ends before the last group, which
  // is checked on its own as EOF.
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i].code == 0 && groups[i].value == "SECTION") sections.emplace_back(groups[i + 1].value);
    if (groups[i].code == 9 && groups[i].value == "$HANDSEED")
      seed = std::stoull(std::string(groups[i + 1].value), nullptr, 16);
    if (groups[i].code == 9 && groups[i].value == "$ACADVER") {
      EXPECT_EQ(groups[i + 1].value, "AC1021");
    }
    // A group 5 counts as an object's handle just when it follows a 0 group. The value of
    // $HANDSEED, which follows a 9 group, is left out that way.
    if (groups[i].code == 5 && groups[i - 1].code == 0) {
      // Handles are compared as numbers, so a different spelling of the same one still counts as a
      // duplicate.
      const auto handle = std::stoull(std::string(groups[i].value), nullptr, 16);
      EXPECT_TRUE(handles.insert(handle).second) << "handle twice: " << groups[i].value;
    }
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  ASSERT_FALSE(handles.empty());
  // The set is sorted, so its last element is the largest handle. The seed is the next handle to
  // give out and must lie above all those in the file.
  EXPECT_GT(seed, *handles.rbegin());
  EXPECT_GE(seed, db().handseed().value());
  EXPECT_EQ(groups.back().code, 0);
  EXPECT_EQ(groups.back().value, "EOF");
  // Every entity of model space is in the entities section.
  std::multiset<std::string> kinds;
  // Switched on by the section's name and off by its ENDSEC, so the line inside the block Pillar
  // is not counted: one LINE is expected, not two. The multiset checks how many there are of each
  // kind, not their order.
  bool inEntities = false;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i].code == 2 && groups[i - 1].value == "SECTION")
      inEntities = groups[i].value == "ENTITIES";
    else if (inEntities && groups[i].code == 0 && groups[i].value == "ENDSEC")
      inEntities = false;
    else if (inEntities && groups[i].code == 0)
      kinds.insert(std::string(groups[i].value));
  }
  // Old-style polylines with their vertices (3 + 4 + 6 + 4 positions and 2
  // faces) and end markers.
  std::multiset<std::string> expected{"POINT",    "LINE",     "CIRCLE",     "ARC",    "ELLIPSE",  "3DFACE",
                                      "TEXT",     "MTEXT",    "LWPOLYLINE", "INSERT", "POLYLINE", "POLYLINE",
                                      "POLYLINE", "POLYLINE", "SEQEND",     "SEQEND", "SEQEND",   "SEQEND",
                                      "SPLINE",   "SPLINE",   "MLINE",      "IMAGE",  "IMAGE"};
  // 3 + 4 + 6 + 4 positions and 2 face records make 19.
  for (int i = 0; i < 19; ++i) expected.insert("VERTEX");
  EXPECT_EQ(kinds, expected);
}

TEST_F(DxfWriteTest, LayerStateColoursAndIcon) {
  buildDrawing();
  const auto groups = written();
  // Gives the first value with that code, or "-" when there is none, which keeps a missing group
  // apart from an empty one.
  auto valueOf = [](const std::vector<DxfGroup>& object, int code) {
    for (const DxfGroup& g : object)
      if (g.code == code) return std::string(g.value);
    return std::string("-");
  };
  AcDbLayerTable* layers = nullptr;
  db().getLayerTable(layers, AcDb::kForRead);
  AcDbObjectId walls, hidden;
  layers->getAt("Wände", walls);
  layers->getAt("Hidden", hidden);
  layers->close();
  const auto wallsGroups = objectGroups(groups, handleOf(walls));
  EXPECT_EQ(valueOf(wallsGroups, 2), "Wände");
  // Flag 4 alone: locked, but not frozen.
  EXPECT_EQ(valueOf(wallsGroups, 70), "4");
  EXPECT_EQ(valueOf(wallsGroups, 420), std::to_string((200 << 16) | (100 << 8)));
  const auto hiddenGroups = objectGroups(groups, handleOf(hidden));
  EXPECT_EQ(valueOf(hiddenGroups, 70), "1");
  // The colour number 5 with a minus sign, since the layer is off. Its frozen state is the 1 in
  // group 70.
  EXPECT_EQ(valueOf(hiddenGroups, 62), "-5");
  // A layer with a plain colour number must not get a true colour group.
  EXPECT_EQ(valueOf(hiddenGroups, 420), "-");

  // The icon in lines of at most 127 bytes, all of it.
  std::string hex;
  // Gathers the 310 groups of the whole file, which works as long as the icon is the one thing in
  // the drawing that uses them. 300 bytes give 600 hex digits, in lines of 254, 254 and 92.
  for (const DxfGroup& g : groups)
    if (g.code == 310) {
      EXPECT_LE(g.value.size(), 254u);
      hex += g.value;
    }
  ASSERT_EQ(hex.size(), 600u);
  // The first three bytes 0, 13 and 26, in capital hex digits.
  EXPECT_EQ(hex.substr(0, 6), "000D1A");
}

TEST_F(DxfWriteTest, EntityNumbersAndDataReadBackExactly) {
  buildDrawing();
  const auto groups = written();
  std::vector<double> lineValues;
  // A LINE is taken while no values have been collected, so the first pass stays with the first
  // line. The codes 10 to 31 cover its two points (10, 20, 30 and 11, 21, 31).
  bool inLine = false;
  std::vector<std::pair<int, std::string>> xdata;
  for (const DxfGroup& g : groups) {
    if (g.code == 0)
      inLine = g.value == "LINE" && lineValues.empty();
    else if (inLine && g.code >= 10 && g.code <= 31) {
      double v = 0;
      ASSERT_TRUE(cadhost::dxf::parseDxfReal(g.value, v));
      lineValues.push_back(v);
    } else if (inLine && g.code >= 1000)
      xdata.emplace_back(g.code, std::string(g.value));
  }
  // The block's line comes first (in the blocks section), then model space's.
  EXPECT_EQ(lineValues, (std::vector<double>{0, 0, 0, 0, 0, 3.25}));
  // Only the numbers are cleared. The data list carries on, so data written by mistake for the
  // block's line would show up in the comparison below.
  lineValues.clear();
  bool seenFirst = false;
  for (const DxfGroup& g : groups) {
    if (g.code == 0) {
      // inLine has to be set before seenFirst: at the first LINE it is still false, and from the
      // second on it is true.
      inLine = g.value == "LINE" && seenFirst;
      seenFirst = seenFirst || g.value == "LINE";
    } else if (inLine && g.code >= 10 && g.code <= 31) {
      double v = 0;
      ASSERT_TRUE(cadhost::dxf::parseDxfReal(g.value, v));
      lineValues.push_back(v);
    } else if (inLine && g.code >= 1000)
      xdata.emplace_back(g.code, std::string(g.value));
  }
  EXPECT_EQ(lineValues, (std::vector<double>{0.1, -1e-300, 1e15, 1.0 / 3, 2, 3}));
  // A line feed is written as ^J and a caret as a caret with a blank, while the point is split
  // into three groups whose codes rise by 10.
  const std::vector<std::pair<int, std::string>> expected{
      {1001, "VEXAMETRIC"}, {1000, "Zeile 1^JZeile ^ 2"}, {1040, "0.1"}, {1010, "1.0"}, {1020, "2.0"}, {1030, "3.0"}};
  EXPECT_EQ(xdata, expected);
  // The invisible line on the hidden layer has its extension dictionary.
  EXPECT_NE(mText.find("{ACAD_XDICTIONARY"), std::string::npos);
  // Codes are padded to three characters, hence the blank before 60. The line feeds on both sides
  // make sure that the value is exactly 1.
  EXPECT_NE(mText.find("\n 60\n1\n"), std::string::npos);
  // The Xrecord's data as groups, its reference to the line as a handle.
  EXPECT_NE(mText.find("XRECORD"), std::string::npos);
  EXPECT_NE(mText.find("\n 90\n-70000\n"), std::string::npos);
}

}  // namespace
