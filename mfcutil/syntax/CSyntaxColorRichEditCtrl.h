#pragma once
// A one-line (or, when asked, multi-line) editor that colours its text as the user types: keywords and
// constants from the owner's word lists, numbers, quoted strings and line
// comments, each in its own colour and boldness. While not case sensitive,
// keywords and constants are rewritten to the spelling of their list
// (undone together with the typing that caused it), and the cursor stays
// where it was.
//
// After every colouring run (the lines an edit touched, or everything after
// the text is set or FormatAll) the keywords and constants found are in
// m_TokenRanges (kind 1 keyword, 2 constant; start in the text) and
// ContentChanged is called. Positions count characters of the text; a line
// break counts as one (pasted line breaks become blanks in one line).
//
// Owner sequence: construct, Initialize, SetCaseSensitive, AddKeywords,
// AddConstants, colours and comment settings, then the text.

#include "core/base/TVxArray.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/syntax/CSColorTokenRange.h"
#include "mfcutil/syntax/VxSyntaxScanner.h"

#include <QPlainTextEdit>

class VxSyntaxHighlighter;

class CSyntaxColorRichEditCtrl : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CSyntaxColorRichEditCtrl(QWidget* parent = nullptr);
  ~CSyntaxColorRichEditCtrl() override;

  // Font "Courier New" 10 points, a tab stop every 0.2 inch.
  void Initialize();

  void AddKeywords(const QString& words);  // " IF THEN ": each word between blanks
  void ClearKeywords();
  void AddConstants(const QString& words);
  void ClearConstants();
  // Set both before adding the lists.
  void SetCaseSensitive(int sensitive);
  void SetChangeCase(int change);
  void SetSLComment(const QString& word);
  void SetSLComment(QChar first, QChar second = QChar(0));
  void SetStringQuotes(const QString& quotes);
  // At a digit, a word of the lists wins over a number ("2Code123").
  void SetListedWordsFirst(bool first) { m_Rules.listedWordsFirst = first; }
  // Off (the default): one line, Enter belongs to the dialog and pasted
  // line breaks become blanks. On: Enter inserts "\n", pasted breaks stay
  // and the editor grows with its layout.
  void SetMultiLine(bool multiLine);
  bool IsMultiLine() const { return m_bMultiLine; }

  // Take effect at the next colouring.
  void SetKeywordColor(COLORREF colour, bool bold);
  void SetConstantColor(COLORREF colour, bool bold);
  void SetCommentColor(COLORREF colour, bool bold);
  void SetNumberColor(COLORREF colour, bool bold);
  void SetStringColor(COLORREF colour, bool bold);

  // Colours the whole text again.
  void FormatAll();

  void SetWindowText(const QString& text) { setPlainText(text); }
  QString GetWindowText() const { return toPlainText(); }

  const TVxArray<CSColorTokenRange>& TokenRanges() const { return m_TokenRanges; }
  const VxSyntaxRules& Rules() const { return m_Rules; }

 protected:
  // Called at the end of every colouring run.
  virtual void ContentChanged() {}

  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

  TVxArray<CSColorTokenRange> m_TokenRanges;

 private:
  struct Style {
    COLORREF colour;
    bool bold;
  };

  QTextCharFormat FormatOf(VxSyntaxKind kind) const;
  void OnContentsChange(int position, int removed, int added);
  // Records and rewrites the keywords and constants of the lines from
  // start to end, then reports the run.
  void FormatTextRange(int start, int end);
  void ChangeCase(const VxSyntaxToken& token, const QString& text);

  VxSyntaxRules m_Rules;
  int m_bChangeCase = 1;
  Style m_Comment{RGB(0, 128, 0), false};
  Style m_Number{RGB(255, 0, 255), false};
  Style m_String{RGB(255, 0, 255), false};
  Style m_Keyword{RGB(0, 0, 255), false};
  Style m_Constant{RGB(0, 0, 0), true};
  bool m_bFormatting = false;
  bool m_bMultiLine = false;
  VxSyntaxHighlighter* m_pHighlighter;
};
