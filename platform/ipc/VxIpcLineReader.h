#pragma once
// Cuts a byte stream into lines ended by LF, holding at most a set number of
// bytes: a line longer than that is reported once and its bytes up to the
// next LF are dropped, so a peer that never ends its line cannot make the
// reader grow without bound.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class VxIpcLineReader {
 public:
  // line: without its LF (a CR before it is left for the decoder).
  using LineHandler = std::function<void(std::string_view line)>;
  using OverlongHandler = std::function<void()>;

  explicit VxIpcLineReader(std::size_t cap) : cap_(cap) {}

  void SetCap(std::size_t cap) { cap_ = cap; }
  std::size_t Cap() const { return cap_; }

  // Hands every line completed by the bytes to onLine, in order.
  void Append(std::string_view bytes, const LineHandler& onLine, const OverlongHandler& onOverlong);

  // End of the stream: a last line without LF goes to onLine.
  void Finish(const LineHandler& onLine);

  // Bytes held for the line not yet ended.
  std::size_t Pending() const { return pending_.size(); }

 private:
  std::size_t cap_;
  std::string pending_;
  bool skipping_ = false;  // inside an overlong line, until its LF
};
