/*
 * Turns typed text and scripts into the tokens that prompts take from the front. Typed text
 * gathers in a pending string until a separator ends it, and that string and the CR flag outlive
 * the call; scripts go in line by line and touch neither.
 */
#include "cadhost/editor/InputQueue.h"

namespace cadhost {

void InputQueue::appendText(std::string_view text) {
  for (const char c : text) {
    // "a\r\n" gives only "a": the CR pushes it and the LF is skipped, even when it comes with the
    // next call.
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      // A CR LF pair ends one token, not two.
      if (c == '\n' && mLastWasCr) {
        mLastWasCr = false;
        continue;
      }
      mLastWasCr = c == '\r';
      mTokens.push_back(std::move(mPending));
      mPending.clear();
    } else if (c == '\x1b') {
      mLastWasCr = false;
      mPending.clear();
      mTokens.push_back("@esc");
    } else {
      mLastWasCr = false;
      mPending += c;
    }
  }
}

// "a\n\nb" gives "a", Enter, "b"; a final line end adds no extra Enter.
void InputQueue::appendScript(std::string_view script) {
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = script.size();
    std::string_view line = script.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    mTokens.emplace_back(line);
    start = end + 1;
  }
}

std::optional<std::string> InputQueue::take() {
  if (mTokens.empty()) return std::nullopt;
  std::string token = std::move(mTokens.front());
  mTokens.pop_front();
  return token;
}

std::vector<std::string> InputQueue::drain() {
  std::vector<std::string> tokens(std::make_move_iterator(mTokens.begin()), std::make_move_iterator(mTokens.end()));
  mTokens.clear();
  return tokens;
}

}  // namespace cadhost
