#include "adjust/kavrin/FixedField.h"

#include <charconv>
#include <string>

namespace kavrin {

namespace {

// The field without its blanks.
std::string Squeeze(std::string_view field) {
  std::string s;
  s.reserve(field.size());
  for (char c : field) {
    if (c != ' ') s.push_back(c);
  }
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool KavrinParseInt(std::string_view field, std::int32_t& value) {
  const std::string s = Squeeze(field);
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool KavrinParseReal(std::string_view field, int impliedDecimals, double& value) {
  std::string s = Squeeze(field);
  if (s.empty()) {
    value = 0.0;
    return true;
  }
  // Check the grammar ourselves: sign, digits with at most one point, then
  // an optional exponent letter with a signed integer.
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  bool exponent = false;
  if (i < s.size()) {
    char e = s[i];
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
    s[i] = 'e';
    exponent = true;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++expDigits;
    if (expDigits == 0 || i != s.size()) return false;
  }
  if (!point && !exponent && impliedDecimals > 0) {
    s += "e-";
    s += std::to_string(impliedDecimals);
  }
  const char* first = s.data();
  if (*first == '+') ++first;
  double v = 0.0;
  auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = v;
  return true;
}

}  // namespace kavrin
