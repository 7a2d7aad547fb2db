// GSI lines: splitting into words, decoding, units, and the file reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model/VxGsiDataItem.h"
#include "core/model/VxPointList.h"
#include "core/model/tests/ModelTestSupport.h"

using namespace modeltest;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::string> Words(const char* line) {
  GsiLineItemizer itemizer(line);
  std::vector<std::string> words;
  for (const char* w = itemizer.FirstWord(); w; w = itemizer.NextWord()) words.emplace_back(w);
  return words;
}

std::string Describe(const VxPoint& p) {
  char b[160];
  std::snprintf(b, sizeof b, "%u %s %d %.6f %.6f %.6f", p.GetId(), p.GetName().chars(), p.ControlFlags, p.X, p.Y, p.Z);
  return b;
}

class GsiFile : public TempDir {};

}  // namespace

TEST(GsiLineItemizer, Words) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Words("110001+0000A101 81..00+00012345 82..00-00054321 83..00+00001000 \r\n"),
            (V{"110001+0000A101", "81..00+00012345", "82..00-00054321", "83..00+00001000"}));
  // A leading '*' (GSI-16) separates like a blank; characters of no class
  // between words are passed over; '!' starts the last word.
  EXPECT_EQ(Words("*110003+0000000000000103 ab 81..00+0000000000012345*?+00000005      !end of it 81..00+1"),
            (V{"110003+0000000000000103", "81..00+0000000000012345", "?+00000005     ", "!end of it 81..00+1"}));
  // A short word swallows what follows within its first 15 characters.
  EXPECT_EQ(Words("11 ?+0005 !end of it 81..00+1"), (V{"11", "?+0005 !end of it", "81..00+1"}));
  EXPECT_EQ(Words("!only 81..00+00012345"), (V{"!only 81..00+00012345"}));
  // Words after the first keep their first 15 characters whatever they are.
  EXPECT_EQ(Words("11 81..00+000 12345 82"), (V{"11", "81..00+000 12345", "82"}));
  EXPECT_EQ(Words("11 81..0"), (V{"11", "81..0"}));
  // The line ends at its first CR or LF.
  EXPECT_EQ(Words("110001+00000001\r81..00+00012345"), (V{"110001+00000001"}));
  EXPECT_EQ(Words(""), V{});
  EXPECT_EQ(Words("   *  abc"), V{});
  EXPECT_EQ(Words(nullptr), V{});
  // At most 1499 characters are looked at.
  std::string longLine(1490, ' ');
  longLine += "81..00+00012345";
  EXPECT_EQ(Words(longLine.c_str()), (V{"81..00+00"}));
}

TEST(VxGsiDataItem, DecodesWordsAndUnits) {
  const VxGsiDataItem item("110001+0000A101 81..00+00012345 82..00-00054321 83..00+00001000 ");
  EXPECT_EQ(item.GetDataBits(), 0x71);
  EXPECT_TRUE(item.IsAnyDataSet());
  EXPECT_FALSE(item.IsErrorMessage());
  EXPECT_STREQ(item.GetPointText().chars(), "A101");
  EXPECT_EQ(item.GetPointNumber(), 101);
  EXPECT_DOUBLE_EQ(item.GetData(GsiBitEasting, VxUnitMeter), 12.345);
  EXPECT_DOUBLE_EQ(item.GetData(GsiBitNorthing, VxUnitMillimeter), -54321);
  EXPECT_DOUBLE_EQ(item.GetData(GsiBitHeight, VxUnitCentimeter), 100);
  EXPECT_EQ(item.GetData(GsiBitSlopeDistance, VxUnitMeter), 0);  // missing word
  EXPECT_EQ(item.GetData(GsiBitPointNumber, VxUnitMeter), 0);    // no value word
  EXPECT_EQ(item.MaskData(GsiBitEasting | GsiBitSlopeDistance), GsiBitEasting);

  // Distance units: what the last digit counts.
  struct Case {
    char unit;
    double metres;
  };
  const Case lengths[] = {{'0', 12.345},          {'1', 12.345 * 0.3048}, {'6', 1.2345},
                          {'7', 1.2345 * 0.3048}, {'8', 0.12345},         {'9', 12345}};
  for (const Case& c : lengths) {
    std::string word = "31..0";
    word += c.unit;
    word += "+00012345";
    const VxGsiDataItem d(word.c_str());
    EXPECT_NEAR(d.GetData(GsiBitSlopeDistance, VxUnitMeter), c.metres, 1e-12) << c.unit;
    EXPECT_EQ(d.GetData(GsiBitSlopeDistance, VxAngleRadian), 0) << c.unit;  // no angle
  }

  // Angle units, into radians: a quarter circle each; sexagesimal digits
  // are split before converting.
  const Case angles[] = {{'2', kPi / 2}, {'3', kPi / 2}, {'4', kPi / 2}, {'5', kPi / 2}};
  const char* data[] = {"+10000000", "+09000000", "+09000000", "+16000000"};
  for (int i = 0; i < 4; ++i) {
    std::string word = "21.32";
    word += angles[i].unit;
    word += data[i];
    const VxGsiDataItem a(word.c_str());
    EXPECT_NEAR(a.GetData(GsiBitHorizontalAngle, VxAngleRadian), angles[i].metres, 1e-12) << word;
    EXPECT_NEAR(a.GetData(GsiBitHorizontalAngle, VxAngleGon), 100, 1e-9) << word;
    EXPECT_EQ(a.GetData(GsiBitHorizontalAngle, VxUnitMeter), 0) << word;  // no length
  }
  const VxGsiDataItem dms("22.324-12345678 21.324+00030005");
  EXPECT_NEAR(dms.GetData(GsiBitVerticalAngle, VxAngleDegree), -(123 + 45 / 60.0 + 67.8 / 3600), 1e-12);
  EXPECT_NEAR(dms.GetData(GsiBitHorizontalAngle, VxAngleDegree), 30 / 60.0 + 0.5 / 3600, 1e-12);
  // GSI-16 angle words.
  const VxGsiDataItem long16("*21.322+0000000020000000 ");
  EXPECT_NEAR(long16.GetData(GsiBitHorizontalAngle, VxAngleGon), 200, 1e-9);

  // Errors, ignored words and point numbers.
  const VxGsiDataItem error("@W127");
  EXPECT_TRUE(error.IsErrorMessage());
  EXPECT_EQ(error.GetErrorNumber(), 127);
  EXPECT_EQ(error.MaskData(0x7F), 0);
  const VxGsiDataItem question("?+00000005 41....+00000001 @");
  EXPECT_EQ(question.GetDataBits(), GsiBitErrorMessage);
  EXPECT_EQ(question.GetErrorNumber(), 0);
  const VxGsiDataItem zeros("110001+00000000 81..00+00001000");
  EXPECT_STREQ(zeros.GetPointText().chars(), "");
  EXPECT_EQ(zeros.GetPointNumber(), 0);
  EXPECT_TRUE(zeros.MaskData(GsiBitPointNumber));
  // Point numbers beyond the int range give 0; the text stays.
  const VxGsiDataItem big("*110005+0000009876543210 ");
  EXPECT_STREQ(big.GetPointText().chars(), "9876543210");
  EXPECT_EQ(big.GetPointNumber(), 0);
  const VxGsiDataItem mixed("*110005+00000P-12/3X4 ");
  EXPECT_STREQ(mixed.GetPointText().chars(), "P-12/3X4");
  EXPECT_EQ(mixed.GetPointNumber(), 1234);
  // Too short to carry a value.
  EXPECT_EQ(VxGsiDataItem("81..00").GetDataBits(), 0);
  EXPECT_EQ(VxGsiDataItem("11").GetPointNumber(), 0);

  // Words add to what the item holds; copies carry everything.
  VxGsiDataItem grown;
  EXPECT_FALSE(grown.IsAnyDataSet());
  grown.InterpretGSIMessage("81..00+00001000");
  grown.InterpretGSIMessage("82..00+00002000");
  grown.InterpretGSIMessage(nullptr);
  EXPECT_EQ(grown.GetDataBits(), GsiBitEasting | GsiBitNorthing);
  VxGsiDataItem copy(grown);
  EXPECT_DOUBLE_EQ(copy.GetData(GsiBitNorthing, VxUnitMeter), 2);
  copy = item;
  EXPECT_STREQ(copy.GetPointText().chars(), "A101");
  copy.SetBMData(GsiBitHeight);
  EXPECT_EQ(copy.GetData(GsiBitEasting, VxUnitMeter), 0);
  copy.AddBmData(GsiBitEasting);
  EXPECT_DOUBLE_EQ(copy.GetData(GsiBitEasting, VxUnitMeter), 12.345);
}

TEST_F(GsiFile, ReadsPointsOfCoordinateLines) {
  const std::string text =
      "110001+0000A101 81..00+00012345 82..00-00054321 83..00+00001000 \r\n"
      "110002+00000102 81..06+00123450 82..06+00000000 \r\n"
      "*110003+0000000000000103 81..00+0000000000012345 82..00-0000000000054321 83..00+0000000000001000 \r\n"
      "@W127\r\n"
      "110004+00000104 21.324+12345678 22.324+09000000 31..00+00012345 \r\n"
      "?+00000005\r\n";
  const std::string path = Make("job.gsi", text);
  VxPointList list;
  list.Add(VxPoint(1));
  EventLog log(&list);
  EXPECT_EQ(list.ReadGsiFile(path.c_str(), true, VxUnitMeter), 3);
  ASSERT_EQ(list.Count(), 4);  // appended to what was there
  EXPECT_EQ(Describe(*list.Get(1)), "101 A101 7 12.345000 -54.321000 1.000000");
  EXPECT_EQ(Describe(*list.Get(2)), "102 102 3 12.345000 0.000000 0.000000");
  EXPECT_EQ(Describe(*list.Get(3)), "103 103 7 12.345000 -54.321000 1.000000");
  EXPECT_EQ(log.kinds, "2 2 2");

  VxPointList mm;
  const std::wstring wide(path.begin(), path.end());
  EXPECT_EQ(mm.ReadGsiFile(wide.c_str(), false, VxUnitMillimeter), 3);
  EXPECT_EQ(Describe(*mm.First()), "101 A101 0 12345.000000 -54321.000000 1000.000000");

  EXPECT_EQ(mm.ReadGsiFile(Path("missing.gsi").c_str(), true, VxUnitMeter), 0);
  EXPECT_EQ(mm.ReadGsiFile(static_cast<const char*>(nullptr), true, VxUnitMeter), 0);
}

TEST_F(GsiFile, UnusualLines) {
  // A point number beyond the int range: number 0, the text as name; a
  // point without point number; a line of 1600 characters decoded from
  // its first 1499; a line without coordinates gives nothing.
  std::string longLine = "110009+00000109 81..00+00001000 ";
  longLine.resize(1500, ' ');
  longLine += "82..00+00002000 ";
  longLine.resize(1600, ' ');
  const std::string text =
      "*110005+0000009876543210 83..00+0000000000000500\n"
      "81..00+00001000 82..00+00002000\n" +
      longLine + "\n" + "110006+00000106 31..00+00001000\n";
  const std::string path = Make("odd.gsi", text);
  VxPointList list;
  EXPECT_EQ(list.ReadGsiFile(path.c_str(), true, VxUnitMeter), 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(Describe(*list.Get(0)), "0 9876543210 4 0.000000 0.000000 0.500000");
  EXPECT_EQ(Describe(*list.Get(1)), "0  3 1.000000 2.000000 0.000000");
  EXPECT_EQ(Describe(*list.Get(2)), "109 109 1 1.000000 0.000000 0.000000");
}

// Physical lines longer than the read buffer: only their first 1499
// characters count, and their tails never become records of their own.
TEST_F(GsiFile, LongLinesGiveOneRecordEach) {
  const std::string coordinates = "110007+00000107 81..00+00001000 82..00+00002000 83..00+00003000 ";
  const struct {
    const char* what;
    size_t padding;    // blanks behind the first line's words
    std::string tail;  // a word behind the padding on the same line
    double z;          // Z of the first point
  } cases[] = {
      {"tail at 2100", 2100, "83..00+00009000 ", 3.0},
      {"tail at 5000", 5000, coordinates, 3.0},
      {"tail inside the first 1499 characters", 1300, "83..00+00009000 ", 9.0},
      {"exactly 2047 characters", 2047 - coordinates.size(), "", 3.0},
      {"2048 characters", 2048 - coordinates.size(), "", 3.0},
  };
  for (const auto& c : cases) {
    std::string first = coordinates;
    first.resize(first.size() + c.padding, ' ');
    first += c.tail;
    // The long line, a short one, and the long line again without a line end.
    const std::string text = first + "\n110008+00000108 81..00+00004000 82..00+00005000 83..00+00006000\n" + first;
    VxPointList list;
    EXPECT_EQ(list.ReadGsiFile(Make("long.gsi", text).c_str(), false, VxUnitMeter), 3) << c.what;
    std::string ids;
    for (const VxPoint* p = list.First(); p; p = p->Next()) ids += std::to_string(p->GetId()) + " ";
    EXPECT_EQ(ids, "107 108 107 ") << c.what;
    ASSERT_EQ(list.Count(), 3) << c.what;
    EXPECT_DOUBLE_EQ(list.First()->Z, c.z) << c.what;
    EXPECT_DOUBLE_EQ(list.Last()->Z, c.z) << c.what;
  }
}

TEST(VxGsiDataItem, RandomLinesNeverBreakTheDecoder) {
  // Bytes of every class, in words of every length; decoding must stay
  // inside the line and give finite values.
  const char alphabet[] = "0123456789*@?!+-. \r\nAZaz\x80\xff\t";
  unsigned int state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const int length = static_cast<int>(next() % 1700);
    for (int i = 0; i < length; ++i) line += alphabet[next() % (sizeof alphabet - 1)];
    const VxGsiDataItem item(line.c_str());
    for (int bit : {0x02, 0x04, 0x08, 0x10, 0x20, 0x40}) {
      EXPECT_TRUE(std::isfinite(item.GetData(bit, VxUnitMeter)));
      EXPECT_TRUE(std::isfinite(item.GetData(bit, VxAngleRadian)));
    }
    EXPECT_GE(item.GetPointNumber(), 0);
  }
}
