/*
 * Formats printf-style text into strings of any length and counts or cuts text by UTF-8
 * characters. The variadic functions only wrap the va_list ones, and the limited forms format the
 * whole text first and cut it afterwards. Counting and cutting both step through the bytes with
 * SequenceLength, so they agree on what one character is, even in malformed text.
 */
#include "core/base/VxFormatText.h"

#include <cstdio>

std::string VxVFormatText(const char* fmt, va_list args) {
  if (fmt == nullptr) return std::string();
  char small[512];
  va_list copy;
  // vsnprintf uses up the list it is given, and a long text needs two passes, so each pass gets
  // its own copy.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (needed <= 0) return std::string();
  // The buffer also holds the terminator: 511 characters still fit, 512 need the second pass.
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, static_cast<std::size_t>(needed));
  std::string out(static_cast<std::size_t>(needed), '\0');
  va_copy(copy, args);
  // The extra byte is for the terminator, which lands on the string's own closing null.
  std::vsnprintf(out.data(), out.size() + 1, fmt, copy);
  va_end(copy);
  return out;
}

std::string VxFormatText(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = VxVFormatText(fmt, args);
  va_end(args);
  return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 1 for a byte that
// does not start one.
std::size_t SequenceLength(const unsigned char* text, std::size_t i, std::size_t len) {
  const unsigned char lead = text[i];
  std::size_t n;
  unsigned int min;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would exceed 0x10FFFF, so
  // they count as single bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    min = 0x10000;
  } else
    return 1;
  // A sequence cut off by the end of the text counts byte by byte. Callers keep i below len, so
  // the subtraction cannot wrap.
  if (len - i < n) return 1;
  // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
  // The bytes C3 84 give 3, then 3 * 64 + 4 = 0xC4.
  unsigned int cp = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char c = text[i + k];
    if ((c & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Refuses overlong forms, values beyond Unicode and the surrogate range.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  return n;
}

}  // namespace

std::size_t VxUtf8CharCount(const char* text, std::size_t len) {
  if (text == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t count = 0;
  for (std::size_t i = 0; i < len; i += SequenceLength(p, i, len)) ++count;
  return count;
}

std::size_t VxUtf8CutLength(const char* text, std::size_t len, std::size_t maxChars) {
  if (text == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  // i moves by whole sequences, so it stops on a boundary: for the bytes 61 C3 84 62 and a limit
  // of 2 the result is 3.
  for (std::size_t count = 0; i < len && count < maxChars; ++count) i += SequenceLength(p, i, len);
  return i;
}

void VxUtf8Cut(std::string& text, std::size_t maxChars) {
  // A character takes at least one byte: nothing to do when the bytes fit.
  if (text.size() <= maxChars) return;
  text.resize(VxUtf8CutLength(text.data(), text.size(), maxChars));
}

std::string VxVFormatTextLimited(std::size_t maxChars, const char* fmt, va_list args) {
  std::string out = VxVFormatText(fmt, args);
  VxUtf8Cut(out, maxChars);
  return out;
}

std::string VxFormatTextLimited(std::size_t maxChars, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = VxVFormatTextLimited(maxChars, fmt, args);
  va_end(args);
  return out;
}
