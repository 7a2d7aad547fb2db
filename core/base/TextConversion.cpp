#include "core/base/TextConversion.h"

#include "core/base/String.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character starting at s[i] (i < n). Returns the code
// point and advances i; an ill-formed sequence yields U+FFFD and advances
// over its maximal well-formed prefix (at least one byte), so decoding
// resumes at the first byte that cannot belong to it.
char32_t decodeOne(const unsigned char* s, size_t n, size_t& i) {
  const unsigned char b0 = s[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    ++i;  // a continuation byte, C0, C1 or F5..FF
    return kReplacement;
  }
  ++i;
  for (size_t k = 0; k < need; ++k) {
    if (i >= n) return kReplacement;
    const unsigned char b = s[i];
    if (k == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

size_t encodeOne(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

inline bool isHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Code points of Windows code page 1252 for the bytes 0x80..0x9F; the five
// unassigned bytes map to the control characters of the same value, as
// Windows does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// ---------------------------------------------------------------------------

AnsiToUni::AnsiToUni(const char* text) {
  if (text != nullptr) convert(text, std::strlen(text));
}

AnsiToUni::AnsiToUni(const std::string& text) { convert(text.c_str(), text.size()); }

AnsiToUni::~AnsiToUni() { delete[] buffer; }

void AnsiToUni::convert(const char* text, size_t n) {
  if (n == 0) return;
  // n + 2 units: a UTF-8 text never yields more characters than bytes.
  buffer = new wchar_t[n + 2];
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const size_t end = strnlen(text, n);  // stops at the first NUL
  size_t i = 0, out = 0;
  while (i < end) buffer[out++] = static_cast<wchar_t>(decodeOne(s, end, i));
  buffer[out] = 0;
}

UniToAnsi::UniToAnsi(const wchar_t* text) {
  if (text != nullptr) convert(text, std::wcslen(text));
}

UniToAnsi::UniToAnsi(const std::wstring& text) { convert(text.c_str(), text.size()); }

UniToAnsi::~UniToAnsi() { delete[] buffer; }

void UniToAnsi::convert(const wchar_t* text, size_t n) {
  if (n == 0) return;
  // At most 4 bytes per unit (a UTF-32 character above U+FFFF) plus the NUL.
  buffer = new char[4 * n + 1];
  size_t out = 0;
  for (size_t i = 0; i < n && text[i] != 0; ++i) {
    const uint32_t u = static_cast<uint32_t>(text[i]);
    char32_t cp;
    if (isHigh(u) && i + 1 < n && isLow(static_cast<uint32_t>(text[i + 1]))) {
      cp = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (isHigh(u) || isLow(u) || u > 0x10FFFF) {
      cp = kReplacement;
    } else {
      cp = u;
    }
    out += encodeOne(cp, buffer + out);
  }
  buffer[out] = 0;
}

// ---------------------------------------------------------------------------

bool VxIsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t before = i;
    if (decodeOne(s, n, i) == kReplacement) {
      // A literal U+FFFD (EF BF BD) is valid; anything else that decoded to
      // the replacement character was ill-formed.
      if (!(i - before == 3 && s[before] == 0xEF && s[before + 1] == 0xBF && s[before + 2] == 0xBD)) return false;
    }
  }
  return true;
}

bool VxIsValidUtf8(const char* text) { return text == nullptr || VxIsValidUtf8(std::string_view(text)); }

bool VxIsValidUtf8(const String& text) { return VxIsValidUtf8(std::string_view(text.chars(), text.length())); }

std::string VxCp1252ToUtf8(std::string_view text) {
  if (VxIsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  char buf[4];
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    char32_t cp = b;
    if (b >= 0x80 && b <= 0x9F) cp = kCp1252High[b - 0x80];
    out.append(buf, encodeOne(cp, buf));
  }
  return out;
}

std::string VxCp1252ToUtf8(const char* text) {
  return text == nullptr ? std::string() : VxCp1252ToUtf8(std::string_view(text));
}

std::string VxCp1252ToUtf8(const String& text) { return VxCp1252ToUtf8(std::string_view(text.chars(), text.length())); }
