// Point columns: every column code written and read back in the keyword and
// the line form, byte-exact goldens of the file layouts, and header lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/VxNumberText.h"
#include "core/base/VxParser.h"
#include "core/model/VxPointList.h"
#include "core/model/tests/ModelTestSupport.h"

using namespace modeltest;

namespace {

// The classic locale keeps digit grouping and decimal commas out of the text, whatever global
// locale the test runs under.
std::string Written(const VxPoint& p, const Mask& mask) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  p.Write(os, mask);
  return os.str();
}

// Seventeen significant digits tell any two doubles apart, so equal texts mean equal values. That
// also shows rounding: 0.003 prints as 0.0030000000000000001, which is why some expected values go
// through Num as well, while 0.002 prints plainly.
std::string Num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

VxPoint TablePoint() {
  // The id does not fit a signed 32-bit integer, so a signed conversion on the way would show. The
  // control flags 5 are the bits 1 and 4, which code 5 writes as the digits "13": 1 for X, 2 for Y
  // and 3 for Z.
  VxPoint p(4000000000u, 1234.5, -0.25, 1e-20, 5);
  p.SetName("Pfeiler");
  p.SetFlag(0x41);
  p.PhotoId = 3;
  p.CameraId = 4;
  // Chosen so that the derived length of code 16 comes out even: the root of 4 + 9 + 36 is 7,
  // hence 0.007.
  p.Dx = 0.002;
  p.Dy = 0.003;
  p.Dz = 0.006;
  p.Redu1 = 0.0001;
  p.Redu2 = -0.0002;
  p.Redu3 = 0;
  p.Color = 255;
  p.NImo = 3;
  p.DirX = 0.1f;
  p.DirY = -1;
  p.DirZ = 0.5f;
  return p;
}

}  // namespace

TEST(VxPointColumns, EveryCodeWrittenAndReadBackInBothForms) {
  using Field = std::function<std::string(const VxPoint&)>;
  const Field id = [](const VxPoint& p) { return std::to_string(p.GetId()); };
  const Field name = [](const VxPoint& p) { return std::string(p.GetName().chars()); };
  const Field idName = [](const VxPoint& p) { return std::to_string(p.GetId()) + "/" + p.GetName().chars(); };
  const Field none = [](const VxPoint&) { return std::string(); };
  // Turns a member pointer into a function that prints that member, so a table row can name the
  // field it checks. The float version prints the value widened to double.
  auto num = [](double VxPoint::*f) { return Field([f](const VxPoint& p) { return Num(p.*f); }); };
  auto fnum = [](float VxPoint::*f) { return Field([f](const VxPoint& p) { return Num(p.*f); }); };

  // One row describes a column code completely: the text written for the table point, the field to
  // look at after reading, and its value then. The two input texts replace the written one where
  // that is empty or would not show the effect.
  struct Row {
    int code;
    std::string written;
    Field field;
    std::string expected;   // the field after reading back
    bool keywordTakes;      // the keyword form takes a token
    std::string keywordIn;  // read instead of the written text when not empty
    std::string lineIn;
  };
  // Not each column survives a round trip. Code 3 writes nothing but reads a token as id or name.
  // Codes 7 and 32 use up a token and drop it, and so does 16, because the length follows from its
  // parts. Codes 105 to 107 share their fields with 13 to 15, and 29 to 31 with 17 to 19. The
  // unknown code 999 writes nothing.
  const std::vector<Row> rows = {
      {1, Right("4000000000", 10), id, "4000000000", true, "", ""},
      {2, " \"Pfeiler\"" + std::string(12, ' '), name, "Pfeiler", true, "", ""},
      {3, "", idName, "1012/A12", true, "A12", "A12"},
      {4, Right("65", 21), [](const VxPoint& p) { return std::to_string(p.GetFlag()); }, "65", true, "", ""},
      {5, Right(" 13", 4), [](const VxPoint& p) { return std::to_string(p.ControlFlags); }, "5", true, "", ""},
      {6, Right("5", 4), [](const VxPoint& p) { return std::to_string(p.ControlFlags); }, "5", true, "", ""},
      {7, Right("Pfeiler", 10), name, "", true, "12.5", ""},
      {8, Right("3", 10), [](const VxPoint& p) { return std::to_string(p.PhotoId); }, "3", true, "", ""},
      {9, Right("4", 10), [](const VxPoint& p) { return std::to_string(p.CameraId); }, "4", true, "", ""},
      {10, Right("1234.5", 21), num(&VxPoint::X), "1234.5", true, "", ""},
      {11, Right("-0.25", 21), num(&VxPoint::Y), "-0.25", true, "", ""},
      // 1e-20 does not survive 16 digits: it reads back as another double.
      {12, Right("9.999999999999999e-21", 21), num(&VxPoint::Z), Num(9.999999999999999e-21), true, "", ""},
      {13, Right("0.002", 24), num(&VxPoint::Dx), "0.002", true, "", ""},
      {14, Right("0.003", 24), num(&VxPoint::Dy), Num(0.003), true, "", ""},
      {15, Right("0.006", 24), num(&VxPoint::Dz), Num(0.006), true, "", ""},
      {16, Right("0.007", 24), num(&VxPoint::Dx), "0", true, "", ""},  // derived: discarded
      {17, Right("0.0001", 24), num(&VxPoint::Redu1), "0.0001", true, "", ""},
      {18, Right("-0.0002", 24), num(&VxPoint::Redu2), Num(-0.0002), true, "", ""},
      {19, Right("0", 24), num(&VxPoint::Redu3), "0", true, "", ""},
      {20, Right("255", 21), [](const VxPoint& p) { return std::to_string(p.Color); }, "255", true, "", ""},
      {21, "", none, "", false, "", ""},
      {23, "", none, "", false, "", ""},
      {24, Right("3", 10), [](const VxPoint& p) { return std::to_string(p.NImo); }, "3", true, "", ""},
      {25, Right("0.1000000014901161", 21), fnum(&VxPoint::DirX), Num(0.1f), true, "", ""},
      {26, Right("-1", 21), fnum(&VxPoint::DirY), "-1", true, "", ""},
      {27, Right("0.5", 21), fnum(&VxPoint::DirZ), "0.5", true, "", ""},
      {28, Right("0", 8), none, "", false, "", ""},
      {29, Right("0.0001", 24), num(&VxPoint::Redu1), "0.0001", true, "", ""},
      {30, Right("-0.0002", 24), num(&VxPoint::Redu2), Num(-0.0002), true, "", ""},
      {31, Right("0", 24), num(&VxPoint::Redu3), "0", true, "", ""},
      {32, "", none, "", true, "skipped", "skipped"},
      {105, Right("0.002", 24), num(&VxPoint::Dx), "0.002", true, "", ""},
      {106, Right("0.003", 24), num(&VxPoint::Dy), Num(0.003), true, "", ""},
      {107, Right("0.006", 24), num(&VxPoint::Dz), Num(0.006), true, "", ""},
      {999, "", none, "", false, "", ""},
  };
  const VxPoint source = TablePoint();
  for (const Row& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    // A layout with a single column, so that a wrong token count cannot be hidden by a neighbour.
    const Mask mask = Layout({r.code});
    EXPECT_EQ(Written(source, mask), r.written);

    // Keyword form: one token per column that takes one.
    VxResetAlphaNumericIds();
    // The closing brace ends the text as it ends a block, and shows afterwards whether the column
    // took its token.
    const std::string kwText = (r.keywordIn.empty() ? r.written : r.keywordIn) + " }";
    std::istringstream is(kwText);
    VxParser parser;
    // Read expects the current token to be loaded already, and leaves the one after its last token
    // loaded.
    parser.ParseForToken(is);
    VxPoint k;
    // The result is 1 even for a column that takes no token in this form.
    EXPECT_EQ(k.Read(parser, is, mask), 1);
    EXPECT_EQ(r.field(k), r.expected);
    // The brace is next if the token was taken. It is also next if nothing was written, as for
    // codes 21, 23 and 999. Code 28 is the case that writes a "0" and leaves it standing.
    EXPECT_EQ(parser.GetToken().GetType() == VxTokenBlockEnd, r.keywordTakes || kwText == " }");

    // Line form: every column uses up one token.
    VxResetAlphaNumericIds();
    std::string lineText = r.lineIn.empty() ? r.written : r.lineIn;
    // For columns that write nothing, this word is the token they use up, so the result is 1 there
    // too. For the others it must remain unused.
    lineText += " surplus";
    VxPoint l;
    EXPECT_EQ(l.Read(lineText.data(), mask), 1);
    if (r.code == 7)
      EXPECT_EQ(r.field(l), "");  // ignored
    else
      EXPECT_EQ(r.field(l), r.expected);
  }
}

TEST(VxPointColumns, KeywordFormRefusesBracesWhereATokenIsNeeded) {
  // Codes 3 and 32 take any token, but never the end of the block.
  for (int code : {3, 32}) {
    // The brace is the very first token, so a column that takes any token would swallow the end of
    // the block if it did not look at the type.
    std::istringstream is("}");
    VxParser parser;
    parser.ParseForToken(is);
    VxPoint p;
    try {
      p.Read(parser, is, Layout({code}));
      ADD_FAILURE() << code;
    } catch (const VxParserStatus& s) {
      EXPECT_EQ(s.GetStatus(), ParserErrorNotSpecifiedToken) << code;
    }
    // The brace is still the current token after the exception, so the caller can go on and close
    // the block.
    EXPECT_EQ(parser.GetToken().GetType(), VxTokenBlockEnd);
  }
  // Code 3 in the keyword form: all digits give the id ("0" too), a quoted
  // text or a number with a point gives a name.
  VxResetAlphaNumericIds();
  std::istringstream is("007 0 \"P 7\" 1.5 }");
  VxParser parser;
  parser.ParseForToken(is);
  const Mask alpha = Layout({3});
  std::vector<std::string> got;
  // Each Read starts at the token where the previous one stopped, so the loop walks through the
  // text without parsing on its own.
  for (int i = 0; i < 4; ++i) {
    VxPoint p;
    p.Read(parser, is, alpha);
    got.push_back(std::to_string(p.GetId()) + "/" + p.GetName().chars());
  }
  // Names get generated ids that depend on the names seen before: "P 7" is the first and gives
  // 1007, 1.5 the second and gives 2015. The reset above makes these numbers independent of other
  // tests.
  EXPECT_EQ(got, (std::vector<std::string>{"7/", "0/", "1007/P 7", "2015/1.5"}));
}

TEST(VxPointColumns, LineFormNumbersAndTokens) {
  // Numbers stop at the first unusable character; nothing usable reads 0.
  char line[] = "12abc 1.5e2x nan? -7 99999999999 \"a b\"";
  VxPoint p;
  // Seven columns but six tokens: the result counts the tokens used, and the last column, Z, stays
  // at 0. The fields are filled in the order of the layout, not in that of the codes.
  EXPECT_EQ(p.Read(line, Layout({1, 10, 11, 8, 9, 2, 12})), 6);
  EXPECT_EQ(p.GetId(), 12u);
  EXPECT_EQ(p.X, 150);
  EXPECT_TRUE(std::isnan(p.Y));
  // A negative number wraps around in the unsigned field, giving 4294967289, while the next one is
  // too large and is held at the maximum.
  EXPECT_EQ(p.PhotoId, static_cast<unsigned int>(-7));
  EXPECT_EQ(p.CameraId, 0xFFFFFFFFu);  // saturates
  EXPECT_STREQ(p.GetName().chars(), "a b");
  EXPECT_EQ(p.Z, 0);  // no token left for it

  // The separators: blank, tab, ';' and ','; a comma is no decimal comma.
  char coo[] = "5;XY;1,5;2;3";
  VxPoint q;
  // The comma splits "1,5" into two tokens, so X is 1, Y is 5 and Z is 2, and the final 3 is left
  // over. The letters XY set the control bits 1 and 2.
  EXPECT_EQ(q.Read(coo, Layout({1, 5, 10, 11, 12})), 5);
  EXPECT_EQ(q.GetId(), 5u);
  EXPECT_EQ(q.ControlFlags, 3);
  EXPECT_EQ(q.X, 1);
  EXPECT_EQ(q.Y, 5);
  EXPECT_EQ(q.Z, 2);

  // Nothing but separators gives no token at all, so the result is 0, as it is for a null pointer
  // or a layout without columns.
  char empty[] = " \t ;, ";
  VxPoint e;
  EXPECT_EQ(e.Read(empty, Layout({1})), 0);
  EXPECT_EQ(e.Read(static_cast<char*>(nullptr), Layout({1})), 0);
  char some[] = "1 2 3";
  EXPECT_EQ(e.Read(some, Mask()), 0);
}

TEST(VxPointColumns, GoldenLayouts) {
  const Mask coo = Layout({1, 5, 10, 11, 12});
  VxPoint fixed(7, 1234.5, -0.25, 100, 7);
  // Widths include the blank in front: 11 characters for the id, 5 for the control code and 22 for
  // each coordinate.
  EXPECT_EQ(Written(fixed, coo), "          7  123                1234.5                 -0.25                   100");
  // Values carry 16 significant digits, so the sum prints as 0.3 and not as 0.30000000000000004.
  // The second value fills its 21 characters completely, and only the leading blank keeps it apart
  // from its neighbour. Without control flags the code column shows 0.
  VxPoint free(8, 0.1 + 0.2, 1e-20, 123456789.123456789);
  EXPECT_EQ(Written(free, coo), "          8    0                   0.3 9.999999999999999e-21     123456789.1234568");

  VxPoint extra(7);
  extra.SetName("Pfeiler Nord");
  extra.Dx = 0.002;
  extra.Dy = 0.002;
  extra.Dz = 0.003;
  extra.SetFlag(1);
  extra.Color = 255;
  extra.NImo = 3;
  extra.Redu1 = 0.0001;
  extra.Redu2 = -0.0002;
  extra.Redu3 = 0;
  // The columns appear in the order of the layout, not in that of their codes. The quoted name is
  // padded behind the text, whereas the numbers are padded in front.
  EXPECT_EQ(Written(extra, Layout({1, 2, 13, 14, 15, 4, 20, 24, 29, 30, 31})),
            "          7 \"Pfeiler Nord\"                           0.002                    0.002      "
            "              0.003                     1                   255          3                   "
            "0.0001                  -0.0002                        0");

  std::ostringstream header;
  // Streaming a layout writes its header line, here in the same widths as the values.
  header << coo;
  EXPECT_EQ(header.str(), "          # Code                     X                     Y                     Z");

  VxPoint imo(7, -12.3456, 8.25);
  imo.PhotoId = 3;
  EXPECT_EQ(Written(imo, Layout({8, 1, 5, 10, 11})),
            "          3          7    0              -12.3456                  8.25");

  // Header texts of the other columns; flag and colour keep the narrow
  // header width although their values are wider.
  struct Case {
    int code;
    std::string text;
  };
  // An empty text means that the column has no heading. For code 28 this differs from the values,
  // as it does write a "0" for each point.
  const Case headers[] = {
      {2, Right("Name", 21)},
      {3, ""},
      {4, Right("Flag", 10)},
      {6, Right("Code", 4)},
      {7, Right("PP", 10)},
      {8, Right("Photo", 10)},
      {9, Right("Camera", 10)},
      {13, Right("  dx", 24)},
      {15, Right("  dz", 24)},
      {16, Right("  dS", 24)},
      {17, Right("Redu", 24)},
      {18, Right("Redu2", 24)},
      {19, Right("Redu3", 24)},
      {20, Right(" Color", 10)},
      {21, ""},
      {24, Right(" nImo", 10)},
      {25, Right(" vx", 21)},
      {27, Right(" vz", 21)},
      {28, ""},
      {29, Right("Residual x", 24)},
      {31, Right("Residual z", 24)},
      {32, ""},
      {105, Right("  Sx", 24)},
      {107, Right("  Sz", 24)},
  };
  for (const Case& c : headers) {
    std::ostringstream os;
    os << Layout({c.code});
    EXPECT_EQ(os.str(), c.text) << c.code;
  }

  // A header line read back with a layout that starts with code 1 is
  // dropped: its "#" reads as id 0.
  std::string line = header.str();
  VxPoint h;
  // The line counts as read, so the result alone does not tell a header from a point. The id 0 is
  // what a caller has to look at.
  EXPECT_GT(h.Read(line.data(), coo), 0);
  EXPECT_EQ(h.GetId(), 0u);
}

TEST(VxPointColumns, RandomLinesNeverBreakTheLineReader) {
  // Code 3 comes first, so the tokens also run through the id and name handling. The unknown code
  // 999 ends the layout.
  const Mask all = Layout({3,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,  15,  16,  17,
                           18, 19, 20, 21, 24, 25, 26, 27, 28, 29, 30, 31, 32, 105, 106, 107, 999});
  // Two quotation marks make unclosed quotes frequent. The letters can form "nan" and "inf", and
  // the two bytes above 0x7F are negative where char is signed, which matters for character tests.
  const char alphabet[] = "0123456789 \t;,\"\"eE+-.xyzXYZ\x80\xffnaif";
  // A fixed start value gives the same lines in each run, so a failure can be repeated.
  unsigned int state = 99;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after a short
    // period. The unsigned overflow in the step before is well defined.
    return (state >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const int length = static_cast<int>(next() % 300);
    // One less than the array size, so the terminating zero is not drawn and cannot cut the line
    // short.
    for (int i = 0; i < length; ++i) line += alphabet[next() % (sizeof alphabet - 1)];
    VxPoint p;
    const int used = p.Read(line.data(), all);
    EXPECT_GE(used, 0);
    // The values read are not checked. What counts is that the reader returns and never reports
    // more tokens than the layout has columns.
    EXPECT_LE(used, all.Size());
  }
}
