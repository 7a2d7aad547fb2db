#pragma once
// Conversions between the system's 8-bit text (UTF-8) and wide text.
//
// wchar_t is 32 bits here: wide text is UTF-32; UTF-16 surrogate pairs are
// accepted on input. Both converters are short-lived: make one, take its
// pointer, use it within the same statement or scope.

#include <string>
#include <string_view>

class String;

// 8-bit (UTF-8) to wide text. Invalid sequences, overlong forms and encoded
// surrogates become U+FFFD; the conversion stops at the first NUL.
class AnsiToUni {
 public:
  explicit AnsiToUni(const char* text);
  explicit AnsiToUni(const std::string& text);
  AnsiToUni(const AnsiToUni&) = delete;
  AnsiToUni& operator=(const AnsiToUni&) = delete;
  virtual ~AnsiToUni();

  // The NUL-terminated wide result; an empty text for null or empty input.
  const wchar_t* operator()() const { return buffer ? buffer : L""; }

 private:
  void convert(const char* text, size_t n);
  wchar_t* buffer = nullptr;
};

// Wide text to 8-bit (UTF-8). A high surrogate followed by a low one is one
// character; lone surrogates and values above U+10FFFF become U+FFFD. The
// conversion stops at the first NUL.
class UniToAnsi {
 public:
  explicit UniToAnsi(const wchar_t* text);
  explicit UniToAnsi(const std::wstring& text);
  UniToAnsi(const UniToAnsi&) = delete;
  UniToAnsi& operator=(const UniToAnsi&) = delete;
  virtual ~UniToAnsi();

  // The NUL-terminated 8-bit result; an empty text for null or empty input.
  const char* operator()() const { return buffer ? buffer : ""; }

 private:
  void convert(const wchar_t* text, size_t n);
  char* buffer = nullptr;
};

// True when the bytes form well-formed UTF-8 (no overlong forms, no encoded
// surrogates, nothing above U+10FFFF).
bool VxIsValidUtf8(std::string_view text);
bool VxIsValidUtf8(const char* text);
bool VxIsValidUtf8(const String& text);

// Text for display: valid UTF-8 is returned unchanged, anything else is
// taken as Windows code page 1252 (files written by the Windows program may
// hold such bytes) and converted to UTF-8.
std::string VxCp1252ToUtf8(std::string_view text);
std::string VxCp1252ToUtf8(const char* text);
std::string VxCp1252ToUtf8(const String& text);
