// The scanner and the syntax-colouring editor.

#include "mfcutil/syntax/CSyntaxColorRichEditCtrl.h"
#include "mfcutil/syntax/VxSyntaxScanner.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using K = VxSyntaxKind;

// One token a row expects. The spelling is that of the word list, not of the text, and is empty
// for numbers and strings.
struct Expected {
  K kind;
  int start, length;
  const char* spelling;
};

// Word lists begin and end with a blank and have a blank between entries. The search copies are
// derived from the lists and the case setting, so a test that changes a list afterwards must build
// the copy again.
VxSyntaxRules BaseRules(bool caseSensitive = false) {
  VxSyntaxRules rules;
  rules.caseSensitive = caseSensitive;
  rules.quotes = "\"'";
  // The 130-letter word is really in the list, so the row that expects no token for it tests the
  // length limit and not a missing entry.
  rules.keywords = " IF THEN REM " + QString(130, 'w') + " ";
  rules.constants = " Pi E_1 ";
  rules.keywordsSearch = VxSyntaxSearchCopy(rules.keywords, caseSensitive);
  rules.constantsSearch = VxSyntaxSearchCopy(rules.constants, caseSensitive);
  rules.commentWord = "rem";
  return rules;
}

TEST(SyntaxScanner, TokensOfLines) {
  struct Row {
    QString text;
    bool caseSensitive;
    std::vector<Expected> tokens;
  };
  // Each row gives the complete token sequence; words of no list yield nothing. In "0x1Fg 12.5.3"
  // the hex number stops before g with length 4, 12.5 takes positions 6 to 9, the second point
  // ends it, and the 3 at 11 is a number of its own.
  const Row rows[] = {
      {"if x then 3", false, {{K::Keyword, 0, 2, "IF"}, {K::Keyword, 5, 4, "THEN"}, {K::Number, 10, 1, ""}}},
      {"1.5e3x", false, {{K::Number, 0, 5, ""}}},  // the letter starts a new (unlisted) word
      {"0x1Fg 12.5.3", false, {{K::Number, 0, 4, ""}, {K::Number, 6, 4, ""}, {K::Number, 11, 1, ""}}},
      {"1e+", false, {{K::Number, 0, 1, ""}}},    // no exponent without digits
      {"\"abc", false, {{K::String, 0, 4, ""}}},  // unterminated: to the end
      {"'a\"b' pi", false, {{K::String, 0, 5, ""}, {K::Constant, 6, 2, "Pi"}}},
      {"a REM if 1", false, {{K::Comment, 2, 8, "REM"}}},  // the comment word is a keyword
      {"if IF", true, {{K::Keyword, 3, 2, "IF"}}},         // case-sensitive
      {"if\rthen \"x\nif",
       false,
       {{K::Keyword, 0, 2, "IF"}, {K::Keyword, 3, 4, "THEN"}, {K::String, 8, 2, ""}, {K::Keyword, 11, 2, "IF"}}},
      {"äif e_1 _x", false, {{K::Constant, 4, 3, "E_1"}}},               // "äif" is one word
      {QString(130, 'w') + " if", false, {{K::Keyword, 131, 2, "IF"}}},  // too long to look up
      {"x2if", false, {}},
  };
  for (const Row& r : rows) {
    const auto tokens = VxScanSyntax(r.text, 0, r.text.size(), BaseRules(r.caseSensitive));
    // Must be an ASSERT: the loop below indexes both lists with the same i and would run past the
    // shorter one.
    ASSERT_EQ(tokens.size(), r.tokens.size()) << r.text.toStdString();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].kind, r.tokens[i].kind) << r.text.toStdString() << " #" << i;
      EXPECT_EQ(tokens[i].start, r.tokens[i].start) << r.text.toStdString() << " #" << i;
      EXPECT_EQ(tokens[i].length, r.tokens[i].length) << r.text.toStdString() << " #" << i;
      EXPECT_EQ(tokens[i].spelling, QString(r.tokens[i].spelling)) << r.text.toStdString() << " #" << i;
    }
  }
}

TEST(SyntaxScanner, MarkersAndRanges) {
  VxSyntaxRules rules = BaseRules();
  rules.commentFirst = '/';
  rules.commentSecond = '/';
  // The single slash at 2 is no comment. The pair at 7 runs up to the \r at 14, which gives length
  // 7, and scanning goes on behind the break with the keyword at 15.
  auto tokens = VxScanSyntax("x / if // then\rif", 0, 17, rules);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].kind, K::Comment);
  EXPECT_EQ(tokens[1].start, 7);
  EXPECT_EQ(tokens[1].length, 7);
  EXPECT_EQ(tokens[2].start, 15);
  // A range: positions stay those of the whole text; nothing reaches past its end.
  tokens = VxScanSyntax("if then if", 3, 8, rules);
  ASSERT_EQ(tokens.size(), 1u);
  // The third argument is an end position, not a length: 3 to 8 covers "then " and leaves out the
  // word that starts at 8.
  EXPECT_EQ(tokens[0].start, 3);
  rules.commentSecond = QChar(0);  // one character is enough
  EXPECT_EQ(VxScanSyntax("a/b", 0, 3, rules).at(0).start, 1);
}

// Records the runs it is told about.
class RecordingEditor : public CSyntaxColorRichEditCtrl {
 public:
  int m_nRuns = 0;
  // Kind and start of each recorded token, where the tests expect 1 for a keyword and 2 for a
  // constant. Cleared on every run, so it holds the latest run only.
  std::vector<std::pair<int, int>> m_LastRanges;

 protected:
  void ContentChanged() override {
    ++m_nRuns;
    m_LastRanges.clear();
    for (int i = 0; i < m_TokenRanges.Size(); ++i)
      m_LastRanges.emplace_back(m_TokenRanges[i].Kind(), m_TokenRanges[i].Start());
  }
};

// Reads the formats laid over the block's layout, which are not part of the document's own
// character formats. Their ranges count from the start of the block, hence the conversion from the
// document position. Without a matching range the result is a default format.
QTextCharFormat FormatAt(const QPlainTextEdit& edit, int position) {
  const QTextBlock block = edit.document()->findBlock(position);
  const int inBlock = position - block.position();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (inBlock >= range.start && inBlock < range.start + range.length) return range.format;
  return QTextCharFormat();
}

// A position without a format yields a default brush, whose colour is black, so uncoloured text
// compares equal to black.
QColor ColourAt(const QPlainTextEdit& edit, int position) { return FormatAt(edit, position).foreground().color(); }

// Gives each test a visible editor that ignores case and knows three keywords and two constants.
// REM is an ordinary keyword here until a test names it as comment word with SetSLComment.
class SyntaxEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Edit.Initialize();
    m_Edit.SetCaseSensitive(0);
    m_Edit.AddKeywords(" IF THEN REM ");
    m_Edit.AddConstants(" NK3 PtNr ");
    m_Edit.resize(300, m_Edit.height());
    m_Edit.show();
    m_Edit.setFocus();
  }
  RecordingEditor m_Edit;
};

TEST_F(SyntaxEditorTest, TypedKeywordsTakeTheListsSpellingAndColour) {
  QTest::keyClicks(&m_Edit, "if");
  EXPECT_EQ(m_Edit.GetWindowText(), "IF");
  // The word was replaced by the list's spelling, yet the cursor still stands behind it.
  EXPECT_EQ(m_Edit.textCursor().position(), 2);
  EXPECT_EQ(ColourAt(m_Edit, 0), QColor(0, 0, 255));
  EXPECT_EQ(ColourAt(m_Edit, 1), QColor(0, 0, 255));
  QTest::keyClicks(&m_Edit, " ptnr");
  EXPECT_EQ(m_Edit.GetWindowText(), "IF PtNr");
  EXPECT_EQ(FormatAt(m_Edit, 4).fontWeight(), QFont::Bold);
  EXPECT_EQ(ColourAt(m_Edit, 4), QColor(0, 0, 0));
  EXPECT_EQ(ColourAt(m_Edit, 2), QColor(0, 0, 0));  // the blank between
  EXPECT_EQ(FormatAt(m_Edit, 2).fontWeight(), QFont::Normal);
  // A keyword at 0 and a constant at 3.
  EXPECT_EQ(m_Edit.m_LastRanges, (std::vector<std::pair<int, int>>{{1, 0}, {2, 3}}));

  // The rewrite keeps the cursor where the typing left it.
  m_Edit.SetWindowText("hen");
  // With the cursor in front of "hen", the typed t completes a keyword and the whole word is
  // rewritten. The cursor must then be at 1, behind the t, and not at the end of the new word.
  QTextCursor cursor = m_Edit.textCursor();
  cursor.setPosition(0);
  m_Edit.setTextCursor(cursor);
  QTest::keyClicks(&m_Edit, "t");
  EXPECT_EQ(m_Edit.GetWindowText(), "THEN");
  EXPECT_EQ(m_Edit.textCursor().position(), 1);
}

TEST(SyntaxEditor, CaseSensitiveWordsInAnotherCaseStayBlack) {
  CSyntaxColorRichEditCtrl edit;
  edit.Initialize();
  edit.SetCaseSensitive(1);
  edit.AddKeywords(" IF THEN ");
  edit.show();
  QTest::keyClicks(&edit, "if IF");
  EXPECT_EQ(edit.GetWindowText(), "if IF");
  EXPECT_EQ(ColourAt(edit, 0), QColor(0, 0, 0));
  EXPECT_EQ(ColourAt(edit, 3), QColor(0, 0, 255));
  // Guards the index below; the lower-case word must not be recorded.
  ASSERT_EQ(edit.TokenRanges().Size(), 1);
  EXPECT_EQ(edit.TokenRanges()[0].Start(), 3);
}

TEST_F(SyntaxEditorTest, StringsNumbersCommentsAndFormatAll) {
  m_Edit.SetWindowText("x \"offen 1.5e3y");
  EXPECT_EQ(ColourAt(m_Edit, 2), QColor(255, 0, 255));
  // Numbers have the same colour as strings, so the y at 14 is the telling position: behind a
  // closed number it would be black, as the next text shows.
  EXPECT_EQ(ColourAt(m_Edit, 14), QColor(255, 0, 255));  // the unterminated string runs on
  m_Edit.SetWindowText("1.5e3y nk3");
  EXPECT_EQ(ColourAt(m_Edit, 4), QColor(255, 0, 255));
  EXPECT_EQ(ColourAt(m_Edit, 5), QColor(0, 0, 0));
  EXPECT_EQ(m_Edit.GetWindowText(), "1.5e3y NK3");
  // Numbers are coloured but not recorded; only the constant at 7 appears.
  EXPECT_EQ(m_Edit.m_LastRanges, (std::vector<std::pair<int, int>>{{2, 7}}));

  // The comment word, itself a keyword, colours the rest of the line.
  m_Edit.SetSLComment("REM");
  m_Edit.SetWindowText("if 2 rem then x");
  EXPECT_EQ(ColourAt(m_Edit, 5), QColor(0, 128, 0));
  // Position 14 is the x at the very end; the keyword between it and rem loses its own colour to
  // the comment.
  EXPECT_EQ(ColourAt(m_Edit, 14), QColor(0, 128, 0));
  EXPECT_EQ(ColourAt(m_Edit, 0), QColor(0, 0, 255));

  // A word in neither list stays black and is not recorded.
  m_Edit.SetWindowText("abc if");
  EXPECT_EQ(ColourAt(m_Edit, 0), QColor(0, 0, 0));
  EXPECT_EQ(m_Edit.m_LastRanges, (std::vector<std::pair<int, int>>{{1, 4}}));

  // New colours and lists take effect with FormatAll; the run lists every
  // keyword and constant in order.
  m_Edit.SetKeywordColor(RGB(200, 0, 0), true);
  // Adds to the existing list: IF is still recognised below.
  m_Edit.AddKeywords(" ABC ");
  // Taken after the setters, so the difference counts the run of FormatAll alone.
  const int runs = m_Edit.m_nRuns;
  m_Edit.FormatAll();
  EXPECT_EQ(m_Edit.m_nRuns, runs + 1);
  EXPECT_EQ(m_Edit.GetWindowText(), "ABC IF");
  EXPECT_EQ(ColourAt(m_Edit, 0), QColor(200, 0, 0));
  // Bold comes from the second argument of SetKeywordColor.
  EXPECT_EQ(FormatAt(m_Edit, 4).fontWeight(), QFont::Bold);
  EXPECT_EQ(m_Edit.m_LastRanges, (std::vector<std::pair<int, int>>{{1, 0}, {1, 4}}));
}

TEST_F(SyntaxEditorTest, TabPasteAndEnter) {
  // The Tab key puts a tab into the text instead of moving the focus.
  QTest::keyClick(&m_Edit, Qt::Key_Tab);
  EXPECT_EQ(m_Edit.GetWindowText(), "\t");

  QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, "\t");
  // QWidget::event is protected but QObject::event is public and virtual, so the cast reaches the
  // editor's override. The direct call also bypasses the application's passing of ignored keys to
  // a parent, so isAccepted shows the editor's own answer.
  static_cast<QObject*>(&m_Edit)->event(&ctrlTab);
  EXPECT_FALSE(ctrlTab.isAccepted());  // passed on
  EXPECT_EQ(m_Edit.GetWindowText(), "\t");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  static_cast<QObject*>(&m_Edit)->event(&enter);
  // In single-line mode Enter is left unaccepted and adds no block.
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(m_Edit.document()->blockCount(), 1);

  // Each break, the pair \r\n included, turns into one blank on pasting, so behind the tab IF
  // starts at 1 and THEN at 6.
  QApplication::clipboard()->setText("if\nx\r\nthen");
  m_Edit.paste();
  EXPECT_EQ(m_Edit.GetWindowText(), "\tIF x THEN");
  EXPECT_EQ(m_Edit.document()->blockCount(), 1);
  EXPECT_EQ(m_Edit.m_LastRanges, (std::vector<std::pair<int, int>>{{1, 1}, {1, 6}}));
}

TEST(SyntaxScanner, ListedWordsBeforeNumbersWhenAsked) {
  VxSyntaxRules rules = BaseRules();
  rules.keywords += "2Code123 ";
  // The list has changed, so its search copy is built again; the scanner would otherwise look the
  // word up in the old copy.
  rules.keywordsSearch = VxSyntaxSearchCopy(rules.keywords, false);
  const QString text = "2code123 2Code1234 12 2x";
  // Off: every digit starts a number.
  for (const VxSyntaxToken& token : VxScanSyntax(text, 0, text.size(), rules)) EXPECT_FALSE(token.listed);
  rules.listedWordsFirst = true;
  const auto tokens = VxScanSyntax(text, 0, text.size(), rules);
  // The listed word takes positions 0 to 7 whole. "2Code1234" is one character longer than the
  // entry, so only its leading 2 counts, as a number at 9; 12 follows at 19 and the 2 of "2x" at
  // 22.
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].kind, K::Keyword);
  EXPECT_EQ(tokens[0].length, 8);
  EXPECT_EQ(tokens[0].spelling, "2Code123");
  // A longer word, a plain number and a word of no list stay numbers.
  EXPECT_EQ(tokens[1].kind, K::Number);
  EXPECT_EQ(tokens[1].start, 9);
  EXPECT_EQ(tokens[2].kind, K::Number);
  EXPECT_EQ(tokens[2].start, 19);
  EXPECT_EQ(tokens[3].kind, K::Number);
  EXPECT_EQ(tokens[3].start, 22);
}

TEST_F(SyntaxEditorTest, MultiLineKeepsBreaks) {
  m_Edit.SetMultiLine(true);
  QTest::keyClicks(&m_Edit, "if");
  QTest::keyClick(&m_Edit, Qt::Key_Return);
  QTest::keyClicks(&m_Edit, "then");
  EXPECT_EQ(m_Edit.GetWindowText(), "IF\nTHEN");
  // Both \r\n and a lone \r become a single break, so two breaks are added to the one typed and
  // the document has four blocks.
  QApplication::clipboard()->setText("\r\nx\ry");
  m_Edit.paste();
  EXPECT_EQ(m_Edit.GetWindowText(), "IF\nTHEN\nx\ny");
  EXPECT_EQ(m_Edit.document()->blockCount(), 4);
  // Back to one line: Enter belongs to the dialog again.
  m_Edit.SetMultiLine(false);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  static_cast<QObject*>(&m_Edit)->event(&enter);
  EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
