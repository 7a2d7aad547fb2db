#pragma once
// One socket connection of an endpoint: reads whole lines from the peer and
// writes lines to it without blocking, keeping what the socket does not take
// at once until it can.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ipc/VxIpcFd.h"
#include "platform/ipc/VxIpcLineReader.h"

class VxIpcConnection {
 public:
  VxIpcConnection(std::uint64_t id, VxIpcFd fd, std::size_t lineCap) : id_(id), fd_(std::move(fd)), reader_(lineCap) {}

  std::uint64_t Id() const { return id_; }
  int Fd() const { return fd_.Get(); }
  bool Open() const { return fd_.Valid() && !broken_; }

  // The peer's announced name; set from its greeting, or when connecting.
  std::string peerName;
  bool greeted = false;  // the peer's greeting arrived

  void SetLineCap(std::size_t cap) { reader_.SetCap(cap); }

  // Queues the line (a line end is added) and writes what the socket takes.
  // False when the connection broke or too much is queued already.
  bool Send(std::string_view line);
  // Writes queued bytes; false when the connection broke.
  bool Flush();
  bool HasQueued() const { return queuedFrom_ < queued_.size(); }

  // Reads what has arrived and hands each whole line to onLine. False when
  // the peer closed (*why stays empty), a read failed or a line was too long
  // (*why says so); lines before that are still handed on.
  bool Read(const VxIpcLineReader::LineHandler& onLine, std::string* why);

  // Whether the peer has closed its end (seen without taking any data).
  bool PeerHasClosed() const;

  // Marks the connection unusable (a protocol error); the owner closes it.
  void Break() { broken_ = true; }

 private:
  std::uint64_t id_;
  VxIpcFd fd_;
  VxIpcLineReader reader_;
  std::string queued_;
  std::size_t queuedFrom_ = 0;  // bytes of queued_ already written
  bool broken_ = false;
};
