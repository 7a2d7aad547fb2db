#pragma once
// The progress message block: 14 text fields in 576 bytes, each blank-padded
// and holding its text followed by a NUL. Fields 1 and 2 are the banner and
// version lines, 3 to 14 the figures of the current pass.

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin {

struct MessageBlock {
  static constexpr int kFieldCount = 14;
  static constexpr int kSize = 576;

  std::array<char, kSize> bytes{};

  static int FieldOffset(int field);  // field 1 … 14
  static int FieldWidth(int field);
  char* Field(int field) { return bytes.data() + FieldOffset(field); }
  const char* Field(int field) const { return bytes.data() + FieldOffset(field); }
};

// Sets every field to its initial state: a blank, a NUL, blanks to the width.
void KavrinMessageInit(MessageBlock& block);
// Copies a text of up to 128 characters into field 1 or 2 (blank-padded);
// other field numbers are ignored.
void KavrinSetMessageText(MessageBlock& block, std::int32_t field, std::string_view text);

}  // namespace kavrin
