// Named endpoints between processes and threads: posts and requests, one
// owner per name, time-outs and dead peers, re-entrant waiting, posts from
// other threads, and connections that break the protocol.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "platform/ipc/VxIpcFolder.h"
#include "platform/ipc/VxIpcSocket.h"
#include "platform/ipc/tests/IpcTestSupport.h"

namespace ipc_test {
namespace {

// Starts the peer program serving under the name.
void StartServer(Peer& peer, const std::string& name) {
  ASSERT_TRUE(peer.Start({"serve", name}));
  ASSERT_TRUE(peer.AwaitSaid("LISTENING"));
  ASSERT_EQ(peer.Said("LISTENING"), (VxIpcMessage{"LISTENING", {"1"}}));
}

bool SocketExists(const std::string& name) { return std::filesystem::exists(VxIpcSocketPath(name, nullptr)); }

TEST_F(IpcTest, PostAndRequestBetweenProcesses) {
  Peer server;
  StartServer(server, "srv");
  VxIpcEndpoint client("tester");
  std::vector<VxIpcReceived> posts;
  client.SetPostHandler([&](const VxIpcReceived& r) { posts.push_back(r); });
  const VxIpcPeer peer = client.Connect("srv");
  ASSERT_NE(peer, 0u);
  EXPECT_EQ(client.Connect("srv"), peer);  // reused

  const std::string record("\0\x01 %\r\n\xFF", 8);
  VxIpcMessage reply;
  ASSERT_TRUE(client.Request(peer, {"ECHO", {"2", record, ""}}, reply));
  EXPECT_EQ(reply, (VxIpcMessage{"ECHOED", {"tester", "2", record, ""}}));

  // Records larger than the socket buffers travel in pieces both ways.
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  ASSERT_TRUE(client.Request(peer, {"ECHO", {large}}, reply));
  EXPECT_TRUE(reply == (VxIpcMessage{"ECHOED", {"tester", large}}));

  // A request the peer has no answer for gets an empty reply.
  ASSERT_TRUE(client.Request(peer, {"UNKNOWN", {}}, reply));
  EXPECT_EQ(reply, VxIpcMessage{});

  ASSERT_TRUE(client.Post(peer, {"NOTE", {"a", "b"}}));
  ASSERT_TRUE(ServeUntil(client, {&server}, [&] { return !posts.empty(); }));
  EXPECT_EQ(posts[0].message, (VxIpcMessage{"GOT", {"NOTE", "2"}}));
  EXPECT_EQ(posts[0].sender, "srv");
  EXPECT_EQ(posts[0].peer, peer);

  // The owner removes its socket file when it stops.
  EXPECT_TRUE(SocketExists("srv"));
  ASSERT_TRUE(client.Post(peer, {"QUIT", {}}));
  EXPECT_EQ(server.process.Wait().Status(), 0);
  EXPECT_FALSE(SocketExists("srv"));
  EXPECT_FALSE(client.Request(peer, {"ECHO", {}}, reply));

  // A restarted peer is reached afresh.
  EXPECT_EQ(client.Connect("srv"), 0u);
  Peer again;
  StartServer(again, "srv");
  const VxIpcPeer fresh = client.Connect("srv");
  ASSERT_NE(fresh, 0u);
  ASSERT_TRUE(client.Request(fresh, {"ECHO", {}}, reply));
  client.Post(fresh, {"QUIT", {}});
  again.process.Wait();
  const VxIpcPeer third = client.Connect("srv");  // the stale one is not handed out
  EXPECT_EQ(third, 0u);
}

TEST_F(IpcTest, SeveralClients) {
  VxIpcEndpoint hub("hub");
  ASSERT_TRUE(hub.Listen());
  std::set<std::string> done;
  std::map<std::string, int> requests;
  hub.SetRequestHandler([&](const VxIpcReceived& r) -> VxIpcMessage {
    ++requests[r.sender];
    return {"ECHOED", {r.sender, r.message.fields.at(0)}};
  });
  hub.SetPostHandler([&](const VxIpcReceived& r) {
    EXPECT_EQ(r.message, (VxIpcMessage{"DONE", {r.sender}}));
    done.insert(r.sender);
  });
  Peer clients[3];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(clients[i].Start({"client", "hub", "c" + std::to_string(i), "40"}));
  ASSERT_TRUE(ServeUntil(hub, {&clients[0], &clients[1], &clients[2]}, [&] {
    return done.size() == 3 && !clients[0].process.Running() && !clients[1].process.Running() &&
           !clients[2].process.Running();
  }));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(clients[i].Said("CLIENT_OK").name, "CLIENT_OK") << VxIpcEncodeLine(clients[i].Said("CLIENT_FAIL"));
    EXPECT_EQ(requests["c" + std::to_string(i)], 40);
  }
}

// One owner per name: a second listener fails while the first lives (with
// a level-2 log line), in this process or another; a name whose owner died
// is taken over.
TEST_F(IpcTest, OneOwnerPerName) {
  VxIpcEndpoint first("owned"), second("owned");
  ASSERT_TRUE(first.Listen());
  {
    LogCapture log;
    EXPECT_FALSE(second.Listen());
    EXPECT_NE(log.Text().find("2:Endpoint \"owned\" cannot listen: endpoint \"owned\" already has an owner"),
              std::string::npos)
        << log.Text();
  }
  Peer other;
  ASSERT_TRUE(other.Start({"serve", "owned"}));
  ASSERT_TRUE(other.AwaitSaid("LISTENING"));
  EXPECT_EQ(other.Said("LISTENING"), (VxIpcMessage{"LISTENING", {"0"}}));
  first.StopListening();
  EXPECT_FALSE(SocketExists("owned"));
  EXPECT_TRUE(second.Listen());

  // Takeover: the owner is killed, its socket file stays behind.
  Peer victim;
  StartServer(victim, "orphan");
  ::kill(victim.process.Pid(), SIGKILL);
  EXPECT_EQ(victim.process.Wait().signal, SIGKILL);
  EXPECT_TRUE(SocketExists("orphan"));
  VxIpcEndpoint heir("orphan");
  EXPECT_TRUE(heir.Listen());
  VxIpcEndpoint client("client");
  EXPECT_NE(client.Connect("orphan"), 0u);
}

// Processes starting at the same moment: exactly one gets the name. The
// winner holds it until every racer has claimed, however slowly a loaded
// machine starts them (a winner that let go after a fixed time could see a
// late racer win the free name too).
TEST_F(IpcTest, RacingListenersOneWins) {
  for (int round = 0; round < 2; ++round) {
    const std::string name = "race" + std::to_string(round);
    Peer racers[4];
    for (Peer& p : racers) ASSERT_TRUE(p.Start({"claim", name, "600000"}));
    int winners = 0;
    for (Peer& p : racers) {
      ASSERT_TRUE(p.AwaitSaid("CLAIM", milliseconds(60000)));
      winners += p.Said("CLAIM").fields.at(0) == "1";
    }
    EXPECT_EQ(winners, 1);
    for (Peer& p : racers) {
      ::kill(p.process.Pid(), SIGTERM);
      p.process.Wait();
    }
  }
}

// A peer that never answers costs the time-out, not more; one that dies
// or is missing costs nothing.
TEST_F(IpcTest, RequestsFailWithoutAnAnswer) {
  // The silent endpoint lives on a thread that never serves it.
  std::atomic<bool> listening{false}, stop{false};
  std::thread quiet([&] {
    VxIpcEndpoint endpoint("quiet");
    listening = endpoint.Listen();
    while (!stop) std::this_thread::sleep_for(milliseconds(10));
  });
  while (!listening) std::this_thread::sleep_for(milliseconds(5));
  VxIpcEndpoint client("client");
  const VxIpcPeer silent = client.Connect("quiet");
  ASSERT_NE(silent, 0u);
  VxIpcMessage reply;
  auto start = Clock::now();
  EXPECT_FALSE(client.Request(silent, {"ECHO", {}}, reply, milliseconds(300)));
  auto took = Clock::now() - start;
  EXPECT_GE(took, milliseconds(300));
  EXPECT_LT(took, milliseconds(1500));
  stop = true;
  quiet.join();

  Peer dying;
  StartServer(dying, "dying");
  const VxIpcPeer peer = client.Connect("dying");
  ASSERT_NE(peer, 0u);
  start = Clock::now();
  EXPECT_FALSE(client.Request(peer, {"DIE", {}}, reply, milliseconds(10000)));
  EXPECT_LT(Clock::now() - start, milliseconds(3000));
  EXPECT_EQ(dying.process.Wait().exitCode, 3);
  EXPECT_FALSE(client.IsConnected(peer));

  EXPECT_EQ(client.Connect("missing"), 0u);
  EXPECT_FALSE(client.Request(0, {"ECHO", {}}, reply));
  EXPECT_FALSE(client.Post(0, {"ECHO", {}}));
}

// A post that arrives between request and reply is not taken for the reply
// and reaches the post handler on the next pass.
TEST_F(IpcTest, UnsolicitedMessageBeforeTheReply) {
  Peer server;
  StartServer(server, "srv");
  VxIpcEndpoint client("tester");
  std::vector<std::string> posts;
  client.SetPostHandler([&](const VxIpcReceived& r) { posts.push_back(r.message.name); });
  const VxIpcPeer peer = client.Connect("srv");
  VxIpcMessage reply;
  ASSERT_TRUE(client.Request(peer, {"NOTIFY_FIRST", {}}, reply));
  EXPECT_EQ(reply.name, "REPLIED");
  EXPECT_TRUE(posts.empty());  // held while waiting, as posted window messages are
  // An event loop watching the descriptor is called back for them.
  pollfd p{client.Descriptor(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 1000), 1);
  EXPECT_TRUE(client.ProcessPending());
  EXPECT_EQ(posts, std::vector<std::string>{"UNSOLICITED"});
  client.Post(peer, {"QUIT", {}});
  server.process.Wait();
}

// The peer answers a request by requesting from the asker first: the
// asker, waiting, answers it.
TEST_F(IpcTest, RequestAnsweredFromInsideAHandler) {
  Peer server;
  StartServer(server, "srv");
  VxIpcEndpoint me("asker");
  ASSERT_TRUE(me.Listen());
  int pings = 0;
  me.SetRequestHandler([&](const VxIpcReceived& r) -> VxIpcMessage {
    ++pings;
    EXPECT_EQ(r.sender, "srv");
    return {"PONG", {}};
  });
  const VxIpcPeer peer = me.Connect("srv");
  VxIpcMessage reply;
  ASSERT_TRUE(me.Request(peer, {"CALLBACK", {}}, reply));
  EXPECT_EQ(reply, (VxIpcMessage{"CALLBACK_DONE", {"PONG"}}));
  EXPECT_EQ(pings, 1);
  me.Post(peer, {"QUIT", {}});
  server.process.Wait();
}

// Two threads, each owning an endpoint, request from each other at the
// same time, many times over: no deadlock, every reply matched.
TEST_F(IpcTest, MutualRequestsDoNotDeadlock) {
  constexpr int kRounds = 200;
  std::atomic<int> ready{0};
  std::atomic<int> finished{0};
  auto side = [&](const std::string& own, const std::string& other, int* succeeded) {
    VxIpcEndpoint endpoint(own);
    endpoint.SetRequestHandler([&](const VxIpcReceived& r) -> VxIpcMessage {
      return {"ANSWER", {own, r.message.fields.at(0)}};
    });
    EXPECT_TRUE(endpoint.Listen());
    ++ready;
    while (ready < 2) std::this_thread::sleep_for(milliseconds(1));
    const VxIpcPeer peer = endpoint.Connect(other);
    EXPECT_NE(peer, 0u);
    for (int i = 0; i < kRounds; ++i) {
      VxIpcMessage reply;
      const std::string n = std::to_string(i);
      if (endpoint.Request(peer, {"ASK", {n}}, reply) && reply == VxIpcMessage{"ANSWER", {other, n}}) ++*succeeded;
    }
    // Keep answering until the other side is done too.
    ++finished;
    while (finished < 2) endpoint.ProcessPending(milliseconds(5));
  };
  int a = 0, b = 0;
  std::thread ta(side, "side-a", "side-b", &a), tb(side, "side-b", "side-a", &b);
  ta.join();
  tb.join();
  EXPECT_EQ(a, kRounds);
  EXPECT_EQ(b, kRounds);
}

// Two endpoints of one thread request from each other inside their
// handlers: waiting nests until the bound, then a request fails cleanly.
TEST_F(IpcTest, NestingIsBounded) {
  VxIpcEndpoint a("nest-a"), b("nest-b");
  ASSERT_TRUE(a.Listen());
  ASSERT_TRUE(b.Listen());
  const VxIpcPeer toB = a.Connect("nest-b");
  const VxIpcPeer toA = b.Connect("nest-a");
  int deepest = 0;
  const auto handler = [&](VxIpcEndpoint& self, VxIpcPeer other) {
    return [&self, other, &deepest](const VxIpcReceived& r) -> VxIpcMessage {
      const int level = std::stoi(r.message.fields.at(0));
      deepest = std::max(deepest, level);
      VxIpcMessage reply;
      if (self.Request(other, {"NEST", {std::to_string(level + 1)}}, reply)) return reply;
      return {"BOTTOM", {std::to_string(level)}};
    };
  };
  a.SetRequestHandler(handler(a, toB));
  b.SetRequestHandler(handler(b, toA));
  VxIpcMessage reply;
  ASSERT_TRUE(a.Request(toB, {"NEST", {"1"}}, reply));
  EXPECT_EQ(reply, (VxIpcMessage{"BOTTOM", {std::to_string(kVxIpcMaxNesting)}}));
  EXPECT_EQ(deepest, kVxIpcMaxNesting);
}

// Posts from several threads reach the peer exactly once each, and the
// handlers run on the thread that owns the endpoints.
TEST_F(IpcTest, PostsFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 300;
  VxIpcEndpoint sink("sink"), source("source");
  ASSERT_TRUE(sink.Listen());
  const VxIpcPeer peer = source.Connect("sink");
  ASSERT_NE(peer, 0u);
  const std::thread::id owner = std::this_thread::get_id();
  std::map<std::string, int> seen;
  bool wrongThread = false;
  sink.SetPostHandler([&](const VxIpcReceived& r) {
    wrongThread = wrongThread || std::this_thread::get_id() != owner;
    ++seen[r.message.fields.at(0) + "/" + r.message.fields.at(1)];
  });
  std::vector<std::thread> posters;
  std::atomic<int> refused{0};
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        if (!source.Post(peer, {"N", {std::to_string(t), std::to_string(i)}})) ++refused;
      }
    });
  }
  const auto end = Clock::now() + milliseconds(10000);
  while (seen.size() < kThreads * kPosts && Clock::now() < end) {
    source.ProcessPending(milliseconds(1));
    sink.ProcessPending(milliseconds(1));
  }
  for (std::thread& t : posters) t.join();
  EXPECT_EQ(refused, 0);
  EXPECT_FALSE(wrongThread);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPosts));
  for (const auto& [key, count] : seen) EXPECT_EQ(count, 1) << key;

  // The calls that belong to the owner refuse other threads.
  DebugCapture debug;
  std::thread([&] {
    VxIpcMessage reply;
    EXPECT_FALSE(source.Request(peer, {"X", {}}, reply));
    EXPECT_FALSE(source.ProcessPending());
    EXPECT_EQ(source.Connect("sink"), 0u);
  }).join();
  EXPECT_TRUE(debug.Has("does not own it"));
}

// Raw connections that break the protocol are dropped with a debug line;
// well-behaved ones around them keep working.
TEST_F(IpcTest, ProtocolBreakersAreDropped) {
  VxIpcEndpoint server("strict");
  server.SetLineCap(1024);
  ASSERT_TRUE(server.Listen());
  std::vector<std::string> posts;
  server.SetPostHandler([&](const VxIpcReceived& r) { posts.push_back(r.message.name); });
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"bad escape", "IPC_HELLO raw\nIPC_POST OK\nIPC_POST X %zz\nIPC_POST LOST\n"},
      {"no greeting", "IPC_POST X\n"},
      {"second greeting", "IPC_HELLO raw\nIPC_HELLO raw\n"},
      {"bad name", "IPC_HELLO raw\nIPC_POST bad-name\n"},
      {"unknown envelope", "IPC_HELLO raw\nWM_COPYDATA 2\n"},
      {"bad sequence", "IPC_HELLO raw\nIPC_REQUEST x1 ECHO\n"},
      {"overlong line", "IPC_HELLO raw\n" + std::string(4096, 'A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DebugCapture debug;
    posts.clear();
    std::string error;
    VxIpcFd raw = VxIpcConnectSocket(VxIpcSocketPath("strict", nullptr), &error);
    ASSERT_TRUE(raw.Valid()) << error;
    ASSERT_EQ(::send(raw.Get(), c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
    // Served until the endpoint closes the connection: the greeting, then end of stream.
    std::string received;
    const auto end = Clock::now() + milliseconds(5000);
    bool closed = false;
    while (!closed && Clock::now() < end) {
      server.ProcessPending(milliseconds(5));
      char buffer[256];
      const ssize_t n = ::recv(raw.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
      closed = n == 0 || (n < 0 && errno == ECONNRESET);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(received, "IPC_HELLO strict\n");
    EXPECT_TRUE(debug.Has("bad line") || debug.Has("longer than")) << debug.Text();
    // What came before the bad line was delivered, nothing after it.
    if (std::string(c.what) == "bad escape") {
      EXPECT_EQ(posts, std::vector<std::string>{"OK"});
    }
  }

  // A message longer than the cap is not sent at all.
  VxIpcEndpoint client("polite");
  client.SetLineCap(1024);
  const VxIpcPeer peer = client.Connect("strict");
  EXPECT_FALSE(client.Post(peer, {"BIG", {std::string(2000, 'x')}}));
  EXPECT_TRUE(client.Post(peer, {"SMALL", {}}));
  posts.clear();
  ASSERT_TRUE(ServeUntil(server, {}, [&] { return !posts.empty(); }));
  EXPECT_EQ(posts, std::vector<std::string>{"SMALL"});
}

// Writing to a peer that has gone gives false; the process gets no SIGPIPE.
TEST_F(IpcTest, WriteToAClosedPeer) {
  VxIpcEndpoint client("client");
  VxIpcPeer peer = 0;
  {
    VxIpcEndpoint server("short-lived");
    ASSERT_TRUE(server.Listen());
    peer = client.Connect("short-lived");
    ASSERT_NE(peer, 0u);
    server.ProcessPending(milliseconds(10));
  }
  bool failed = false;
  for (int i = 0; i < 100 && !failed; ++i) failed = !client.Post(peer, {"ANYBODY", {std::string(1000, 'x')}});
  EXPECT_TRUE(failed);
  EXPECT_FALSE(client.IsConnected(peer));
}

}  // namespace
}  // namespace ipc_test
