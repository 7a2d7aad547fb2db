#pragma once
// Token sequences (point line formats, CAD labels) written as text: the
// token words of a vocabulary stand for values, everything else is literal
// text. One function turns such a text into the pieces of a sequence; the
// token edit controls and their tests share it.
//
// The words are those of the syntax scanner (VxSyntaxScanner.h) over the
// vocabulary's keyword and constant lists, without regard to case; a word
// typed in another case takes the list's spelling; quoted text is a string
// and never split; at a digit a listed word wins over a number, so words
// like "2Code123" are tokens. A listed word becomes the code that the
// vocabulary's lookup finds at its start (the longest word that begins the
// rest of the text, case-sensitive); the text between words is literal.
// A text without any token word is one literal piece, also when empty.

#include "mfcutil/syntax/VxSyntaxScanner.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

struct VxTokenTextPiece {
  int code = 0;      // 0: literal text
  std::string text;  // the literal text (UTF-8); empty for a token

  bool operator==(const VxTokenTextPiece&) const = default;
};

struct VxTokenTextParse {
  QString text;  // the text with every listed word in its list's spelling
  std::vector<VxTokenTextPiece> pieces;
};

// The vocabulary's lookup: the code of the longest word that begins text,
// 0 for none, its length in bytes through matchedLength.
using VxTokenLookup = std::function<int(const std::string& text, int* matchedLength)>;

// The scanner rules of a vocabulary: keywords and constants as " A B " lists,
// not case sensitive, listed words before numbers, no comments.
VxSyntaxRules VxTokenTextRules(const QString& keywords, const QString& constants);

VxTokenTextParse VxParseTokenText(const QString& text, const VxSyntaxRules& rules, const VxTokenLookup& lookup);
