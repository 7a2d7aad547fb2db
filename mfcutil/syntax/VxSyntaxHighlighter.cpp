/*
 * Colours one line at a time by walking the scanner's tokens in text order and asking the callback
 * for each token's format.
 */
#include "mfcutil/syntax/VxSyntaxHighlighter.h"

VxSyntaxHighlighter::VxSyntaxHighlighter(QTextDocument* document, const VxSyntaxRules* rules, FormatOf format)
    : QSyntaxHighlighter(document), m_pRules(rules), m_Format(std::move(format)) {}

VxSyntaxHighlighter::~VxSyntaxHighlighter() = default;

void VxSyntaxHighlighter::highlightBlock(const QString& text) {
  QTextCharFormat plain;
  plain.setForeground(Qt::black);
  plain.setFontWeight(QFont::Normal);
  // End of the last token coloured; whatever lies between it and the next token is plain text.
  int last = 0;
  for (const VxSyntaxToken& token : VxScanSyntax(text, 0, text.size(), *m_pRules)) {
    if (token.start > last) setFormat(last, token.start - last, plain);
    setFormat(token.start, token.length, m_Format(token.kind));
    last = token.start + token.length;
  }
  if (last < text.size()) setFormat(last, text.size() - last, plain);
}
