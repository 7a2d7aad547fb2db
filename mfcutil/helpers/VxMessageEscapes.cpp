/*
 * Expands percent escapes in a message text in a single pass, copying other characters and leaving
 * numbered inserts as typed. Two cases end the pass early: "%0" keeps what was built so far, and a
 * lone "%" at the end gives back the input unexpanded.
 */
#include "mfcutil/helpers/VxMessageEscapes.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the numbered insert at text[at] ("%1", "%12", "%3!d!"),
// which stays as typed; an unclosed "!format" runs to the end.
std::size_t NumberedInsertLength(std::string_view text, std::size_t at) {
  // The caller has already seen the first digit. At most one more is taken, so "%123" yields the
  // insert "%12"; for "%3!d!" the closing mark is at offset 4 and the length is 5.
  std::size_t end = at + 2;  // '%' and its first digit
  if (end < text.size() && IsDigit(text[end])) ++end;
  if (end < text.size() && text[end] == '!') {
    const std::size_t close = text.find('!', end + 1);
    end = close == std::string_view::npos ? text.size() : close + 1;
  }
  return end - at;
}

}  // namespace

VxEscapedText VxExpandMessageEscapes(std::string_view text, std::string_view lineBreak) {
  VxEscapedText result;
  std::string& out = result.text;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // Everything expanded so far is discarded: "a%nb%" comes back exactly as it was.
    if (i + 1 == text.size()) return {std::string(text), false, false};
    const char next = text[i + 1];
    switch (next) {
      case 'n': out += lineBreak; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      // Has its own case ahead of the digit test, so "%0" is not taken for an insert: "a%0b" gives
      // "a" with ended set.
      case '0': result.ended = true; return result;
      case '%':
      case '.':
      case '!':
      case ' ': out += next; break;
      default:
        if (IsDigit(next)) {
          const std::size_t length = NumberedInsertLength(text, i);
          out.append(text.substr(i, length));
          // One less than the length, because the loop adds the last step; the continue skips the
          // extra step below the switch.
          i += length - 1;
          continue;
        }
        // An unknown escape such as "%x" keeps its percent sign.
        out += '%';
        out += next;
        break;
    }
    // Steps over the character after the percent sign, which the switch has already handled.
    ++i;
  }
  return result;
}
