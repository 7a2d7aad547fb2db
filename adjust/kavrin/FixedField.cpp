#include "adjust/kavrin/FixedField.h"

#include <charconv>
#include <cstring>
#include <string>

namespace kavrin {

namespace {

// The characters of a field without its blanks, in a buffer of the call
// (fields are short; longer ones fall back to the heap).
class Squeezed {
 public:
  explicit Squeezed(std::string_view field) {
    // Fixed columns mostly hold one run of characters with blanks around it.
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      data_ = small_;
      return;
    }
    field = field.substr(first, field.find_last_not_of(' ') - first + 1);
    char* out = field.size() <= sizeof small_ ? small_ : (large_.resize(field.size()), large_.data());
    if (field.find(' ') == std::string_view::npos) {
      std::memcpy(out, field.data(), field.size());
      size_ = field.size();
    } else {
      for (char c : field) {
        if (c != ' ') out[size_++] = c;
      }
    }
    data_ = out;
  }
  const char* data() const { return data_; }
  char* data() { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return data_[i]; }

 private:
  char small_[64];
  std::string large_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool KavrinBlankField(std::string_view field) { return field.find_first_not_of(' ') == std::string_view::npos; }

bool KavrinParseInt(std::string_view field, std::int32_t& value) {
  const Squeezed s(field);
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
  Squeezed s(field);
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
    const char e = s[i];
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
    s.data()[i] = 'e';
    exponent = true;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++expDigits;
    if (expDigits == 0 || i != s.size()) return false;
  }
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  double v = 0.0;
  auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end != last) return false;
  // Without a point or an exponent the value counts units of the last
  // implied decimal: scaled exactly as the text "<digits>e-<n>" reads.
  if (!point && !exponent && impliedDecimals > 0) {
    std::string scaled(first, last);
    scaled += "e-";
    scaled += std::to_string(impliedDecimals);
    auto [end2, ec2] = std::from_chars(scaled.data(), scaled.data() + scaled.size(), v);
    if (ec2 != std::errc() || end2 != scaled.data() + scaled.size()) return false;
  }
  value = v;
  return true;
}

}  // namespace kavrin
