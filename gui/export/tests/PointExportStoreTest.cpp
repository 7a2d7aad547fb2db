// Point line formats in the registry (a store in the test run's folder).

#include "gui/common/VxSettingsKey.h"
#include "gui/export/VxPointExportTokenSequenz.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a line format is kept in the registry: one key per format, with a count, the active
// index and a pair of values per token. Sequences write and read the key, while Value and Put go
// past them to look at single values or to plant damaged ones. The key is shared by the tests and
// deleted before and after each. The last test needs no registry and covers copying and comparing.
const std::string kKey = std::string(kVexaUserKey) + "\\CooExportFormat";

std::string Value(const char* name) {
  // Stays in place when nothing is stored, so an absent value differs from a stored empty one.
  std::string text = "<missing>";
  CRegistry(HKEY_CURRENT_USER).LoadKey(kKey.c_str(), name, text);
  return text;
}

void Put(const char* name, const char* text) { CRegistry(HKEY_CURRENT_USER).SaveKey(kKey.c_str(), name, text); }

class PointExportStore : public ::testing::Test {
 protected:
  void SetUp() override { CRegistry(HKEY_CURRENT_USER).DeleteKey(kKey.c_str()); }
  void TearDown() override { SetUp(); }
};

TEST_F(PointExportStore, LayoutAndRoundTrip) {
  VxPointExportTokenSequenz sequence;
  sequence.CreateSample();
  sequence.Add(VxPointExportToken(std::string("%tMüller")));
  sequence.SetActiv(0);
  sequence.SaveToRegistry("CooExportFormat");

  // The sample has seven tokens, so the added literal is number 7 and the count is 8. A code is
  // stored with an empty string, a literal with token 0 and its text.
  const std::pair<const char*, const char*> values[] = {
      {"SequenzCount", "8"}, {"Activ", "0"},   {"0_Token", "1"}, {"0_String", ""},         {"1_Token", "0"},
      {"1_String", ","},     {"6_Token", "6"}, {"7_Token", "0"}, {"7_String", "%tMüller"},
  };
  for (const auto& [name, text] : values) EXPECT_EQ(Value(name), text) << name;

  const VxPointExportTokenSequenz read("CooExportFormat");
  EXPECT_EQ(read, sequence);
  EXPECT_EQ(read.GetActiv(), 0);
  EXPECT_EQ(read.GetName(), "CooExportFormat");
  // The %t comes back as typed; it is expanded when a point is formatted, not when the format is
  // stored.
  EXPECT_EQ(read.GetAsText(false), "PtNr,XKoord,YKoord,ZKoord%tMüller");
}

TEST_F(PointExportStore, StaleHigherIndicesStayAndAreIgnored) {
  VxPointExportTokenSequenz longer;
  longer.CreateSample();
  longer.SaveToRegistry("CooExportFormat");
  VxPointExportTokenSequenz shorter;
  shorter.Add(VxPointExportToken(ePtExpName));
  shorter.SaveToRegistry("CooExportFormat");
  // Saving does not clear the key first. The new count of 1 is what keeps reading from going on to
  // the old entries.
  EXPECT_EQ(Value("6_Token"), "6");  // left from the longer one
  VxPointExportTokenSequenz read;
  EXPECT_TRUE(read.ReadFromRegistry("CooExportFormat"));
  EXPECT_EQ(read, shorter);
}

TEST_F(PointExportStore, MissingKeyKeepsActivAndDamagedCountsAreCapped) {
  VxPointExportTokenSequenz read;
  read.Add(VxPointExportToken(ePtExpName));
  // An arbitrary value that shows whether reading touches it when no Activ is stored.
  read.SetActiv(7);
  EXPECT_FALSE(read.ReadFromRegistry("CooExportFormat"));
  // A failed read still empties the sequence, so the token added before is gone.
  EXPECT_EQ(read.Size(), 0);
  EXPECT_EQ(read.GetActiv(), 7);

  struct Row {
    const char* count;
    int expected;
  };
  // Negative numbers and text count as 0, and large ones stop at 10000, even beyond the range of
  // an int. The read succeeds in each case, because the key exists.
  const Row rows[] = {{"-5", 0}, {"viele", 0}, {"", 0}, {"2147483647", 10000}, {"99999999999", 10000}, {"3", 3}};
  for (const Row& r : rows) {
    Put("SequenzCount", r.count);
    EXPECT_TRUE(read.ReadFromRegistry("CooExportFormat")) << r.count;
    EXPECT_EQ(read.Size(), r.expected) << r.count;
    EXPECT_EQ(read.GetActiv(), 7) << "no Activ stored";
  }
  // Missing token values read as empty literals; unknown codes print nothing.
  Put("SequenzCount", "2");
  Put("0_Token", "77");
  // Without an argument the name from the previous call is used.
  ASSERT_TRUE(read.ReadFromRegistry());
  // An unknown code is kept as stored and not replaced.
  EXPECT_EQ(read[0].GetToken(), 77);
  EXPECT_EQ(read[1], VxPointExportToken());
  EXPECT_EQ(read.GetAsText(false), "");
}

TEST(PointExportSequence, AssignmentKeepsTheNameAndEqualityComparesTokens) {
  VxPointExportTokenSequenz a;
  a.SetName("A");
  a.CreateSample();
  a.SetActiv(0);
  VxPointExportTokenSequenz b;
  b.SetName("B");
  // Assignment takes over the tokens and Activ but not the name, whereas the copy constructor
  // below takes the name as well.
  b = a;
  EXPECT_EQ(b.GetName(), "B");
  EXPECT_EQ(b.GetActiv(), 0);
  EXPECT_EQ(b, a);
  const VxPointExportTokenSequenz copy(a);
  EXPECT_EQ(copy.GetName(), "A");
  b.SetActiv(1);
  b.SetName("C");
  EXPECT_EQ(b, a);  // name and Activ are not compared
  b.Add(VxPointExportToken(std::string("x")));
  EXPECT_FALSE(b == a);
  EXPECT_FALSE(VxPointExportToken(std::string("a")) == VxPointExportToken(std::string("A")));
  // Codes are ordered by their number, and Name comes before Code.
  EXPECT_TRUE(VxPointExportToken(ePtExpName) < VxPointExportToken(ePtExpCode));

  VxPointExportTokenSequenz separated;
  separated.Add(VxPointExportToken(ePtExpPtNr));
  separated.Add(VxPointExportToken(std::string("##")));
  separated.Add(VxPointExportToken(ePtExpName));
  EXPECT_EQ(separated.GetAsText(false), "PtNr##Name");
  // With true the separator is left out, as in an exported line; with false the text can be edited
  // again.
  EXPECT_EQ(separated.GetAsText(true), "PtNrName");
}

}  // namespace
