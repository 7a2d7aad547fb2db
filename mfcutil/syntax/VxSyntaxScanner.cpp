/*
 * Walks a piece of text once, left to right, and cuts out the tokens to be coloured. Each turn of
 * the loop tests the character at i for comment, quote, digit and word, in that order, and then
 * moves i past what it consumed. Words are looked up in the blank-separated search copies, and the
 * position found there also gives the spelling in the original list. That works only while a
 * search copy and its list have the same length and order.
 */
#include "mfcutil/syntax/VxSyntaxScanner.h"

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxWord = 128;

bool IsLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator; }

bool IsWordStart(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 128;
}

bool IsWordPart(QChar c) { return IsWordStart(c) || (c.unicode() >= '0' && c.unicode() <= '9'); }

int LineEnd(const QString& text, int from, int end) {
  while (from < end && !IsLineEnd(text[from])) ++from;
  return from;
}

// How many characters strtod reads from position (at least the digit).
int NumberLength(const QString& text, int position, int end) {
  // Built once and kept for the life of the process, so a decimal comma in the user's locale does
  // not change what counts as a number.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string narrow;
  // strtod needs a narrow, zero-terminated string, so the copy stops at the first character that
  // is zero or not ASCII; strtod finds the real end of the number itself.
  for (int i = position; i < end && text[i].unicode() < 128 && text[i].unicode() != 0; ++i)
    narrow.push_back(static_cast<char>(text[i].unicode()));
  char* stop = nullptr;
  strtod_l(narrow.c_str(), &stop, c);
  const int read = static_cast<int>(stop - narrow.c_str());
  // At least 1, so that the scan loop always moves on.
  return read > 0 ? read : 1;
}

QString Lowered(const QString& word, bool caseSensitive) {
  if (caseSensitive) return word;
  QString lower = word;
  // One character for one: lower-casing the whole string could change its length and shift the
  // positions shared with the original list.
  for (QChar& ch : lower) ch = ch.toLower();
  return lower;
}

// Where the list holds the word: its position in the search copy and the
// list whose spelling it has; -1 when neither does.
int FindListed(const QString& text, int start, int length, const VxSyntaxRules& rules, bool* keyword) {
  // The blanks make only whole words match. With the list " IF THEN ", the word "then" gives the
  // key " then ", found at 3, the blank before the word.
  const QString key = QLatin1Char(' ') + Lowered(text.mid(start, length), rules.caseSensitive) + QLatin1Char(' ');
  int found = rules.keywordsSearch.indexOf(key);
  *keyword = found >= 0;
  if (!*keyword) found = rules.constantsSearch.indexOf(key);
  return found;
}

}  // namespace

QString VxSyntaxSearchCopy(const QString& list, bool caseSensitive) { return Lowered(list, caseSensitive); }

namespace {

// A listed word that begins with the digit at position, when the rules
// let such words win over numbers.
bool ListedWordAt(const QString& text, int position, int end, const VxSyntaxRules& rules) {
  if (!rules.listedWordsFirst) return false;
  // Starts after the digit, which the caller has already checked.
  int j = position + 1;
  while (j < end && IsWordPart(text[j])) ++j;
  if (j - position > kMaxWord) return false;
  bool keyword = false;
  return FindListed(text, position, j - position, rules, &keyword) >= 0;
}

}  // namespace

std::vector<VxSyntaxToken> VxScanSyntax(const QString& text, int start, int end, const VxSyntaxRules& rules) {
  std::vector<VxSyntaxToken> tokens;
  end = std::min<int>(end, text.size());
  int i = std::max(start, 0);
  while (i < end) {
    const QChar c = text[i];
    VxSyntaxToken token;
    token.start = i;
    if (c == rules.commentFirst &&
        (rules.commentSecond.isNull() || (i + 1 < end && text[i + 1] == rules.commentSecond))) {
      token.kind = VxSyntaxKind::Comment;
      token.length = LineEnd(text, i, end) - i;
    } else if (rules.quotes.contains(c)) {
      int j = i + 1;
      while (j < end && text[j] != c && !IsLineEnd(text[j])) ++j;
      // An unclosed string stops before the line end and has no closing quote to include.
      if (j < end && text[j] == c) ++j;
      token.kind = VxSyntaxKind::String;
      token.length = j - i;
    } else if (c.unicode() >= '0' && c.unicode() <= '9' && !ListedWordAt(text, i, end, rules)) {
      token.kind = VxSyntaxKind::Number;
      token.length = NumberLength(text, i, end);
    } else if (IsWordPart(c)) {
      // A digit gets here only when ListedWordAt found a listed word, hence the test for
      // IsWordPart rather than IsWordStart.
      int j = i + 1;
      while (j < end && IsWordPart(text[j])) ++j;
      const int length = j - i;
      // Moved on before the two continues below, so an overlong or unlisted word is skipped whole
      // and not scanned again from its middle.
      i = j;
      if (length > kMaxWord) continue;
      bool keyword = false;
      const int found = FindListed(text, token.start, length, rules, &keyword);
      const QString* list = keyword ? &rules.keywords : &rules.constants;
      if (found < 0) continue;  // an ordinary word
      token.length = length;
      token.listed = true;
      token.keyword = keyword;
      // found is the blank before the word, so the spelling starts one further on: found 3 in " IF
      // THEN " gives mid(4, 4), "THEN".
      token.spelling = list->mid(found + 1, length);
      if (keyword && !rules.commentWord.isEmpty() &&
          text.mid(token.start, length).compare(rules.commentWord, Qt::CaseInsensitive) == 0) {
        token.kind = VxSyntaxKind::Comment;
        // The token now covers the rest of the line, but listed and spelling still describe the
        // word alone; spelling is then shorter than length.
        token.length = LineEnd(text, token.start, end) - token.start;
      } else {
        token.kind = keyword ? VxSyntaxKind::Keyword : VxSyntaxKind::Constant;
      }
      i = token.start + token.length;
      tokens.push_back(token);
      continue;
    } else {
      ++i;
      continue;
    }
    i += token.length;
    tokens.push_back(token);
  }
  return tokens;
}
