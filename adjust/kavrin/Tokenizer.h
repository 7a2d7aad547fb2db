#pragma once
// Keyword line tokenizer: a line is loaded (blank-padded to 256 characters)
// and its tokens are taken one after the other. Tokens are separated by
// blanks or TABs and come back as 20-character fields, left-aligned and
// blank-padded (a longer token is cut); a line without a further token
// gives a blank token.

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin {

using TokenField = std::array<char, 20>;

struct Tokenizer {
  static constexpr int kLineLength = 256;
  std::array<char, kLineLength> line{};
  std::int32_t position = 1;  // 1-based start of the next token search
};

std::string_view TokenText(const TokenField& token);  // without the trailing blanks

void KavrinFirstToken(Tokenizer& t, std::string_view line, TokenField& token);
void KavrinNextToken(Tokenizer& t, TokenField& token);
// The next token as an integer or as a real with 3 implied decimals (see
// FixedField.h); a blank token is 0. `ok` (optional) is false when the token
// is not a number, and the result is then 0.
std::int32_t KavrinNextInt(Tokenizer& t, bool* ok = nullptr);
double KavrinNextReal(Tokenizer& t, bool* ok = nullptr);

}  // namespace kavrin
