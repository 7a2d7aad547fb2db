/*
 * Formats a number into a local character array with std::to_chars, which ignores the locale, and
 * appends the finished text to the caller's string. The checks for finite values, decimals,
 * conversion errors and width come before the first append, so a refusal leaves nothing half
 * written.
 */
#include "adjust/common/KavrinFormat.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace {

// Longest fixed text of a double: 309 integer digits, sign, point, decimals.
constexpr int kMaxDecimals = 40;
// The longest text is 309 + 1 + 1 + 40 = 351 characters; kMaxDecimals above 89 would need a larger
// buffer.
constexpr std::size_t kBuffer = 400;

// Pads on the left. The length check must come first: with length 11 and width 10 the unsigned
// subtraction would wrap round to a huge count.
bool AppendPadded(std::string& out, const char* text, std::size_t length, int width) {
  if (width > 0 && length > static_cast<std::size_t>(width)) return false;
  if (width > 0) out.append(static_cast<std::size_t>(width) - length, ' ');
  out.append(text, length);
  return true;
}

}  // namespace

bool KavrinAppendFixed(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > kMaxDecimals) return false;
  char buf[kBuffer];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return false;
  return AppendPadded(out, buf, static_cast<std::size_t>(r.ptr - buf), width);
}

bool KavrinAppendInt(std::string& out, long long value, int width) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  if (r.ec != std::errc()) return false;
  return AppendPadded(out, buf, static_cast<std::size_t>(r.ptr - buf), width);
}

bool KavrinAppendGeneral(std::string& out, double value) {
  if (!std::isfinite(value)) return false;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  if (r.ec != std::errc()) return false;
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  // 1234567 arrives as "1.23457e+06" and is kept; 1000000 arrives as "1e+06" and still needs its
  // point.
  if (text.find('.') != std::string_view::npos) {
    out.append(text);
    return true;
  }
  // No decimal point: put one before the exponent, or at the end.
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) {
    out.append(text);
    out.push_back('.');
  } else {
    out.append(text.substr(0, e));
    out.push_back('.');
    out.append(text.substr(e));
  }
  return true;
}
