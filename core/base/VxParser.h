#pragma once
// Tokenizer of the keyword text format.
//
// The project file and every side file are text in one format: keywords,
// numbers, quoted strings and blocks in braces, with line comments (";" or
// "!" where a token would begin). VxParser reads its input line by line into
// its own buffer and cuts tokens in place by writing NUL characters into that
// buffer; a token's text is valid until the next token is made.
//
// Errors leave the parser as a thrown copy of its VxParserStatus. Reaching the
// end of the input is not thrown by ParseForToken: it shows as the
// end-of-input token (which then stays current for ever) and status 1.
//
// Numbers never depend on the locale: classification uses ASCII tests (bytes
// of 0x80 and above are neither letters nor digits), floats are converted in
// the "C" locale, ints atoi-style with saturation at the int range. A number
// beyond the range of a double ("1e999", 400 digits) is refused with status
// 4 (the token after it is read as usual); one too small for it reads as 0. While a
// parser lives, its thread is in the "C" locale (a per-thread guard), so the
// handlers that read values see a decimal point too.
//
// The advance rule that every consumer follows to move to the next token: if
// the skip-next flag is set, clear it and keep the current token; otherwise
// call ParseForToken. Advance() implements it.

#include "core/base/VxCLocale.h"

#include <cstdint>
#include <iosfwd>

// Token types.
enum eVxTokentype : int32_t {
  VxTokenOther = 0,  // a bare token without letters and digits ("-")
  VxTokenInt = 1,
  VxTokenFloat = 2,
  VxTokenNumber = 3,  // only when asking for a token: int or float
  VxTokenWord = 4,
  VxTokenString = 5,      // quoted
  VxTokenBlockBegin = 6,  // "{"
  VxTokenBlockEnd = 7,    // "}"
  VxTokenEOF = 8          // end of input
};

// Status codes of the parser.
enum eVxParserStatus : int32_t {
  ParserStatusOK = 0,
  ParserStatusEOF = 1,
  ParserErrorStream = 2,              // stream failed before its end, or a line too long
  ParserErrorUnterminatedString = 3,  // a quoted string not closed on its line
  ParserErrorInvalidNumber = 4,       // a token with letters not beginning with a letter, or beyond the double range
  ParserErrorNotSpecifiedToken = 5    // the current token is not of the type asked for
};

// What more a status tells about its fault.
enum eVxParserDetail : int32_t {
  ParserDetailNone = 0,
  ParserDetailCountBeyondInput = 1  // a count read from the text is larger than the rest of the file
};

// Wide text of a status code ("ParserStatus??" for unknown codes).
const wchar_t* GetVxParserStatusText(eVxParserStatus status);
// The same text in 8-bit form, for the narrow logging interface.
const char* GetVxParserStatusTextA(eVxParserStatus status);
// Text of a detail for log lines; "" for none.
const char* GetVxParserDetailTextA(eVxParserDetail detail);

// Character classes: one flag word per byte value.
class VxChLookup {
 public:
  enum : int32_t { Separator = 1, Comment = 2, Quote = 4, BlockBegin = 8, BlockEnd = 16 };

  VxChLookup();

  void SetFlags(unsigned char ch, int32_t mask);
  void SetFlags(const char* chars, int32_t mask);
  void ClearFlags(unsigned char ch, int32_t mask);
  void ClearFlags(const char* chars, int32_t mask);
  int32_t GetFlags(unsigned char ch) const { return m_Flags[ch]; }

 private:
  int32_t m_Flags[256];
};

// The current token of a parser.
class VxParserToken {
 public:
  eVxTokentype GetType() const { return m_Type; }
  int GetInt() const { return m_nValue; }
  // The int value read as an unsigned number: the int value cast to unsigned
  // for every token in the int range, exact up to 4,294,967,295 above it
  // (ids are unsigned; int tokens saturate at 2,147,483,647).
  unsigned int GetUnsigned() const { return m_uValue; }
  double GetFloat() const { return m_dValue; }
  // Int tokens: the int value (beyond the int range, where the int value
  // saturates, the exact value of the digits); float tokens: the float
  // value; others: 0.
  double GetNumber() const;
  const char* GetString() const { return m_pText; }

 private:
  friend class VxParser;
  eVxTokentype m_Type = VxTokenOther;
  int32_t m_nValue = 0;
  uint32_t m_uValue = 0;
  double m_dValue = 0.0;
  const char* m_pText = nullptr;
};

// Line, token count and code of a parser; thrown by value on every error.
class VxParserStatus {
 public:
  VxParserStatus() = default;
  VxParserStatus(const VxParserStatus&) = default;
  VxParserStatus& operator=(const VxParserStatus&) = default;
  virtual ~VxParserStatus() = default;

  int GetLine() const { return m_nLine; }
  int GetTokenCount() const { return m_nTokens; }
  eVxParserStatus GetStatus() const { return m_Status; }
  void SetStatus(eVxParserStatus status) { m_Status = status; }
  void SetLine(int line) { m_nLine = line; }
  eVxParserDetail GetDetail() const { return m_Detail; }
  void SetDetail(eVxParserDetail detail) { m_Detail = detail; }
  // The input itself failed (a read error or a line too long): nothing
  // further can be read. A count larger than the file is a stream error of
  // the text, but the input goes on.
  bool IsInputFailure() const { return m_Status == ParserErrorStream && m_Detail == ParserDetailNone; }

 protected:
  friend class VxParser;
  int32_t m_nLine = 0;
  int32_t m_nTokens = 0;
  eVxParserStatus m_Status = ParserStatusOK;
  eVxParserDetail m_Detail = ParserDetailNone;
};

class VxParser {
 public:
  // Longest line (and so longest token) in characters, without its line end.
  static constexpr int MaxLineLength = 8511;

  VxParser();
  virtual ~VxParser();
  VxParser(const VxParser&) = delete;
  VxParser& operator=(const VxParser&) = delete;

  // Makes the next token current. Throws VxParserStatus.
  std::istream& ParseForToken(std::istream& is);
  // The advance rule: clears a set skip-next flag, else ParseForToken.
  void Advance(std::istream& is);

  const VxParserToken& GetToken() const { return m_Token; }
  // The current token when it has the requested type (for VxTokenNumber: int
  // or float); otherwise sets the status and throws it. At the end of input a
  // number request throws status 5, any other request the status as it is.
  const VxParserToken& GetToken(eVxTokentype type);
  int GetTokenInt();
  unsigned int GetTokenUnsigned();
  double GetTokenFloat();
  double GetTokenNumber();
  const char* GetTokenString();

  const VxParserStatus& GetStatus() const { return m_Status; }

  bool SkipNextParse(bool skip) { return m_bSkipNext = skip; }
  bool IsSkipNextParse() const { return m_bSkipNext; }
  // Drops the rest of the current line.
  void SkipLine();

  void SetDecPoint(char ch);
  void SetCommentChar(unsigned char ch, bool on);
  void SetTokenseperator(unsigned char ch, bool on);

  // Blocks opened by "{" tokens and not yet closed by "}" (a stray "}" does
  // not count below 0). A positive count at the end of input means the input
  // was cut inside a block.
  int GetOpenBlockCount() const { return m_nOpenBlocks; }

  // Number of input bytes not yet turned into tokens: the rest of the current
  // line plus the rest of the stream. -1 when the stream cannot tell.
  long long GetRemainingInputBytes(std::istream& is) const;
  // Checks a count read from the text before anything is allocated for it:
  // a negative count throws status 4; one needing more values than the rest
  // of the input can hold (each value takes at least two bytes, a digit and a
  // separator) throws status 2 with the detail ParserDetailCountBeyondInput,
  // without failing the parser (reading can go on after the element).
  void CheckCount(std::istream& is, long long count, long long valuesPerItem = 1);

 private:
  bool Tokenize();
  void ReadLine(std::istream& is);
  void MakeEndOfInput();
  [[noreturn]] void Throw(eVxParserStatus status);
  [[noreturn]] void RefuseOverflow();

  char m_Line[MaxLineLength + 2];  // the line, its NUL and room for a CR
  int m_nLineLength = 0;
  char* m_pTokenStart = nullptr;
  char* m_pCursor = nullptr;
  char m_cSaved = 0;
  char m_cDecPoint = '.';
  bool m_bSkipNext = false;
  bool m_bLineTooLong = false;
  int m_nOpenBlocks = 0;
  VxChLookup m_Classes;
  VxParserStatus m_Status;
  VxParserToken m_Token;
  // Handlers that convert numbers themselves see "C" on this thread while
  // the parser lives.
  VxCLocale m_Locale;
};
