/*
 * Checks the conversion between UTF-8 and wide text in both directions, with one UTF-32 value per
 * wchar_t on the wide side. Tables of fixed cases cover malformed input, which comes out as
 * U+FFFD. Random valid text is then compared with iconv, and the UTF-8 obtained there is the input
 * for the way back. The last test covers the strict UTF-8 check and the CP1252 conversion, which
 * leaves text that is already UTF-8 unchanged.
 */
#include "core/base/String.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The number of U+FFFD follows how far a sequence was still valid. E2 82 before z is a correct
// start cut short and gives one, while E0 80 AF gives three, because 80 may not follow E0 and
// neither 80 nor AF can start a sequence.
TEST(TextConversion, AnsiToUniCases) {
  struct Row {
    const char* name;
    std::string in;
    std::wstring out;
  };
  const std::vector<Row> rows = {
      {"ASCII", "abc", L"abc"},
      {"two bytes", "\xC3\xBC", L"\u00FC"},
      {"three bytes", "\xE2\x82\xAC", L"\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600))},
      {"lone lead byte", "a\xC3", L"a\uFFFD"},
      {"lead byte before ASCII", "\xC3x", L"\uFFFDx"},
      {"0xFF", "\xFF", L"\uFFFD"},
      {"cut three-byte sequence", "\xE2\x82z", L"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"embedded NUL stops", std::string("ab\0cd", 5), L"ab"},
      {"empty", "", L""},
  };
  for (const Row& r : rows) {
    AnsiToUni conv(r.in);
    EXPECT_EQ(std::wstring(conv()), r.out) << r.name;
  }
  // EXPECT_STREQ tells a null pointer from an empty string, so a null source must still yield
  // readable, terminated text.
  EXPECT_STREQ(AnsiToUni(static_cast<const char*>(nullptr))(), L"");
  EXPECT_STREQ(AnsiToUni(String("\xC3\xBC"))(), L"\u00FC");
}

// Surrogate pairs are joined even though wchar_t holds 32 bits: D83D DE00 becomes 0x10000 + (0x3D
// << 10) + 0x200 = U+1F600. A half without its partner and a value outside 0 to 0x10FFFF become EF
// BF BD, and the unit after a lone high half is still converted.
TEST(TextConversion, UniToAnsiCases) {
  struct Row {
    const char* name;
    std::wstring in;
    std::string out;
  };
  const std::vector<Row> rows = {
      {"ASCII", L"abc", "abc"},
      {"two bytes", L"\u00FC", "\xC3\xBC"},
      {"three bytes", L"\u20AC\uFFFF", "\xE2\x82\xAC\xEF\xBF\xBF"},
      {"UTF-32 four bytes", std::wstring(1, wchar_t(0x10FFFF)), "\xF4\x8F\xBF\xBF"},
      {"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::wstring{wchar_t(0xD83D), L'x'}, "\xEF\xBF\xBDx"},
      {"lone low surrogate", std::wstring{wchar_t(0xDE00)}, "\xEF\xBF\xBD"},
      {"high at the end", std::wstring{L'a', wchar_t(0xD800)}, "a\xEF\xBF\xBD"},
      {"above U+10FFFF", std::wstring{wchar_t(0x110000)}, "\xEF\xBF\xBD"},
      {"negative unit", std::wstring{wchar_t(-5)}, "\xEF\xBF\xBD"},
      {"embedded NUL stops", std::wstring(L"ab\0cd", 5), "ab"},
      {"empty", L"", ""},
  };
  for (const Row& r : rows) {
    UniToAnsi conv(r.in);
    EXPECT_EQ(std::string(conv()), r.out) << r.name;
  }
  EXPECT_STREQ(UniToAnsi(static_cast<const wchar_t*>(nullptr))(), "");
}

TEST(TextConversion, FourByteTextFitsItsBuffer) {
  // Four bytes per wide unit: a buffer of 3n + 1 bytes would overflow here.
  for (size_t n : {1u, 2u, 3u, 17u, 1000u}) {
    // For n = 1 the result needs four bytes and a terminator, five in all, where 3n + 1 gives only
    // four.
    std::wstring in(n, wchar_t(0x1F600));
    UniToAnsi conv(in);
    std::string out = conv();
    ASSERT_EQ(out.size(), 4 * n);
    AnsiToUni back(out);
    EXPECT_EQ(std::wstring(back()), in);
  }
}

// glibc's iconv between UTF-8 and the platform's wide text is the oracle.
std::string iconvRun(const char* to, const char* from, const void* in, size_t inBytes) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Enough for both directions: an ASCII byte grows to one four-byte wchar_t, and a four-byte
  // wchar_t gives at most four UTF-8 bytes. Too little room would make iconv fail with E2BIG.
  std::string out(inBytes * 4 + 16, '\0');
  char* ip = const_cast<char*>(static_cast<const char*>(in));
  char* op = out.data();
  size_t il = inBytes, ol = out.size();
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  EXPECT_NE(rc, static_cast<size_t>(-1));
  iconv_close(cd);
  // iconv lowers ol by the bytes it writes, so the difference is the length of the result.
  out.resize(out.size() - ol);
  return out;
}

TEST(TextConversion, MatchesIconvOnRandomValidText) {
  std::mt19937 gen(7);
  // Code points from every plane, weighted so that each UTF-8 length occurs.
  auto randomCodePoint = [&]() -> wchar_t {
    for (;;) {
      uint32_t cp;
      switch (gen() % 4) {
        // Starts at 1 because a NUL would end the text early in the converters.
        case 0: cp = 1 + gen() % 0x7F; break;
        case 1: cp = 0x80 + gen() % (0x800 - 0x80); break;
        case 2: cp = 0x800 + gen() % (0x10000 - 0x800); break;
        default: cp = 0x10000 + gen() % (0x110000 - 0x10000); break;
      }
      // Only the three-byte range can hit a surrogate, which is not valid text for iconv, so
      // another value is drawn.
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      return static_cast<wchar_t>(cp);
    }
  };
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    const int n = 1 + static_cast<int>(gen() % 200);
    for (int i = 0; i < n; ++i) text += randomCodePoint();

    std::string expectUtf8 = iconvRun("UTF-8", "WCHAR_T", text.data(), text.size() * sizeof(wchar_t));
    UniToAnsi toUtf8(text);
    ASSERT_EQ(std::string(toUtf8()), expectUtf8) << round;

    std::string wideBytes = iconvRun("WCHAR_T", "UTF-8", expectUtf8.data(), expectUtf8.size());
    // iconvRun returns raw bytes, so the length is divided by the unit size to count wide
    // characters.
    std::wstring expectWide(reinterpret_cast<const wchar_t*>(wideBytes.data()), wideBytes.size() / sizeof(wchar_t));
    AnsiToUni toWide(expectUtf8);
    ASSERT_EQ(std::wstring(toWide()), expectWide) << round;
    ASSERT_TRUE(VxIsValidUtf8(expectUtf8));
  }
}

TEST(TextConversion, Utf8CheckAndCp1252Fallback) {
  EXPECT_TRUE(VxIsValidUtf8("plain"));
  EXPECT_TRUE(
      VxIsValidUtf8("Gr\xC3\xBC\xC3\x9F"
                    "e \xEF\xBF\xBD"));
  EXPECT_TRUE(VxIsValidUtf8(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(
      VxIsValidUtf8("M\xFC"
                    "ller"));
  EXPECT_FALSE(VxIsValidUtf8("\xED\xA0\x80"));
  EXPECT_FALSE(VxIsValidUtf8("\xC0\xAF"));
  EXPECT_FALSE(VxIsValidUtf8(String("a\xC3")));

  // FC is U+00FC in CP1252 and so becomes C3 BC. The next check includes 80 and 9F, which CP1252
  // maps outside Latin-1, to U+20AC and U+0178.
  EXPECT_EQ(VxCp1252ToUtf8("\xFC"), "\xC3\xBC");
  EXPECT_EQ(VxCp1252ToUtf8(String("M\xFC"
                                  "ller \x80 \x9F")),
            "M\xC3\xBCller \xE2\x82\xAC \xC5\xB8");
  const char* valid = "M\xC3\xBCller \xE2\x82\xAC";
  // Valid UTF-8 must pass through unchanged. Converting it again would turn the byte C3 into C3 83
  // and garble the text.
  EXPECT_EQ(VxCp1252ToUtf8(valid), valid);
  EXPECT_EQ(VxCp1252ToUtf8(static_cast<const char*>(nullptr)), "");
}

}  // namespace
