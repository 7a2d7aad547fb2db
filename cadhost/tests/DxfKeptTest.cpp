// What the host does not model survives an open and a save: a hatch, a
// dimension style, a user coordinate system, layouts, the class list,
// header variables and the details of linetypes, layers and block records
// are written back group for group; kept groups that name an object whose
// handle the host had to change name its new handle.
#include "DxfTestSupport.h"

#include <algorithm>
#include <utility>

#include "cadhost/db/DrawingDump.h"
#include "cadhost/dxf/DxfReader.h"

namespace {

using cadhost::dxf::DxfReadResult;
using cadhost::dxf::readDxf;
using dxftest::fixture;
using Pairs = std::vector<std::pair<int, std::string>>;

// The groups of the object of the type and handle (code 5 or 105), from its
// type group up to the next.
Pairs objectGroups(std::string_view text, std::string_view type, std::string_view handle) {
  const auto groups = dxftest::allGroups(text);
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i].code != 0 || groups[i].value != type) continue;
    Pairs out;
    std::string_view own;
    for (std::size_t k = i; k < groups.size() && (k == i || groups[k].code != 0); ++k) {
      out.emplace_back(groups[k].code, std::string(groups[k].value));
      if (own.empty() && (groups[k].code == 5 || groups[k].code == 105)) own = groups[k].value;
    }
    if (own == handle) return out;
  }
  return {};
}

// The groups of a section by name.
Pairs sectionGroups(std::string_view text, std::string_view name) {
  const auto groups = dxftest::allGroups(text);
  Pairs out;
  bool inside = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (inside && groups[i].code == 0 && groups[i].value == "ENDSEC") break;
    if (inside) out.emplace_back(groups[i].code, std::string(groups[i].value));
    if (groups[i].code == 2 && groups[i].value == name && i > 0 && groups[i - 1].value == "SECTION") inside = true;
  }
  return out;
}

bool contains(const Pairs& all, const Pairs& part) {
  return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

TEST(DxfKeptTest, KindsTheHostDoesNotModelAreWrittenBackGroupForGroup) {
  const std::string original = fixture("kept-kinds.dxf");
  ASSERT_FALSE(original.empty());
  const DxfReadResult result = readDxf(original);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const std::string dump = cadhost::dumpText(*result.drawing);
  for (const char* line : {"OPAQUE HATCH 2E", "OPAQUE LAYOUT 22", "OPAQUE LAYOUT 1E", "OPAQUE DIMSTYLE 27",
                           "OPAQUE UCS 2A", "OPAQUE VPORT 2F", "OPAQUE VPORT 3A"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << '\n' << dump;
  EXPECT_NE(dump.find("entity 2D LINE"), std::string::npos) << dump;

  const cadhost::dxf::DxfWriteResult written = cadhost::dxf::writeDxf(*result.drawing);
  EXPECT_EQ(written.unwritten, 0);
  const std::string& saved = written.text;
  const std::pair<const char*, const char*> kept[] = {
      {"HATCH", "2E"}, {"LAYOUT", "22"}, {"LAYOUT", "1E"}, {"DIMSTYLE", "27"}, {"UCS", "2A"},
      {"VPORT", "2F"}, {"VPORT", "3A"},  {"TABLE", "A"},   {"TABLE", "7"},
  };
  for (const auto& [type, handle] : kept) {
    const Pairs before = objectGroups(original, type, handle);
    ASSERT_FALSE(before.empty()) << type << ' ' << handle;
    EXPECT_EQ(objectGroups(saved, type, handle), before) << type << ' ' << handle;
  }
  EXPECT_EQ(sectionGroups(saved, "CLASSES"), sectionGroups(original, "CLASSES"));
  EXPECT_TRUE(contains(sectionGroups(saved, "HEADER"), {{9, "$INSUNITS"}, {70, "     6"}}));
  // Details of records the host models in part.
  EXPECT_TRUE(contains(objectGroups(saved, "LTYPE", "2B"), {{70, "     0"},
                                                            {3, "Strich __ __ __"},
                                                            {72, "    65"},
                                                            {73, "     2"},
                                                            {40, "0.75"},
                                                            {49, "0.5"},
                                                            {74, "     0"},
                                                            {49, "-0.25"},
                                                            {74, "     0"}}));
  EXPECT_TRUE(contains(objectGroups(saved, "LAYER", "2C"), {{370, "    35"}, {390, "F"}}));
  EXPECT_TRUE(contains(objectGroups(saved, "STYLE", "11"), {{3, "arial.ttf"}}));
  EXPECT_TRUE(contains(objectGroups(saved, "BLOCK_RECORD", "1B"), {{340, "1E"}}));
  EXPECT_TRUE(contains(objectGroups(saved, "MLINESTYLE", "31"),
                       {{2, "Mauer"}, {70, "     1"}, {3, "Außenwand"}, {62, "     3"}, {51, "45.0"}, {52, "135.0"}}));
  // And of an entity the host models: line weight, linetype scale, thickness.
  const Pairs line = objectGroups(saved, "LINE", "2D");
  EXPECT_TRUE(contains(line, {{370, "    50"}, {48, "2.5"}}));
  EXPECT_TRUE(contains(line, {{100, "AcDbLine"}, {39, "0.75"}}));
  EXPECT_TRUE(contains(objectGroups(saved, "TEXT", "3B"), {{100, "AcDbText"}, {71, "     2"}}));

  // Read again, the saved file keeps them once more.
  const DxfReadResult again = readDxf(saved);
  ASSERT_EQ(again.status, DxfReadResult::kOk) << again.error;
  const std::string savedAgain = cadhost::dxf::writeDxf(*again.drawing).text;
  for (const auto& [type, handle] : kept)
    EXPECT_EQ(objectGroups(savedAgain, type, handle), objectGroups(original, type, handle)) << type;
}

TEST(DxfKeptTest, BlockReferencesWithAttributesOrInRowsAreKeptAsRead) {
  const std::string entities =
      "0\nINSERT\n5\n40\n8\n0\n66\n1\n2\nTAFEL\n10\n1\n20\n2\n30\n0\n"
      "0\nATTRIB\n5\n41\n8\n0\n1\nRaum 12\n2\nNR\n"
      "0\nSEQEND\n5\n42\n8\n0\n"
      "0\nINSERT\n5\n43\n8\n0\n2\nTAFEL\n70\n3\n71\n2\n44\n5.0\n45\n4.0\n";
  const DxfReadResult result = readDxf("0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const std::string saved = cadhost::dxf::writeDxf(*result.drawing).text;
  for (const auto& [type, handle] : {std::pair{"INSERT", "40"}, {"ATTRIB", "41"}, {"SEQEND", "42"}, {"INSERT", "43"}})
    EXPECT_EQ(objectGroups(saved, type, handle), objectGroups(entities, type, handle)) << type;
}

TEST(DxfKeptTest, KeptGroupsNameTheHandlesTheHostGave) {
  // Layer "0" comes with handle 50 (the host's has 10), and the hatch has
  // 10, which the host's layer holds: the hatch gets a fresh handle, and
  // the kept object that names both follows.
  const std::string text =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n0\nLAYER\n5\n50\n2\n0\n70\n0\n62\n7\n0\nENDTAB\n"
      "0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nHATCH\n5\n10\n8\n0\n2\nSOLID\n0\nENDSEC\n"
      "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nSORTENTSTABLE\n5\n60\n330\n10\n331\n10\n340\n50\n"
      "0\nENDSEC\n0\nEOF\n";
  const DxfReadResult result = readDxf(text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const std::string saved = cadhost::dxf::writeDxf(*result.drawing).text;
  const auto groups = dxftest::allGroups(saved);
  std::string hatchHandle;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i].code == 0 && groups[i].value == "HATCH") hatchHandle = std::string(groups[i + 1].value);
  ASSERT_FALSE(hatchHandle.empty());
  EXPECT_NE(hatchHandle, "10");
  EXPECT_EQ(objectGroups(saved, "SORTENTSTABLE", "60"),
            (Pairs{{0, "SORTENTSTABLE"}, {5, "60"}, {330, hatchHandle}, {331, hatchHandle}, {340, "10"}}));
}

}  // namespace
