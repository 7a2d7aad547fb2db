#pragma once
// The texts of the result codes of the engine and of its set-up step, as
// the user interface shows them: one table each, ending with the pair for
// unknown codes (0, "?|!! Unkown Error ?|!!"). The engine, its loader and
// the bundle GUI share these tables; they are texts, never formats.

#include <cstdint>
#include <span>

namespace kavrin {

struct ResultTextEntry {
  std::int32_t code;
  const char* text;
};

// The engine's codes (what it returns and reports on its message channel).
std::span<const ResultTextEntry> KavrinErrorTexts();
// The codes of the set-up step (the input writer and the loader).
std::span<const ResultTextEntry> KsetupErrorTexts();
// The text of the first entry with the code, or of the end pair.
const char* FindKavrinErrorText(std::span<const ResultTextEntry> table, std::int32_t code);
// The engine's text of a code.
const char* ResultText(std::int32_t code);

}  // namespace kavrin
