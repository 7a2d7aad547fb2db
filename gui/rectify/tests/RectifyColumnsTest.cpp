// The columns of the rectification plane, definition-line, constraint and
// spatial plane lists as tables: cell texts of every column id, sort
// orders, edit rules, decimals from the column width and the reading of
// edited numbers.

#include "core/geometry/VxPlane.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPoint.h"
#include "core/model/VxVxspParallelDef.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/VxImageListStrings.h"
#include "gui/rectify/VxRectifyListColumns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A plane with a 10 × 5 rectangle as its bounds (area 50, perimeter 30).
void Bound(VxVxspTrafo& plane, int corners) {
  // The corners run round the rectangle, so the first three make a right triangle and the first
  // two a single edge of length 10. The table has four rows, so corners must not exceed 4.
  const double xy[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  for (int i = 0; i < corners; ++i) plane.GetRegion().AddPoint(VxPoint(i + 1, xy[i][0], xy[i][1], 0));
}

TEST(RectifyColumns, PlaneCellsOfEveryColumnId) {
  // The three planes separate two conditions: the correction column follows the flag alone, while
  // the camera column needs a camera that has been set. The plane with only the flag therefore
  // reads "korrigiert" but shows "-" as its camera.
  VxVxspTrafo corrected;
  corrected.SetId(3);
  corrected.SetName("Nordfassade");
  corrected.SetActive(true);
  // A camera without distortion keeps the bounds as they are.
  corrected.SetDistortCameraParam(VxCamera(7, 24.5, 0, 0, 0, 0, 10, "EOS"));
  corrected.SetDistortCameraFlag(true);
  Bound(corrected, 4);
  VxVxspTrafo plain;  // no camera, no bounds
  plain.SetId(12);
  VxVxspTrafo flagOnly;  // correction asked for, but no camera set
  flagOnly.SetDistortCameraFlag(true);
  // Two points enclose no area but have a length of 10. The way back is not counted, which would
  // make it 20.
  Bound(flagOnly, 2);

  // The decimals matter only for area and perimeter: 50 with 4 decimals is "50.0000", 30 with 2 is
  // "30.00". "@C" stands for a check box whatever its state; the bounds of the first plane were
  // never switched on and still give it. Codes 0 and 9 lie outside the columns and give empty
  // text.
  const struct {
    const VxVxspTrafo* plane;
    int code;
    int decimals;
    const char* text;
  } cases[] = {
      {&corrected, VxVxspDispId, 4, "3"},
      {&corrected, VxVxspDispComment, 4, "Nordfassade"},
      {&corrected, VxVxspDispDistortion, 4, "korrigiert"},
      {&corrected, VxVxspDispCamera, 4, "7 - EOS"},
      {&corrected, VxVxspDispActive, 4, "@C"},
      {&corrected, VxVxspDispRegion, 4, "@C"},
      {&corrected, VxVxspDispArea, 4, "50.0000"},
      {&corrected, VxVxspDispLength, 2, "30.00"},
      {&plain, VxVxspDispId, 4, "12"},
      {&plain, VxVxspDispComment, 4, ""},
      {&plain, VxVxspDispDistortion, 4, "unkorrigiert"},
      {&plain, VxVxspDispCamera, 4, "-"},
      {&plain, VxVxspDispArea, 4, "-"},    // no bounds: -1
      {&plain, VxVxspDispLength, 4, "-"},  // -1 as well
      {&flagOnly, VxVxspDispDistortion, 4, "korrigiert"},
      {&flagOnly, VxVxspDispCamera, 4, "-"},
      {&flagOnly, VxVxspDispArea, 4, "-"},  // two points: no area, but a length
      {&flagOnly, VxVxspDispLength, 1, "10.0"},
      {&plain, 0, 4, ""},
      {&plain, 9, 4, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VxVxspCellText(*c.plane, c.code, c.decimals), c.text) << c.code << " of plane " << c.plane->GetId();
}

TEST(RectifyColumns, PlaneHeadersEditRulesAndCheckFlags) {
  // The codes are written as plain numbers, so renumbering the columns fails here. Only the two
  // check-box columns have a flag; 0 means that there is nothing to toggle.
  const struct {
    int code;
    const char* header;
    int align;
    bool sampleIsNines;
    VxCellEdit edit;
    int flag;
  } cases[] = {
      {1, "Nr.", 1, false, VxCellEdit::None, 0},
      {2, "Kommentar", 0, true, VxCellEdit::Text, 0},
      {3, "Verzeichnungskorrektur", 0, false, VxCellEdit::None, 0},
      {4, "Kamera", 0, false, VxCellEdit::None, 0},
      {5, "Aktiv", 1, false, VxCellEdit::None, VxVxspTrafo::FlagActive},
      {6, "Begrenzung", 1, false, VxCellEdit::None, VxVxspTrafo::FlagRegionActive},
      {7, "Fläche", 1, false, VxCellEdit::Text, 0},
      {8, "Umfang", 1, false, VxCellEdit::Text, 0},
  };
  for (const auto& c : cases) {
    const VxListColumnSpec spec = VxVxspColumnOf(c.code);
    EXPECT_EQ(VxGuiText(spec.stringId), c.header) << c.code;
    EXPECT_EQ(spec.align, c.align) << c.code;
    EXPECT_EQ(spec.sample == "99999999999999999999", c.sampleIsNines) << c.code;
    EXPECT_EQ(VxVxspEditOf(c.code), c.edit) << c.code;
    EXPECT_EQ(VxVxspCheckFlag(c.code), c.flag) << c.code;
  }
  // String number 0 marks a code without a column, on both sides of the range 1 to 8.
  EXPECT_EQ(VxVxspColumnOf(0).stringId, 0u);
  EXPECT_EQ(VxVxspColumnOf(9).stringId, 0u);

  // Only the comment is stored; text typed into area or perimeter is dropped.
  VxVxspTrafo plane;
  Bound(plane, 4);
  // The result says whether the text was stored. Area and perimeter open an editor, as the table
  // above shows, but refuse the text, so the area stays at 50.
  EXPECT_TRUE(VxVxspApplyEdit(plane, VxVxspDispComment, "Süd"));
  EXPECT_STREQ(static_cast<const char*>(plane.GetName()), "Süd");
  EXPECT_FALSE(VxVxspApplyEdit(plane, VxVxspDispArea, "7"));
  EXPECT_FALSE(VxVxspApplyEdit(plane, VxVxspDispLength, "7"));
  EXPECT_DOUBLE_EQ(plane.Area(), 50);
  // A null text is refused even for the comment column.
  EXPECT_FALSE(VxVxspApplyEdit(plane, VxVxspDispComment, nullptr));
}

TEST(RectifyColumns, PlaneSortOrders) {
  // The two planes differ in every column, so none of the eight comparisons may come out equal.
  VxVxspTrafo a;
  a.SetId(2);
  a.SetName("b");
  a.SetActive(true);
  Bound(a, 4);
  VxVxspTrafo b;
  b.SetId(10);
  b.SetName("a");
  b.SetRegionActive(true);
  b.SetDistortCameraFlag(true);
  b.SetDistortCameraParam(VxCamera(4, 24.5, 0, 0, 0, 0, 10, "K"));
  Bound(b, 3);  // a triangle of half the area, perimeter 10 + 5 + √125
  // Numbers compare as numbers: 2 comes before 10, while as text "10" would come first. A plane
  // without camera comes before one with camera 4, an unset flag before a set one. Area is 50
  // against 25, perimeter 30 against 26.18. Unknown codes count as equal and leave the order
  // alone.
  const struct {
    int code;
    int order;  // of a against b
  } cases[] = {{1, -1}, {2, 1}, {3, -1}, {4, -1}, {5, 1}, {6, -1}, {7, 1}, {8, 1}, {0, 0}, {9, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VxVxspSortCompare(c.code, a, b), c.order) << c.code;
    // Swapping the planes must reverse the sign and a plane must equal itself; a sort needs both
    // to give a consistent order.
    EXPECT_EQ(VxVxspSortCompare(c.code, b, a), -c.order) << c.code;
    EXPECT_EQ(VxVxspSortCompare(c.code, a, a), 0) << c.code;
  }
}

TEST(RectifyColumns, DecimalsFollowTheWidthInCharacters) {
  // The width divided by the average character gives the characters that fit, held between 7 and
  // 19, and three are taken off: 60 / 6 = 10 gives 7 decimals, 300 / 6 = 50 is cut to 19 and gives
  // 16. An average of 0 or less is replaced by 6, which also avoids a division by zero.
  const struct {
    int width, average, decimals;
  } cases[] = {
      {60, 6, 7},    // 10 characters
      {10, 6, 4},    // narrow: at least 7 characters
      {300, 6, 16},  // wide: at most 19 characters
      {96, 8, 9},    // 12 characters of a wider font
      {60, 0, 7},    // no font known: 6 pixels
      {60, -3, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VxDecimalsForWidth(c.width, c.average), c.decimals) << c.width << "/" << c.average;
}

TEST(RectifyColumns, EditedNumbersTakeTheLeadingNumberInTheCLocale) {
  // Both readers stop at the first character that does not fit, so a decimal comma ends the number
  // and "+3,75" gives 3. The integer reader also stops at a point or exponent: "1e2" is 1 there
  // but 100 as a real number. Values beyond int are held at its limits; the lowest is written as a
  // difference because 2147483648 itself does not fit an int.
  const struct {
    const char* text;
    int integer;
    double real;
  } cases[] = {
      {"12", 12, 12},
      {"  7x", 7, 7},
      {"abc", 0, 0},
      {"", 0, 0},
      {"-2.5", -2, -2.5},
      {"+3,75", 3, 3},
      {"1e2", 1, 100},
      {"0.125mm", 0, 0.125},
      {"99999999999", 2147483647, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VxLeadingInt(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(VxLeadingDouble(c.text), c.real) << c.text;
  }
  EXPECT_EQ(VxLeadingInt(nullptr), 0);
  EXPECT_EQ(VxLeadingDouble(nullptr), 0.0);
}

TEST(RectifyColumns, DefinitionLineCellsEditsAndSorting) {
  // The line runs from point 4 to point 9. The second line keeps length and deviation at 0, which
  // the cells show as "-".
  VxVxspDefLine line(4, 9);
  line.SetId(2);
  line.length = 1.5;
  line.residual = -0.004;
  VxVxspDefLine bare(5, 1);
  bare.SetId(3);
  // Columns count from 0 here, unlike the plane codes, which start at 1; 6 is therefore the first
  // column that does not exist.
  const struct {
    const VxVxspDefLine* line;
    int column;
    const char* text;
  } cells[] = {
      {&line, 0, "2"},  {&line, 1, "4"},       {&line, 2, "9"}, {&line, 3, "1.5000"},
      {&line, 4, "@C"}, {&line, 5, "-0.0040"}, {&bare, 3, "-"}, {&bare, 5, "-"},  // 0: no length given, no deviation
      {&bare, 6, ""},
  };
  for (const auto& c : cells) EXPECT_EQ(VxDefLineCellText(*c.line, c.column, 4), c.text) << c.column;

  const char* headers[] = {"Linie", "Von", "Nach", "Länge", "X Achse", "Abweichung"};
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(VxGuiText(VxDefLineColumnOf(column).stringId), headers[column]);
    EXPECT_EQ(VxDefLineEditOf(column), column >= 1 && column <= 3 ? VxCellEdit::Text : VxCellEdit::None);
  }

  // Point numbers as integers, the length as its absolute value; "abc"
  // reads 0, shown as "-".
  const struct {
    int column;
    const char* text;
    bool stored;
  } edits[] = {{1, "17", true}, {2, "x", true}, {3, "-2.5", true}, {0, "8", false}, {4, "1", false}, {5, "3", false}};
  // The edits work on one line in turn: the start becomes 17, "x" sets the end to 0, and "-2.5"
  // becomes the length 2.5. The refused columns leave the line as it is, so its number is still 2
  // afterwards.
  for (const auto& e : edits) EXPECT_EQ(VxDefLineApplyEdit(line, e.column, e.text), e.stored) << e.column;
  EXPECT_EQ(line.pointId1, 17u);
  EXPECT_EQ(line.pointId2, 0u);
  EXPECT_DOUBLE_EQ(line.length, 2.5);
  EXPECT_EQ(line.GetId(), 2u);
  // Text without a number still counts as stored: it sets the length to 0, which means "not
  // given", so typing it clears the length.
  EXPECT_TRUE(VxDefLineApplyEdit(line, 3, "abc"));
  EXPECT_EQ(VxDefLineCellText(line, 3, 4), "-");

  line.length = 2;
  line.xAxis = 1;
  // By column: 2 before 3, 17 after 5, 0 before 1, length 2 after 0, marked after unmarked. The
  // deviation compares with its sign, so -0.004 comes before 0; by magnitude it would come after.
  const int orders[] = {-1, 1, -1, 1, 1, -1};  // line (2: 17 → 0, length 2, marked) against bare
  for (int column = 0; column < 6; ++column)
    EXPECT_EQ(VxDefLineSortCompare(column, line, bare), orders[column]) << column;
}

TEST(RectifyColumns, TheXAxisRunsAlongAtMostOneLine) {
  VxVxspDefLineList lines;
  VxVxspDefLine* first = lines.Add(new VxVxspDefLine(1, 2));
  VxVxspDefLine* second = lines.Add(new VxVxspDefLine(2, 3));
  first->xAxis = 1;
  // Marking a line clears the mark on the others first; toggling the marked line again only
  // removes its own, so no line at all may be marked.
  VxToggleXAxis(lines, *second);
  EXPECT_EQ(first->xAxis, 0);
  EXPECT_EQ(second->xAxis, 1);
  VxToggleXAxis(lines, *second);
  EXPECT_EQ(first->xAxis, 0);
  EXPECT_EQ(second->xAxis, 0);
}

TEST(RectifyColumns, ConstraintTextsCellsAndCombo) {
  // The angle is stored in radians and shown in degrees: 0.5 * 180 / π = 28.65, shown as 28.6. The
  // ratio is rounded to two decimals, 1.256 to 1.26. A type without a text gives an empty string.
  const struct {
    int type;
    double value;
    const char* text;
  } texts[] = {
      {1, 0, "Die Linien sind parallel"},
      {2, 0, "Die Linien stehen senkrecht aufeinander"},
      {3, 0, "Die Linien sind gleich lang"},
      {4, 0.5, "Die Linien umschließen einen Winkel von 28.6°"},
      {5, 1.256, "Das Längenverhältnis der Linien ist 1.26"},
      {0, 1, ""},
      {9, 1, ""},
  };
  for (const auto& t : texts) EXPECT_EQ(GetVxspConstraintString(t.type, t.value), t.text) << t.type;

  // The casts build types by number; 9 has no text and shows that such a constraint is displayed
  // with an empty property instead of failing.
  VxVxspDefLineConstraint angle(3, 5, static_cast<VxVxspDefLineConstraint::ConstraintType>(4), 0.5);
  VxVxspDefLineConstraint odd(1, 2, static_cast<VxVxspDefLineConstraint::ConstraintType>(9), 0);
  EXPECT_EQ(VxConstraintCellText(angle, 0), "3");
  EXPECT_EQ(VxConstraintCellText(angle, 1), "5");
  EXPECT_EQ(VxConstraintCellText(angle, 2), "Die Linien umschließen einen Winkel von 28.6°");
  EXPECT_EQ(VxConstraintCellText(odd, 2), "");
  EXPECT_EQ(VxGuiText(VxConstraintColumnOf(2).stringId), "Eigenschaft");
  EXPECT_EQ(VxConstraintColumnOf(2).sample.size(), 28u);
  EXPECT_EQ(VxConstraintSortCompare(0, angle, odd), 1);
  EXPECT_EQ(VxConstraintSortCompare(1, angle, odd), 1);
  EXPECT_EQ(VxConstraintSortCompare(2, angle, odd), 0);  // the property column does not sort

  // Line numbers edited; a number without a line is accepted here.
  EXPECT_TRUE(VxConstraintApplyEdit(angle, 0, "42"));
  EXPECT_EQ(angle.lineId1, 42u);
  // Text without digits reads as line number 0 and is stored as well.
  EXPECT_TRUE(VxConstraintApplyEdit(angle, 1, "abc"));
  EXPECT_EQ(angle.lineId2, 0u);
  EXPECT_FALSE(VxConstraintApplyEdit(angle, 2, "1"));
  EXPECT_EQ(VxConstraintEditOf(2), VxCellEdit::None);

  // Only three types can be chosen, although angles and ratios have texts too and are shown when a
  // constraint holds them.
  EXPECT_EQ(VxOfferedConstraintTypes(), std::vector<int>({1, 2, 3}));
  // Types that are not offered fall on the first entry, and no selection (-1) or an entry past the
  // end reads as type 1. The way there and back therefore loses the type: 4 gives entry 0, which
  // reads as 1. Do not write the choice back unless it was changed.
  const struct { int type, entry; } entries[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 0}, {0, 0}};
  for (const auto& e : entries) EXPECT_EQ(VxConstraintTypeEntry(e.type), e.entry) << e.type;
  const struct { int entry, type; } types[] = {{0, 1}, {1, 2}, {2, 3}, {-1, 1}, {3, 1}};
  for (const auto& t : types) EXPECT_EQ(VxConstraintEntryType(t.entry), t.type) << t.entry;
}

TEST(RectifyColumns, SpatialPlaneCellsAndSortOrders) {
  VxPlane wall;
  wall.SetId(1);
  wall.SetName("Wand");
  // A() to D() return references, so the parameters are set by assignment.
  wall.A() = 0;
  wall.B() = 0;
  wall.C() = 1;
  wall.D() = -2.5;
  wall.SetActive(true);
  VxPlane floor;
  floor.SetId(12);
  floor.SetName("Boden");
  // Only D is given, because the parameter column sorts by D alone: -2.5 comes before 1.
  floor.D() = 1;
  // Each row carries text, header and order of one column. The parameters have six decimals and a
  // dash before D, so a negative D shows two dashes, the second being its sign.
  const struct {
    int code;
    const char* text;
    const char* header;
    int order;  // wall against floor
  } cases[] = {
      {1, "1", "Nr.", -1},
      {2, "Wand", "Name", 1},
      {3, "@C", "Aktiv", 1},
      {4, "0.000000 0.000000 1.000000 - -2.500000", "Ebenenparameter", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VxSipCellText(wall, c.code), c.text) << c.code;
    EXPECT_EQ(VxGuiText(VxSipColumnOf(c.code).stringId), c.header) << c.code;
    EXPECT_EQ(VxSipSortCompare(c.code, wall, floor), c.order) << c.code;
  }
  // A code past the last column gives empty text, no header and equal order, as in the plane list.
  EXPECT_EQ(VxSipCellText(wall, 5), "");
  EXPECT_EQ(VxSipColumnOf(5).stringId, 0u);
  EXPECT_EQ(VxSipSortCompare(5, wall, floor), 0);
  EXPECT_EQ(VxSipComboText(floor), "12 - Boden");
}

}  // namespace
