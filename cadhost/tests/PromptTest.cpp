// The input queue and the prompts: token splitting, keyword tables, point,
// real and keyword answers at one prompt, acedInitGet's flags.
#include <gtest/gtest.h>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/InputQueue.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// The member pointer lets one table drive both appendText and appendScript. What comes back are
// the finished tokens only.
std::vector<std::string> tokensOf(void (cadhost::InputQueue::*append)(std::string_view), std::string_view text) {
  cadhost::InputQueue queue;
  (queue.*append)(text);
  return queue.drain();
}

using Tokens = std::vector<std::string>;

TEST(InputQueueTest, TextSplitsAtEachSeparatorAndScriptsAtLines) {
  using Q = cadhost::InputQueue;
  // An empty token stands for Enter, so a second blank yields one, while "\r\n" counts as a single
  // separator. Escape needs no separator. In a script only the line end splits, so "@select all"
  // stays whole.
  const struct {
    void (Q::*append)(std::string_view);
    const char* text;
    Tokens tokens;
  } cases[] = {
      {&Q::appendText, "VxPlumb ", {"VxPlumb"}},
      {&Q::appendText, "a  ", {"a", ""}},
      {&Q::appendText, "1.5,2,3 _Top\n", {"1.5,2,3", "_Top"}},
      {&Q::appendText, "x\r\ny", {"x"}},  // "y" waits for its separator
      {&Q::appendText, "\x1b\x1bVxLine ", {"@esc", "@esc", "VxLine"}},
      {&Q::appendScript, "Circle3\n0,0\n\n@select all\n", {"Circle3", "0,0", "", "@select all"}},
      {&Q::appendScript, "a\r\nb", {"a", "b"}},
      {&Q::appendScript, "\n", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokensOf(c.append, c.text), c.tokens);
  }
  cadhost::InputQueue queue;
  // Text without its separator is held back and the queue still reports empty. The next append
  // continues the same token.
  queue.appendText("Vx");
  EXPECT_TRUE(queue.empty());
  queue.appendText("Plumb ");
  EXPECT_EQ(queue.take(), "VxPlumb");
}

class PromptTest : public ::testing::Test {
 protected:
  // The whole script is queued before the prompts run, and each prompt then takes its answers from
  // the front, one line at a time.
  void feed(const char* script) { t.editor().queue().appendScript(script); }

  cadhost::TestHost t;
};

TEST_F(PromptTest, KeywordsMatchWithoutCaseInFullOrByCapitalsAndAnswerTheGlobalName) {
  // Names after the lone "_" pair with the local ones by position, so "unten" answers "Bottom".
  // Input starting with "_" is matched against the global names. The capitals are the shortest
  // form: "li" is needed for "LInie", so "l" alone goes to "Layer".
  const struct {
    const char* list;
    const char* input;
    int rc;
    const char* answer;
  } cases[] = {
      {"Einzellinien Linienzug", "Linienzug", RTNORM, "Linienzug"},
      {"Einzellinien Linienzug", "EINZELLINIEN", RTNORM, "Einzellinien"},
      {"Einzellinien Linienzug", "l", RTNORM, "Linienzug"},
      {"LInie Layer", "li", RTNORM, "LInie"},
      {"LInie Layer", "l", RTNORM, "Layer"},
      {"Oben Unten _ Top Bottom", "unten", RTNORM, "Bottom"},
      {"Oben Unten _ Top Bottom", "_Top", RTNORM, "Top"},
      {"Oben Unten _ Top Bottom", "_b", RTNORM, "Bottom"},
      {"Abbrechen _ Cancel", "_Cancel", RTNORM, "Cancel"},
      {"Ja Nein", "", RTNONE, ""},
      {"Oben Unten _ Top Bottom", "@esc", RTCAN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " <- " + c.input);
    // The line end matters for the empty input: it makes a token that means Enter, where an empty
    // script would leave the prompt with nothing to read.
    feed((std::string(c.input) + "\n").c_str());
    // Needed before each prompt, because the keywords hold for one prompt only.
    acedInitGet(0, c.list);
    // The filler shows that Enter clears the buffer, since the RTNONE row expects an empty string.
    char answer[32] = "unchanged";
    EXPECT_EQ(acedGetKword("Modus: ", answer), c.rc);
    if (c.rc != RTCAN) {
      EXPECT_STREQ(answer, c.answer);
    }
  }
  // Each prompt used up exactly its own line, and no input was refused and asked again.
  EXPECT_TRUE(t.editor().queue().empty());
  EXPECT_EQ(t.host().transcript().countLines("Ungültige Eingabe."), 0);
}

TEST_F(PromptTest, InputFittingNothingIsRefusedAndAskedAgain) {
  // A local prompt does not know the global names without "_"; Enter is
  // refused under RSG_NONULL.
  feed("Top\n\n2,3\nJ\n");
  // Keywords and flags outlast a refusal: the fourth answer is still matched against this list.
  // The result "Top" comes from "J", the short form of "Ja", not from the refused first line.
  acedInitGet(RSG_NONULL, "Ja Nein _ Top Bottom");
  char answer[16];
  EXPECT_EQ(acedGetKword("Weiter? ", answer), RTNORM);
  EXPECT_STREQ(answer, "Top");
  EXPECT_EQ(t.Transcript(),
            "Weiter? Top\nUngültige Eingabe.\nWeiter? \nUngültige Eingabe.\nWeiter? 2,3\n"
            "Ungültige Eingabe.\nWeiter? J\n");
}

TEST_F(PromptTest, PointRealAndKeywordAnswersAtOnePrompt) {
  feed("1,2\n1.5,-2,3e2\no\n2.5\n\n@esc\n");
  ads_point p;
  char input[16];
  acedInitGet(0, "Oben _ Top");
  EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTNORM);
  // A point given with two numbers gets z 0.
  EXPECT_EQ(AcGePoint3d(p[0], p[1], p[2]), AcGePoint3d(1, 2, 0));
  EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTNORM);  // the flags held for one prompt only
  EXPECT_EQ(AcGePoint3d(p[0], p[1], p[2]), AcGePoint3d(1.5, -2, 300));
  acedInitGet(0, "Oben _ Top");
  EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTKWORD);
  // RTKWORD only says that a keyword came. The word itself is fetched afterwards, here the global
  // name for "o".
  EXPECT_EQ(acedGetInput(input), RTNORM);
  EXPECT_STREQ(input, "Top");
  // A real is no point: refused, then Enter.
  EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTNONE);
  EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTCAN);
  EXPECT_NE(t.Transcript().find("Punkt: 2.5\nUngültige Eingabe.\nPunkt: \n"), std::string::npos);
  EXPECT_NE(t.Transcript().find("Punkt: @esc\n*Abbruch*\n"), std::string::npos);

  // The first prompt uses up four lines: zero, a negative number and "nan" are refused in turn,
  // then 1e-3 is taken. The last two lines answer the two prompts after it.
  feed("0\n-1\nnan\n1e-3\nAbbrechen\nfrei\n");
  double value = 7;
  acedInitGet(RSG_NOZERO | RSG_NONEG, "Abbrechen");
  EXPECT_EQ(acedGetReal("Strecke: ", &value), RTNORM);
  EXPECT_EQ(value, 1e-3);
  acedInitGet(0, "Abbrechen");
  EXPECT_EQ(acedGetReal("Strecke: ", &value), RTKWORD);
  // RSG_OTHER lets text that is no number and no keyword through as RTKWORD, so "frei" is accepted
  // although the list is empty.
  acedInitGet(RSG_OTHER, "");
  EXPECT_EQ(acedGetReal("Strecke: ", &value), RTKWORD);
  EXPECT_EQ(acedGetInput(input), RTNORM);
  EXPECT_STREQ(input, "frei");
  EXPECT_NE(t.Transcript().find("Strecke: 0\nDer Wert muss ungleich Null sein.\nStrecke: -1\n"
                                "Der Wert darf nicht negativ sein.\nStrecke: nan\nUngültige Eingabe.\n"),
            std::string::npos);
}

TEST_F(PromptTest, NumbersAreReadInTheCLocaleAndAnswersCutOnCharacterBoundaries) {
  feed("1,5\nLöschen\n");
  ads_real value = 0;
  // "1,5" is a 2D point, no real: refused, then the keyword.
  acedInitGet(0, "Löschen");
  EXPECT_EQ(acedGetReal("Wert: ", &value), RTKWORD);
  // Room for two bytes and the terminator. "ö" takes two bytes in UTF-8, so a cut by bytes alone
  // would leave half a character behind the "L".
  char small[3];
  EXPECT_EQ(acedGetInput(small), RTNORM);
  EXPECT_STREQ(small, "L");  // "Lö" would need 3 bytes and the terminator
}

TEST_F(PromptTest, AnExhaustedQueueCancels) {
  ads_point p;
  // Nothing was fed, so the prompt must end by itself instead of waiting, or a script that is too
  // short would hang.
  EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTCAN);
  // The cancel looks like a user's Escape to the command, so the fault with the prompt's text is
  // what tells the two apart.
  EXPECT_EQ(t.editor().takeScriptFaults(), Tokens{"script exhausted at prompt \"Punkt: \""});
}

}  // namespace
