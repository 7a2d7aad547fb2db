/*
 * Opens text files, reads them line by line, splits lines into tokens and reads numbers from the
 * start of a token. The number readers first measure the part that fits their syntax and convert
 * just that, so trailing text does no harm and a token without leading digits gives 0. No function
 * reports a malformed number; callers see only the value.
 */
#include "cad/surface/VxSurfaceTextLine.h"

#include <locale.h>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <istream>

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Length of the run of digits at position i.
std::size_t Digits(std::string_view s, std::size_t i) noexcept {
  std::size_t n = 0;
  while (i + n < s.size() && IsDigit(s[i + n])) ++n;
  return n;
}

std::size_t Sign(std::string_view s, std::size_t i) noexcept {
  return i < s.size() && (s[i] == '+' || s[i] == '-') ? 1 : 0;
}

// Length of the real number at the start of s; 0 when it has no digits.
std::size_t RealLength(std::string_view s) noexcept {
  std::size_t i = Sign(s, 0);
  const std::size_t whole = Digits(s, i);
  i += whole;
  std::size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    fraction = Digits(s, i + 1);
    // A point needs a digit on at least one side: "1." and ".5" are numbers, "." is not.
    if (whole == 0 && fraction == 0) return 0;
    i += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    const std::size_t sign = Sign(s, i + 1);
    const std::size_t exponent = Digits(s, i + 1 + sign);
    // An exponent counts only when it has digits, so "2e+" has length 1 and reads as 2.
    if (exponent > 0) i += 1 + sign + exponent;
  }
  return i;
}

locale_t CLocale() noexcept {
  // Created on the first call and kept for the life of the program.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

bool VxOpenTextFile(std::ifstream& is, const std::string& path) {
  std::error_code error;
  // Some platforms let a folder be opened as a stream, hence the test before opening. With the
  // error code a failing query does not throw, and open then decides.
  if (std::filesystem::is_directory(path, error)) return false;
  is.open(path, std::ios::binary);
  return static_cast<bool>(is);
}

bool VxReadTextLine(std::istream& is, std::string& line) {
  // A last line without a line end is still returned.
  if (!std::getline(is, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void VxSplitTextLine(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    // Trailing blanks leave end equal to i, so they add no empty token.
    if (end > i) tokens.push_back(line.substr(i, end - i));
    i = end;
  }
}

double VxLeadingDouble(std::string_view token) noexcept {
  // Measuring first keeps strtod from accepting more than this syntax: "inf" gives 0, and "0x10"
  // is cut to "0".
  const std::size_t n = RealLength(token);
  if (n == 0) return 0.0;
  // strtod wants a terminated text.
  const std::string text(token.substr(0, n));
  const locale_t c = CLocale();
  // Without the C locale the conversion falls back to the current one.
  return c ? strtod_l(text.c_str(), nullptr, c) : std::strtod(text.c_str(), nullptr);
}

int VxLeadingInt(std::string_view token) noexcept {
  const std::size_t sign = Sign(token, 0);
  const bool negative = sign == 1 && token[0] == '-';
  const std::size_t digits = Digits(token, sign);
  long long value = 0;
  for (std::size_t i = sign; i < sign + digits; ++i) {
    value = value * 10 + (token[i] - '0');
    // Stopping here keeps value far from overflow however many digits follow. The bound is INT_MAX
    // + 1 so that the digits of INT_MIN still pass whole.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
