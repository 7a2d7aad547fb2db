#pragma once
// The texts of the engine's result codes, as the user interface shows them.
// A code without an entry (3 among them) gets the text of the end pair
// (0, "?|!! Unkown Error ?|!!").

#include <cstdint>
#include <span>

namespace kavrin {

struct ResultTextEntry {
  std::int32_t code;
  const char* text;
};

// The table as data, ending with the pair for unknown codes.
std::span<const ResultTextEntry> ResultTextTable();
const char* ResultText(std::int32_t code);

}  // namespace kavrin
