/*
 * Checks small helpers: unit and angle conversion, rounding to a step, grouped number text,
 * numbers for ids with letters, a tokenizer with quotes, and a pointer test. Results are compared
 * with fixed values, many of them at edges such as null, zero, unknown units and overflow. Several
 * helpers keep state between calls: the number text lives in a per-thread buffer, the letter table
 * grows until it is reset, and the tokenizer continues its last scan when given null.
 */
#include "core/base/VxNumberText.h"
#include "core/base/VxSystemChecks.h"
#include "core/base/VxUnits.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <locale.h>
#include <sys/mman.h>

namespace {

TEST(VxUnits, UnitsAnglesAndRounding) {
  double v = 1500;
  ConvertUnit(&v, VxUnitMillimeter, VxUnitMeter);
  EXPECT_DOUBLE_EQ(v, 1.5);
  v = 1;
  ConvertUnit(&v, VxUnitFoot, VxUnitInch);
  EXPECT_DOUBLE_EQ(v, 12);
  v = 2;
  // An unknown unit counts with factor 1, as metres do: 2 gives 200 cm.
  ConvertUnit(&v, static_cast<eVxUnit>(99), VxUnitCentimeter);
  EXPECT_DOUBLE_EQ(v, 200);
  ConvertUnit(nullptr, VxUnitMeter, VxUnitMillimeter);
  EXPECT_DOUBLE_EQ(GetUnitFactor(VxUnitMicrometer), 0.000001);
  EXPECT_DOUBLE_EQ(GetUnitFactor(VxUnitNone), 1);

  EXPECT_DOUBLE_EQ(ConvertAngle(100, VxAngleGon, VxAngleDegree), 90);
  EXPECT_DOUBLE_EQ(ConvertAngle(180, VxAngleDegree, VxAngleRadian), 3.141592653589793);
  // The unknown source unit is taken as radian, and 1 rad is 200 / pi gon.
  EXPECT_DOUBLE_EQ(ConvertAngle(1, static_cast<eVxAngleUnit>(0), VxAngleGon), 200 / 3.141592653589793);

  struct Row {
    double value, step;
    int mode;
    double expected;
  };
  // Mode 0 rounds to the nearest step with halves away from zero, -1 rounds down, also for
  // negatives (-2.5 to -3), and 1 goes to the next step away from zero, even from an exact
  // multiple (2.0 to 3) but not from 0. A step of 0 leaves the value alone.
  for (Row r : {Row{2.5, 1, 0, 3}, Row{-2.5, 1, 0, -3}, Row{2.5, 1, -1, 2}, Row{-2.5, 1, -1, -3}, Row{2.5, 1, 1, 3},
                Row{2.0, 1, 1, 3}, Row{-2.0, 1, 1, -3}, Row{0.0, 1, 1, 0}, Row{7.3, 0, 0, 7.3}, Row{12.4, 5, 0, 10},
                Row{12.5, 5, 0, 15}, Row{0.26, 0.25, -1, 0.25}}) {
    EXPECT_DOUBLE_EQ(RoundValue(r.value, r.step, r.mode), r.expected) << r.value << " " << r.step << " " << r.mode;
  }
}

TEST(VxNumberText, GroupedNumbers) {
  EXPECT_STREQ(vx_itoa10_A(1234567), "1,234,567");
  EXPECT_STREQ(vx_itoa10_A(0), "0");
  EXPECT_STREQ(vx_itoa10_A(999), "999");
  EXPECT_STREQ(vx_itoa10_A(1000), "1,000");
  EXPECT_STREQ(vx_itoa10_A(4294967295u), "4,294,967,295");
  EXPECT_STREQ(vx_itoa10_W(1234567), L"1,234,567");
  // Each thread has its own buffer.
  const char* mine = vx_itoa10_A(42);
  std::thread([] { vx_itoa10_A(77777); }).join();
  EXPECT_STREQ(mine, "42");

  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (german == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  // uselocale switches only this thread. The result is copied before the old locale is restored
  // and the new one freed.
  locale_t old = uselocale(german);
  std::string grouped = vx_itoa10_A(1234567);
  uselocale(old);
  freelocale(german);
  EXPECT_EQ(grouped, "1.234.567");
}

TEST(VxNumberText, AlphaNumericIds) {
  VxResetAlphaNumericIds();
  // A letter gets the next number when first seen, and an id with one letter is that number times
  // 1000 plus the digits: A is 1, so A12 gives 1012; B becomes 2 and X 3.
  EXPECT_EQ(GetIdFromAlphaNumericString("A12"), 1012);
  EXPECT_EQ(GetIdFromAlphaNumericString("B7"), 2007);
  EXPECT_EQ(GetIdFromAlphaNumericString("A3"), 1003);
  EXPECT_EQ(GetIdFromAlphaNumericString("A12"), 1012);
  EXPECT_EQ(GetIdFromAlphaNumericString("12"), 12);
  EXPECT_EQ(GetIdFromAlphaNumericString("1A2"), 1012);  // digits in order, letters in order
  EXPECT_EQ(GetIdFromAlphaNumericString("X"), 3000);
  EXPECT_EQ(GetIdFromAlphaNumericString(""), 0);
  EXPECT_EQ(GetIdFromAlphaNumericString(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(GetIdFromAlphaNumericString("99999999999"), INT_MAX);  // saturates
  EXPECT_EQ(GetIdFromAlphaNumericString("A99999999999"), INT_MAX);
  // The wide form has its own table.
  EXPECT_EQ(GetIdFromAlphaNumericString(L"B7"), 1007);
  EXPECT_EQ(GetIdFromAlphaNumericString(L"A12"), 2012);
  // B is now the first letter seen, so it gives 1007 instead of 2007.
  VxResetAlphaNumericIds();
  EXPECT_EQ(GetIdFromAlphaNumericString("B7"), 1007);
  VxResetAlphaNumericIds();
}

// Collects the tokens from a writable, terminated copy. As with strtok, the first call gets the
// text and later ones null to go on.
std::vector<std::string> tokens(std::string text, const char* delims, char quote) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  std::vector<std::string> out;
  for (char* t = strstok(buf.data(), delims, quote); t; t = strstok(nullptr, delims, quote)) out.push_back(t);
  return out;
}

TEST(VxNumberText, QuotedTokens) {
  using V = std::vector<std::string>;
  EXPECT_EQ(tokens("  a, b ;c", " ,;", '"'), (V{"a", "b", "c"}));
  EXPECT_EQ(tokens("1 \"Point, north\" 2.5", " ,", '"'), (V{"1", "Point, north", "2.5"}));
  EXPECT_EQ(tokens("a \"quoted\"", " ", '"'), (V{"a", "quoted"}));                  // closing quote at the very end
  EXPECT_EQ(tokens("a \"open to the end", " ", '"'), (V{"a", "open to the end"}));  // unterminated
  EXPECT_EQ(tokens("\"\"", " ", '"'), (V{""}));
  EXPECT_EQ(tokens("\"x\"y z", " ", '"'), (V{"x", "z"}));  // the character after the quote is passed over
  EXPECT_EQ(tokens("", " ", '"'), V{});
  EXPECT_EQ(tokens(" ,, ", " ,", '"'), V{});
  EXPECT_EQ(strstok(nullptr, " ", '"'), nullptr);  // the scan has ended
}

TEST(VxSystemChecks, PointersAndBeep) {
  int value = 5;
  EXPECT_TRUE(IsValidPointer(&value));
  EXPECT_TRUE(IsValidPointer("text"));
  EXPECT_FALSE(IsValidPointer(nullptr));
  // A page that cannot be read.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  EXPECT_FALSE(IsValidPointer(page));
  munmap(page, 4096);
  EXPECT_FALSE(VexaBeep(1000, 100));
}

}  // namespace
