/*
 * A plain text editor that colours keywords, constants, comments, numbers and strings, and can
 * correct the spelling of listed words. The setters only store rules and styles; FormatAll applies
 * them to text already present. A change to the document leads through OnContentsChange to
 * FormatTextRange, which rescans the touched lines, rebuilds the token list, corrects case and
 * finally calls ContentChanged. One flag, m_bFormatting, keeps these corrections from starting
 * another scan.
 */
#include "mfcutil/syntax/CSyntaxColorRichEditCtrl.h"

#include "mfcutil/syntax/VxSyntaxHighlighter.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator; }

}  // namespace

CSyntaxColorRichEditCtrl::CSyntaxColorRichEditCtrl(QWidget* parent)
    : QPlainTextEdit(parent),
      m_pHighlighter(
          new VxSyntaxHighlighter(document(), &m_Rules, [this](VxSyntaxKind kind) { return FormatOf(kind); })) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(false);
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) { OnContentsChange(position, removed, added); });
}

CSyntaxColorRichEditCtrl::~CSyntaxColorRichEditCtrl() = default;

void CSyntaxColorRichEditCtrl::Initialize() {
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  document()->setDefaultFont(font);
  setFont(font);
  // A fifth of an inch: 19.2 pixels at 96 dpi.
  setTabStopDistance(0.2 * logicalDpiX());
  if (m_bMultiLine) return;
  const int line = fontMetrics().height();
  // Room for one line inside the frame and document margins: a line of 16, a frame of 1 and a
  // margin of 4 give 16 + 2 * 5 + 2 = 28 pixels.
  setFixedHeight(line + 2 * (frameWidth() + static_cast<int>(document()->documentMargin())) + 2);
}

void CSyntaxColorRichEditCtrl::SetMultiLine(bool multiLine) {
  m_bMultiLine = multiLine;
  if (multiLine) {
    // Initialize fixes the height by setting both limits, so both must be released before the
    // editor can grow.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  } else {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Initialize();
  }
}

void CSyntaxColorRichEditCtrl::AddKeywords(const QString& words) {
  // Appended as it stands, with no separator: "ab" followed by "cd" gives "abcd", so the caller
  // supplies whatever must stand between words.
  m_Rules.keywords += words;
  // The search copy is made from the whole list with the case setting of this moment, so
  // SetCaseSensitive must be called before the words are added.
  m_Rules.keywordsSearch = VxSyntaxSearchCopy(m_Rules.keywords, m_Rules.caseSensitive);
}

void CSyntaxColorRichEditCtrl::ClearKeywords() {
  m_Rules.keywords.clear();
  m_Rules.keywordsSearch.clear();
}

void CSyntaxColorRichEditCtrl::AddConstants(const QString& words) {
  m_Rules.constants += words;
  m_Rules.constantsSearch = VxSyntaxSearchCopy(m_Rules.constants, m_Rules.caseSensitive);
}

void CSyntaxColorRichEditCtrl::ClearConstants() {
  m_Rules.constants.clear();
  m_Rules.constantsSearch.clear();
}

void CSyntaxColorRichEditCtrl::SetCaseSensitive(int sensitive) { m_Rules.caseSensitive = sensitive != 0; }
void CSyntaxColorRichEditCtrl::SetChangeCase(int change) { m_bChangeCase = change; }
void CSyntaxColorRichEditCtrl::SetSLComment(const QString& word) { m_Rules.commentWord = word; }

void CSyntaxColorRichEditCtrl::SetSLComment(QChar first, QChar second) {
  m_Rules.commentFirst = first;
  m_Rules.commentSecond = second;
}

void CSyntaxColorRichEditCtrl::SetStringQuotes(const QString& quotes) { m_Rules.quotes = quotes; }
void CSyntaxColorRichEditCtrl::SetKeywordColor(COLORREF colour, bool bold) { m_Keyword = {colour, bold}; }
void CSyntaxColorRichEditCtrl::SetConstantColor(COLORREF colour, bool bold) { m_Constant = {colour, bold}; }
void CSyntaxColorRichEditCtrl::SetCommentColor(COLORREF colour, bool bold) { m_Comment = {colour, bold}; }
void CSyntaxColorRichEditCtrl::SetNumberColor(COLORREF colour, bool bold) { m_Number = {colour, bold}; }
void CSyntaxColorRichEditCtrl::SetStringColor(COLORREF colour, bool bold) { m_String = {colour, bold}; }

QTextCharFormat CSyntaxColorRichEditCtrl::FormatOf(VxSyntaxKind kind) const {
  Style style = m_Keyword;
  switch (kind) {
    case VxSyntaxKind::Comment: style = m_Comment; break;
    case VxSyntaxKind::String: style = m_String; break;
    case VxSyntaxKind::Number: style = m_Number; break;
    case VxSyntaxKind::Keyword: style = m_Keyword; break;
    case VxSyntaxKind::Constant: style = m_Constant; break;
  }
  QTextCharFormat format;
  format.setForeground(VxColor(style.colour));
  format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
  return format;
}

void CSyntaxColorRichEditCtrl::FormatAll() {
  // Rehighlighting renews the colours; the scan after it renews the token list and the spelling.
  m_pHighlighter->rehighlight();
  FormatTextRange(0, document()->characterCount());
}

void CSyntaxColorRichEditCtrl::OnContentsChange(int position, int /*removed*/, int added) {
  // ChangeCase edits the document and so raises this signal in the middle of the scan loop;
  // without the test the nested call would clear the token list being filled.
  if (m_bFormatting) return;
  FormatTextRange(position, position + added);
}

void CSyntaxColorRichEditCtrl::FormatTextRange(int start, int end) {
  // The list describes only the latest scan, so after typing it covers the touched lines and not
  // the whole text.
  m_TokenRanges.Clear();
  m_bFormatting = true;
  const QString text = toPlainText();
  // From the start of the line holding start to the end of the line
  // holding end.
  int from = std::clamp(start, 0, static_cast<int>(text.size()));
  while (from > 0 && !IsLineBreak(text[from - 1])) --from;
  // In "ab\ncd\nef" a change at 4 gives from 3 and to 5, so just "cd" is scanned. Clamping is
  // needed because characterCount() in FormatAll also counts the closing paragraph separator and
  // lies one past the text.
  int to = std::clamp(end, from, static_cast<int>(text.size()));
  while (to < text.size() && !IsLineBreak(text[to])) ++to;
  for (const VxSyntaxToken& token : VxScanSyntax(text, from, to, m_Rules)) {
    if (!token.listed) continue;
    m_TokenRanges.Add(CSColorTokenRange(token.keyword ? 1 : 2, token.start));
    ChangeCase(token, text);
  }
  m_bFormatting = false;
  // Called with the flag cleared, so an edit made from there is scanned again.
  ContentChanged();
}

// Replaces a word by its listed spelling when case does not matter and correction is on. The new
// text is as long as the old, so the positions of the tokens still to come in the caller's loop
// remain valid.
void CSyntaxColorRichEditCtrl::ChangeCase(const VxSyntaxToken& token, const QString& text) {
  if (m_Rules.caseSensitive || !m_bChangeCase) return;
  const int length = static_cast<int>(token.spelling.size());
  if (length == 0 || text.mid(token.start, length) == token.spelling) return;
  const QTextCursor current = textCursor();
  // Kept as plain numbers, because a cursor is moved by edits to the document; they are used below
  // to restore the user's selection.
  const int anchor = current.anchor();
  const int position = current.position();
  QTextCursor edit(document());
  edit.setPosition(token.start);
  edit.setPosition(token.start + length, QTextCursor::KeepAnchor);
  // Joins the correction to the edit before it, so one undo takes back both.
  edit.joinPreviousEditBlock();
  edit.insertText(token.spelling);
  edit.endEditBlock();
  QTextCursor back = textCursor();
  back.setPosition(anchor);
  back.setPosition(position, QTextCursor::KeepAnchor);
  setTextCursor(back);
}

void CSyntaxColorRichEditCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab) {
    if (event->modifiers() & Qt::ControlModifier) {
      event->ignore();  // passed on, for example to switch pages
      return;
    }
    textCursor().insertText(QStringLiteral("\t"));
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (m_bMultiLine) {
      textCursor().insertText(QStringLiteral("\n"));
      event->accept();
      return;
    }
    event->ignore();  // one line: Enter belongs to the dialog
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CSyntaxColorRichEditCtrl::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QString text = source->text();
  if (m_bMultiLine) {
    // The pair goes first; otherwise "\r\n" would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    textCursor().insertText(text);
    return;
  }
  // A pair becomes one space, so "a\r\nb" gives "a b"; the loop then turns the remaining single
  // breaks into spaces to keep the text on one line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : text)
    if (IsLineBreak(c)) c = QLatin1Char(' ');
  textCursor().insertText(text);
}
