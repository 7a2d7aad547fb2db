// The escapes of literal format texts.

#include "mfcutil/helpers/VxMessageEscapes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageEscapes, ExpandsTheKeptEscapesAndLeavesTheRestAsTyped) {
  struct Row {
    const char* typed;
    std::string expected;
    bool ended;
    bool wellFormed;
  };
  const Row rows[] = {
      {"", "", false, true},
      {"plain text", "plain text", false, true},
      {"x%ny", "x|y", false, true},  // the caller's line break
      {"a%rb", "a\rb", false, true},
      {"a%tb%tc", "a\tb\tc", false, true},
      {"100%%", "100%", false, true},
      {"%.%!% ", ".! ", false, true},
      {"A%0B", "A", true, true},  // the text ends at %0
      {"%0", "", true, true},
      {"50%", "50%", false, false},      // lone trailing percent: as typed
      {"a%tb%", "a%tb%", false, false},  // malformed: nothing expanded
      {"%1 and %12 and %3!d! and %4!x", "%1 and %12 and %3!d! and %4!x", false, true},
      {"%q%ä", "%q%ä", false, true},              // unknown escapes stay
      {"Müller\r\n", "Müller\r\n", false, true},  // plain breaks stay
  };
  for (const Row& r : rows) {
    const VxEscapedText result = VxExpandMessageEscapes(r.typed, "|");
    EXPECT_EQ(result.text, r.expected) << r.typed;
    EXPECT_EQ(result.ended, r.ended) << r.typed;
    EXPECT_EQ(result.wellFormed, r.wellFormed) << r.typed;
  }
}

TEST(MessageEscapes, LineBreakIsTheCallersText) {
  EXPECT_EQ(VxExpandMessageEscapes("a%nb", "\r\n").text, "a\r\nb");
  EXPECT_EQ(VxExpandMessageEscapes("a%nb", "\n").text, "a\nb");
}

}  // namespace
