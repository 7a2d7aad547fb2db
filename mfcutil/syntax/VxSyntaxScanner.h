#pragma once
// The scanner of the syntax-colouring editor: finds the comments, strings,
// numbers, keywords and constants of a piece of text.
//
// At each position, by its character c:
// - comment: c is the comment marker's first character and its second is
//   0 or the next character: to the end of the line;
// - string: c is a quote character: up to the same quote (included) or the
//   end of the line;
// - number: c is a decimal digit: what strtod reads from there in the C
//   locale ("1.5e3", "0x1F"); with listedWordsFirst, a whole word from
//   there (digits, letters, ...) that a list holds ("2Code123") is that
//   word instead;
// - word: c is an ASCII letter, '_' or a character from 128 on; it goes on
//   over ASCII letters and digits, '_' and characters from 128 on. A word
//   (lower-cased unless case sensitive) is looked up surrounded by blanks,
//   first in the keywords, then in the constants. A keyword that equals the
//   comment word (ignoring case) starts a comment to the end of the line.
//   Words longer than 128 characters are never looked up;
// - anything else is passed over.
// Line ends are '\r', '\n' and the paragraph separator U+2029.

#include <QChar>
#include <QString>

#include <vector>

struct VxSyntaxRules {
  bool caseSensitive = false;
  QChar commentFirst = QChar(1);  // never in a text: no marker
  QChar commentSecond = QChar(0);
  QString commentWord;
  QString quotes = QStringLiteral("\"");
  // " IF THEN ": every word between blanks; the search copies are
  // lower-cased while not case sensitive.
  QString keywordsSearch;
  QString constantsSearch;
  QString keywords;  // as added: the spelling that rewriting uses
  QString constants;
  // At a digit, a listed word wins over a number (see above).
  bool listedWordsFirst = false;
};

// The search copy of a list: lower-cased character by character (lengths
// stay) unless case sensitive.
QString VxSyntaxSearchCopy(const QString& list, bool caseSensitive);

enum class VxSyntaxKind { Comment, String, Number, Keyword, Constant };

struct VxSyntaxToken {
  VxSyntaxKind kind = VxSyntaxKind::Comment;
  int start = 0;  // position in the scanned text
  int length = 0;
  // Keywords and constants (also a keyword that starts a comment): the
  // list's spelling of the word (same length); otherwise empty.
  QString spelling;
  bool listed = false;   // a keyword or constant word (recorded as a token range)
  bool keyword = false;  // listed as a keyword (not as a constant)

  bool operator==(const VxSyntaxToken&) const = default;
};

// The tokens of text[start, end) in text order, positions in text.
std::vector<VxSyntaxToken> VxScanSyntax(const QString& text, int start, int end, const VxSyntaxRules& rules);
