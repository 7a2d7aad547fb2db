/*
 * Formats integers as grouped text, maps names to numeric ids and splits strings into tokens. Both
 * formatters share one grouping routine and copy its result into a buffer of the calling thread.
 * The id functions share one process-wide set of tables behind one mutex, so an id depends on the
 * order in which letter parts were first seen. The splitter keeps its position per thread and
 * writes NULs into the caller's text, which must stay alive and writable until the scan ends.
 */
#include "core/base/VxNumberText.h"

#include "core/base/TextConversion.h"

#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <langinfo.h>

namespace {

// The first character (one UTF-8 sequence) of the locale's monetary
// thousands separator, or ",".
std::string groupSeparator() {
  const char* sep = nl_langinfo(MON_THOUSANDS_SEP);
  if (sep == nullptr || *sep == '\0') return ",";
  const auto b = static_cast<unsigned char>(sep[0]);
  // The lead byte gives the length of the sequence, 0xE2 for instance 3 bytes. strnlen stops at
  // the NUL of a cut-off sequence, which the UTF-8 check below then turns into ",".
  size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  n = strnlen(sep, n);
  std::string s(sep, n);
  return VxIsValidUtf8(s) ? s : std::string(",");
}

std::string grouped(uint32_t value) {
  const std::string sep = groupSeparator();
  std::string digits = std::to_string(value);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A separator precedes digit i when a multiple of three digits is left: 1234567 has n = 7, so
    // at i = 1 and i = 4.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

template <class Char>
inline bool isDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

inline int saturatedAdd(int a, int b) { return (a > INT_MAX - b) ? INT_MAX : a + b; }

struct IdTables {
  std::mutex mutex;
  std::map<std::string, int> narrow;
  std::map<std::wstring, int> wide;
  int narrowCounter = 1000;
  int wideCounter = 1000;
};

IdTables& idTables() {
  static IdTables tables;
  return tables;
}

template <class Char, class Map>
int idFromText(const Char* text, Map& table, int& counter) {
  if (text == nullptr) return 0;
  int id = 0;
  std::basic_string<Char> key;
  for (const Char* p = text; *p; ++p) {
    if (isDigit(*p)) {
      const int d = static_cast<int>(*p - Char('0'));
      // The limit is tested before multiplying, so nothing overflows: for d = 7 it is 214748364,
      // which still gives exactly 2147483647.
      id = (id > (INT_MAX - d) / 10) ? INT_MAX : id * 10 + d;
    } else {
      key += *p;
    }
  }
  // A text of digits alone takes no lock and uses up no block.
  if (key.empty()) return id;
  std::lock_guard<std::mutex> lock(idTables().mutex);
  auto it = table.find(key);
  if (it == table.end()) {
    it = table.emplace(key, counter).first;
    counter = saturatedAdd(counter, 1000);
  }
  return saturatedAdd(id, it->second);
}

thread_local char tItoaA[64];
thread_local wchar_t tItoaW[64];
thread_local char* tStrstokPos = nullptr;

}  // namespace

const char* vx_itoa10_A(uint32_t value) {
  const std::string s = grouped(value);
  // The longest result, ten digits and three separators of up to 4 bytes, has 22 bytes and fits.
  const size_t n = s.size() < sizeof tItoaA - 1 ? s.size() : sizeof tItoaA - 1;
  std::memcpy(tItoaA, s.data(), n);
  tItoaA[n] = 0;
  return tItoaA;
}

const wchar_t* vx_itoa10_W(uint32_t value) {
  AnsiToUni wide(grouped(value));
  const wchar_t* w = wide();
  size_t i = 0;
  for (; w[i] != 0 && i < sizeof tItoaW / sizeof tItoaW[0] - 1; ++i) tItoaW[i] = w[i];
  tItoaW[i] = 0;
  return tItoaW;
}

int GetIdFromAlphaNumericString(const char* text) {
  IdTables& t = idTables();
  return idFromText(text, t.narrow, t.narrowCounter);
}

int GetIdFromAlphaNumericString(const wchar_t* text) {
  IdTables& t = idTables();
  return idFromText(text, t.wide, t.wideCounter);
}

void VxResetAlphaNumericIds() {
  IdTables& t = idTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.narrow.clear();
  t.wide.clear();
  t.narrowCounter = 1000;
  t.wideCounter = 1000;
}

char* strstok(char* text, const char* delimiters, char quote) {
  if (text != nullptr) tStrstokPos = text;
  char* p = tStrstokPos;
  if (p == nullptr) return nullptr;
  if (delimiters == nullptr) delimiters = "";
  // strchr also finds the terminating NUL, so without the first test the skipping loop would run
  // past the end of the text.
  auto isDelim = [delimiters](char c) { return c != '\0' && std::strchr(delimiters, c) != nullptr; };
  while (isDelim(*p)) ++p;
  if (*p == '\0') {
    tStrstokPos = nullptr;  // the scan has ended; never look at that text again
    return nullptr;
  }
  if (quote != '\0' && *p == quote) {
    char* token = p + 1;
    char* q = token;
    while (*q != '\0' && *q != quote) ++q;
    if (*q == quote) {
      *q++ = '\0';
      // In "ab",c the comma goes too, so the next scan starts at c and yields no empty token.
      if (*q != '\0') *q++ = '\0';  // the character after the closing quote
    }
    tStrstokPos = q;
    return token;
  }
  char* token = p;
  while (*p != '\0' && !isDelim(*p)) ++p;
  if (*p != '\0') *p++ = '\0';
  tStrstokPos = p;
  return token;
}
