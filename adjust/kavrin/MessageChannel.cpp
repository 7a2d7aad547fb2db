/*
 * Formats figures into the message block and publishes the block as a text file. The setters only
 * change memory; KavrinSendMessage turns the block into lines, replaces the file and then tells
 * the progress sink. A failed send is dropped silently and does not change the result code, while
 * KavrinCheckMessageFile ends the run once the file is gone.
 */
#include "adjust/kavrin/MessageChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kavrin {

namespace {

// Stores `text` right-aligned in `digits` characters (asterisks when it is
// longer), then NUL and blanks to the field's width.
void StoreNumber(MessageBlock& block, std::int32_t field, const char* text, std::size_t length, int digits) {
  char* p = block.Field(field);
  const int width = MessageBlock::FieldWidth(field);
  std::memset(p, ' ', static_cast<std::size_t>(width));
  const std::size_t n = static_cast<std::size_t>(digits);
  // With 8 digits, "42" becomes six blanks and 42, while the nine characters of -12345678 become
  // eight asterisks.
  if (length > n) {
    std::memset(p, '*', n);
  } else {
    std::memcpy(p + (n - length), text, length);
  }
  p[digits] = '\0';
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the text or be interrupted by a signal, so the loop goes on
    // with what is left.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void KavrinSetMessageInt(MessageBlock& block, std::int32_t field, std::int32_t value) {
  if (field != 3 && field != 5 && field != 6 && field != 7) return;
  char text[16];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  StoreNumber(block, field, text, ec == std::errc() ? static_cast<std::size_t>(end - text) : sizeof text, 8);
}

void KavrinSetMessageReal(MessageBlock& block, std::int32_t field, double value) {
  if (field != 4 && (field < 8 || field > 14)) return;
  char text[64];
  // This length stays for NaN, infinity and numbers that overflow the buffer. 1234.5 just fits as
  // 1234.50000; 12345.5 needs 11 characters and shows asterisks.
  std::size_t length = sizeof text;  // too long: asterisks
  if (std::isfinite(value)) {
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    if (ec == std::errc()) length = static_cast<std::size_t>(end - text);
  }
  StoreNumber(block, field, text, length, 10);
}

void KavrinWriteMessageLine(std::string& out, const char* field, int width) {
  out.push_back(' ');
  const void* nul = std::memchr(field, '\0', static_cast<std::size_t>(width));
  // The NUL itself is written too; a field without one gives a line with just the leading blank.
  if (nul != nullptr) out.append(field, static_cast<const char*>(nul) - field + 1);
  out.push_back('\n');
}

std::string KavrinMessageFileText(const MessageBlock& block) {
  std::string text;
  for (int f = 1; f <= MessageBlock::kFieldCount; ++f) {
    KavrinWriteMessageLine(text, block.Field(f), MessageBlock::FieldWidth(f));
  }
  return text;
}

void KavrinSendMessage(RunContext& ctx) {
  const std::string tmp = ctx.units.PathOf("KAVRIN.MSG.TMP");
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const bool written = WriteAll(fd, KavrinMessageFileText(ctx.message));
  // Closed before the results are combined, so the descriptor is released even after a failed
  // write.
  const bool closed = ::close(fd) == 0;
  // The rename swaps the file in one step, so a reader finds either the previous message or the
  // complete new one.
  if (!written || !closed || ::rename(tmp.c_str(), ctx.units.PathOf("KAVRIN.MSG").c_str()) != 0) {
    ::unlink(tmp.c_str());
    return;
  }
  if (ctx.options.progress != nullptr) ctx.options.progress->MessageFileWritten(ctx.message);
}

void KavrinCheckMessageFile(RunContext& ctx) {
  // Only a file that does not exist counts; another access error lets the run go on.
  if (::access(ctx.units.PathOf("KAVRIN.MSG").c_str(), F_OK) == 0 || errno != ENOENT) return;
  // Stored before the close, like every other code.
  ctx.resultCode = 104;
  KavrinClose(ctx);
}

}  // namespace kavrin
