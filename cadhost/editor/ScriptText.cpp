/*
 * Parses typed tokens into numbers, points and words, and formats numbers for output. Numbers go
 * through from_chars and to_chars, which ignore the locale, and the point functions build on the
 * number functions. The parse functions write their output only once the whole text is accepted,
 * so a caller's value survives a failure.
 */
#include "cadhost/editor/ScriptText.h"

#include <charconv>
#include <cmath>

namespace cadhost {

bool parseTypedReal(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars accepts "inf" and "nan", hence isfinite; the end test refuses trailing text.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Unlike parseTypedReal, this refuses "+5", as from_chars takes no plus sign.
bool parseTypedInt(std::string_view text, int& value) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

bool parseTypedPoint(std::string_view text, AcGePoint3d& point) {
  double xyz[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const std::size_t comma = text.find(',');
    if (!parseTypedReal(text.substr(0, comma), xyz[count])) return false;
    ++count;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // A comma after the third number means a fourth part: "1,2,3,4" is refused.
    if (count == 3) return false;
  }
  if (count < 2) return false;
  point.set(xyz[0], xyz[1], xyz[2]);
  return true;
}

// Both parts are views into the token, which must outlive them.
ScriptToken splitScriptToken(std::string_view token) {
  if (token.empty() || token.front() != '@') return {{}, token};
  const std::size_t blank = token.find(' ');
  if (blank == std::string_view::npos) return {token, {}};
  return {token.substr(0, blank), token.substr(blank + 1)};
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      // Marks a word even without characters, so a pair of quotes alone gives an empty word.
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string formatNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  // The shortest form of a double needs at most 24 characters.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

std::string formatPoint(const AcGePoint3d& p) {
  return formatNumber(p.x) + ',' + formatNumber(p.y) + ',' + formatNumber(p.z);
}

std::string formatVector(const AcGeVector3d& v) {
  return formatNumber(v.x) + ',' + formatNumber(v.y) + ',' + formatNumber(v.z);
}

}  // namespace cadhost
