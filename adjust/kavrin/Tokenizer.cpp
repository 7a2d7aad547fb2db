/*
 * Cuts a keyword line into tokens, one per call. KavrinFirstToken loads the line and resets the
 * position; the other calls continue from the position kept in the same Tokenizer, so it has to
 * come first for each line.
 */
#include "adjust/kavrin/Tokenizer.h"

#include <algorithm>
#include <cstring>

#include "adjust/kavrin/FixedField.h"

namespace kavrin {

namespace {

bool IsDelimiter(char c) { return c == ' ' || c == '\t'; }

void Search(Tokenizer& t, TokenField& token) {
  token.fill(' ');
  const int n = Tokenizer::kLineLength;
  for (;;) {
    // A token needs a delimiter after it, so none can start in the last column.
    if (t.position >= n) return;   // blank token
    const int start = t.position;  // 1-based
    if (IsDelimiter(t.line[static_cast<std::size_t>(start - 1)])) {
      ++t.position;
      continue;
    }
    int end = 0;  // 1-based position of the delimiter after the token
    for (int p = start + 1; p <= n; ++p) {
      if (IsDelimiter(t.line[static_cast<std::size_t>(p - 1)])) {
        end = p;
        break;
      }
    }
    if (end == 0) {  // no delimiter follows: the search moves on by one
      ++t.position;
      continue;
    }
    const int length = std::min(end - start, static_cast<int>(token.size()));
    std::memcpy(token.data(), t.line.data() + (start - 1), static_cast<std::size_t>(length));
    // The position passes the whole token even if only 20 characters were copied, so a cut tail is
    // not taken as the next token. In "PTS 25" the delimiter is in column 4 and the next search
    // starts at 5.
    t.position = end + 1;
    return;
  }
}

}  // namespace

std::string_view TokenText(const TokenField& token) {
  std::size_t n = token.size();
  while (n > 0 && token[n - 1] == ' ') --n;
  // The view points into the token and is valid only while that field lives.
  return std::string_view(token.data(), n);
}

void KavrinFirstToken(Tokenizer& t, std::string_view line, TokenField& token) {
  t.line.fill(' ');
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (!line.empty()) std::memcpy(t.line.data(), line.data(), std::min(line.size(), t.line.size()));
  t.position = 1;
  Search(t, token);
}

void KavrinNextToken(Tokenizer& t, TokenField& token) { Search(t, token); }

std::int32_t KavrinNextInt(Tokenizer& t, bool* ok) {
  TokenField token;
  Search(t, token);
  std::int32_t value = 0;
  const bool good = KavrinParseInt(std::string_view(token.data(), token.size()), value);
  if (ok) *ok = good;
  return good ? value : 0;
}

double KavrinNextReal(Tokenizer& t, bool* ok) {
  TokenField token;
  Search(t, token);
  double value = 0.0;
  const bool good = KavrinParseReal(std::string_view(token.data(), token.size()), 3, value);
  if (ok) *ok = good;
  return good ? value : 0.0;
}

}  // namespace kavrin
