// The point line format editor: the text parser, the token line, the token
// list and the format dialog.

#include "gui/export/CDlgDefinePointExportFormat.h"
#include "gui/export/CPointExportTokenListCtrl.h"
#include "gui/export/CVxPointExportRichEditCtrl.h"
#include "gui/export/VxPointExportTokenSequenz.h"
#include "gui/export/VxPointExportTokenTextTable.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>

namespace {

using Piece = std::variant<int, const char*>;

// Checks the format editor from the inside out: text to tokens, typing in the token line, the list
// of token words, and the dialog that joins line and list. Expected results are built here from a
// mix of token codes and literal texts, and Dump turns sequences into strings so that a failed
// comparison is readable. The dialog is modal, so each test of it sets up the answer first and
// then makes the call that blocks.
VxPointExportTokenSequenz Sequence(std::initializer_list<Piece> pieces) {
  VxPointExportTokenSequenz sequence;
  for (const Piece& piece : pieces) {
    if (std::holds_alternative<int>(piece))
      sequence.Add(VxPointExportToken(static_cast<ePtExportToken>(std::get<int>(piece))));
    else
      sequence.Add(VxPointExportToken(std::string(std::get<const char*>(piece))));
  }
  return sequence;
}

std::string Dump(const VxPointExportTokenSequenz& sequence) {
  std::string text;
  for (int i = 0; i < sequence.Size(); ++i) {
    if (i) text += " | ";
    // Code 0 marks a literal, which is put in quotes, so code 4 and the text "4" stay apart:
    // "PtNr,4" would give 1 | ",4".
    text += sequence[i].GetToken() ? std::to_string(sequence[i].GetToken()) : "\"" + sequence[i].GetText() + "\"";
  }
  return text;
}

TEST(PointExportText, ParsesLines) {
  struct Row {
    const char* text;
    VxPointExportTokenSequenz expected;
  };
  // Words match in any case, but only as whole words: xkoord is a token while XKoord1 stays text.
  // Quotes protect a word from becoming a token and remain in the text. An empty line gives one
  // empty literal, not an empty sequence.
  const Row rows[] = {
      {"PtNr,XKoord", Sequence({ePtExpPtNr, ",", ePtExpXKoord})},
      {"PtNr##XKoord", Sequence({ePtExpPtNr, "##", ePtExpXKoord})},
      {"xkoord", Sequence({ePtExpXKoord})},
      {"XKoord1", Sequence({"XKoord1"})},
      {"\"XKoord\";nk3 YKoord", Sequence({"\"XKoord\";", ePtExpNK3, " ", ePtExpYKoord})},
      {"", Sequence({""})},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Dump(VxPointExportParseTokenText(QString::fromUtf8(row.text))), Dump(row.expected)) << row.text;
  // Fixes the number itself, because the list tests below select row 4 to get this token.
  EXPECT_EQ(ePtExpXKoord, 4);
}

TEST(PointExportLine, TypingFillsTheBoundSequence) {
  QWidget window;
  auto* line = new CVxPointExportRichEditCtrl(&window);
  line->CreateCtrl(&window, 1943);
  VxPointExportTokenSequenz sequence = Sequence({ePtExpPtNr});
  EXPECT_EQ(line->SetSequenz(&sequence), 1);
  window.show();
  line->setFocus();
  // The keys go in at the cursor, so it must stand behind "PtNr" first.
  line->moveCursor(QTextCursor::End);
  QTest::keyClicks(line, " xkoord");
  // The typed word is rewritten in its proper spelling, and the bound sequence follows without a
  // separate call.
  EXPECT_EQ(line->GetWindowText(), "PtNr XKoord");
  EXPECT_EQ(Dump(sequence), Dump(Sequence({ePtExpPtNr, " ", ePtExpXKoord})));
}

TEST(PointExportTokenList, RowsColoursAndDescription) {
  CPointExportTokenListCtrl list;
  QLabel description;
  list.SetDescriptionWindow(&description);
  list.DoInitialUpdate();
  // Row 0 is the separator and one row per code follows, so the row number equals the token code.
  EXPECT_EQ(list.GetItemCount(), 1 + kPtExpLastCode);
  EXPECT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.GetStringItem(0)->GetText(), "##");
  EXPECT_EQ(list.CellTextColour(0, 0), QColor(0, 0, 0));
  // Blue marks the words in the first column; the separator and the descriptions stay black.
  EXPECT_EQ(list.CellTextColour(1, 0), QColor(0, 0, 255));
  EXPECT_EQ(list.CellTextColour(1, 1), QColor(0, 0, 0));
  list.SelectLine(4, true);
  EXPECT_EQ(description.text(), "X Koordinate");
}

TEST(PointExportDialog, DoubleClickOkAndCancel) {
  VxPointExportTokenSequenz caller = Sequence({ePtExpPtNr});
  caller.SetName("CooExportFormat");
  // Taken before the call, since the dialog function receives the caller's sequence by reference
  // and could change it.
  const VxPointExportTokenSequenz original = caller;
  VxAnswerNextModal([](QWidget* widget) {
    auto* dialog = static_cast<CDlgDefinePointExportFormat*>(widget);
    dialog->GetField()->moveCursor(QTextCursor::End);
    dialog->GetList()->SelectLine(0, true);  // the separator
    // Calls the double-click handler directly; it inserts the word of the selected row into the
    // field.
    dialog->OnDblClkList();
    dialog->findChild<QPushButton*>("2")->click();
  });
  EXPECT_FALSE(DoDlgDefinePointExportFormat(caller));
  // The inserted separator went into the dialog's own state and is dropped with Cancel.
  EXPECT_EQ(Dump(caller), Dump(original));
  VxAnswerNextModal([](QWidget* widget) {
    auto* dialog = static_cast<CDlgDefinePointExportFormat*>(widget);
    EXPECT_EQ(dialog->windowTitle(), "Exportformat definieren");
    dialog->GetField()->moveCursor(QTextCursor::End);
    dialog->GetList()->SelectLine(0, true);
    dialog->OnDblClkList();
    dialog->GetList()->SelectLine(4, true);
    dialog->OnDblClkList();
    dialog->findChild<QPushButton*>("1")->click();
  });
  EXPECT_TRUE(DoDlgDefinePointExportFormat(caller));
  EXPECT_EQ(Dump(caller), Dump(Sequence({ePtExpPtNr, "##", ePtExpXKoord})));
  // OK replaces the tokens but keeps the name under which the sequence is stored.
  EXPECT_EQ(caller.GetName(), "CooExportFormat");
}

}  // namespace
