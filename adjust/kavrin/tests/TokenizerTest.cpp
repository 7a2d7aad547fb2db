/*
 * Checks how an input line is split into tokens and how the text of a field becomes a number.
 * KavrinFirstToken takes a line and its first token, and the later calls continue in the same
 * Tokenizer from where the last one stopped. The number readers apply the field rules to the next
 * token: blanks count as zero, and a real without a decimal point is read in thousandths. The
 * FixedField tests check those rules directly, with other numbers of implied decimals as well.
 */
#include "adjust/kavrin/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adjust/kavrin/FixedField.h"

namespace kavrin {
namespace {

// Asks for exactly count tokens, even beyond the end of the line, where each further request has
// to give an empty string.
std::vector<std::string> AllTokens(const std::string& line, int count) {
  Tokenizer t;
  TokenField token;
  std::vector<std::string> out;
  KavrinFirstToken(t, line, token);
  out.emplace_back(TokenText(token));
  for (int i = 1; i < count; ++i) {
    KavrinNextToken(t, token);
    out.emplace_back(TokenText(token));
  }
  return out;
}

TEST(Tokenizer, Tokens) {
  const struct {
    const char* what;
    std::string line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"keyword after leading blanks", "   MAXI 5", {"MAXI", "5", ""}},
      {"several blanks and TABs between", "SEBI \t  \t0.005\t", {"SEBI", "0.005", ""}},
      {"more tokens asked than the line holds", "WGRP 1", {"WGRP", "1", "", "", ""}},
      {"empty line", "", {"", ""}},
      {"a long token is cut to 20", "ABCDEFGHIJKLMNOPQRSTUVWXYZ next", {"ABCDEFGHIJKLMNOPQRST", "next"}},
      {"a token at the last column but one", std::string(254, ' ') + "X", {"X", ""}},
      // The search never starts a token in column 256.
      {"nothing starts in column 256", std::string(255, ' ') + "Y", {""}},
      {"a line longer than 256 is cut", std::string(250, ' ') + "ABCDEFGHIJ", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The length of the expected list sets how many tokens are requested, so the trailing empty
    // entries in the table test the behaviour after the last token.
    EXPECT_EQ(AllTokens(c.line, static_cast<int>(c.tokens.size())), c.tokens);
  }
}

TEST(Tokenizer, NumbersFromTheLine) {
  Tokenizer t;
  TokenField token;
  KavrinFirstToken(t, "WGRP  123  1.0  14  -2  1000 x", token);
  bool ok = false;
  EXPECT_EQ(KavrinNextInt(t, &ok), 123);
  EXPECT_TRUE(ok);
  EXPECT_EQ(KavrinNextReal(t), 1.0);
  EXPECT_EQ(KavrinNextReal(t), 0.014);  // no decimal point: thousandths
  EXPECT_EQ(KavrinNextInt(t), -2);
  // The token is 1000 without a point, so it counts as 1000 thousandths and gives 1.0.
  EXPECT_EQ(KavrinNextReal(t), 1.0);
  // The failed conversion still consumes the x, so the next call finds the end of the line and
  // reads a blank token as a valid 0.
  EXPECT_EQ(KavrinNextInt(t, &ok), 0);  // not a number
  EXPECT_FALSE(ok);
  EXPECT_EQ(KavrinNextInt(t, &ok), 0);  // blank token reads 0
  EXPECT_TRUE(ok);
  EXPECT_EQ(KavrinNextReal(t, &ok), 0.0);
  EXPECT_TRUE(ok);
}

TEST(FixedField, Integers) {
  const struct {
    const char* field;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},
      {"   12   ", true, 12},
      {" 1 2 ", true, 12},
      {"", true, 0},
      {"     ", true, 0},
      {"+7", true, 7},
      {"-7", true, -7},
      {"- 7", true, -7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
      {"12.", false, 0},
      {"1e3", false, 0},
      {"x", false, 0},
      {"-", false, 0},
      {"1-2", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // A value that no case expects. A refused field must leave the variable untouched, and zero
    // would not reveal an overwrite.
    std::int32_t v = 4711;
    EXPECT_EQ(KavrinParseInt(c.field, v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 4711);
  }
}

TEST(FixedField, RealsWithImpliedDecimals) {
  const struct {
    const char* field;
    int decimals;
    bool ok;
    double value;
  } cases[] = {
      {"0.005", 3, true, 0.005},      {"5", 3, true, 0.005},
      {"1", 3, true, 0.001},          {"1.", 3, true, 1.0},
      {"1000", 3, true, 1.0},         {"14", 3, true, 0.014},
      {"-1.000", 3, true, -1.0},      {"-1000", 3, true, -1.0},
      {"5E2", 3, true, 500.0},        {"5e-2", 3, true, 0.05},
      {"2.5D1", 3, true, 25.0},       {"1.5d+1", 3, true, 15.0},
      {".5", 3, true, 0.5},           {"+.5", 3, true, 0.5},
      {"  1 2 . 5 ", 3, true, 12.5},  {"", 3, true, 0.0},
      {"12345", 4, true, 1.2345},     {"-0.1234", 4, true, -0.1234},
      {"1000.5000", 4, true, 1000.5}, {"12", 0, true, 12.0},
      {"x", 3, false, 0.0},           {"1.2.3", 3, false, 0.0},
      {".", 3, false, 0.0},           {"-", 3, false, 0.0},
      {"1E", 3, false, 0.0},          {"1E+", 3, false, 0.0},
      {"inf", 3, false, 0.0},         {"nan", 3, false, 0.0},
      {"0x10", 3, false, 0.0},        {"1,5", 3, false, 0.0},
      {"1e999", 3, false, 0.0},       {"--1", 3, false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    double v = 4711.0;
    EXPECT_EQ(KavrinParseReal(c.field, c.decimals, v), c.ok);
    // The comparison is exact, not within a tolerance. A field such as 14 with 3 decimals must
    // give the same double as the literal 0.014, so the scaling may not add a rounding error of
    // its own.
    EXPECT_EQ(v, c.ok ? c.value : 4711.0);
  }
}

}  // namespace
}  // namespace kavrin
