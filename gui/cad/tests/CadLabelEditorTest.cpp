// The label editors: the text parser per mode, the label field, the token
// lists, the label dialog and the command list.

#include "gui/cad/CDlgFormatPointText.h"
#include "gui/cad/CDlgFormatStempelText.h"
#include "gui/cad/CPointTextTokenListCtrl.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/common/VxLaunchers.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

namespace {

using Piece = std::variant<int, const char*>;

// Builds the expected result without the parser: an int becomes a value token, a text becomes one
// literal exactly as written.
VxCadPointTextTokenSequenz Sequence(std::initializer_list<Piece> pieces) {
  VxCadPointTextTokenSequenz sequence;
  for (const Piece& piece : pieces) {
    if (std::holds_alternative<int>(piece))
      sequence.Add(VxCadPointTextToken(static_cast<ePtToken>(std::get<int>(piece))));
    else
      sequence.Add(VxCadPointTextToken(std::string(std::get<const char*>(piece))));
  }
  return sequence;
}

// Token code 0 marks a literal. Codes are printed bare and literals in quotes, so a literal "5"
// cannot be mistaken for token 5. The name and the active flag are not part of the result, and
// tests check them separately.
std::string Dump(const VxCadPointTextTokenSequenz& sequence) {
  std::string text;
  for (int i = 0; i < sequence.Size(); ++i) {
    if (i) text += " | ";
    text += sequence[i].GetToken() ? std::to_string(sequence[i].GetToken()) : "\"" + sequence[i].GetText() + "\"";
  }
  return text;
}

// A syntax highlighter keeps its colours in the layout of the text block and not in the character
// formats of the document, so they are read from there. The position must lie inside the document;
// where no range covers it, the result is an invalid colour.
QColor ColourAt(const QPlainTextEdit& edit, int position) {
  const QTextBlock block = edit.document()->findBlock(position);
  // Format ranges count from the start of their block, the given position from the start of the
  // document.
  const int inBlock = position - block.position();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (inBlock >= range.start && inBlock < range.start + range.length) return range.format.foreground().color();
  return QColor();
}

constexpr eVxCadPointTextFormaterMode kAllModes[] = {eVxCadModePointNumber, eVxCadModeStamp, eVxCadModeArchStamp};

TEST(CadLabelText, ParsesPerMode) {
  struct Row {
    const char* text;
    eVxCadPointTextFormaterMode mode;
    VxCadPointTextTokenSequenz expected;
  };
  // The table shows the rules side by side. Case does not matter, but a word has to match as a
  // whole: "PtNrPtNr" stays text, while "##" between the two gives two tokens. "bksX2" is a token
  // for stamps only, quoted words stay text, and empty input gives one empty literal and not an
  // empty sequence.
  const Row rows[] = {
      {"ptnr: bksx", eVxCadModePointNumber, Sequence({ePtTokPtNr, ": ", ePtTokBksX})},
      {"bksX2", eVxCadModePointNumber, Sequence({"bksX2"})},
      {"bksX2", eVxCadModeStamp, Sequence({ePtTokBksX2})},
      {"PtNrPtNr", eVxCadModePointNumber, Sequence({"PtNrPtNr"})},
      {"PtNr##PtNr", eVxCadModePointNumber, Sequence({ePtTokPtNr, "##", ePtTokPtNr})},
      {"PtNr##2", eVxCadModePointNumber, Sequence({ePtTokPtNr, "##2"})},
      {"\"PtNr\" PtNr", eVxCadModePointNumber, Sequence({"\"PtNr\" ", ePtTokPtNr})},
      {"", eVxCadModePointNumber, Sequence({""})},
      // A word that begins with a digit is still a token.
      {"2Code123", eVxCadModeStamp, Sequence({ePtTokCode123_2})},
      {"2code123/PtNr", eVxCadModeStamp, Sequence({ePtTokCode123_2, "/", ePtTokPtNr})},
      // Door and window words: constants in every mode, keywords in mode 2.
      {"Tuerbreite", eVxCadModePointNumber, Sequence({ePtTokTuerbreite})},
      {"tuerbreite", eVxCadModeArchStamp, Sequence({ePtTokTuerbreite})},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Dump(VxCadParseTokenText(QString::fromUtf8(row.text), row.mode)), Dump(row.expected))
        << row.text << " in mode " << row.mode;
  for (eVxCadPointTextFormaterMode mode : kAllModes) {
    EXPECT_EQ(Dump(VxCadParseTokenText("nk3 wiebks", mode)), Dump(Sequence({ePtTokNK3, " ", ePtTokWieBKS})))
        << "mode " << mode;
  }
  // Door and window words are keywords (kind 1) only in mode 2.
  for (eVxCadPointTextFormaterMode mode : kAllModes) {
    // The parser makes this word a token in all modes, but the highlighting rules treat it as a
    // keyword only for the door and window stamps. The two are checked apart for that reason.
    const QString text = "Tuerbreite";
    const auto tokens = VxScanSyntax(text, 0, text.size(), VxCadTokenTextRules(mode));
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].keyword, mode == eVxCadModeArchStamp) << "mode " << mode;
  }
}

TEST(CadLabelField, TypingCorrectsTheTextAndFillsTheSequence) {
  QWidget window;
  auto* field = new CVxPointTextRichEditCtrl(&window);
  field->CreateCtrl(&window, 1943, eVxCadModePointNumber);
  VxCadPointTextTokenSequenz sequence;
  // Set to 0 so that a later check can show that typing leaves the flag alone.
  sequence.SetActiv(0);
  // Null is refused with 0 and binds nothing; a real sequence returns 1. From then on the field
  // writes into that sequence, which must outlive its use by the field.
  EXPECT_EQ(field->SetSequenz(nullptr), 0);
  EXPECT_EQ(field->SetSequenz(&sequence), 1);
  EXPECT_EQ(Dump(sequence), Dump(Sequence({""})));  // an empty field: one empty literal
  window.show();
  field->setFocus();
  // Typed in lower case and corrected in place. The correction keeps the length, so the caret
  // stands at 4 + 2 + 4 = 10.
  QTest::keyClicks(field, "ptnr: bksx");
  EXPECT_EQ(field->GetWindowText(), "PtNr: bksX");
  EXPECT_EQ(field->textCursor().position(), 10);  // the caret stays at the end
  EXPECT_EQ(Dump(sequence), Dump(Sequence({ePtTokPtNr, ": ", ePtTokBksX})));
  EXPECT_EQ(sequence.GetActiv(), 0);
  // null keeps the binding.
  EXPECT_EQ(field->SetSequenz(nullptr), 0);
  EXPECT_EQ(field->GetBoundSequenz(), &sequence);
  // The active flag of a given sequence.
  VxCadPointTextTokenSequenz flag;
  flag.SetActiv(1);
  // Copies the active flag of the given sequence into the bound one; the bound tokens are not
  // replaced by the empty ones of flag.
  field->GetSequenz(&flag, true);
  EXPECT_EQ(sequence.GetActiv(), 1);

  // A stored code 25 survives being shown and read back.
  VxCadPointTextTokenSequenz stamp = Sequence({ePtTokCode123_2, " ", ePtTokPtNr2});
  const VxCadPointTextTokenSequenz before = stamp;
  CVxPointTextRichEditCtrl stampField;
  stampField.CreateCtrl(nullptr, 1943, eVxCadModeStamp);
  stampField.SetSequenz(&stamp);
  // Reads the shown text back through the parser. The word with the leading digit has to come back
  // as the same token and not as plain text.
  stampField.GetSequenz(nullptr, true);
  EXPECT_EQ(Dump(stamp), Dump(before));
}

TEST(CadLabelField, InsertWordGoesToTheCaretOfAnUnfocusedField) {
  QWidget window;
  auto* field = new CVxPointTextRichEditCtrl(&window);
  field->CreateCtrl(&window, 1943, eVxCadModePointNumber);
  auto* other = new QLineEdit(&window);
  VxCadPointTextTokenSequenz sequence = Sequence({"A  B"});
  field->SetSequenz(&sequence);
  window.show();
  // The focus is put elsewhere on purpose: a click in a token list also takes it from the field,
  // and the word still has to arrive.
  other->setFocus();
  QTextCursor cursor = field->textCursor();
  // Between the two blanks of "A  B", so the inserted word has a blank on either side and is
  // recognised as a token.
  cursor.setPosition(2);
  field->setTextCursor(cursor);
  field->InsertWord("wksz");
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(field->GetWindowText(), "A wksZ B");
  EXPECT_EQ(Dump(sequence), Dump(Sequence({"A ", ePtTokWksZ, " B"})));
  // The word covers positions 2 to 5, so 3 lies inside it.
  EXPECT_EQ(ColourAt(*field, 3), QColor(0, 0, 255));  // coloured as typed
  // Inserting "wksz" and correcting it to "wksZ" have to form one step. Otherwise the first undo
  // would only bring back the lower-case spelling.
  field->undo();                                      // one undo step takes the word out again
  EXPECT_EQ(field->GetWindowText(), "A  B");
}

TEST(CadTokenList, RowsAndColours) {
  struct Row {
    int mode;
    int rows;
  };
  // The number of rows depends on the mode. An unknown mode such as 7 gives an empty list, and the
  // cell checks are skipped for it.
  for (const Row& row : {Row{0, 25}, Row{1, 42}, Row{2, 35}, Row{7, 0}}) {
    CPointTextTokenListCtrl list;
    list.SetMode(row.mode);
    list.DoInitialUpdate();
    EXPECT_EQ(list.GetItemCount(), row.rows) << "mode " << row.mode;
    if (row.rows == 0) continue;
    EXPECT_EQ(list.GetStringItem(0)->GetText(), "##");
    EXPECT_EQ(list.CellTextColour(0, 0), QColor(0, 0, 0));                         // the separator
    EXPECT_EQ(list.CellTextColour(row.mode == 2 ? 11 : 1, 0), QColor(0, 0, 255));  // a value token
    EXPECT_EQ(list.CellTextColour(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(list.CellTextColour(row.rows - 1, 0), QColor(0, 0, 0));  // NK8, a formatting token
  }
  CPointTextTokenListCtrl list;
  QLabel description;
  // The list writes the explanation of the selected row into this label, so the label has to exist
  // as long as rows are being selected.
  list.SetDescriptionWindow(&description);
  list.DoInitialUpdate();
  std::string text;
  // The first cell holds "##", and the result 2 agrees with its length.
  EXPECT_EQ(list.GetItemTextEx(0, 0, text), 2);
  list.SelectLine(1, true);
  EXPECT_EQ(list.GetSelText(), "PtNr");
  EXPECT_EQ(description.text(), "Die Punktnummer der Messung");
}

TEST(CadLabelDialog, DoubleClicksOkAndCancelThroughTheLauncher) {
  // Two double clicks on PtNr with the caret at the end: one literal word.
  {
    CDlgFormatPointText dialog;
    // The dialog is never run modally here, so its setup is called directly.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Punktbeschriftung einstellen");
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 25);
    dialog.GetList()->SelectLine(1, true);
    dialog.OnDblClkList();
    // Nothing is put between two inserted words. Together they read as one unknown word, so the
    // two tokens merge into a single literal.
    dialog.OnDblClkList();
    EXPECT_EQ(dialog.GetField()->GetWindowText(), "PtNrPtNr");
    EXPECT_EQ(Dump(dialog.m_Sequenz), Dump(Sequence({"PtNrPtNr"})));
    dialog.GetList()->SelectLine(0, true);  // "##" between keeps two tokens
    QTextCursor cursor = dialog.GetField()->textCursor();
    // Position 4 is right behind the first "PtNr".
    cursor.setPosition(4);
    dialog.GetField()->setTextCursor(cursor);
    dialog.OnDblClkList();
    EXPECT_EQ(Dump(dialog.m_Sequenz), Dump(Sequence({ePtTokPtNr, "##", ePtTokPtNr})));
  }
  VxCadPointTextTokenSequenz caller = Sequence({ePtTokPtNr, " ", ePtTokWksZ});
  caller.SetName("VexaPointString");
  const VxCadPointTextTokenSequenz original = caller;
  // Cancel: the caller's sequence stays.
  VxAnswerNextModal([](QWidget* dialog) {
    auto* field = dialog->findChild<CVxPointTextRichEditCtrl*>("1943");
    // The insertion changes the dialog's own sequence; the caller's must not see it unless OK is
    // pressed.
    field->InsertWord("bksx");
    dialog->findChild<QPushButton*>("2")->click();
  });
  EXPECT_FALSE(DoDlgFormatPointText(caller));
  EXPECT_EQ(Dump(caller), Dump(original));
  // OK: the edited tokens, the name stays.
  VxAnswerNextModal([](QWidget* dialog) {
    auto* field = dialog->findChild<CVxPointTextRichEditCtrl*>("1943");
    field->moveCursor(QTextCursor::End);
    // The leading blank matters: without it the text would end in "wksZnk2", one unknown word, and
    // the last token would be lost.
    field->InsertWord(" nk2");
    dialog->findChild<QPushButton*>("1")->click();
  });
  EXPECT_TRUE(DoDlgFormatPointText(caller));
  EXPECT_EQ(Dump(caller), Dump(Sequence({ePtTokPtNr, " ", ePtTokWksZ, " ", ePtTokNK2})));
  EXPECT_EQ(caller.GetName(), "VexaPointString");
}

TEST(CadCommandList, OneListWatchingItsTarget) {
  // Held by pointer so that the test can destroy the target while the list is still open.
  auto target = std::make_unique<CVxPointTextRichEditCtrl>();
  target->CreateCtrl(nullptr, 1516, eVxCadModeStamp);
  VxCadPointTextTokenSequenz sequence;
  target->SetSequenz(&sequence);
  QLineEdit another;
  CDlgFormatStempelText* list = CDlgFormatStempelTextSingleton::Create(nullptr, target.get(), eVxCadModeStamp);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle(), "Befehlsliste");
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->GetList()->GetItemCount(), 42);
  // A second Create gives the same list with its target and mode.
  EXPECT_EQ(CDlgFormatStempelTextSingleton::Create(nullptr, &another, eVxCadModeArchStamp), list);
  EXPECT_EQ(list->GetTarget(), target.get());
  EXPECT_EQ(list->GetMode(), eVxCadModeStamp);
  // bksX2 (row 1 + 13 + 1 = 15) typed into the target.
  list->GetList()->SelectLine(15, true);
  EXPECT_EQ(list->GetList()->GetSelText(), "bksX2");
  list->OnDblClkList();
  EXPECT_EQ(Dump(sequence), Dump(Sequence({ePtTokBksX2})));
  // The target goes first: the list inserts nothing.
  target.reset();
  list->OnDblClkList();
  EXPECT_EQ(list->GetTarget(), nullptr);
  // Enter closes it; it is gone once the events have run.
  QPointer<CDlgFormatStempelText> watched(list);
  QTest::keyClick(list, Qt::Key_Return);
  // The singleton forgets the list at once, while the widget itself is deleted only later by the
  // event loop. A new list can therefore be opened right after closing.
  EXPECT_EQ(CDlgFormatStempelTextSingleton::Dlg(), nullptr);
  QTest::qWait(20);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());

  // Through the slot, closed by the stamp dialog's stand-in on its end.
  VxRegisterStampCommandList();
  QLineEdit stampField;
  QWidget* opened = VxLaunch::OpenStampCommandList(nullptr, &stampField, 1);
  ASSERT_NE(opened, nullptr);
  auto* dialog = qobject_cast<CDlgFormatStempelText*>(opened);
  ASSERT_NE(dialog, nullptr);
  dialog->GetList()->SelectLine(1, true);
  dialog->OnDblClkList();
  // A plain line edit works as a target too: the word is simply inserted at the caret.
  EXPECT_EQ(stampField.text(), "PtNr");
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(CDlgFormatStempelTextSingleton::Dlg(), nullptr);
  // Escape has closed the previous list, so this call has to make a new one.
  VxLaunch::OpenStampCommandList(nullptr, &stampField, 1);
  ASSERT_NE(CDlgFormatStempelTextSingleton::Dlg(), nullptr);
  VxLaunch::CloseStampCommandList();
  EXPECT_EQ(CDlgFormatStempelTextSingleton::Dlg(), nullptr);
  // Runs the pending deletions now, while stampField still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
