// Differential test: random edits applied to a String and to a std::string
// model must always give the same text and the same search results.
#include "core/base/String.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Built from pointer and length, not from the terminator, so a wrong length() shows up as a text
// mismatch.
std::string S(const String& s) { return std::string(s.chars(), s.length()); }

// A start of 0 or more searches forward from there. A negative start searches backward and counts
// from the end, where -1 lets a match end on the last character. An empty text or pattern gives
// -1, although std::string would find an empty pattern.
int modelIndex(const std::string& m, const std::string& x, int start) {
  if (x.empty() || m.empty()) return -1;
  if (start >= 0) {
    size_t p = m.find(x, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
  }
  // Last position at which a match may begin. For "banana", "an" and -3 this is 6 - 3 - 2 + 1 = 2,
  // and rfind from 2 gives 1.
  long first = static_cast<long>(m.size()) + start - static_cast<long>(x.size()) + 1;
  // Must come before the cast: a negative value would turn into a huge size_t, and rfind would
  // then search the whole text.
  if (first < 0) return -1;
  size_t p = m.rfind(x, static_cast<size_t>(first));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int modelFreq(const std::string& m, const std::string& x) {
  if (x.empty()) return 0;
  int n = 0;
  // Moving on by one character instead of the pattern's length counts overlapping matches, so "aa"
  // occurs twice in "aaa".
  for (size_t p = m.find(x); p != std::string::npos; p = m.find(x, p + 1)) ++n;
  return n;
}

// Edits m in place and returns the number of replacements. Matches are looked up in the old text
// while the result grows in out, so inserted text is not searched again.
int modelGsub(std::string& m, const std::string& pat, const std::string& rep) {
  if (m.empty() || pat.empty() || pat.size() > m.size()) return 0;
  std::string out;
  size_t pos = 0;
  int n = 0;
  for (size_t p = m.find(pat); p != std::string::npos; p = m.find(pat, pos)) {
    out.append(m, pos, p - pos);
    out += rep;
    pos = p + pat.size();
    ++n;
  }
  out.append(m, pos, std::string::npos);
  m = out;
  return n;
}

// Returns at most n pieces and drops the rest. Reaching the end of the text stops the loop, so
// "a,,b," gives "a", "" and "b" without an empty piece after the last comma. An empty separator
// gives the whole text as one piece.
std::vector<std::string> modelSplit(const std::string& m, const std::string& sep, size_t n) {
  std::vector<std::string> r;
  size_t pos = 0;
  while (r.size() < n && pos < m.size()) {
    size_t p = sep.empty() ? std::string::npos : m.find(sep, pos);
    if (p == std::string::npos) {
      r.push_back(m.substr(pos));
      break;
    }
    r.push_back(m.substr(pos, p - pos));
    pos = p + sep.size();
  }
  return r;
}

// Treats delims as a set of characters and skips runs of them, so no token is empty.
std::vector<std::string> modelTokenize(const std::string& m, const std::string& delims) {
  std::vector<std::string> r;
  size_t pos = m.find_first_not_of(delims);
  while (pos != std::string::npos) {
    size_t end = m.find_first_of(delims, pos);
    r.push_back(m.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? end : m.find_first_not_of(delims, end);
  }
  return r;
}

class Rng {
 public:
  explicit Rng(unsigned seed) : gen(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
  std::string text(int maxLen) {
    int n = below(maxLen + 1);
    std::string t;
    // Three times out of four the choice is among a, b and c, otherwise among all five characters.
    // So few letters make matches frequent, and without a zero byte c_str() carries the full text.
    for (int i = 0; i < n; ++i) t += "abc\xC3-"[below(below(4) == 0 ? 5 : 3)];
    return t;
  }

 private:
  std::mt19937 gen;
};

TEST(StringModel, RandomEditsMatchStdString) {
  Rng rng(20240611);
  String s;
  std::string m;
  const size_t kMax = 100000;
  size_t longest = 0;
  for (int step = 0; step < 6000; ++step) {
    const int op = rng.below(10);
    // Grow quickly at first, then keep the text up to 100,000 characters.
    const int bigChunk = step < 1500 ? 3000 : 40;
    switch (op) {
      case 0: {
        std::string t = rng.text(bigChunk);
        s += String(t.c_str());
        m += t;
        break;
      }
      case 1: {
        std::string t = rng.text(8);
        s.prepend(t.c_str());
        m.insert(0, t);
        break;
      }
      case 2: {
        std::string pat = rng.text(3), rep = rng.text(4);
        int n = s.gsub(String(pat.c_str()), String(rep.c_str()));
        // modelGsub also edits m here; the macro evaluates its arguments once, so the edit happens
        // once.
        ASSERT_EQ(n, modelGsub(m, pat, rep)) << step;
        break;
      }
      case 3: {
        // Gives -1 up to the text's length, so both ends of the valid range are overstepped now
        // and then.
        int pos = rng.below(static_cast<int>(m.size()) + 2) - 1;
        int len = rng.below(50);
        bool ok = s.del(pos, len);
        // A range that runs past the end is refused as a whole, not shortened, and a zero length
        // counts as failure.
        bool expect = pos >= 0 && len > 0 && static_cast<size_t>(pos + len) <= m.size();
        ASSERT_EQ(ok, expect) << step;
        if (expect) m.erase(static_cast<size_t>(pos), static_cast<size_t>(len));
        break;
      }
      case 4: {
        int pos = rng.below(static_cast<int>(m.size()) + 2);
        int len = rng.below(20);
        std::string t = rng.text(30);
        s.at(pos, len) = t.c_str();
        // An out-of-range view must swallow the assignment. Zero length within range is an
        // insertion, also right at the end.
        if (static_cast<size_t>(pos + len) <= m.size())
          m.replace(static_cast<size_t>(pos), static_cast<size_t>(len), t);
        break;
      }
      case 5: {
        // A piece of the string itself assigned into another range.
        if (m.size() < 4) break;
        int a = rng.below(static_cast<int>(m.size()) - 2);
        int al = 1 + rng.below(std::min<int>(30, static_cast<int>(m.size()) - a));
        int b = rng.below(static_cast<int>(m.size()) - 2);
        int bl = rng.below(std::min<int>(10, static_cast<int>(m.size()) - b));
        // Copied before either side changes, because the two ranges may overlap.
        std::string piece = m.substr(static_cast<size_t>(a), static_cast<size_t>(al));
        s.at(b, bl) = s.at(a, al);
        m.replace(static_cast<size_t>(b), static_cast<size_t>(bl), piece);
        break;
      }
      case 6: {
        std::string x = rng.text(3);
        // One time in three the start is -1 to -5, otherwise it lies between 0 and the length.
        int start = rng.below(3) == 0 ? -1 - rng.below(5) : rng.below(static_cast<int>(m.size()) + 1);
        ASSERT_EQ(s.index(x.c_str(), start), modelIndex(m, x, start)) << step << " " << x << " " << start;
        ASSERT_EQ(s.contains(x.c_str()) != 0, !x.empty() && m.find(x) != std::string::npos) << step;
        ASSERT_EQ(s.freq(x.c_str()), modelFreq(m, x)) << step;
        break;
      }
      case 7: {
        if (m.size() > 2000) break;  // split/tokenize copy every piece; keep them on shorter texts
        std::string sep = rng.text(2);
        String parts[64];
        int n = split(s, parts, 64, String(sep.c_str()));
        std::vector<std::string> expect = modelSplit(m, sep, 64);
        ASSERT_EQ(static_cast<size_t>(n), expect.size()) << step;
        for (int i = 0; i < n; ++i) ASSERT_EQ(S(parts[i]), expect[static_cast<size_t>(i)]) << step;
        std::vector<String> tokens;
        tokenize(s, tokens, String(sep.c_str()));
        std::vector<std::string> expectTokens = modelTokenize(m, sep);
        if (sep.empty()) expectTokens = m.empty() ? std::vector<std::string>{} : std::vector<std::string>{m};
        ASSERT_EQ(tokens.size(), expectTokens.size()) << step;
        for (size_t i = 0; i < tokens.size(); ++i) ASSERT_EQ(S(tokens[i]), expectTokens[i]) << step;
        break;
      }
      case 8: {
        // Copy, append a piece of itself, compare.
        String c = s;
        // The length is cut to what exists, since at() with a range past the end gives an empty
        // view instead of a shorter piece.
        c += s.at(0, static_cast<int>(std::min<size_t>(m.size(), 5)));
        ASSERT_EQ(S(c), m + m.substr(0, 5)) << step;
        // c is s plus a piece, so the first difference is the first added character against the
        // end of s. The result is that character as a signed value: 97 for 'a', -61 for the byte
        // C3.
        ASSERT_EQ(compare(c, String(s)), m.empty() ? 0 : static_cast<signed char>(m[0])) << step;
        break;
      }
      default: {
        std::string t = rng.text(4);
        s += t.c_str();
        m += t;
        break;
      }
    }
    if (m.size() > kMax) {
      int cut = static_cast<int>(m.size() - kMax);
      ASSERT_TRUE(s.del(0, cut));
      m.erase(0, static_cast<size_t>(cut));
    }
    longest = std::max(longest, m.size());
    ASSERT_EQ(s.length(), m.size()) << step;
    ASSERT_EQ(s.chars()[s.length()], '\0') << step;
    // Comparing long texts in full is costly, so the steps between rely on length, terminator and
    // the results of the operations.
    if (step % 64 == 0) {
      ASSERT_EQ(S(s), m) << step;
    }
  }
  EXPECT_EQ(S(s), m);
  EXPECT_GT(longest, kMax / 2);  // the long texts were really reached
}

}  // namespace
