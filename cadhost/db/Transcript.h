#pragma once
// The host's transcript: everything printed on the command line (acutPrintf),
// alerts, and the host's own reports ("[NOLOCK] ...", "[OPEN] ...",
// "[NOTOPEN] ..."), in order. Tests read it; a program can echo it to a
// stream as it grows.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace cadhost {

class Transcript {
 public:
  // Appends text as printed.
  void write(std::string_view text);
  // Appends one line of its own: starts a new line when the text so far
  // does not end with one, and ends with a line break.
  void writeLine(std::string_view line);

  const std::string& text() const noexcept { return mText; }
  bool contains(std::string_view part) const noexcept { return mText.find(part) != std::string::npos; }
  // The number of lines that start with the prefix.
  int countLines(std::string_view prefix) const;
  void clear() noexcept { mText.clear(); }
  // Also writes everything to the stream (null: nowhere).
  void setEcho(std::FILE* stream) noexcept { mEcho = stream; }
  // Also hands every text written to the listener (the window's command
  // line); null: nobody.
  using Listener = std::function<void(std::string_view text)>;
  void setListener(Listener listener) { mListener = std::move(listener); }

 private:
  Listener mListener;
  std::string mText;
  std::FILE* mEcho = nullptr;
};

}  // namespace cadhost
