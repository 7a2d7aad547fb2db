#pragma once
// The group-code pairs of an ASCII drawing exchange file, read in one pass
// over the whole text: a code line (an integer, blanks around it allowed)
// and a value line (taken as it stands, without the line end). Values are
// views into the text, so reading allocates nothing per line.

#include <string>
#include <string_view>

namespace cadhost::dxf {

struct DxfGroup {
  int code = 0;
  std::string_view value;
  int line = 0;  // the line of the code, from 1
};

class DxfTokenizer {
 public:
  explicit DxfTokenizer(std::string_view text) noexcept : mText(text) {}

  // The next pair; false at the end of the text or on a broken pair
  // (then error() says why and errorLine() where).
  bool next(DxfGroup& group);
  // The next pair without consuming it.
  bool peek(DxfGroup& group);
  bool atEnd() const noexcept { return !mHasPeeked && mPos >= mText.size(); }
  const std::string& error() const noexcept { return mError; }
  int errorLine() const noexcept { return mErrorLine; }
  // The line the next pair starts on.
  int line() const noexcept { return mHasPeeked ? mPeeked.line : mLine + 1; }

 private:
  bool readLine(std::string_view& line);
  bool fail(const char* reason, int line);

  std::string_view mText;
  std::size_t mPos = 0;
  int mLine = 0;  // lines read so far
  DxfGroup mPeeked;
  bool mHasPeeked = false;
  std::string mError;
  int mErrorLine = 0;
};

// Numbers in the file's form: integers, and reals written in the shortest
// form that reads back to the same double.
bool parseDxfInteger(std::string_view text, long long& value) noexcept;
bool parseDxfReal(std::string_view text, double& value) noexcept;
std::string formatDxfReal(double value);

}  // namespace cadhost::dxf
