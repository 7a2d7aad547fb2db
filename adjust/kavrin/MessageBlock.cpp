/*
 * Lays out the progress block as consecutive fields of fixed width and fills its blank state and
 * its two text fields.
 */
#include "adjust/kavrin/MessageBlock.h"

#include <algorithm>
#include <cstring>

namespace kavrin {

namespace {
// The widths add up to 576, which must stay equal to kSize; field 4, for example, starts at 128 +
// 128 + 16 = 272.
constexpr int kWidths[MessageBlock::kFieldCount] = {128, 128, 16, 32, 16, 16, 16, 32, 32, 32, 32, 32, 32, 32};
}

int MessageBlock::FieldWidth(int field) { return field >= 1 && field <= kFieldCount ? kWidths[field - 1] : 0; }

int MessageBlock::FieldOffset(int field) {
  int offset = 0;
  for (int f = 1; f < field && f <= kFieldCount; ++f) offset += kWidths[f - 1];
  return offset;
}

void KavrinMessageInit(MessageBlock& block) {
  for (int f = 1; f <= MessageBlock::kFieldCount; ++f) {
    char* p = block.Field(f);
    std::memset(p, ' ', static_cast<std::size_t>(MessageBlock::FieldWidth(f)));
    p[1] = '\0';
  }
}

void KavrinSetMessageText(MessageBlock& block, std::int32_t field, std::string_view text) {
  if (field != 1 && field != 2) return;
  const std::size_t width = static_cast<std::size_t>(MessageBlock::FieldWidth(field));
  char* p = block.Field(field);
  const std::size_t n = std::min(width, text.size());
  if (n > 0) std::memcpy(p, text.data(), n);
  // The padding also overwrites the NUL from KavrinMessageInit, so the text has to bring its own:
  // the message line is cut at the NUL.
  std::memset(p + n, ' ', width - n);
}

}  // namespace kavrin
