/*
 * Checks the stream manipulators, quoting and number output by writing to string streams and
 * comparing the exact text. Written gives each check a new stream, so a width, precision,
 * alignment or indentation set by one cannot leak into the next. The last test also listens to the
 * log: it installs its own master logger, writes numbers that are not finite, and puts the
 * previous logger back.
 */
#include "core/base/VxWriter.h"

#include "core/base/VxLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Written(const std::function<void(std::ostream&)>& write) {
  std::ostringstream os;
  // Keeps a global locale from changing the decimal mark or grouping digits.
  os.imbue(std::locale::classic());
  write(os);
  return os.str();
}

TEST(VxWriter, ColumnManipulatorWidths) {
  using Manip = std::ostream& (*)(std::ostream&);
  struct Case {
    Manip manip;
    const char* expected;  // "|" marks where the next item begins
  };
  // The s forms align left and fill the column after the value. The w forms write one blank at
  // once and then align right, so w4 turns 7 into a blank plus a field of four. The number in a w
  // name is not always the field width: w6 gives a field of 8 and w16 one of 21.
  const Case cases[] = {
      {s2, "7 |"},
      {s4, "7   |"},
      {s8, "7       |"},
      {s10, "7         |"},
      {s12, "7           |"},
      {s14, "7             |"},
      {s16, "7               |"},
      {s20, "7                   |"},
      {s30, "7                             |"},
      {s34, "7                                 |"},
      {w4, "    7|"},
      {w5, "     7|"},
      {w6, "        7|"},
      {w8, "          7|"},
      {w10, "            7|"},
      {w12, "                7|"},
      {w14, "                  7|"},
      {w16, "                     7|"},
      {w19, "                        7|"},
  };
  for (const Case& c : cases) {
    // The width applies to the next item only; the alignment stays.
    EXPECT_EQ(Written([&](std::ostream& os) { os << c.manip << 7 << '|'; }), c.expected);
  }
  // The field of w19 is 24 wide and 1.5 takes three of it, which leaves 21 blanks after the
  // leading one.
  EXPECT_EQ(Written([](std::ostream& os) { os << w19 << 1.5; }), std::string(1 + 21, ' ') + "1.5");
  EXPECT_EQ(Written([](std::ostream& os) {
              // s4 leaves the stream aligned left, so right has to be set before the plain width
              // of 3 can pad in front.
              os << s4 << 1 << right;
              os.width(3);
              os << 2;
            }),
            "1     2");
  // The leading blank of w4 is already written when left takes effect, so only the padding moves
  // behind the 1.
  EXPECT_EQ(Written([](std::ostream& os) { os << w4 << left << 1 << '|'; }), " 1   |");
}

TEST(VxWriter, KeywordLineAndPrecision) {
  EXPECT_EQ(Written([](std::ostream& os) { os << s12 << "VERSION" << w4 << 5; }),
            "VERSION" + std::string(5, ' ') + " " + std::string(3, ' ') + "5");
  // The keyword has 13 characters, and a width never cuts text. The blank that w4 writes still
  // separates it from the number.
  EXPECT_EQ(Written([](std::ostream& os) { os << s12 << "LONGKEYWORD12" << w4 << 5; }), "LONGKEYWORD12    5");
  // p16 alone keeps general notation; the precision stays set.
  EXPECT_EQ(Written([](std::ostream& os) { os << p16 << 1.0 / 3 << ' ' << 1e20 << ' ' << 0.5; }),
            "0.3333333333333333 1e+20 0.5");
  // In general notation the precision counts significant digits, not decimals, so p4 gives 3.142.
  EXPECT_EQ(
      Written([](std::ostream& os) { os << p4 << 3.14159265 << ' ' << p6 << 3.14159265 << ' ' << p8 << 3.14159265; }),
      "3.142 3.14159 3.1415927");
  EXPECT_EQ(Written([](std::ostream& os) { os << VxComment << "head"; }), "; head");
}

TEST(VxWriter, Blocks) {
  // A short block at depth 0 stays on one line.
  EXPECT_EQ(Written([](std::ostream& os) {
              // The nine blanks are five that fill PHOTOID to 12, one written by w4, and three
              // because the opening brace takes the pending width of 4.
              os << s12 << "PHOTOID" << w4 << VxBeginBlock << w4 << 12 << VxEndBlock << Vxendl << "X";
            }),
            "PHOTOID" + std::string(9, ' ') + "{   12}\nX");
  // Long blocks at depth 0 and 1: contents indented, "}" at the enclosing depth.
  EXPECT_EQ(Written([](std::ostream& os) {
              // VxEndBlockNL starts the line of its brace itself, so no Vxendl is needed after "C"
              // or between the two closing braces.
              os << "A" << Vxendl << VxBeginBlockNL << "B" << Vxendl << VxBeginBlockNL << "C" << VxEndBlockNL
                 << VxEndBlockNL << Vxendl << "D";
            }),
            "A\n{\n    B\n    {\n        C\n    }\n}\nD");
  // Inside a short block the line end indents.
  EXPECT_EQ(Written([](std::ostream& os) { os << VxBeginBlock << Vxendl << "x" << VxEndBlock << Vxendl; }),
            "{\n    x}\n");
  // VxEndBlock at depth 0 writes "}" and the indentation stays 0.
  EXPECT_EQ(Written([](std::ostream& os) { os << VxEndBlock << VxEndBlockNL << Vxendl << VxBeginBlock << Vxendl; }),
            "}\n}\n{\n    ");
  // Tabs and reset.
  EXPECT_EQ(Written([](std::ostream& os) {
              // Two tabs give eight blanks and one fewer gives four. After the reset the depth is
              // 0, and VxTabMinus does not take it below that.
              os << VxTabPlus << VxTabPlus << Vxendl << "a" << VxTabMinus << Vxendl << "b";
              VxWriterReset(os);
              os << Vxendl << "c" << VxTabMinus << Vxendl;
              VxWriterReset();
            }),
            "\n        a\n    b\nc\n");
  // A pending width pads the opening brace and, at depth 1, the indentation.
  EXPECT_EQ(Written([](std::ostream& os) { os << VxTabPlus << s12 << Vxendl << "x"; }), "\n            x");
}

TEST(VxWriter, IndentationIsPerStream) {
  std::string results[2];
  // Each thread has its own stream and its own result slot, so wrong indentation could only come
  // from state that the manipulators share between streams.
  auto writer = [&](int k) {
    std::ostringstream os;
    for (int round = 0; round < 2000; ++round) {
      os << "K" << Vxendl << VxBeginBlockNL << "L" << Vxendl << VxBeginBlockNL << "M" << VxEndBlockNL << VxEndBlockNL
         << Vxendl;
    }
    results[k] = os.str();
  };
  std::thread a(writer, 0), b(writer, 1);
  a.join();
  b.join();
  std::string expected;
  for (int round = 0; round < 2000; ++round) expected += "K\n{\n    L\n    {\n        M\n    }\n}\n";
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1], expected);
}

TEST(VxWriter, QuotedTextsAreSanitised) {
  // CR and LF each become one blank, hence the two blanks before c.
  EXPECT_EQ(Written([](std::ostream& os) { os << VxQuoted("a \"b\"\r\nc"); }), "\"a 'b'  c\"");
  // The pending width falls on the opening quote alone: one blank from w4 and three of padding,
  // then the text.
  EXPECT_EQ(Written([](std::ostream& os) { os << w4 << VxQuoted(std::string("x")); }), "    \"x\"");
  EXPECT_EQ(Written([](std::ostream& os) { os << VxQuoted(nullptr) << VxQuoted(""); }), "\"\"\"\"");
  // Replaces the quotes inside the text but adds none around it.
  EXPECT_EQ(VxQuotableText("a;{}\"b"), "a;{}'b");
}

TEST(VxWriter, NumbersThatAreNotFiniteAreWrittenAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(std::ostream&)> write;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", [&](std::ostream& os) { os << inf << ' ' << -inf << ' ' << nan << ' ' << 1.5; }, "0 0 0 1.5"},
      {"width and precision", [&](std::ostream& os) { os << p16 << w16 << nan << w16 << 2.25; },
       "                     0                  2.25"},
      {"float and long double",
       [&](std::ostream& os) { os << static_cast<float>(inf) << ' ' << -static_cast<long double>(inf); }, "0 0"},
      {"shortest form",
       [&](std::ostream& os) { os << VxShortest{0.1} << ' ' << VxShortest{nan} << ' ' << VxShortest{-inf}; },
       "0.1 0 0"},
  };
  VxMasterLogger master;
  // Reduces a logged line to the message text, which the exact comparison at the end needs.
  master.SetFormat("$mesg");
  struct Sink : VxLogger {
    Sink() : VxLogger(3) {}
    int Log(int, const char* text) override {
      lines.push_back(text);
      return 1;
    }
    std::vector<std::string> lines;
  } sink;
  master.AddLogger(&sink);
  // The registered logger and its sink are locals, so the previous one must be back in place
  // before they go out of scope.
  VxMasterLogger* previous = VxApplicationLogger::GetMasterLogger();
  VxApplicationLogger::RegisterMasterLogger(&master);
  for (const Case& c : cases) {
    std::ostringstream os;
    // A stream formats plain floating-point values through its locale, so this is where the
    // replacement by 0 comes in for them.
    os.imbue(VxWriterLocale());
    c.write(os);
    EXPECT_EQ(os.str(), c.expected) << c.what;
  }
  // Finite numbers are written as in the classic locale.
  std::ostringstream classic, writer;
  classic.imbue(std::locale::classic());
  writer.imbue(VxWriterLocale());
  for (std::ostream* os : {static_cast<std::ostream*>(&classic), static_cast<std::ostream*>(&writer)})
    *os << 1234567.25 << ' ' << p16 << -1e-300 << ' ' << 42 << ' ' << 3.0f;
  EXPECT_EQ(writer.str(), classic.str());
  // Done before the ASSERT below, which leaves the test at once when it fails.
  VxApplicationLogger::RegisterMasterLogger(previous);
  // One line per stream that had such numbers.
  ASSERT_EQ(sink.lines.size(), 4u);
  EXPECT_EQ(sink.lines[0], "A number that is not finite (inf) was written as 0; the file has no token for it");
}

}  // namespace
