#pragma once
// Colours each line of the syntax-colouring editor by the scanner's tokens:
// the tokens in their colours, the text between them black and not bold.

#include "mfcutil/syntax/VxSyntaxScanner.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <functional>

class VxSyntaxHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // rules and formats are read at every line, so changes count from the
  // next colouring.
  using FormatOf = std::function<QTextCharFormat(VxSyntaxKind)>;
  VxSyntaxHighlighter(QTextDocument* document, const VxSyntaxRules* rules, FormatOf format);
  ~VxSyntaxHighlighter() override;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  const VxSyntaxRules* m_pRules;
  FormatOf m_Format;
};
