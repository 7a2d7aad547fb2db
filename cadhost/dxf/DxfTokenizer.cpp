/*
 * Cuts a drawing exchange text into pairs of group code and value, and converts numbers to and
 * from the file's form. next() takes a code line and a value line through readLine(); peek() runs
 * next() once and holds the pair until next() hands it out. The first broken pair sets the error,
 * and after that no further pair is read.
 */
#include "cadhost/dxf/DxfTokenizer.h"

#include <charconv>

namespace cadhost::dxf {

namespace {

std::string_view trimmed(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool DxfTokenizer::readLine(std::string_view& line) {
  if (mPos >= mText.size()) return false;
  const std::size_t end = mText.find('\n', mPos);
  const std::size_t stop = end == std::string_view::npos ? mText.size() : end;
  line = mText.substr(mPos, stop - mPos);
  // Files with CR LF and with LF line ends thus give the same values.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  mPos = end == std::string_view::npos ? mText.size() : end + 1;
  ++mLine;
  return true;
}

bool DxfTokenizer::fail(const char* reason, int line) {
  mError = reason;
  mErrorLine = line;
  return false;
}

bool DxfTokenizer::next(DxfGroup& group) {
  if (mHasPeeked) {
    mHasPeeked = false;
    group = mPeeked;
    return true;
  }
  if (!mError.empty()) return false;
  std::string_view codeLine;
  if (!readLine(codeLine)) return false;
  const int codeLineNumber = mLine;
  long long code = 0;
  if (!parseDxfInteger(codeLine, code) || code < -5 || code > 1071)
    return fail("ungültiger Gruppencode", codeLineNumber);
  std::string_view value;
  // The line reported is that of the code, since the value has none.
  if (!readLine(value)) return fail("Wert fehlt am Dateiende", codeLineNumber);
  group.code = static_cast<int>(code);
  group.value = value;
  group.line = codeLineNumber;
  return true;
}

bool DxfTokenizer::peek(DxfGroup& group) {
  if (!mHasPeeked) {
    if (!next(mPeeked)) return false;
    mHasPeeked = true;
  }
  group = mPeeked;
  return true;
}

bool parseDxfInteger(std::string_view text, long long& value) noexcept {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars takes no leading plus, hence the cut above. "12x" fails because the parse must
  // reach the end, though value may already hold 12.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool parseDxfReal(std::string_view text, double& value) noexcept {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

std::string formatDxfReal(double value) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  // 3.0 comes out of to_chars as "3" and leaves as "3.0"; "1e+20" stays as it is.
  std::string out(buf, result.ptr);
  // Other readers want a real to look like one.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

}  // namespace cadhost::dxf
