#pragma once
// The input queue of one document: every token a prompt or the command
// loop takes, in order. Typed text, sendStringToExecute, toolbar and dialog
// buttons, measured points and test scripts all append here.
//
// Text is split at blanks and line ends, each separator ending one token:
// "VxPlumb " is one token, "a  " is "a" and then Enter (the empty token).
// A rest without a separator waits for the next text, as typed characters
// wait for Enter. An escape character (27) is a cancel, the token "@esc".
// A script gives one token per line; an empty line is Enter.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class InputQueue {
 public:
  void appendText(std::string_view text);
  void appendScript(std::string_view script);
  void append(std::string token) { mTokens.push_back(std::move(token)); }
  // Puts the token before everything waiting (a command run again).
  void prepend(std::string token) { mTokens.push_front(std::move(token)); }

  bool empty() const noexcept { return mTokens.empty(); }
  std::size_t size() const noexcept { return mTokens.size(); }
  // The next token, or nothing when the queue is empty.
  std::optional<std::string> take();
  // Empties the queue; the tokens it held.
  std::vector<std::string> drain();
  // Typed text not yet ended by a separator.
  const std::string& pendingText() const noexcept { return mPending; }

 private:
  std::deque<std::string> mTokens;
  std::string mPending;
  bool mLastWasCr = false;
};

}  // namespace cadhost
