#pragma once
// Comparing protocol texts of the rectification tests: line by line and
// token by token; numbers agree within a tolerance (their last digits
// depend on rounding), every other token and the line count exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rectify_test {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text from the first occurrence of start on (empty when absent).
inline std::string From(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  return at == std::string::npos ? std::string() : text.substr(at);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool AsNumber(const std::string& token, double& value) {
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  return !token.empty() && end == token.c_str() + token.size();
}

inline void ExpectSameProtocol(const std::string& actual, const std::string& expected, double tolerance = 1e-9) {
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  ASSERT_EQ(a.size(), e.size()) << actual;
  for (size_t i = 0; i < a.size(); ++i) {
    std::istringstream sa(a[i]), se(e[i]);
    std::vector<std::string> ta, te;
    for (std::string t; sa >> t;) ta.push_back(t);
    for (std::string t; se >> t;) te.push_back(t);
    ASSERT_EQ(ta.size(), te.size()) << "line " << i + 1 << ": " << a[i] << "\n" << actual;
    for (size_t k = 0; k < ta.size(); ++k) {
      double x, y;
      if (AsNumber(te[k], y) && AsNumber(ta[k], x))
        EXPECT_NEAR(x, y, tolerance * (1.0 + std::fabs(y))) << "line " << i + 1 << ": " << a[i];
      else
        EXPECT_EQ(ta[k], te[k]) << "line " << i + 1 << ": " << a[i];
    }
  }
}

}  // namespace rectify_test
