#include "platform/ipc/VxIpcConnection.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads per call at most this many chunks, so one busy peer cannot starve
// the others; the descriptor stays readable and the rest comes next pass.
constexpr int kReadsPerPass = 16;
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

bool VxIpcConnection::Send(std::string_view line) {
  if (!Open()) return false;
  // More than one whole line still waiting: the peer does not read.
  if (queued_.size() - queuedFrom_ > reader_.Cap()) return false;
  queued_.append(line);
  queued_ += '\n';
  return Flush();
}

bool VxIpcConnection::Flush() {
  while (Open() && HasQueued()) {
    const ssize_t n =
        ::send(fd_.Get(), queued_.data() + queuedFrom_, queued_.size() - queuedFrom_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      broken_ = true;
      return false;
    }
    queuedFrom_ += static_cast<std::size_t>(n);
  }
  if (!HasQueued()) {
    queued_.clear();
    queuedFrom_ = 0;
  } else if (queuedFrom_ > queued_.size() / 2) {
    queued_.erase(0, queuedFrom_);
    queuedFrom_ = 0;
  }
  return Open();
}

bool VxIpcConnection::Read(const VxIpcLineReader::LineHandler& onLine, std::string* why) {
  bool overlong = false;
  // Lines only get queued while reading (no handler runs), so one buffer per
  // thread serves every connection.
  static thread_local std::string buffer(kChunk, '\0');
  const auto deliver = [&](std::string_view line) {
    if (!overlong && Open()) onLine(line);
  };
  for (int pass = 0; pass < kReadsPerPass && Open(); ++pass) {
    const ssize_t n = ::recv(fd_.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n < 0) {
      *why = std::string("read failed: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return false;  // the peer closed: nothing to report
    reader_.Append(std::string_view(buffer.data(), static_cast<std::size_t>(n)), deliver, [&] { overlong = true; });
    if (overlong) {
      *why = "line longer than " + std::to_string(reader_.Cap()) + " bytes";
      return false;
    }
  }
  return Open();
}

bool VxIpcConnection::PeerHasClosed() const {
  char byte;
  return !Open() || ::recv(fd_.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}
