#pragma once
// A named endpoint for messages between processes of one user on one
// machine: the stand-in for a window that other programs find by its title
// and send WM_COPYDATA to.
//
// An endpoint has a name of its own. It may listen under that name (one
// owner per name: a second listener fails while the first lives; a socket
// left behind by a dead owner is taken over) and it may connect to other
// endpoints by their names. On every connection both sides can post (no
// answer) and request (wait for the matching reply, with a time-out); each
// received message carries the name the sender announced when it connected
// (the wParam of WM_COPYDATA).
//
// Threads: the endpoint starts none. The thread that creates it owns it:
// handlers run there, inside ProcessPending or inside a Request that waits.
// Post may be called from any thread; the other calls belong to the owner.
// While a Request waits, the owning thread keeps answering requests that
// arrive for any endpoint it owns (as a blocked SendMessage does), so two
// endpoints requesting from each other never deadlock; posts received in
// the meantime wait for the next ProcessPending. Requests nest at most
// kVxIpcMaxNesting deep.
//
// Event loops: Descriptor() becomes readable when the endpoint has work; a
// GUI watches it and calls ProcessPending() with no wait, a headless
// program calls ProcessPending(timeout) in a loop.
//
// A handler may post, request, connect and disconnect, but must not destroy
// its own endpoint.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ipc/VxIpcMessage.h"

// One connection of an endpoint; 0 stands for none.
using VxIpcPeer = std::uint64_t;

inline constexpr std::chrono::milliseconds kVxIpcDefaultTimeout{5000};
inline constexpr int kVxIpcMaxNesting = 16;

struct VxIpcReceived {
  VxIpcPeer peer = 0;  // the connection it came by: post or request back through it
  std::string sender;  // the name the peer announced
  VxIpcMessage message;
};

class VxIpcEndpoint {
 public:
  using PostHandler = std::function<void(const VxIpcReceived& received)>;
  // Returns the reply. A peer without request handler replies with an empty
  // message (no name).
  using RequestHandler = std::function<VxIpcMessage(const VxIpcReceived& received)>;

  // name: announced on every connection and, with Listen, the name others
  // connect to (see VxIpcIsValidEndpointName).
  explicit VxIpcEndpoint(std::string name);
  // Stops listening (removes the socket file), writes what is still queued
  // (for at most a second) and closes every connection.
  ~VxIpcEndpoint();
  VxIpcEndpoint(const VxIpcEndpoint&) = delete;
  VxIpcEndpoint& operator=(const VxIpcEndpoint&) = delete;

  const std::string& Name() const;
  void SetPostHandler(PostHandler handler);
  void SetRequestHandler(RequestHandler handler);
  // Longest line taken from or sent to a peer (default kVxIpcDefaultLineCap).
  void SetLineCap(std::size_t bytes);

  // Becomes the owner of the name. False (with a line in the application
  // log) when another live endpoint owns it, or the folder or path is unusable.
  bool Listen();
  void StopListening();
  bool IsListening() const;

  // Connects to the endpoint of that name; an open connection made earlier
  // by this endpoint to the same name is reused. 0 when there is no such
  // endpoint or it does not answer.
  VxIpcPeer Connect(const std::string& endpointName);
  void Disconnect(VxIpcPeer peer);
  bool IsConnected(VxIpcPeer peer) const;

  // Sends without waiting. From the owning thread: false when the peer is
  // gone or the message cannot be sent. From other threads the message is
  // queued for the owning thread, which sends it on its next pass; true then
  // means queued.
  bool Post(VxIpcPeer peer, const VxIpcMessage& message);

  // Sends and waits for the reply, handling other endpoints' requests
  // meanwhile. False on time-out, when the peer closes or is not connected,
  // or when nesting is too deep.
  bool Request(VxIpcPeer peer, const VxIpcMessage& message, VxIpcMessage& reply,
               std::chrono::milliseconds timeout = kVxIpcDefaultTimeout);

  // Readable when there is something to do.
  int Descriptor() const;
  // Waits at most timeout for activity, then handles everything pending.
  // True when at least one message went to a handler.
  bool ProcessPending(std::chrono::milliseconds timeout = std::chrono::milliseconds{0});

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
