/*
 * Checks the number formatting against fixed expected texts, against printf over many random
 * values, and under a locale that writes decimal commas. Small wrappers turn each call into a
 * string and map a refusal to the word "refused", so that accepted and refused values can stand in
 * one table of cases.
 */
#include "adjust/common/KavrinFormat.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

// "refused" cannot be mistaken for a formatted number, so a wrong refusal shows up as a plain text
// difference.
std::string Fixed(double v, int width, int decimals) {
  std::string s;
  if (!KavrinAppendFixed(s, v, width, decimals)) return "refused";
  return s;
}

std::string Int(long long v, int width) {
  std::string s;
  if (!KavrinAppendInt(s, v, width)) return "refused";
  return s;
}

std::string General(double v) {
  std::string s;
  if (!KavrinAppendGeneral(s, v)) return "refused";
  return s;
}

TEST(KavrinFormat, FixedFieldsAndTheirLimits) {
  struct Case {
    double v;
    int width, decimals;
    const char* want;
  } cases[] = {
      {1.5, 10, 4, "    1.5000"},
      {-9999.9999, 10, 4, "-9999.9999"},
      {-10000.0, 10, 4, "refused"},
      {99999.9999, 10, 4, "99999.9999"},
      {99999.99996, 10, 4, "refused"},  // rounds up to 100000.0000
      {100000.0, 10, 4, "refused"},
      {-0.00004, 10, 4, "   -0.0000"},
      {0.00005, 10, 4, "    0.0001"},  // binary value lies just above the half
      {2.5, 5, 0, "    2"},            // exact half: to even, like printf
      {3.5, 5, 0, "    4"},
      {12345678901.25, 15, 4, "refused"},
      {-999999999.25, 15, 4, "-999999999.2500"},
      {-1000000000.0, 15, 4, "refused"},
      {1000.5, 16, 3, "        1000.500"},
      {std::numeric_limits<double>::quiet_NaN(), 10, 4, "refused"},
      {std::numeric_limits<double>::infinity(), 15, 4, "refused"},
      {1e300, 0, 2, nullptr},  // no width: any length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    if (c.want == nullptr) {
      // 1e300 has 301 digits before the point; with the point and two decimals that makes 304
      // characters.
      EXPECT_EQ(Fixed(c.v, c.width, c.decimals).size(), 304u);
      continue;
    }
    EXPECT_EQ(Fixed(c.v, c.width, c.decimals), c.want);
  }
}

TEST(KavrinFormat, FixedAgreesWithPrintfInTheCLocale) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> ex(-8, 9);
  for (int k = 0; k < 20000; ++k) {
    const double v = mant(rng) * std::pow(10.0, ex(rng));
    for (int decimals : {3, 4}) {
      char want[400];
      // The width in printf is a minimum: a longer text is written in full, and its length then
      // tells that KavrinAppendFixed must refuse. snprintf follows the locale, which is "C" at
      // program start.
      std::snprintf(want, sizeof want, "%15.*f", decimals, v);
      const std::string got = Fixed(v, 15, decimals);
      if (std::string(want).size() > 15) {
        EXPECT_EQ(got, "refused") << want;
      } else {
        EXPECT_EQ(got, want);
      }
    }
  }
}

TEST(KavrinFormat, Integers) {
  EXPECT_EQ(Int(101, 12), "         101");
  EXPECT_EQ(Int(-99999999, 12), "   -99999999");
  // With its sign this value has 11 characters, one more than the field; the next one has exactly
  // 10.
  EXPECT_EQ(Int(-2147483648LL, 10), "refused");
  EXPECT_EQ(Int(2147483647LL, 10), "2147483647");
  EXPECT_EQ(Int(99999, 5), "99999");
  EXPECT_EQ(Int(100000, 5), "refused");
  EXPECT_EQ(Int(-42, 0), "-42");
}

// Covers both places where the point is inserted: before an exponent, as in "1.e-05", and at the
// end, as in "100000.".
TEST(KavrinFormat, GeneralAlwaysHasADecimalPoint) {
  struct Case {
    double v;
    const char* want;
  } cases[] = {
      {1.0, "1."},       {2.0, "2."},           {0.015, "0.015"},
      {1e-05, "1.e-05"}, {0.005, "0.005"},      {1234567.0, "1.23457e+06"},
      {1e6, "1.e+06"},   {100000.0, "100000."}, {-3.0, "-3."},
      {0.0, "0."},       {2.5e-7, "2.5e-07"},   {0.1, "0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(General(c.v), c.want) << c.v;
  EXPECT_EQ(General(std::numeric_limits<double>::quiet_NaN()), "refused");
  EXPECT_EQ(General(-std::numeric_limits<double>::infinity()), "refused");
}

TEST(KavrinFormat, AThreadLocaleWithDecimalCommasChangesNothing) {
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (german == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  const locale_t previous = uselocale(german);
  // The three texts are made while the German locale is active and compared after it is put back.
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string fixed = Fixed(1234.5, 10, 4);
  const std::string general = General(0.015);
  // The old locale must be restored before freelocale, since freeing the one in use is undefined.
  uselocale(previous);
  freelocale(german);
  EXPECT_STREQ(probe, "1,5");  // the locale is really in effect
  EXPECT_EQ(fixed, " 1234.5000");
  EXPECT_EQ(general, "0.015");
}

}  // namespace
