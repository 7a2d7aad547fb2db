#pragma once
// printf-style formatting into std::string and length limits counted in
// characters (UTF-8 code points), cut on a code-point boundary.

#include <cstdarg>
#include <cstddef>
#include <string>

// The whole formatted text, however long; a null format gives "".
[[gnu::format(printf, 1, 0)]] std::string VxVFormatText(const char* fmt, va_list args);
[[gnu::format(printf, 1, 2)]] std::string VxFormatText(const char* fmt, ...);

// Number of characters in the first len bytes of text: a well-formed UTF-8
// sequence counts as one character, every byte outside one (a stray
// continuation byte, a CP1252 umlaut) counts as one character of its own.
std::size_t VxUtf8CharCount(const char* text, std::size_t len);

// Byte length of the first maxChars characters of text[0, len): never cuts
// inside a well-formed UTF-8 sequence.
std::size_t VxUtf8CutLength(const char* text, std::size_t len, std::size_t maxChars);

// Cuts text to at most maxChars characters.
void VxUtf8Cut(std::string& text, std::size_t maxChars);

// Formats like VxFormatText and keeps at most maxChars characters.
[[gnu::format(printf, 2, 3)]] std::string VxFormatTextLimited(std::size_t maxChars, const char* fmt, ...);
[[gnu::format(printf, 2, 0)]] std::string VxVFormatTextLimited(std::size_t maxChars, const char* fmt, va_list args);
