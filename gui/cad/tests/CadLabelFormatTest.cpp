// CAD label tokens: words, pick lists, formatting, the stored label.

#include "core/model/VxPoint.h"
#include "gui/cad/VxCadPointTextFormater.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/cad/VxCadTokenTextTable.h"
#include "gui/common/VxSettingsKey.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace {

using Table = VxCadTokenTextTable;
using Piece = std::variant<int, const char*>;

// Builds a label from a mixed list in the order given. An int becomes a token code by a plain cast
// with no range check, which is what lets the rows below pass codes such as 52 or -1 that name no
// token. A string becomes a free text piece.
VxCadPointTextTokenSequenz Sequence(std::initializer_list<Piece> pieces) {
  VxCadPointTextTokenSequenz sequence;
  for (const Piece& piece : pieces) {
    if (std::holds_alternative<int>(piece))
      sequence.Add(VxCadPointTextToken(static_cast<ePtToken>(std::get<int>(piece))));
    else
      sequence.Add(VxCadPointTextToken(std::string(std::get<const char*>(piece))));
  }
  return sequence;
}

// The name is set even when it is empty. An empty name matters to the PtNr token, which then
// prints the id instead.
VxPoint Point(unsigned id, double x, double y, double z, const char* name = "") {
  VxPoint point(id, x, y, z);
  point.SetName(name);
  return point;
}

// Some token words begin with another token word, so the longest match has to win: "PtNr2abc" must
// give PtNr2 with length 5 and not PtNr with length 4.
TEST(CadLabelTokens, GetTokenTakesTheLongestCaseSensitivePrefix) {
  struct Row {
    const char* text;
    int code;
    int length;
  };
  // A match needs no word end after it, so "dxy" still gives dx with length 2. "Tuer" starts
  // several words but is none itself and gives 0, and "##PtNr" gives 0 because the search looks
  // only at the start of the text and does not skip ahead.
  const Row rows[] = {
      {"PtNr2abc", ePtTokPtNr2, 5},
      {"PtNr", ePtTokPtNr, 4},
      {"ptnr", 0, 0},
      {"dx2", ePtTokDx2, 3},
      {"dx2 m", ePtTokDx2, 3},
      {"dx", ePtTokDx, 2},
      {"dxy", ePtTokDx, 2},
      {"2Code123", ePtTokCode123_2, 8},
      {"2Code1234", ePtTokCode123_2, 8},
      {"Code123", ePtTokCode123, 7},
      {"CodeXYZ2", ePtTokCodeXYZ2, 8},
      {"CodeXYZ", ePtTokCodeXYZ, 7},
      {"bksX2", ePtTokBksX2, 5},
      {"wksZ", ePtTokWksZ, 4},
      {"DeltaS", ePtTokDeltaS, 6},
      {"WieBKS##", ePtTokWieBKS, 6},
      {"WieAnsicht", ePtTokWieAnsicht, 10},
      {"NK3", ePtTokNK0 + 3, 3},
      {"Tuerflaeche", ePtTokTuerflaeche, 11},
      {"Fensterbruestung", ePtTokFensterbruestung, 16},
      {"Tuer", 0, 0},
      {"", 0, 0},
      {"##PtNr", 0, 0},
  };
  for (const Row& r : rows) {
    // Starting from -1 shows that the length is also written when nothing matches, since those
    // rows expect 0.
    int length = -1;
    EXPECT_EQ(Table::GetToken(r.text, &length), r.code) << r.text;
    EXPECT_EQ(length, r.length) << r.text;
  }
  // For a code outside the table GetText leaves the caller's string as it was, so a caller that
  // reuses a string has to clear it first.
  std::string text = "unchanged";
  for (int code : {0, -1, 52}) {
    Table::GetText(&text, code);
    EXPECT_EQ(text, "unchanged");
  }
  Table::GetText(&text, ePtTokSchwellenhoehe);
  EXPECT_EQ(text, "Schwellenhoehe");
  EXPECT_EQ(Table::GetDescription(ePtTokDy2), "Die Standardabweichung des 2. Punktes in Y");
  EXPECT_EQ(Table::GetDescription(ePtTokTuerhoehe), "Höhe der Türe (Höhe Türsturz - Türschwelle)");
}

// The words of a pick list, "##" and its kinds as "word:kind".
std::vector<std::string> ListOf(const VxCadTokenListItem* item) {
  std::vector<std::string> words;
  // The kind separates the words that print a value, such as "PtNr:1", from "##" and the format
  // words such as "NK8:2".
  for (; item != nullptr; item = item->Next()) words.push_back(item->GetText() + ":" + std::to_string(item->GetKind()));
  return words;
}

// Each list holds "##" first, then its keywords, then the 11 format words WieBKS, WieAnsicht and
// NK0 to NK8. The indices checked below follow from these counts: with 13 keywords WieBKS stands
// at 1 + 13 = 14 and NK8 at 24. A new keyword shifts all that come after it.
TEST(CadLabelTokens, ThreePickListsAndTheirKeywordTexts) {
  const auto points = ListOf(Table::GetFirstCadTokenPunktnummerListItem());
  const auto stamps = ListOf(Table::GetFirstCadTokenStempelListItem());
  const auto arch = ListOf(Table::GetFirstCadTokenArchStempelListItem());
  ASSERT_EQ(points.size(), 1u + 13u + 11u);
  ASSERT_EQ(stamps.size(), 1u + 30u + 11u);
  // The 10 opening words come before the 13 point keywords, which puts PtNr at 11 and WieBKS at 1
  // + 10 + 13 = 24.
  ASSERT_EQ(arch.size(), 1u + 10u + 13u + 11u);
  EXPECT_EQ(points[0], "##:2");
  EXPECT_EQ(points[1], "PtNr:1");
  EXPECT_EQ(points[13], "CodeXYZ:1");
  EXPECT_EQ(points[14], "WieBKS:2");
  EXPECT_EQ(points[24], "NK8:2");
  EXPECT_EQ(stamps[14], "PtNr2:1");
  EXPECT_EQ(stamps[30], "DeltaS:1");
  EXPECT_EQ(stamps[31], "WieBKS:2");
  EXPECT_EQ(arch[1], "Tuerbreite:1");
  EXPECT_EQ(arch[10], "Fensterflaeche:1");
  EXPECT_EQ(arch[11], "PtNr:1");
  EXPECT_EQ(arch[24], "WieBKS:2");
  // This compares pointers: asking by mode must hand out the same list and not an equal copy.
  EXPECT_EQ(Table::GetFirstListItem(eVxCadModeArchStamp), Table::GetFirstCadTokenArchStempelListItem());
  EXPECT_EQ(Table::GetFirstCadTokenPunktnummerListItem()->GetDescription(),
            "Sonderzeichen für die Trennung 2er Bezeichner. Wird nicht in die Beschriftung mit aufgenommen.");

  // Every word has a space on both sides, the first and the last included, so a search for " NK8
  // Tuerbreite " as below can hit whole words only. The "##" and the format words are left out
  // here.
  EXPECT_EQ(Table::GetTokenPunktnummerAsString(), " PtNr bksX bksY bksZ wksX wksY wksZ dx dy dz ds Code123 CodeXYZ ");
  EXPECT_EQ(Table::GetTokenStempelAsString().substr(0, 6), " PtNr ");
  EXPECT_EQ(Table::GetTokenStempelAsString().substr(Table::GetTokenStempelAsString().size() - 8), " DeltaS ");
  EXPECT_EQ(Table::GetTokenArchStempelAsString().substr(0, 23), " Tuerbreite Schwellenho");
  EXPECT_NE(Table::GetTokenArchStempelAsString().find("Fensterflaeche PtNr bksX"), std::string::npos);
  EXPECT_EQ(Table::GetTokenGroupFormaterAsString().substr(0, 19), " WieBKS WieAnsicht ");
  EXPECT_NE(Table::GetTokenGroupFormaterAsString().find(" NK8 Tuerbreite "), std::string::npos);
}

TEST(CadLabelFormat, FormatsOneLabelPerTable) {
  VxPoint p1 = Point(17, 1.23456, -2, 3.5);
  // The three accuracies are chosen so that their combined value is a whole number: the root of 9
  // + 16 + 144 is 13, printed as "13.00".
  p1.Dx = 3;
  p1.Dy = 4;
  p1.Dz = 12;
  // The value 3 sets the two lowest flags. Code123 then prints " 12" and CodeXYZ prints "XY ",
  // while p2, which has no flags set here, prints " N ".
  p1.SetControlFlags(3);
  const VxPoint named = Point(18, 1, 0, 0, "Ecke,1");
  const VxPoint p2 = Point(5, 4, 2, 0.5, "B");
  // Against this point the differences of p1 show that DeltaX and DeltaY print without a sign. X
  // is 1.23456 and Y is -2, so one of the two would be negative whichever way round they were
  // subtracted, yet the label is "1.23;2.00".
  const VxPoint origin;
  // The order is width, sill height, height. Tuerflaeche multiplies the first and the third, 0.9 *
  // 2.0 = 1.80, and Tuersturz has no entry among the three and prints 0.00.
  const double door[] = {0.9, 0.1, 2.0};
  // In label text "%0" ends the label, but a point name is inserted as it stands. The "|" after
  // this name must therefore still appear in the result.
  const VxPoint injected = Point(9, 0, 0, 0, "A%0B");

  struct Row {
    const char* what;
    // Some rows bind these references to temporary points. That works because brace initialization
    // of an aggregate extends their lifetime to that of the rows array; with a constructor in Row
    // they would dangle.
    const VxPoint& first;
    const VxPoint& second;
    VxCadPointTextTokenSequenz sequence;
    const double* values;
    // Values at or beyond this count read as zero: with door and a count of 1, Tuerhoehe prints
    // 0.00 although the array holds 2.0.
    std::uint64_t valueCount;
    std::string label;
  };
  // An NK token sets the decimals for what follows it, so 1.23456 prints as 1.235 after NK3 and as
  // 1.23 by default. "##" leaves no output and only keeps neighbours apart: PtNr, "##" and "2"
  // give "172". Percent sequences work in free text alone, and one that is not known, such as
  // "%1!d!", stays as typed.
  const Row rows[] = {
      {"empty", p1, origin, Sequence({}), nullptr, 0, ""},
      {"id without a name", p1, origin, Sequence({ePtTokPtNr}), nullptr, 0, "17"},
      {"name when there is one", named, origin, Sequence({ePtTokPtNr}), nullptr, 0, "Ecke,1"},
      {"NK3 bksX", p1, origin, Sequence({ePtTokNK0 + 3, ePtTokBksX}), nullptr, 0, "1.235"},
      {"bksX", p1, origin, Sequence({ePtTokBksX}), nullptr, 0, "1.23"},
      {"bksX NK0 bksY", p1, origin, Sequence({ePtTokBksX, " ", ePtTokNK0, ePtTokBksY}), nullptr, 0, "1.23 -2"},
      {"DeltaX", Point(1, 1, 0, 0), Point(2, 4, 0, 0), Sequence({ePtTokDeltaX}), nullptr, 0, "3.00"},
      {"DeltaX with the origin", p1, origin, Sequence({ePtTokDeltaX, ";", ePtTokDeltaY}), nullptr, 0, "1.23;2.00"},
      {"DeltaS", Point(1, 0, 0, 0), Point(2, 3, 4, 0), Sequence({ePtTokDeltaS, ePtTokDeltaZ}), nullptr, 0, "5.000.00"},
      {"second point", p1, p2, Sequence({ePtTokPtNr2, ":", ePtTokWksX2, ",", ePtTokBksZ2, ePtTokCodeXYZ2}), nullptr, 0,
       "B:4.00,0.50 N "},
      {"accuracies", p1, origin, Sequence({ePtTokDx, ePtTokDy, ePtTokDz, "|", ePtTokDs}), nullptr, 0,
       "3.004.0012.00|13.00"},
      {"control codes", p1, origin, Sequence({ePtTokCode123, "|", ePtTokCodeXYZ}), nullptr, 0, " 12|XY "},
      {"Tuerflaeche", p1, origin, Sequence({ePtTokTuerflaeche}), door, 3, "1.80"},
      {"no values", p1, origin,
       Sequence({ePtTokTuerflaeche, " ", ePtTokTuerbreite, " ", ePtTokFenstersturz, " ", ePtTokFensterflaeche}),
       nullptr, 0, "0.00 0.00 0.00 0.00"},
      {"value count bounds the array", p1, origin, Sequence({ePtTokTuerbreite, " ", ePtTokTuerhoehe}), door, 1,
       "0.90 0.00"},
      {"door values", p1, origin,
       Sequence({ePtTokTuerbreite, " ", ePtTokSchwellenhoehe, " ", ePtTokTuerhoehe, " ", ePtTokTuersturz}), door, 3,
       "0.90 0.10 2.00 0.00"},
      {"a##b", p1, origin, Sequence({"a##b"}), nullptr, 0, "ab"},
      {"only ##", p1, origin, Sequence({"##"}), nullptr, 0, ""},
      {"token ## digits", p1, origin, Sequence({ePtTokPtNr, "##", "2"}), nullptr, 0, "172"},
      {"x%ny", p1, origin, Sequence({"x%ny"}), nullptr, 0, "x\ny"},
      {"typed CR LF", p1, origin, Sequence({ePtTokPtNr, "\r\n", ePtTokWksZ}), nullptr, 0, "17\n3.50"},
      {"tab and percent", p1, origin, Sequence({"%t100%%"}), nullptr, 0, "\t100%"},
      {"numbered insert stays", p1, origin, Sequence({"%1!d!"}), nullptr, 0, "%1!d!"},
      {"lone percent", p1, origin, Sequence({ePtTokPtNr, " 50%"}), nullptr, 0, "17 50%"},
      {"%0 ends the label", p1, origin, Sequence({ePtTokPtNr, "%0", ePtTokWksX}), nullptr, 0, "17"},
      {"name A%0B verbatim", injected, origin, Sequence({ePtTokPtNr, "|"}), nullptr, 0, "A%0B|"},
      {"name x%ny verbatim", Point(1, 0, 0, 0, "x%ny"), origin, Sequence({ePtTokPtNr}), nullptr, 0, "x%ny"},
      {"name Müller", Point(1, 0, 0, 0, "Müller"), origin, Sequence({ePtTokPtNr, "%t"}), nullptr, 0, "Müller\t"},
      {"unknown codes", p1, origin, Sequence({"a", 52, -1, "b"}), nullptr, 0, "ab"},
  };
  for (const Row& r : rows) {
    // Each row needs its own formatter, because the NK tokens of one row would otherwise change
    // the decimals of the next.
    VxCadPointTextFormater formater;
    EXPECT_EQ(formater.FormatText(r.first, r.second, r.sequence, r.values, r.valueCount), r.label) << r.what;
  }
}

// Decimals and alignment belong to the formatter and not to a single call, so a formatter used for
// several labels starts each one with what the previous label left behind.
TEST(CadLabelFormat, StateCarriesOverBetweenCallsAndAfterTheEnd) {
  VxCadPointTextFormater formater;
  EXPECT_EQ(formater.GetDecimals(), 2);
  EXPECT_FALSE(formater.IsUcsAligned());
  const VxPoint point = Point(1, 1, 2, 3);
  // Formatting tokens after %0 still count.
  EXPECT_EQ(formater.FormatText(point, VxPoint(), Sequence({ePtTokWksX, "%0", ePtTokNK0 + 4, ePtTokWieBKS})), "1.00");
  EXPECT_EQ(formater.GetDecimals(), 4);
  EXPECT_TRUE(formater.IsUcsAligned());
  EXPECT_FALSE(formater.IsViewAligned());
  // This sequence has no NK token; the four decimals come from the call before, hence "2.0000".
  EXPECT_EQ(formater.FormatText(point, VxPoint(), Sequence({ePtTokWksY, ePtTokWieAnsicht})), "2.0000");
  EXPECT_TRUE(formater.IsViewAligned());
  const VxCadPointTextFormater copy(formater);
  EXPECT_EQ(copy.GetDecimals(), 4);
  EXPECT_TRUE(copy.IsUcsAligned());
}

// A host's formatter: the user system lies 100 units along X.
class ShiftedFormater : public VxCadPointTextFormater {
 public:
  // Works on a copy, since the same point still has to supply the unshifted values for the wks
  // tokens.
  VxPoint GetPointInUcs(const VxPoint& point) override {
    VxPoint shifted(point);
    shifted.X -= 100;
    return shifted;
  }
};

// The first point at X 101 gives bksX 1.00 and wksX 101.00, the second at 103 gives 3.00 and
// 103.00. DeltaX is 2.00 in either system, because a shift cancels out in a difference.
TEST(CadLabelFormat, UserCoordinatesComeFromGetPointInUcs) {
  ShiftedFormater formater;
  const VxCadPointTextTokenSequenz sequence =
      Sequence({ePtTokBksX, " ", ePtTokWksX, " ", ePtTokBksX2, " ", ePtTokWksX2, " ", ePtTokDeltaX});
  EXPECT_EQ(formater.FormatText(Point(1, 101, 0, 0), Point(2, 103, 0, 0), sequence), "1.00 101.00 3.00 103.00 2.00");
}

// The German locale uses a decimal comma, which the C formatting functions would put into the
// label. The text must keep the point whatever the process has set.
TEST(CadLabelFormat, GermanProcessLocaleGivesTheSameText) {
  const VxCadPointTextTokenSequenz sequence = Sequence({ePtTokNK0 + 3, ePtTokWksX, ";", ePtTokDeltaS});
  const VxPoint a = Point(1, 1.5, 0, 0);
  const VxPoint b = Point(2, 1.5, 0, 2.25);
  const std::string inC = VxCadPointTextFormater().FormatText(a, b, sequence);
  // The name is copied into a string because the next setlocale call may overwrite the buffer it
  // points to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
  const std::string inGerman = VxCadPointTextFormater().FormatText(a, b, sequence);
  // The locale is put back before the comparisons because it applies to the whole process and
  // would reach the tests that run later.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(inGerman, inC);
  EXPECT_EQ(inGerman, "1.500;2.250");
}

// One point is the minimum, even for an empty label. A single token that reads the second point or
// a difference raises the need to two.
TEST(CadLabelSequence, TextFormPointsNeededAssignment) {
  EXPECT_EQ(Sequence({}).GetNbrPointsNeeded(), 1);
  EXPECT_EQ(Sequence({ePtTokPtNr, ePtTokWieBKS, ePtTokTuerbreite}).GetNbrPointsNeeded(), 1);
  EXPECT_EQ(Sequence({ePtTokPtNr, ePtTokDeltaS}).GetNbrPointsNeeded(), 2);
  EXPECT_EQ(Sequence({ePtTokPtNr2}).GetNbrPointsNeeded(), 2);

  // The text form keeps "##" unless asked to drop it. Without it the result "PtNr2: wksZ" would
  // read back as the token PtNr2, since the longest word wins. The code 99 adds nothing to either
  // form.
  const VxCadPointTextTokenSequenz label = Sequence({ePtTokPtNr, "##", "2: ", ePtTokWksZ, 99});
  EXPECT_EQ(label.GetAsText(false), "PtNr##2: wksZ");
  EXPECT_EQ(label.GetAsText(true), "PtNr2: wksZ");

  VxCadPointTextTokenSequenz bridge;
  bridge.SetName("VxxxStempelString1");
  VxCadPointTextTokenSequenz sample = Sequence({ePtTokPtNr});
  sample.SetName("UserStempel0001");
  sample.SetActiv(0);
  // Assignment takes the tokens and the active flag but keeps the target's own name, whereas the
  // copy constructor takes the name too. Equality ignores the name, so the two still compare
  // equal.
  bridge = sample;
  EXPECT_EQ(bridge.GetName(), "VxxxStempelString1");
  EXPECT_EQ(bridge.GetActiv(), 0);
  EXPECT_EQ(bridge, sample);
  EXPECT_EQ(VxCadPointTextTokenSequenz(sample).GetName(), "UserStempel0001");
  bridge.Add(VxCadPointTextToken(std::string("x")));
  EXPECT_FALSE(bridge == sample);
}

class CadLabelStore : public ::testing::Test {
 protected:
  // Empties the user key before each test, and after it through TearDown, so no stored label leaks
  // into another test.
  void SetUp() override { CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey); }
  void TearDown() override { SetUp(); }
  static std::string Value(const std::string& key, const char* name) {
    // The marker tells an entry that is not there from a stored empty string, which a keyword's
    // String entry is expected to be.
    std::string text = "<missing>";
    CRegistry(HKEY_CURRENT_USER).LoadKey(key.c_str(), name, text);
    return text;
  }
};

TEST_F(CadLabelStore, LayoutRoundTripStaleIndicesAndDamagedCounts) {
  const std::string key = std::string(kVexaUserKey) + "\\VexaPointString";
  // Every piece is stored as a Token and a String entry under its index. A keyword has its code
  // and an empty string, free text has code 0 and the text as typed: CR LF and "%t" are stored
  // unconverted, because only formatting replaces them.
  VxCadPointTextTokenSequenz label = Sequence({ePtTokPtNr, "\r\n", ePtTokWksZ, "%t"});
  label.SetActiv(0);
  label.SaveToRegistry("VexaPointString");
  EXPECT_EQ(Value(key, "SequenzCount"), "4");
  EXPECT_EQ(Value(key, "Activ"), "0");
  EXPECT_EQ(Value(key, "0_Token"), "1");
  EXPECT_EQ(Value(key, "1_Token"), "0");
  EXPECT_EQ(Value(key, "1_String"), "\r\n");
  EXPECT_EQ(Value(key, "2_Token"), "7");
  EXPECT_EQ(Value(key, "2_String"), "");
  VxCadPointTextTokenSequenz read("VexaPointString");
  EXPECT_EQ(read, label);
  EXPECT_EQ(read.GetActiv(), 0);

  Sequence({ePtTokBksX}).SaveToRegistry("VexaPointString");  // shorter: indices 1 to 3 stay
  EXPECT_EQ(Value(key, "3_String"), "%t");
  // Without an argument the label reads again from the name it already has. SequenzCount is 1 now,
  // so the leftover entries 1 to 3 are ignored.
  EXPECT_TRUE(read.ReadFromRegistry());
  EXPECT_EQ(read, Sequence({ePtTokBksX}));
  EXPECT_EQ(read.GetActiv(), 1);

  // A count too high is cut to 10000, and the entries missing from the store still count as
  // pieces. A negative count gives an empty label, yet the read succeeds.
  CRegistry(HKEY_CURRENT_USER).SaveKey(key.c_str(), "SequenzCount", "1000000");
  EXPECT_TRUE(read.ReadFromRegistry());
  EXPECT_EQ(read.Size(), 10000);
  CRegistry(HKEY_CURRENT_USER).SaveKey(key.c_str(), "SequenzCount", "-2");
  EXPECT_TRUE(read.ReadFromRegistry());
  EXPECT_EQ(read.Size(), 0);

  // A failed read empties the label and takes over the requested name, but leaves the active flag
  // as it was.
  VxCadPointTextTokenSequenz missing = Sequence({ePtTokPtNr});
  missing.SetActiv(0);
  EXPECT_FALSE(missing.ReadFromRegistry("NoSuchLabel"));
  EXPECT_EQ(missing.Size(), 0);
  EXPECT_EQ(missing.GetActiv(), 0);
  EXPECT_EQ(missing.GetName(), "NoSuchLabel");
}

}  // namespace
