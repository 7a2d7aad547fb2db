/*
 * Cuts the text of a stream into typed tokens, one line at a time. ParseForToken alternates
 * between Tokenize, which uses up the buffered line, and ReadLine, which refills it, until there
 * is a token or the input ends. Tokens are cut out in place: NULs are written into the line buffer
 * and the token's text points into it, so a caller must copy that text before asking for the next
 * token. The typed getters check the current token without moving on, and errors leave as thrown
 * VxParserStatus objects.
 */
#include "core/base/VxParser.h"

#include <locale.h>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <streambuf>

namespace {

const char kBlankText[] = " ";

// The "C" locale for float conversion, made once per process.
locale_t CNumericLocale() {
  // Conversion must not follow the program's locale: under one with a decimal comma, strtod would
  // stop at the point of "1.5".
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

inline bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// atoi-style: an optional sign, then digits up to the first other character.
// The int value saturates at the int range; the unsigned value is exact up
// to 4,294,967,295 for unsigned texts and the int value cast otherwise.
void ConvertInt(const char* s, int32_t& intValue, uint32_t& unsignedValue) {
  bool negative = false;
  if (*s == '+' || *s == '-') {
    negative = (*s == '-');
    ++s;
  }
  // Holding v at this cap keeps v * 10 + 9 well inside 64 bits however many digits follow, and the
  // value stays recognisable as too large.
  constexpr uint64_t kCap = 0x100000000ull;  // anything above UINT_MAX
  uint64_t v = 0;
  for (; IsAsciiDigit(static_cast<unsigned char>(*s)); ++s) {
    v = v * 10 + static_cast<uint64_t>(*s - '0');
    if (v > kCap) v = kCap;
  }
  if (negative) {
    // The magnitude 2147483648 has no positive int32_t, so it takes the constant instead of being
    // negated.
    intValue = v >= 0x80000000ull ? INT32_MIN : -static_cast<int32_t>(v);
    unsignedValue = static_cast<uint32_t>(intValue);
  } else {
    // "3000000000" gives the int 2147483647 but the unsigned value 3000000000.
    intValue = v > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v);
    unsignedValue = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
  }
}

}  // namespace

const wchar_t* GetVxParserStatusText(eVxParserStatus status) {
  switch (status) {
    case ParserStatusOK: return L"ParserStatusOK";
    case ParserStatusEOF: return L"ParserStatusEOF";
    case ParserErrorStream: return L"ParserErrorStream";
    case ParserErrorUnterminatedString: return L"ParserErrorUnterminatedString";
    case ParserErrorInvalidNumber: return L"ParserErrorInvalidNumber";
    case ParserErrorNotSpecifiedToken: return L"ParserErrorNotSpecifiedToken";
  }
  return L"ParserStatus??";
}

const char* GetVxParserStatusTextA(eVxParserStatus status) {
  switch (status) {
    case ParserStatusOK: return "ParserStatusOK";
    case ParserStatusEOF: return "ParserStatusEOF";
    case ParserErrorStream: return "ParserErrorStream";
    case ParserErrorUnterminatedString: return "ParserErrorUnterminatedString";
    case ParserErrorInvalidNumber: return "ParserErrorInvalidNumber";
    case ParserErrorNotSpecifiedToken: return "ParserErrorNotSpecifiedToken";
  }
  return "ParserStatus??";
}

const char* GetVxParserDetailTextA(eVxParserDetail detail) {
  switch (detail) {
    case ParserDetailNone: return "";
    case ParserDetailCountBeyondInput: return "count larger than the file";
  }
  return "";
}

// ---------------------------------------------------------------------------
// VxChLookup

VxChLookup::VxChLookup() {
  for (int32_t& f : m_Flags) f = 0;
}

// Flags accumulate, so a character can be in several classes; the order of the tests in Tokenize
// then decides which one counts.
void VxChLookup::SetFlags(unsigned char ch, int32_t mask) { m_Flags[ch] |= mask; }

void VxChLookup::SetFlags(const char* chars, int32_t mask) {
  if (!chars) return;
  for (; *chars; ++chars) SetFlags(static_cast<unsigned char>(*chars), mask);
}

void VxChLookup::ClearFlags(unsigned char ch, int32_t mask) { m_Flags[ch] &= ~mask; }

void VxChLookup::ClearFlags(const char* chars, int32_t mask) {
  if (!chars) return;
  for (; *chars; ++chars) ClearFlags(static_cast<unsigned char>(*chars), mask);
}

// ---------------------------------------------------------------------------
// VxParserToken

double VxParserToken::GetNumber() const {
  if (m_Type == VxTokenInt || m_Type == VxTokenFloat) return m_dValue;
  return 0.0;
}

// ---------------------------------------------------------------------------
// VxParser

VxParser::VxParser() {
  m_Line[0] = 0;
  m_Classes.SetFlags(";!", VxChLookup::Comment);
  m_Classes.SetFlags(" \t\n", VxChLookup::Separator);
  m_Classes.SetFlags('"', VxChLookup::Quote);
  m_Classes.SetFlags('{', VxChLookup::BlockBegin);
  m_Classes.SetFlags('}', VxChLookup::BlockEnd);
}

VxParser::~VxParser() = default;

// The status is stored before the copy is thrown, so m_Status still tells the error after the
// exception is caught.
void VxParser::Throw(eVxParserStatus status) {
  m_Status.m_Status = status;
  throw VxParserStatus(m_Status);
}

void VxParser::RefuseOverflow() {
  // Beyond the range of a double: no value can stand for it. The token is
  // made a non-number, so that nobody takes a value from it.
  m_Token.m_Type = VxTokenOther;
  m_Token.m_nValue = 0;
  m_Token.m_uValue = 0;
  m_Token.m_dValue = 0.0;
  Throw(ParserErrorInvalidNumber);
}

// Setting ParserStatusEOF makes Tokenize return true from now on, which ends the loop in
// ParseForToken and gives later calls the same end token without touching the stream.
void VxParser::MakeEndOfInput() {
  m_Token.m_Type = VxTokenEOF;
  m_Token.m_nValue = 0;
  m_Token.m_uValue = 0;
  m_Token.m_dValue = 0.0;
  m_Token.m_pText = kBlankText;
  m_pTokenStart = nullptr;
  m_pCursor = nullptr;
  m_cSaved = 0;
  m_Status.m_Status = ParserStatusEOF;
}

void VxParser::ReadLine(std::istream& is) {
  // Counted before reading, so the attempt that meets the end of the input raises the number as
  // well.
  ++m_Status.m_nLine;
  m_cSaved = 0;
  int n = 0;
  // The argument true keeps the sentry from skipping leading white space, which would swallow
  // empty lines and upset the line count.
  std::istream::sentry sentry(is, true);  // sets failbit on a stream that is not good
  if (sentry) {
    std::streambuf* sb = is.rdbuf();
    std::ios_base::iostate state = std::ios_base::goodbit;
    bool extracted = false;
    bool overflow = false;
    for (;;) {
      const int c = sb->sbumpc();
      if (c == std::char_traits<char>::eof()) {
        state |= std::ios_base::eofbit;
        break;
      }
      extracted = true;
      if (c == '\n') break;
      // Characters are stored up to index MaxLineLength, so m_Line needs at least MaxLineLength +
      // 1 elements. The last one takes the CR of a full line, and later the NUL.
      if (n > MaxLineLength) {  // a further character after room for line and CR
        overflow = true;
        break;
      }
      m_Line[n++] = static_cast<char>(c);
    }
    // As with std::getline, only a read that got nothing fails. A last line without a line end
    // sets just eofbit and is still tokenized; the request after it fails.
    if (!extracted) state |= std::ios_base::failbit;
    if (!overflow && n > 0 && m_Line[n - 1] == '\r') --n;  // CRLF, or a CR at the end
    if (overflow || n > MaxLineLength) {
      // Tokenize what fits; the next line request reports the stream error.
      n = MaxLineLength;
      m_bLineTooLong = true;
      state |= std::ios_base::failbit;
    }
    is.setstate(state);
  }
  m_Line[n] = 0;
  m_nLineLength = n;
  m_pTokenStart = m_Line;
  m_pCursor = m_Line;
}

bool VxParser::Tokenize() {
  if (m_Status.m_Status == ParserStatusEOF) return true;
  // No cursor means that the line is used up, and false asks ParseForToken for the next one.
  if (!m_pCursor) return false;
  // In abc{ the brace was overwritten by the NUL that ends abc. It is put back here to become a
  // token itself, which also ends the life of the previous token's text.
  if (m_cSaved) {
    *m_pCursor = m_cSaved;
    m_cSaved = 0;
  }
  char* p = m_pCursor;
  while (*p && (m_Classes.GetFlags(static_cast<unsigned char>(*p)) & VxChLookup::Separator)) ++p;

  if (!*p) {
    m_pTokenStart = nullptr;
    m_pCursor = nullptr;
    return false;
  }
  const int32_t first = m_Classes.GetFlags(static_cast<unsigned char>(*p));
  // The rest of the line is dropped with the cursor. This test comes after the separators are
  // skipped, so a comment may follow tokens on the same line.
  if (first & VxChLookup::Comment) {
    m_pCursor = nullptr;
    return false;
  }

  // Separators, comment characters and braces lose their meaning between quotes. There is no
  // escape for a quote, and the string must close on its own line.
  if (first & VxChLookup::Quote) {
    char* text = p + 1;
    char* q = text;
    while (*q && !(m_Classes.GetFlags(static_cast<unsigned char>(*q)) & VxChLookup::Quote)) ++q;
    m_pTokenStart = text;
    m_Token.m_Type = VxTokenString;
    m_Token.m_pText = text;
    if (!*q) {
      // Dropping the cursor before the throw makes a caller that catches it and goes on start with
      // the next line.
      m_pCursor = nullptr;
      Throw(ParserErrorUnterminatedString);
    }
    *q = 0;
    m_pCursor = q + 1;
  } else if (first & (VxChLookup::BlockBegin | VxChLookup::BlockEnd)) {
    m_pTokenStart = p;
    if (first & VxChLookup::BlockBegin) {
      m_Token.m_Type = VxTokenBlockBegin;
      ++m_nOpenBlocks;
    } else {
      m_Token.m_Type = VxTokenBlockEnd;
      // A closing brace without an opening one still gives a token, but the depth does not go
      // below 0.
      if (m_nOpenBlocks > 0) --m_nOpenBlocks;
    }
    // Nothing is written over a brace, so its text cannot point into the line; that is why {}
    // gives two tokens without any separator.
    m_Token.m_pText = kBlankText;
    m_pCursor = p + 1;
  } else {
    char* start = p;
    int letters = 0;
    int digits = 0;
    bool isFloat = false;
    int32_t stop = 0;
    for (; *p; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      // A character of any class ends the token, not just a separator.
      stop = m_Classes.GetFlags(c);
      if (stop) break;
      if (*p == m_cDecPoint) {
        isFloat = true;
        *p = '.';
      } else if (IsAsciiDigit(c)) {
        ++digits;
      } else if ((c == 'e' || c == 'E') && digits > 0) {
        // An e counts as an exponent only after a digit: "1e5" is a float, while "e5" has a letter
        // and is a word.
        isFloat = true;
      } else if (IsAsciiLetter(c)) {
        ++letters;
      }
    }
    if (!*p) {
      m_pCursor = p;
    } else if (stop & VxChLookup::Separator) {
      *p = 0;
      // A separator carries no meaning of its own, so it can be overwritten for good and stepped
      // over.
      m_pCursor = p + 1;
    } else {
      // This character starts the next token or a comment, so it is kept for the next call to
      // restore.
      m_cSaved = *p;
      *p = 0;
      m_pCursor = p;
    }
    m_pTokenStart = start;
    m_Token.m_pText = start;
    m_Token.m_nValue = 0;
    m_Token.m_uValue = 0;
    m_Token.m_dValue = 0.0;
    // Letters are judged first: "A12" is a word, "12ab" throws because it does not start with a
    // letter, and a lone "+" has neither letters nor digits and becomes VxTokenOther.
    if (letters > 0) {
      m_Token.m_Type = VxTokenWord;
      if (!IsAsciiLetter(static_cast<unsigned char>(*start))) Throw(ParserErrorInvalidNumber);
    } else if (digits == 0) {
      m_Token.m_Type = VxTokenOther;
    } else if (isFloat) {
      m_Token.m_Type = VxTokenFloat;
      m_Token.m_dValue = strtod_l(start, nullptr, CNumericLocale());
      // "1e999" converts to infinity and is refused here.
      if (std::isinf(m_Token.m_dValue)) RefuseOverflow();
    } else {
      m_Token.m_Type = VxTokenInt;
      ConvertInt(start, m_Token.m_nValue, m_Token.m_uValue);
      // The number value of an int beyond the int range keeps its magnitude,
      // so that a large integral double written without a decimal point
      // reads back as written.
      if (m_Token.m_nValue == INT32_MAX || m_Token.m_nValue == INT32_MIN) {
        // For "3000000000" the int value is 2147483647 but the number value 3000000000. The exact
        // limit 2147483647 takes this path too and gives the same double either way.
        m_Token.m_dValue = strtod_l(start, nullptr, CNumericLocale());
        if (std::isinf(m_Token.m_dValue)) RefuseOverflow();
      } else {
        m_Token.m_dValue = static_cast<double>(m_Token.m_nValue);
      }
    }
  }
  // A token that threw above is not counted, nor is the end of input.
  ++m_Status.m_nTokens;
  return true;
}

std::istream& VxParser::ParseForToken(std::istream& is) {
  // An overlong line is reported only here, after the tokens that fitted have been handed out. A
  // failed stream with eofbit set is the normal end, without it a stream error.
  while (!Tokenize()) {
    // A new line is needed.
    if (m_bLineTooLong || (is.fail() && !is.eof())) Throw(ParserErrorStream);
    if (is.fail()) {
      MakeEndOfInput();
      continue;
    }
    ReadLine(is);
  }
  return is;
}

void VxParser::Advance(std::istream& is) {
  // A set m_bSkipNext uses up one Advance without reading, so the current token is seen once more.
  if (m_bSkipNext)
    m_bSkipNext = false;
  else
    ParseForToken(is);
}

const VxParserToken& VxParser::GetToken(eVxTokentype type) {
  if (type == VxTokenNumber) {
    if (m_Token.m_Type == VxTokenInt || m_Token.m_Type == VxTokenFloat) return m_Token;
    Throw(ParserErrorNotSpecifiedToken);
  }
  // Thrown directly, not through Throw, so that m_Status stays ParserStatusEOF, which Tokenize
  // tests.
  if (m_Token.m_Type == VxTokenEOF) throw VxParserStatus(m_Status);
  if (m_Token.m_Type == type) return m_Token;
  Throw(ParserErrorNotSpecifiedToken);
}

int VxParser::GetTokenInt() { return GetToken(VxTokenInt).GetInt(); }
unsigned int VxParser::GetTokenUnsigned() { return GetToken(VxTokenInt).GetUnsigned(); }
// Accepts only tokens written as floats: "3" is an int token and throws here, while GetTokenNumber
// takes both.
double VxParser::GetTokenFloat() { return GetToken(VxTokenFloat).GetFloat(); }
double VxParser::GetTokenNumber() { return GetToken(VxTokenNumber).GetNumber(); }
const char* VxParser::GetTokenString() { return GetToken(VxTokenString).GetString(); }

void VxParser::SkipLine() {
  // The next Tokenize now asks for a new line. As the saved character is not put back, the current
  // token's text stays whole until then.
  m_pCursor = nullptr;
  m_cSaved = 0;
}

void VxParser::SetDecPoint(char ch) {
  m_cDecPoint = ch;
  // Tokenize looks at the classes before the decimal point, so a comma left as separator would
  // split "1,5" in two. The classes are not given back when another decimal point is set.
  m_Classes.ClearFlags(static_cast<unsigned char>(ch), VxChLookup::Separator | VxChLookup::Comment);
}

void VxParser::SetCommentChar(unsigned char ch, bool on) {
  if (on) {
    m_Classes.SetFlags(ch, VxChLookup::Comment);
    // Separators are skipped before comments are looked for, so a character in both classes would
    // never start a comment.
    m_Classes.ClearFlags(ch, VxChLookup::Separator);
  } else {
    m_Classes.ClearFlags(ch, VxChLookup::Comment);
  }
}

void VxParser::SetTokenseperator(unsigned char ch, bool on) {
  if (on) {
    m_Classes.SetFlags(ch, VxChLookup::Separator);
    m_Classes.ClearFlags(ch, VxChLookup::Comment);
  } else {
    m_Classes.ClearFlags(ch, VxChLookup::Separator);
  }
}

// Adds the unread part of the buffered line to what the stream still holds, or returns -1 when the
// stream cannot seek.
long long VxParser::GetRemainingInputBytes(std::istream& is) const {
  long long inLine = 0;
  if (m_pCursor) inLine = static_cast<long long>((m_Line + m_nLineLength) - m_pCursor);
  if (inLine < 0) inLine = 0;
  std::streambuf* sb = is.rdbuf();
  if (!sb) return inLine;
  // Asks the buffer, not tellg, which gives -1 once failbit is set.
  const std::streampos cur = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (cur == std::streampos(std::streamoff(-1))) return -1;
  const std::streampos end = sb->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  // The read position is restored before the result is judged, so parsing goes on where it was.
  sb->pubseekpos(cur, std::ios_base::in);
  if (end == std::streampos(std::streamoff(-1))) return -1;
  const long long rest = static_cast<long long>(end - cur);
  return inLine + (rest > 0 ? rest : 0);
}

void VxParser::CheckCount(std::istream& is, long long count, long long valuesPerItem) {
  if (count < 0) Throw(ParserErrorInvalidNumber);
  if (valuesPerItem < 1) valuesPerItem = 1;
  const long long remaining = GetRemainingInputBytes(is);
  if (remaining < 0) return;  // the stream cannot tell its size
  // Values need at least one byte each and one between them, so n values take 2n - 1 bytes: the 5
  // bytes of "1 2 3" hold at most 3.
  const long long maxValues = (remaining + 1) / 2;
  // Dividing avoids the overflow that count * valuesPerItem could cause. With room for 3 values
  // and 2 per item, a count of 2 is refused.
  if (count > maxValues / valuesPerItem) {
    // The error goes into a copy, so m_Status keeps its state.
    VxParserStatus status = m_Status;
    status.m_Status = ParserErrorStream;
    status.m_Detail = ParserDetailCountBeyondInput;
    throw status;
  }
}
