/*
 * Exchanges posts and requests between processes over sockets, driven entirely by passes that the
 * owning thread makes. Pump collects ready descriptors from one epoll set. Bytes become lines, and
 * OnLine files each as an inbox entry or as the reply to an entry in waiting. Dispatch then runs
 * the handlers, outside the reading loop. A Request makes such passes itself while it waits, for
 * every endpoint its thread owns, found through a process-wide registry. Apart from that registry,
 * threads meet only at the post queue, the eventfd and the atomic line cap.
 */
#include "platform/ipc/VxIpcEndpoint.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "platform/ipc/VxIpcConnection.h"
#include "platform/ipc/VxIpcFolder.h"
#include "platform/ipc/VxIpcListener.h"
#include "platform/ipc/VxIpcSocket.h"

// The lines on a connection. Each side first greets with its name; then
// every line is one of the envelopes around a message:
//   IPC_HELLO <endpoint name>
//   IPC_POST <name> <fields...>
//   IPC_REQUEST <sequence> <name> <fields...>
//   IPC_REPLY <sequence> [<name> <fields...>]
// A message name needs no escaping, so an envelope is the prefix plus the
// message's own line.
namespace {

// OnLine compares these words exactly, so both processes must use the same ones; any other first
// word ends the connection.
constexpr std::string_view kHello = "IPC_HELLO";
constexpr std::string_view kPost = "IPC_POST";
constexpr std::string_view kRequest = "IPC_REQUEST";
constexpr std::string_view kReply = "IPC_REPLY";

// epoll tags of the two descriptors that are not connections; connection
// ids start above them.
constexpr std::uint64_t kListenerTag = 0;
constexpr std::uint64_t kWakeTag = 1;
constexpr VxIpcPeer kFirstPeer = 2;

// One allowance for the whole destructor, shared by all connections rather than granted to each.
constexpr std::chrono::milliseconds kCloseFlushTime{1000};

using Clock = std::chrono::steady_clock;

// Requests the calling thread is waiting for, one inside the other.
thread_local int t_requestDepth = 0;

// Zero and negative times become 0, because poll takes a negative timeout as "wait for ever". The
// upper limit, 1 << 30 ms or about twelve days, keeps the value within an int.
int ToPollTimeout(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) return 0;
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), 1 << 30));
}

// With 0.3 ms left this gives 1, not 0. Request takes 0 to mean that the time is up, so 0 may come
// back only once the deadline is reached.
int RemainingMs(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so a wait never ends just before the deadline.
  return ToPollTimeout(std::chrono::ceil<std::chrono::milliseconds>(left));
}

// Accepts the text only if all of it is a decimal number that fits 64 bits: "12" passes, while "",
// "12x", "+12" and " 12" fail.
bool ParseSequence(const std::string& text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// The line for an envelope around a message.
std::string Envelope(std::string_view kind, const std::string* sequence, const VxIpcMessage* message) {
  std::string line(kind);
  // A null sequence leaves the number out, as in a post. A message without a name adds nothing, so
  // an empty reply to request 7 is just "IPC_REPLY 7".
  if (sequence != nullptr) (line += ' ') += *sequence;
  if (message != nullptr && !message->name.empty()) (line += ' ') += VxIpcEncodeLine(*message);
  return line;
}

// The inner message of an envelope: fields[first] is its name.
bool Unwrap(VxIpcMessage& envelope, std::size_t first, VxIpcMessage& message) {
  // For "IPC_REQUEST 7 open a b" the fields are 7, open, a, b. With first = 1 the message gets the
  // name "open" and the fields a and b. Fields before first are left intact, and OnLine relies on
  // that when it copies the sequence afterwards.
  if (envelope.fields.size() <= first || !VxIpcIsValidMessageName(envelope.fields[first])) return false;
  message.name = std::move(envelope.fields[first]);
  message.fields.assign(std::make_move_iterator(envelope.fields.begin() + static_cast<std::ptrdiff_t>(first) + 1),
                        std::make_move_iterator(envelope.fields.end()));
  return true;
}

}  // namespace

struct VxIpcEndpoint::Impl {
  struct Incoming {
    bool isRequest = false;
    std::string sequence;  // of a request, as received
    VxIpcReceived received;
  };
  // One request in progress. The optional tells "no reply yet" from a reply that arrived empty,
  // which is what a peer without a request handler sends.
  struct Waiting {
    VxIpcPeer peer = 0;
    std::optional<VxIpcMessage> reply;
  };

  explicit Impl(std::string endpointName);
  ~Impl();

  // Gate for calls that touch state without a lock; what names the call in the debug output.
  bool OnOwnerThread(const char* what) const;
  bool CheckOutgoing(const VxIpcMessage& message, const char* what) const;

  bool Listen();
  VxIpcPeer Connect(const std::string& endpointName);
  VxIpcConnection* Find(VxIpcPeer peer);
  VxIpcPeer Adopt(VxIpcFd fd, const std::string& peerName);
  void Close(VxIpcPeer peer, const std::string& why);
  bool Send(VxIpcPeer peer, const std::string& line);
  void WatchWrites(VxIpcConnection& connection);

  // One pass over whatever is ready, then the handlers; see Dispatch.
  bool Pump(bool requestsOnly);
  void Accept();
  void SendQueuedPosts();
  void ReadFrom(VxIpcPeer peer);
  void OnLine(VxIpcConnection& connection, std::string_view line);
  // Hands received messages to the handlers in order; with requestsOnly,
  // only requests, while posts keep their place.
  bool Dispatch(bool requestsOnly);
  void Answer(Incoming& incoming);

  bool Request(VxIpcPeer peer, const VxIpcMessage& message, VxIpcMessage& reply, std::chrono::milliseconds timeout);
  // Makes the descriptor readable until the next pass.
  bool Wake();

  const std::string name;
  // Fixed at construction; ownership cannot move to another thread later.
  const std::thread::id owner = std::this_thread::get_id();
  std::uint64_t serial = 0;  // identity in the registry of live endpoints
  // Atomic because Post reads it on other threads while the owner may change it.
  std::atomic<std::size_t> lineCap{kVxIpcDefaultLineCap};
  VxIpcFd epoll;
  VxIpcFd wake;  // eventfd: posts from other threads are queued
  VxIpcListener listener;
  std::map<VxIpcPeer, std::unique_ptr<VxIpcConnection>> connections;
  // Accepted connections are not entered here, so Connect does not reuse one that the other side
  // opened.
  std::map<VxIpcPeer, std::string> outgoingNames;  // connections made by Connect
  // Counts up and is not reused after a close, so a late event or a stored peer value cannot hit a
  // newer connection.
  VxIpcPeer nextPeer = kFirstPeer;
  // Posts and requests together in order of arrival. Replies do not pass through here; OnLine puts
  // them straight into waiting.
  std::deque<Incoming> inbox;
  std::map<std::uint64_t, Waiting> waiting;  // requests sent, by sequence number
  std::uint64_t nextSequence = 1;
  PostHandler onPost;
  RequestHandler onRequest;
  // Guards queuedPosts alone; the connections, inbox and waiting maps have no lock and belong to
  // the owning thread.
  std::mutex queuedMutex;
  std::vector<std::pair<VxIpcPeer, std::string>> queuedPosts;  // from other threads
};

// The live endpoints of the process, so a waiting thread finds the others it
// owns. Entries are added and removed by their owning threads only.
namespace {

struct Registered {
  std::uint64_t serial;
  VxIpcEndpoint::Impl* endpoint;
  std::thread::id owner;
  int descriptor;
};

// Not recursive, so it must not be held while a handler runs: a handler that creates or ends an
// endpoint takes it again.
std::mutex g_registryMutex;
std::vector<Registered> g_registry;
// Serials are not reused, unlike addresses: a new endpoint may be allocated where an ended one
// was, and a pointer alone could not tell them apart.
std::uint64_t g_nextSerial = 1;

std::uint64_t Register(VxIpcEndpoint::Impl* endpoint, std::thread::id owner, int descriptor) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  const std::uint64_t serial = g_nextSerial++;
  g_registry.push_back({serial, endpoint, owner, descriptor});
  return serial;
}

void Unregister(std::uint64_t serial) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  std::erase_if(g_registry, [&](const Registered& r) { return r.serial == serial; });
}

// Returns a copy, so callers can run handlers without the lock and without a handler changing the
// list under their loop. The price is that each entry must go through Live before use.
std::vector<Registered> OwnedByThisThread() {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  std::vector<Registered> owned;
  for (const Registered& r : g_registry) {
    if (r.owner == std::this_thread::get_id()) owned.push_back(r);
  }
  return owned;
}

// The endpoint, while it still lives (a handler may have ended it).
VxIpcEndpoint::Impl* Live(std::uint64_t serial) {
  // The pointer is used after the lock is released. That relies on the caller being the owning
  // thread, the one that also removes the entry.
  std::lock_guard<std::mutex> lock(g_registryMutex);
  for (const Registered& r : g_registry) {
    if (r.serial == serial) return r.endpoint;
  }
  return nullptr;
}

// Waits until one of the calling thread's endpoints has work, and lets each
// that has answer the requests it received.
void WaitAndAnswerRequests(int timeoutMs) {
  // Covers all endpoints of the thread, not just the requesting one: if A waits for a peer that in
  // turn requests something from B on this same thread, B must answer or both sides would block.
  std::vector<Registered> owned = OwnedByThisThread();
  // Requests already in an inbox have been read off their sockets and no longer make a descriptor
  // readable, so poll would sleep past them. They are answered first.
  for (const Registered& r : owned) {
    if (VxIpcEndpoint::Impl* e = Live(r.serial)) e->Dispatch(true);
  }
  std::vector<pollfd> fds;
  for (const Registered& r : owned) fds.push_back({r.descriptor, POLLIN, 0});
  // A time-out and an interrupted poll look the same here; Request works out the remaining time
  // and comes back if some is left.
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (fds[i].revents == 0) continue;
    // Looked up again, because a handler run for an earlier endpoint in this loop may have ended
    // this one.
    if (VxIpcEndpoint::Impl* e = Live(owned[i].serial)) e->Pump(true);
  }
}

// After the last wait: endpoints holding posts become readable, so an event
// loop that watches their descriptors comes back to deliver them.
void WakeForHeldPosts() {
  // Held posts have left their sockets too, so without this write to the eventfd an event loop
  // could sleep while they sit in the inbox.
  for (const Registered& r : OwnedByThisThread()) {
    VxIpcEndpoint::Impl* e = Live(r.serial);
    if (e != nullptr && !e->inbox.empty()) e->Wake();
  }
}

}  // namespace

VxIpcEndpoint::Impl::Impl(std::string endpointName)
    : name(std::move(endpointName)),
      epoll(::epoll_create1(EPOLL_CLOEXEC)),
      wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeTag;
  if (!epoll.Valid() || !wake.Valid() || ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, wake.Get(), &ev) != 0) {
    VxApplicationLogger::Log(1, "Endpoint \"%s\": no event descriptors", name.c_str());
  }
  // Last, so the registry entry carries the finished epoll descriptor, which WaitAndAnswerRequests
  // polls.
  serial = Register(this, owner, epoll.Get());
}

VxIpcEndpoint::Impl::~Impl() {
  // First, so that no lookup by serial finds an endpoint that is being taken apart.
  Unregister(serial);
  listener.Stop();
  // Let what was posted reach the peers, for a short while.
  SendQueuedPosts();
  const auto giveUp = Clock::now() + kCloseFlushTime;
  for (auto& [id, connection] : connections) {
    // Ends when everything is written, when Flush marks the connection broken, or at the common
    // deadline. A peer that does not read can therefore use up the time of those after it.
    while (connection->Open() && connection->HasQueued() && Clock::now() < giveUp) {
      pollfd p{connection->Fd(), POLLOUT, 0};
      ::poll(&p, 1, RemainingMs(giveUp));
      connection->Flush();
    }
  }
}

bool VxIpcEndpoint::Impl::OnOwnerThread(const char* what) const {
  if (std::this_thread::get_id() == owner) return true;
  dbgprintf("Endpoint \"%s\": %s called from a thread that does not own it\n", name.c_str(), what);
  return false;
}

bool VxIpcEndpoint::Impl::CheckOutgoing(const VxIpcMessage& message, const char* what) const {
  if (VxIpcIsValidMessageName(message.name)) return true;
  dbgprintf("Endpoint \"%s\": %s of a message without a valid name\n", name.c_str(), what);
  return false;
}

bool VxIpcEndpoint::Impl::Listen() {
  if (!OnOwnerThread("Listen")) return false;
  // Listening twice is no error; the second call changes nothing.
  if (listener.Active()) return true;
  std::string error;
  const VxIpcListener::Result result = listener.Start(name, &error);
  if (result != VxIpcListener::Result::Listening) {
    // Losing the name to a live owner is an expected outcome.
    VxApplicationLogger::Log(result == VxIpcListener::Result::NameTaken ? 2 : 1, "Endpoint \"%s\" cannot listen: %s",
                             name.c_str(), error.c_str());
    return false;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kListenerTag;
  if (::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, listener.Fd(), &ev) != 0) {
    VxApplicationLogger::Log(1, "Endpoint \"%s\" cannot listen: no event descriptor", name.c_str());
    // Gives the name up again: without an epoll entry, connecting peers would never be noticed.
    listener.Stop();
    return false;
  }
  return true;
}

VxIpcPeer VxIpcEndpoint::Impl::Connect(const std::string& endpointName) {
  if (!OnOwnerThread("Connect")) return 0;
  // Reuse the connection to that name, unless its owner went away (it may
  // have been restarted since).
  for (const auto& [peer, target] : outgoingNames) {
    // At most one entry per target matters here: either it is returned or it is closed. The loop
    // must stop after Close, which erases the very map entry it stands on.
    if (target != endpointName) continue;
    const VxIpcConnection* connection = Find(peer);
    if (connection != nullptr && !connection->PeerHasClosed()) return peer;
    Close(peer, std::string());
    break;
  }
  std::string error;
  // Our own name is checked because the greeting carries it, and OnLine on the other side ends a
  // connection that greets with an invalid name.
  if (!VxIpcIsValidEndpointName(name)) {
    dbgprintf("Endpoint \"%s\": not a valid endpoint name, so it cannot connect\n", name.c_str());
    return 0;
  }
  const std::string path = VxIpcSocketPath(endpointName, &error);
  VxIpcFd fd = path.empty() ? VxIpcFd() : VxIpcConnectSocket(path, &error);
  if (!fd.Valid()) {
    dbgprintf("Endpoint \"%s\": no connection to \"%s\": %s\n", name.c_str(), endpointName.c_str(), error.c_str());
    return 0;
  }
  const VxIpcPeer peer = Adopt(std::move(fd), endpointName);
  // Recorded once Adopt has succeeded; Close removes the entry, which keeps this map in step with
  // connections.
  if (peer != 0) outgoingNames[peer] = endpointName;
  return peer;
}

VxIpcConnection* VxIpcEndpoint::Impl::Find(VxIpcPeer peer) {
  const auto it = connections.find(peer);
  return it == connections.end() ? nullptr : it->second.get();
}

// Takes a new connection in and greets the peer.
VxIpcPeer VxIpcEndpoint::Impl::Adopt(VxIpcFd fd, const std::string& peerName) {
  // The id doubles as the epoll tag, which is how Pump gets from an event back to the connection.
  const VxIpcPeer peer = nextPeer++;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = peer;
  if (::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, fd.Get(), &ev) != 0) {
    dbgprintf("Endpoint \"%s\": no event descriptor for a connection\n", name.c_str());
    return 0;
  }
  auto connection = std::make_unique<VxIpcConnection>(peer, std::move(fd), lineCap.load());
  // Empty for an accepted connection, which may then announce any valid name. For one made by
  // Connect it is the target's name, and the greeting must match it.
  connection->peerName = peerName;
  connections.emplace(peer, std::move(connection));
  // Must be the first line sent, as the peer rejects anything that comes before it.
  const std::string greeting = std::string(kHello) + ' ' + name;
  return Send(peer, greeting) ? peer : 0;
}

// The peer is taken by value for a reason: Connect passes a key that lives in outgoingNames, and
// the last step here erases that entry.
void VxIpcEndpoint::Impl::Close(VxIpcPeer peer, const std::string& why) {
  const auto it = connections.find(peer);
  if (it == connections.end()) return;
  if (!why.empty()) {
    dbgprintf("Endpoint \"%s\": connection to \"%s\" closed: %s\n", name.c_str(), it->second->peerName.c_str(),
              why.c_str());
  }
  ::epoll_ctl(epoll.Get(), EPOLL_CTL_DEL, it->second->Fd(), nullptr);
  // Destroys the connection with any bytes still queued in it, so pointers from Find are dead
  // after this. Messages already in the inbox stay and are still handed out, and a waiting Request
  // notices the loss through Find.
  connections.erase(it);
  outgoingNames.erase(peer);
}

bool VxIpcEndpoint::Impl::Send(VxIpcPeer peer, const std::string& line) {
  VxIpcConnection* connection = Find(peer);
  if (connection == nullptr) return false;
  if (line.size() > lineCap.load()) {
    dbgprintf("Endpoint \"%s\": a message of %zu bytes is longer than a line may be\n", name.c_str(), line.size());
    return false;
  }
  if (!connection->Send(line)) {
    // Still open means the backlog was too large: only this message is lost, and write readiness
    // stays requested from the earlier Send that left bytes behind. A broken connection is closed
    // instead, so callers must not use an older pointer to it after a false return.
    if (connection->Open()) {
      dbgprintf("Endpoint \"%s\": \"%s\" does not read; message dropped\n", name.c_str(), connection->peerName.c_str());
      return false;
    }
    Close(peer, "write failed");
    return false;
  }
  WatchWrites(*connection);
  return true;
}

// Asks for write readiness exactly while bytes wait to be written.
void VxIpcEndpoint::Impl::WatchWrites(VxIpcConnection& connection) {
  // An idle socket is nearly always writable, so a standing EPOLLOUT would keep Descriptor()
  // readable and make event loops spin. EPOLL_CTL_MOD replaces the whole entry, hence EPOLLIN and
  // the tag are set again each time.
  epoll_event ev{};
  ev.events = EPOLLIN | (connection.HasQueued() ? EPOLLOUT : 0u);
  ev.data.u64 = connection.Id();
  ::epoll_ctl(epoll.Get(), EPOLL_CTL_MOD, connection.Fd(), &ev);
}

bool VxIpcEndpoint::Impl::Pump(bool requestsOnly) {
  epoll_event events[32];
  // Does not wait; callers poll the epoll descriptor beforehand. More than 32 ready descriptors
  // are no loss, since the rest stay ready for the next pass, and a failure (-1) just skips the
  // loop.
  const int n = ::epoll_wait(epoll.Get(), events, 32, 0);
  for (int i = 0; i < n; ++i) {
    const std::uint64_t tag = events[i].data.u64;
    if (tag == kListenerTag) {
      Accept();
    } else if (tag == kWakeTag) {
      SendQueuedPosts();
    } else {
      // Hang-ups and errors go through reading as well, so lines that arrived before the end are
      // still filed and the read then reports the close.
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) ReadFrom(tag);
      // Looked up only now, because ReadFrom may have closed the connection.
      VxIpcConnection* connection = Find(tag);
      if (connection != nullptr && (events[i].events & EPOLLOUT)) {
        if (connection->Flush()) {
          WatchWrites(*connection);
        } else {
          Close(tag, "write failed");
        }
      }
    }
  }
  return Dispatch(requestsOnly);
}

void VxIpcEndpoint::Impl::Accept() {
  if (!listener.Active()) return;
  // Takes every connection that is pending, until accept4 reports that none is left.
  for (;;) {
    VxIpcFd fd(::accept4(listener.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.Valid()) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: all taken; anything else: try again next pass
    }
    // Comes before Adopt, so a refused peer gets neither an id nor a greeting.
    if (!VxIpcPeerIsSameUser(fd.Get())) {
      dbgprintf("Endpoint \"%s\": refused a connection from another user\n", name.c_str());
      continue;
    }
    Adopt(std::move(fd), std::string());
  }
}

void VxIpcEndpoint::Impl::SendQueuedPosts() {
  std::uint64_t count = 0;
  // Drained before the queue is taken. A post added after the swap then writes to the eventfd
  // after the drain and triggers another pass; the other way round, its wake-up could be swallowed
  // and the post left lying. The first read resets the counter, so the second fails and ends the
  // loop.
  while (::read(wake.Get(), &count, sizeof count) > 0) {}
  std::vector<std::pair<VxIpcPeer, std::string>> posts;
  {
    std::lock_guard<std::mutex> lock(queuedMutex);
    // Swapping keeps the lock short: other threads can go on posting while the sockets are
    // written.
    posts.swap(queuedPosts);
  }
  for (const auto& [peer, line] : posts) {
    if (!Send(peer, line)) dbgprintf("Endpoint \"%s\": a queued message could not be sent\n", name.c_str());
  }
}

void VxIpcEndpoint::Impl::ReadFrom(VxIpcPeer peer) {
  VxIpcConnection* connection = Find(peer);
  if (connection == nullptr) return;
  std::string why;
  // The connection must outlive this call, so OnLine merely marks it broken on a bad line and the
  // close follows below. After that mark Read hands on no further lines, and why stays empty
  // because fail has already written the reason.
  const bool open = connection->Read([&](std::string_view line) { OnLine(*connection, line); }, &why);
  if (!open || !connection->Open()) Close(peer, why);
}

// Checks one line from the peer and files what it carries. A line that
// breaks the protocol ends the connection.
void VxIpcEndpoint::Impl::OnLine(VxIpcConnection& connection, std::string_view line) {
  std::string error;
  VxIpcMessage envelope;
  const auto fail = [&](const std::string& why) {
    dbgprintf("Endpoint \"%s\": bad line from \"%s\": %s\n", name.c_str(), connection.peerName.c_str(), why.c_str());
    connection.Break();
  };
  if (!VxIpcDecodeLine(line, envelope, &error)) return fail(error);

  if (envelope.name == kHello) {
    // One greeting per connection, with exactly one field. A name known from Connect must match
    // it, so a different endpoint answering at that path is turned away.
    const bool good = !connection.greeted && envelope.fields.size() == 1 &&
                      VxIpcIsValidEndpointName(envelope.fields[0]) &&
                      (connection.peerName.empty() || connection.peerName == envelope.fields[0]);
    if (!good) return fail("unexpected greeting");
    connection.peerName = envelope.fields[0];
    connection.greeted = true;
    return;
  }
  if (!connection.greeted) return fail("message before the greeting");

  Incoming incoming;
  incoming.received.peer = connection.Id();
  // Taken from the greeting rather than the line, so the sender is the same for all messages of a
  // connection.
  incoming.received.sender = connection.peerName;
  if (envelope.name == kPost) {
    if (!Unwrap(envelope, 0, incoming.received.message)) return fail("post without a message name");
    inbox.push_back(std::move(incoming));
  } else if (envelope.name == kRequest) {
    std::uint64_t sequence = 0;
    // The number is parsed just to reject malformed ones; the text itself is stored and sent back,
    // so "007" returns as "007" and not as "7".
    if (envelope.fields.empty() || !ParseSequence(envelope.fields[0], sequence) ||
        !Unwrap(envelope, 1, incoming.received.message)) {
      return fail("malformed request");
    }
    incoming.isRequest = true;
    incoming.sequence = envelope.fields[0];
    inbox.push_back(std::move(incoming));
  } else if (envelope.name == kReply) {
    std::uint64_t sequence = 0;
    VxIpcMessage reply;
    // A sequence with nothing after it is valid and leaves reply empty; if more follows, it must
    // begin with a valid message name.
    if (envelope.fields.empty() || !ParseSequence(envelope.fields[0], sequence) ||
        (envelope.fields.size() > 1 && !Unwrap(envelope, 1, reply))) {
      return fail("malformed reply");
    }
    // Numbers are unique across all connections of this endpoint. The peer is compared as well, so
    // a reply counts only if it came over the connection that carried the request.
    const auto it = waiting.find(sequence);
    // A reply nobody waits for any more (it came too late) is dropped.
    if (it != waiting.end() && it->second.peer == connection.Id()) it->second.reply = std::move(reply);
  } else {
    fail("unknown line \"" + envelope.name + "\"");
  }
}

bool VxIpcEndpoint::Impl::Dispatch(bool requestsOnly) {
  bool handled = false;
  for (;;) {
    auto it = inbox.begin();
    // With the inbox holding post A, request B, post C, this picks B; A and C stay in that order
    // for a later pass without requestsOnly.
    if (requestsOnly) it = std::find_if(inbox.begin(), inbox.end(), [](const Incoming& i) { return i.isRequest; });
    if (it == inbox.end()) return handled;
    // Moved out and erased before the handler runs, because a handler that calls Request comes
    // back into Dispatch and changes the inbox. For the same reason the search starts over each
    // round instead of keeping an iterator.
    Incoming incoming = std::move(*it);
    inbox.erase(it);
    handled = true;
    if (incoming.isRequest) {
      Answer(incoming);
    } else if (onPost) {
      // With no post handler set, the message is simply dropped, as it has already left the inbox.
      onPost(incoming.received);
    }
  }
}

void VxIpcEndpoint::Impl::Answer(Incoming& incoming) {
  VxIpcMessage reply;
  // Without a handler the empty reply still goes out, so the requester does not have to sit out
  // its time-out.
  if (onRequest) reply = onRequest(incoming.received);
  if (!reply.name.empty() && !VxIpcIsValidMessageName(reply.name)) {
    dbgprintf("Endpoint \"%s\": reply \"%s\" has no valid name; an empty reply goes instead\n", name.c_str(),
              reply.name.c_str());
    reply = {};
  }
  // The handler may have disconnected the peer; Send then finds no connection and the reply is
  // dropped.
  Send(incoming.received.peer, Envelope(kReply, &incoming.sequence, &reply));
}

bool VxIpcEndpoint::Impl::Request(VxIpcPeer peer, const VxIpcMessage& message, VxIpcMessage& reply,
                                  std::chrono::milliseconds timeout) {
  if (!OnOwnerThread("Request") || !CheckOutgoing(message, "request")) return false;
  // Counted per thread across all its endpoints. Depths 0 to 15 may start another request; a
  // seventeenth inside sixteen waiting ones is refused, which bounds the stack when handlers keep
  // requesting.
  if (t_requestDepth >= kVxIpcMaxNesting) {
    dbgprintf("Endpoint \"%s\": requests nested more than %d deep\n", name.c_str(), kVxIpcMaxNesting);
    return false;
  }
  if (Find(peer) == nullptr) return false;
  const std::uint64_t sequenceNumber = nextSequence++;
  const std::string sequence = std::to_string(sequenceNumber);
  // The entry must exist before anything is read, since OnLine drops replies whose number is not
  // in waiting.
  waiting[sequenceNumber].peer = peer;
  // Runs on each return below. Removing the entry makes a late reply harmless, and only the
  // outermost request wakes the endpoints, because inner ones return into a wait that still holds
  // posts back.
  struct Cleanup {
    Impl& self;
    std::uint64_t sequence;
    ~Cleanup() {
      self.waiting.erase(sequence);
      if (--t_requestDepth == 0) WakeForHeldPosts();
    }
  } cleanup{*this, sequenceNumber};
  ++t_requestDepth;
  if (!Send(peer, Envelope(kRequest, &sequence, &message))) return false;

  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Waiting& entry = waiting[sequenceNumber];
    // Tested before the connection is, so a reply still counts if the peer sent it and closed
    // right away.
    if (entry.reply) {
      reply = std::move(*entry.reply);
      return true;
    }
    if (Find(peer) == nullptr) {
      dbgprintf("Endpoint \"%s\": the peer closed before replying to \"%s\"\n", name.c_str(), message.name.c_str());
      return false;
    }
    const int left = RemainingMs(deadline);
    // The request has already been sent and is not withdrawn, so the peer may still act on it
    // after this returns false. A timeout of zero ends up here without reading anything.
    if (left == 0) {
      dbgprintf("Endpoint \"%s\": no reply to \"%s\" within %lld ms\n", name.c_str(), message.name.c_str(),
                static_cast<long long>(timeout.count()));
      return false;
    }
    WaitAndAnswerRequests(left);
  }
}

bool VxIpcEndpoint::Impl::Wake() {
  // Several writes before a pass add up in the eventfd counter and cause a single wake-up.
  const std::uint64_t one = 1;
  return ::write(wake.Get(), &one, sizeof one) == sizeof one;
}

// ---------------------------------------------------------------------------

VxIpcEndpoint::VxIpcEndpoint(std::string name) : impl_(std::make_unique<Impl>(std::move(name))) {}

VxIpcEndpoint::~VxIpcEndpoint() = default;

const std::string& VxIpcEndpoint::Name() const { return impl_->name; }

void VxIpcEndpoint::SetPostHandler(PostHandler handler) { impl_->onPost = std::move(handler); }

void VxIpcEndpoint::SetRequestHandler(RequestHandler handler) { impl_->onRequest = std::move(handler); }

void VxIpcEndpoint::SetLineCap(std::size_t bytes) {
  // Connections made later take the new cap in Adopt; existing ones get it from the loop below.
  impl_->lineCap = bytes;
  for (auto& [id, connection] : impl_->connections) connection->SetLineCap(bytes);
}

bool VxIpcEndpoint::Listen() { return impl_->Listen(); }

void VxIpcEndpoint::StopListening() {
  // The epoll entry goes first, while the listener's descriptor is still valid. Connections
  // already accepted stay open.
  if (!impl_->OnOwnerThread("StopListening") || !impl_->listener.Active()) return;
  ::epoll_ctl(impl_->epoll.Get(), EPOLL_CTL_DEL, impl_->listener.Fd(), nullptr);
  impl_->listener.Stop();
}

bool VxIpcEndpoint::IsListening() const { return impl_->listener.Active(); }

VxIpcPeer VxIpcEndpoint::Connect(const std::string& endpointName) { return impl_->Connect(endpointName); }

void VxIpcEndpoint::Disconnect(VxIpcPeer peer) {
  // Closes at once; bytes the socket has not taken yet are discarded.
  if (impl_->OnOwnerThread("Disconnect")) impl_->Close(peer, std::string());
}

bool VxIpcEndpoint::IsConnected(VxIpcPeer peer) const {
  // Answers false on any other thread, connected or not, because the connection map may be read by
  // the owner alone.
  return std::this_thread::get_id() == impl_->owner && impl_->Find(peer) != nullptr;
}

bool VxIpcEndpoint::Post(VxIpcPeer peer, const VxIpcMessage& message) {
  if (!impl_->CheckOutgoing(message, "post")) return false;
  std::string line = Envelope(kPost, nullptr, &message);
  // The owner writes directly, so its post can overtake ones that other threads queued earlier.
  if (std::this_thread::get_id() == impl_->owner) return impl_->Send(peer, line);
  // Checked here as well, since the later Send on the owning thread can log the refusal but no
  // longer tell this caller.
  if (line.size() > impl_->lineCap.load()) {
    dbgprintf("Endpoint \"%s\": a message of %zu bytes is longer than a line may be\n", impl_->name.c_str(),
              line.size());
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(impl_->queuedMutex);
    // Queued before the wake-up, so the pass it triggers finds the post.
    impl_->queuedPosts.emplace_back(peer, std::move(line));
  }
  return impl_->Wake();
}

bool VxIpcEndpoint::Request(VxIpcPeer peer, const VxIpcMessage& message, VxIpcMessage& reply,
                            std::chrono::milliseconds timeout) {
  return impl_->Request(peer, message, reply, timeout);
}

// The epoll descriptor itself. It covers the listener, the eventfd and all connections, so an
// event loop watches this one number however connections come and go.
int VxIpcEndpoint::Descriptor() const { return impl_->epoll.Get(); }

bool VxIpcEndpoint::ProcessPending(std::chrono::milliseconds timeout) {
  if (!impl_->OnOwnerThread("ProcessPending")) return false;
  // Posts held back during a request wait are due now.
  const int wait = impl_->inbox.empty() ? ToPollTimeout(timeout) : 0;
  pollfd p{impl_->epoll.Get(), POLLIN, 0};
  // The result does not matter: after a time-out or a signal, the pass below just finds less to
  // do, or nothing.
  if (wait > 0) ::poll(&p, 1, wait);
  return impl_->Pump(false);
}
