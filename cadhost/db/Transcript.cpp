/*
 * Collects the transcript in memory and passes each piece on to the echo stream and the listener;
 * writeLine goes through write, so all three receive the same text.
 */
#include "cadhost/db/Transcript.h"

namespace cadhost {

void Transcript::write(std::string_view text) {
  mText.append(text);
  if (mEcho) {
    std::fwrite(text.data(), 1, text.size(), mEcho);
    std::fflush(mEcho);
  }
  if (mListener) mListener(text);
}

void Transcript::writeLine(std::string_view line) {
  std::string text;
  if (!mText.empty() && mText.back() != '\n') text += '\n';
  text.append(line);
  text += '\n';
  write(text);
}

int Transcript::countLines(std::string_view prefix) const {
  int count = 0;
  std::size_t start = 0;
  while (start < mText.size()) {
    // start is at the beginning of a line here, so a prefix found in mid-line does not count.
    if (std::string_view(mText).substr(start).starts_with(prefix)) ++count;
    const std::size_t end = mText.find('\n', start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return count;
}

}  // namespace cadhost
