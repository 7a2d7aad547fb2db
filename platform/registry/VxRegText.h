#pragma once
// Text of the registry classes: the interface takes UTF-8 (with thin wide
// forms), the values hold the Windows encodings (UTF-16LE), and names
// compare by Unicode simple case folding, independent of any locale.

#include <cstddef>
#include <string>
#include <string_view>

// A text argument: UTF-8 (const char*, std::string) or wide text
// (const wchar_t*, UTF-32 with UTF-16 surrogate pairs accepted). 8-bit text
// that is not valid UTF-8 is taken as Windows code page 1252. A null pointer
// stays distinguishable from "".
class VxRegText {
 public:
  VxRegText(std::nullptr_t) {}
  VxRegText(const char* text);
  VxRegText(const std::string& text);
  VxRegText(const wchar_t* text);
  VxRegText(const std::wstring& text);

  bool IsNull() const { return m_bNull; }
  // The UTF-8 text ("" for null).
  const std::string& Str() const { return m_Text; }
  const char* c_str() const { return m_Text.c_str(); }

 private:
  std::string m_Text;
  bool m_bNull = true;
};

// Valid UTF-8 unchanged, anything else converted from code page 1252.
std::string VxRegUtf8(std::string_view text);

// UTF-8 to UTF-16 code units (code points above U+FFFF as surrogate pairs).
std::u16string VxRegUtf8ToUtf16(std::string_view text);

// UTF-16 code units to UTF-8, up to the first zero unit or the end; a lone
// surrogate becomes U+FFFD.
std::string VxRegUtf16ToUtf8(const char16_t* units, std::size_t count);

// Code page 1252 bytes to UTF-16, byte by byte (even where the bytes would
// also be valid UTF-8).
std::u16string VxRegCp1252ToUtf16(std::string_view bytes);

// Unicode simple case folding of one code point ("Ä" → "ä").
char32_t VxRegFoldCase(char32_t c);

// The folded form of a UTF-8 name, the key by which names compare.
std::u32string VxRegFoldName(std::string_view name);
