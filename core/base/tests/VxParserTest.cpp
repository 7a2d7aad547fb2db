/*
 * Feeds short in-memory texts, and one small file, to the tokenizer and compares what comes back
 * with literal expectations. Many tests go through Trace, which drives one VxParser over a stream
 * up to the end token, codes tokens with Describe and thrown statuses as "!" plus their number;
 * Join then makes one string that fits a table row. The other tests hold a parser themselves and
 * ask it for typed values, line and block counts or the bytes left. Parser and stream belong
 * together, because the parser keeps the unread rest of the current line: here each stream gets a
 * parser of its own.
 */
#include "core/base/VxParser.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives a token as a type letter and its value, so that 5 as a number (I:5) and "5" as a string
// (S:5) stay distinct. Floats are printed with 17 significant digits, enough to tell any two
// doubles apart.
std::string Describe(const VxParserToken& t) {
  char buf[64];
  switch (t.GetType()) {
    case VxTokenOther: return std::string("O:") + t.GetString();
    case VxTokenInt: return "I:" + std::to_string(t.GetInt());
    case VxTokenFloat: std::snprintf(buf, sizeof buf, "F:%.17g", t.GetFloat()); return buf;
    case VxTokenWord: return std::string("W:") + t.GetString();
    case VxTokenString: return std::string("S:") + t.GetString();
    case VxTokenBlockBegin: return "{";
    case VxTokenBlockEnd: return "}";
    case VxTokenEOF: return "$";
    default: return "?";
  }
}

// All tokens of an input, one entry each; a thrown status shows as "!<code>"
// and tokenizing goes on behind it (a stream error or the end stops).
std::vector<std::string> Trace(const std::string& input, std::vector<int>* lines = nullptr) {
  std::istringstream in(input);
  VxParser parser;
  std::vector<std::string> out;
  // The bound turns a parser that never reaches the end token into a failed comparison instead of
  // a hanging test.
  for (int guard = 0; guard < 100000; ++guard) {
    try {
      parser.ParseForToken(in);
      out.push_back(Describe(parser.GetToken()));
      // Pushed in step with out, for tokens here and for statuses below, so lines[i] is the line
      // of out[i].
      if (lines) lines->push_back(parser.GetStatus().GetLine());
      if (parser.GetToken().GetType() == VxTokenEOF) break;
    } catch (const VxParserStatus& s) {
      out.push_back("!" + std::to_string(s.GetStatus()));
      if (lines) lines->push_back(s.GetLine());
      // A stream error comes again on each further call, so going on would only fill the trace
      // with "!2".
      if (s.GetStatus() == ParserErrorStream) break;
    }
  }
  return out;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& e : v) {
    if (!s.empty()) s += ' ';
    s += e;
  }
  return s;
}

TEST(VxParser, GrammarTable) {
  struct Case {
    const char* input;
    const char* tokens;
  };
  // A bad number such as 12abc gives one status for the whole run of characters, and reading goes
  // on at the next token. A number that is merely followed by other characters keeps its valid
  // start: "1,5" gives 1 and "1.2.3" gives 1.2, the rest being dropped. Bytes above ASCII are
  // accepted inside a word but not as its first character.
  const Case cases[] = {
      {"VERSION 5 ; comment\nNEXT", "W:VERSION I:5 W:NEXT $"},
      {"! whole line comment\nA;B\nC", "W:A W:C $"},
      {"NAME \"a b ; c\"", "W:NAME S:a b ; c $"},
      {"PHOTO{1\"x\"}", "W:PHOTO { I:1 S:x } $"},
      {"A\"{ } ;\"B", "W:A S:{ } ; W:B $"},
      {"{}{{}", "{ } { { } $"},
      {"12abc", "!4 $"},
      {"12abc next", "!4 W:next $"},
      {"abc12 -abc x", "W:abc12 !4 W:x $"},
      {"- -12 +3 1e5 1,5", "O:- I:-12 I:3 F:100000 I:1 $"},
      {"1.5e-3 .5 1. 5e 1.2.3 -.25", "F:0.0015 F:0.5 F:1 F:5 F:1.2 F:-0.25 $"},
      {". .. +", "O:. O:.. O:+ $"},
      {"e5 E a1e7", "W:e5 W:E W:a1e7 $"},
      {"\xC3\xB6l M\xC3\xBCller", "!4 W:M\xC3\xBCller $"},
      {"\"unterminated ; x\nNEXT 1", "!3 W:NEXT I:1 $"},
      {"\"\"", "S: $"},
      {"", "$"},
      {"\n\n\t  \n", "$"},
      {"5 \"x\" {", "I:5 S:x { $"},
      {"2147483647 2147483648 -2147483649 007", "I:2147483647 I:2147483647 I:-2147483648 I:7 $"},
      {"a\0b c", "W:a $"},
  };
  // Trace takes a std::string, so the last row is cut at its NUL and the parser sees only "a". The
  // check below the loop passes the length 7 to get the NUL into the stream.
  for (const Case& c : cases) {
    EXPECT_EQ(Join(Trace(c.input)), c.tokens) << "input: " << c.input;
  }
  // An embedded NUL ends the line for the tokenizer.
  EXPECT_EQ(Join(Trace(std::string("a\0b c\nd", 7))), "W:a W:d $");
}

TEST(VxParser, NumbersBeyondTheDoubleRangeAreRefused) {
  // 400 digits make a value near 7.8e399, far above the largest double of about 1.8e308. An
  // integer that only exceeds int is clamped instead, as the 20-digit number below shows by
  // staying a token.
  const std::string digits400(400, '7');
  struct Case {
    std::string input;
    const char* trace;
  };
  // Only overflow is refused. Underflow passes: 1e-999 becomes 0, and 2.5e-320 becomes the nearest
  // subnormal double, which has few digits left and so prints as 2.4999721679567075e-320.
  const Case cases[] = {
      {"A 1e999 B", "W:A !4 W:B $"},
      {"-1e999 2", "!4 I:2 $"},
      {"1.8e308\n3", "!4 I:3 $"},
      {digits400 + " 4", "!4 I:4 $"},
      {"-" + digits400 + ".5 5", "!4 I:5 $"},
      {"1.7976931348623157e308", "F:1.7976931348623157e+308 $"},
      {"1e-999 2.5e-320", "F:0 F:2.4999721679567075e-320 $"},
  };
  for (const Case& c : cases) EXPECT_EQ(Join(Trace(c.input)), c.trace) << c.input;

  // The refusal carries its line; the token is no number.
  std::istringstream in("1\n2\n3e400 x");
  VxParser parser;
  parser.ParseForToken(in);
  parser.ParseForToken(in);
  try {
    parser.ParseForToken(in);
    FAIL();
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserErrorInvalidNumber);
    EXPECT_EQ(s.GetLine(), 3);
  }
  // The refused text has replaced the 2 as current token, so a caller who catches the status
  // cannot read the earlier number by mistake.
  EXPECT_THROW(parser.GetTokenNumber(), VxParserStatus);
  // A 20-digit integer is far inside the double range: its number value stays.
  std::istringstream big("12345678901234567890");
  VxParser fresh;
  fresh.ParseForToken(big);
  EXPECT_EQ(fresh.GetToken().GetNumber(), 12345678901234567890.0);
}

TEST(VxParser, EndOfInputStaysCurrent) {
  std::istringstream in("");
  VxParser parser;
  // Parsing past the end does not throw: each further call gives the end token again, with a
  // single blank as its text.
  for (int i = 0; i < 3; ++i) {
    parser.ParseForToken(in);
    EXPECT_EQ(parser.GetToken().GetType(), VxTokenEOF);
    EXPECT_STREQ(parser.GetToken().GetString(), " ");
    EXPECT_EQ(parser.GetStatus().GetStatus(), ParserStatusEOF);
  }
  // A number request at the end throws 5, any other request the end status.
  try {
    parser.GetTokenNumber();
    FAIL();
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserErrorNotSpecifiedToken);
  }
  // A failed request stores its own status in the parser, so the end is parsed again before the
  // second kind of request is tried.
  parser.ParseForToken(in);
  try {
    parser.GetTokenString();
    FAIL();
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserStatusEOF);
  }
}

TEST(VxParser, LineLimit) {
  // Exactly MaxLineLength characters still fit. The line end is not counted, neither "\n" nor
  // "\r\n", nor a lone "\r" at the end of the input.
  const std::string full(VxParser::MaxLineLength, 'a');
  EXPECT_EQ(Join(Trace(full + "\nB")), "W:" + full + " W:B $");
  EXPECT_EQ(Join(Trace(full + "\r\nB")), "W:" + full + " W:B $");
  EXPECT_EQ(Join(Trace(full)), "W:" + full + " $");
  EXPECT_EQ(Join(Trace(full + "\r")), "W:" + full + " $");
  // One character more: its first 8,511 characters, then the stream error.
  EXPECT_EQ(Join(Trace(full + "b\nB")), "W:" + full + " !2");
  EXPECT_EQ(Join(Trace(full + "b")), "W:" + full + " !2");
  // The limit applies to the line, not to the word: "x " takes two of the 8,511 places, so the
  // word keeps 8,509 characters and loses its last two.
  EXPECT_EQ(Join(Trace("x " + full + "\nB")), "W:x W:" + full.substr(0, full.size() - 2) + " !2");
  EXPECT_EQ(Join(Trace(full + "bcdefgh\r\nB")), "W:" + full + " !2");
  // A stream error is final.
  std::istringstream in(full + "b\nB");
  VxParser parser;
  parser.ParseForToken(in);
  // The second round shows that the error stays: the parser does not resume with the cut-off "b"
  // or with the next line.
  for (int i = 0; i < 2; ++i) {
    try {
      parser.ParseForToken(in);
      FAIL();
    } catch (const VxParserStatus& s) {
      EXPECT_EQ(s.GetStatus(), ParserErrorStream);
    }
  }
}

TEST(VxParser, LineCounterAndTokenCount) {
  std::vector<int> lines;
  const auto tokens = Trace("A 1\n\n; c\nB \"x\nC", &lines);
  EXPECT_EQ(Join(tokens), "W:A I:1 W:B !3 W:C $");
  // The final, empty read at the end counts as a line too.
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 4, 4, 5, 6}));

  std::istringstream in("A 1 {\n}");
  VxParser parser;
  for (int i = 0; i < 4; ++i) parser.ParseForToken(in);
  EXPECT_EQ(parser.GetStatus().GetTokenCount(), 4);
  EXPECT_EQ(parser.GetStatus().GetLine(), 2);
}

TEST(VxParser, LfAndCrLfGiveIdenticalTokens) {
  // The text has a comment line, an empty line, a comment behind a number and an unterminated
  // string, places where a stray "\r" could end up in a token or shift the line count. The second
  // input is derived from the first, so the two differ in nothing but line ends.
  const std::string lf = "; header\nPROJECT {\n  NAME \"a b\"\n  SCALE 1.25e3\n  ID -17 ! c\n}\n\nEND \"x\n";
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::vector<int> linesLf, linesCrLf;
  const auto a = Trace(lf, &linesLf);
  const auto b = Trace(crlf, &linesCrLf);
  EXPECT_EQ(a, b);
  EXPECT_EQ(linesLf, linesCrLf);
  EXPECT_EQ(Join(a), "W:PROJECT { W:NAME S:a b W:SCALE F:1250 W:ID I:-17 } W:END !3 $");
}

TEST(VxParser, GetTokenChecksTheType) {
  std::istringstream in("7 x \"s\" 2.5");
  VxParser parser;
  parser.ParseForToken(in);
  // An int token answers both the number and the int request. The float 2.5 at the end answers
  // only the number request, as nothing is rounded to int.
  EXPECT_EQ(parser.GetTokenNumber(), 7.0);
  EXPECT_EQ(parser.GetTokenInt(), 7);
  try {
    parser.GetTokenString();
    FAIL();
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserErrorNotSpecifiedToken);
    EXPECT_EQ(s.GetLine(), 1);
    EXPECT_EQ(s.GetTokenCount(), 1);
  }
  // The refusal is thrown and also kept as the parser's current status.
  EXPECT_EQ(parser.GetStatus().GetStatus(), ParserErrorNotSpecifiedToken);
  parser.ParseForToken(in);
  EXPECT_THROW(parser.GetTokenNumber(), VxParserStatus);
  // GetToken with a type checks only that type. The token's own GetNumber then gives 0.0 for a
  // word, where GetTokenNumber throws.
  EXPECT_EQ(parser.GetToken(VxTokenWord).GetNumber(), 0.0);
  parser.ParseForToken(in);
  EXPECT_STREQ(parser.GetTokenString(), "s");
  parser.ParseForToken(in);
  EXPECT_EQ(parser.GetTokenNumber(), 2.5);
  EXPECT_THROW(parser.GetTokenInt(), VxParserStatus);
}

TEST(VxParser, UnsignedValueOfIntTokens) {
  struct Case {
    const char* text;
    int intValue;
    unsigned int unsignedValue;
    double number;
  };
  // Each row is one text seen three ways. The int value is clamped to the int range, while the
  // number keeps the full value. The unsigned value keeps 2147483648 to 4294967295, which int
  // cannot hold, and is clamped above that. Negative input gives the clamped int modulo 2^32, so
  // -1 becomes 4294967295 and -99999999999 becomes 2147483648. "5-3" stops at the second sign, and
  // "--5" is an int token of value 0.
  const Case cases[] = {
      {"0", 0, 0u, 0.0},
      {"2147483647", 2147483647, 2147483647u, 2147483647.0},
      {"2147483648", 2147483647, 2147483648u, 2147483648.0},
      {"4294967295", 2147483647, 4294967295u, 4294967295.0},
      {"4294967296", 2147483647, 4294967295u, 4294967296.0},
      {"99999999999999999999999", 2147483647, 4294967295u, 1e23},
      {"-1", -1, 4294967295u, -1.0},
      {"-2147483648", -2147483647 - 1, 2147483648u, -2147483648.0},
      {"-99999999999", -2147483647 - 1, 2147483648u, -99999999999.0},
      {"+12", 12, 12u, 12.0},
      {"5-3", 5, 5u, 5.0},
      {"--5", 0, 0u, 0.0},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    VxParser parser;
    parser.ParseForToken(in);
    // Stops at a wrong type, since the typed requests below would throw for it.
    ASSERT_EQ(parser.GetToken().GetType(), VxTokenInt) << c.text;
    EXPECT_EQ(parser.GetToken().GetInt(), c.intValue) << c.text;
    EXPECT_EQ(parser.GetTokenUnsigned(), c.unsignedValue) << c.text;
    EXPECT_EQ(parser.GetTokenNumber(), c.number) << c.text;
  }
}

TEST(VxParser, AdvanceRuleAndSkipLine) {
  std::istringstream in("A B C\nD E");
  VxParser parser;
  parser.ParseForToken(in);
  // The request holds for one Advance: that call keeps A and clears the flag, and the next one
  // moves on to B.
  EXPECT_TRUE(parser.SkipNextParse(true));
  parser.Advance(in);
  EXPECT_FALSE(parser.IsSkipNextParse());
  EXPECT_STREQ(parser.GetToken().GetString(), "A");
  parser.Advance(in);
  EXPECT_STREQ(parser.GetToken().GetString(), "B");
  parser.SkipLine();
  parser.Advance(in);
  EXPECT_STREQ(parser.GetToken().GetString(), "D");
}

TEST(VxParser, CharacterClassesCanChange) {
  std::istringstream in("1,5 a#b 2;3 x:y");
  VxParser parser;
  // The classes belong to this parser and are set before its first token. With ',' as decimal
  // point "1,5" is one float, and its text is stored with a point.
  parser.SetDecPoint(',');
  parser.SetCommentChar('#', true);
  parser.SetCommentChar(';', false);
  parser.SetTokenseperator(':', true);
  parser.ParseForToken(in);
  EXPECT_EQ(parser.GetToken().GetType(), VxTokenFloat);
  EXPECT_EQ(parser.GetToken().GetFloat(), 1.5);
  EXPECT_STREQ(parser.GetToken().GetString(), "1.5");
  parser.ParseForToken(in);
  EXPECT_STREQ(parser.GetToken().GetString(), "a");
  parser.ParseForToken(in);  // "#b ..." is a comment now
  EXPECT_EQ(parser.GetToken().GetType(), VxTokenEOF);

  // The '#' comment swallowed the rest of the first input, so that rest is fed to a second parser
  // in which '#' has no special meaning.
  std::istringstream in2("2;3 x:y");
  VxParser p2;
  p2.SetCommentChar(';', false);
  // As a separator ':' splits x:y into two words and gives no token itself.
  p2.SetTokenseperator(':', true);
  p2.ParseForToken(in2);
  EXPECT_EQ(p2.GetToken().GetInt(), 2);  // ';' is an ordinary character now
  EXPECT_STREQ(p2.GetToken().GetString(), "2;3");
  p2.ParseForToken(in2);
  EXPECT_STREQ(p2.GetToken().GetString(), "x");
  p2.ParseForToken(in2);
  EXPECT_STREQ(p2.GetToken().GetString(), "y");

  // Flags are bits kept per character: taking 1 from 3 leaves 2. A character that was never set
  // reads 0, and 0xFF must be a valid index.
  VxChLookup lookup;
  lookup.SetFlags("ab", 3);
  lookup.ClearFlags('a', 1);
  EXPECT_EQ(lookup.GetFlags('a'), 2);
  EXPECT_EQ(lookup.GetFlags('b'), 3);
  lookup.ClearFlags("ab", 7);
  EXPECT_EQ(lookup.GetFlags('b'), 0);
  EXPECT_EQ(lookup.GetFlags(0xFF), 0);
}

TEST(VxParser, OpenBlockCount) {
  std::istringstream in("} { { \"{\" } ");
  VxParser parser;
  std::vector<int> counts;
  // The count is taken after each token, the end token included, which makes six values. A closing
  // brace with nothing open leaves it at 0, and a brace inside quotes does not count.
  do {
    parser.ParseForToken(in);
    counts.push_back(parser.GetOpenBlockCount());
  } while (parser.GetToken().GetType() != VxTokenEOF);
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 2, 1, 1}));
}

TEST(VxParser, StatusTexts) {
  EXPECT_STREQ(GetVxParserStatusText(ParserStatusOK), L"ParserStatusOK");
  EXPECT_STREQ(GetVxParserStatusText(ParserErrorNotSpecifiedToken), L"ParserErrorNotSpecifiedToken");
  // Values outside the enum get a fallback text from both the wide and the narrow function, also
  // when negative.
  EXPECT_STREQ(GetVxParserStatusText(static_cast<eVxParserStatus>(9)), L"ParserStatus??");
  EXPECT_STREQ(GetVxParserStatusTextA(ParserErrorUnterminatedString), "ParserErrorUnterminatedString");
  EXPECT_STREQ(GetVxParserStatusTextA(static_cast<eVxParserStatus>(-1)), "ParserStatus??");
}

TEST(VxParser, CountCheckAgainstRemainingInput) {
  std::istringstream in("3 1 2 3");
  VxParser parser;
  parser.ParseForToken(in);
  // The blank behind the 3 is already used up, so only "1 2 3" is left, enough for the three
  // values checked next.
  EXPECT_EQ(parser.GetRemainingInputBytes(in), 5);
  EXPECT_NO_THROW(parser.CheckCount(in, 3));
  // Negative: a bad number. Larger than the rest of the input: a stream
  // error that says so, while the parser itself stays usable.
  const struct {
    // Rows one and two both ask for four values, 4 * 1 and 2 * 2, where the rest holds three. In
    // row three the product would be 2^102, which no long long can hold, and it must still be
    // refused rather than wrap to a small number.
    long long count, perItem;
    eVxParserStatus status;
    eVxParserDetail detail;
  } refused[] = {{4, 1, ParserErrorStream, ParserDetailCountBeyondInput},
                 {2, 2, ParserErrorStream, ParserDetailCountBeyondInput},
                 {1LL << 62, 1LL << 40, ParserErrorStream, ParserDetailCountBeyondInput},
                 {-1, 1, ParserErrorInvalidNumber, ParserDetailNone}};
  for (const auto& c : refused) {
    try {
      parser.CheckCount(in, c.count, c.perItem);
      ADD_FAILURE() << c.count;
    } catch (const VxParserStatus& s) {
      EXPECT_EQ(s.GetStatus(), c.status) << c.count;
      EXPECT_EQ(s.GetDetail(), c.detail) << c.count;
      EXPECT_EQ(s.IsInputFailure(), false) << c.count;
    }
  }
  EXPECT_STREQ(GetVxParserDetailTextA(ParserDetailCountBeyondInput), "count larger than the file");
  EXPECT_STREQ(GetVxParserDetailTextA(ParserDetailNone), "");
  // The check leaves the input where it was.
  parser.ParseForToken(in);
  EXPECT_EQ(parser.GetToken().GetInt(), 1);
}

TEST(VxParser, RemainingInputOfAFile) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/parser-remaining.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "3 1 2 3\r\nX";
  }
  std::ifstream in(path);
  VxParser parser;
  parser.ParseForToken(in);
  // Part of the input is already in the parser's line and part still in the stream, and both are
  // added. The line end between them is not counted: 5 + 1 = 6.
  EXPECT_EQ(parser.GetRemainingInputBytes(in), 6);  // "1 2 3" and "X"
  EXPECT_NO_THROW(parser.CheckCount(in, 3));
  // Asking leaves the stream where it was.
  std::string rest;
  for (int k = 0; k < 4; ++k) {
    parser.ParseForToken(in);
    rest += parser.GetToken().GetString();
  }
  EXPECT_EQ(rest, "123X");
  parser.ParseForToken(in);
  EXPECT_EQ(parser.GetToken().GetType(), VxTokenEOF);
  EXPECT_EQ(parser.GetRemainingInputBytes(in), 0);
  // With nothing left even one item is too many, while a count of zero still passes.
  EXPECT_THROW(parser.CheckCount(in, 1), VxParserStatus);
  EXPECT_NO_THROW(parser.CheckCount(in, 0));
  std::remove(path.c_str());
}

TEST(VxParser, NumbersIgnoreTheThreadLocale) {
  locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (!de) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  // Switches this thread only. Results are gathered first and compared once the old locale is
  // back.
  const locale_t old = uselocale(de);
  EXPECT_EQ(std::strtod("1.5", nullptr), 1.0);  // the thread really reads decimal commas
  double a = 0.0, inside = 0.0;
  int b = 0;
  {
    std::istringstream in("1.5 2,5");
    VxParser parser;
    parser.ParseForToken(in);
    a = parser.GetToken().GetFloat();
    parser.ParseForToken(in);
    b = parser.GetToken().GetInt();
    inside = std::strtod("1.5", nullptr);  // what a handler converting itself gets
  }
  // Taken after the inner block, because the parser has to be destroyed before the thread reads
  // decimal commas again.
  const double after = std::strtod("1.5", nullptr);
  uselocale(old);
  // Must come after the switch back: a locale still in use by a thread may not be freed.
  freelocale(de);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(inside, 1.5);
  EXPECT_EQ(after, 1.0);  // the guard restored the thread's locale
}

}  // namespace
