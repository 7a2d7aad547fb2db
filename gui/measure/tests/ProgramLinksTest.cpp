// The measuring object's links to other programs: the program link, the
// outside program "TrafficSite" and the DDE service and client, each
// tested with both ends in this process under a private endpoint folder.

#include "core/model/VxPointList.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/measure/VexaDdeServer.h"
#include "gui/measure/VexaIpc.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxMeasureGuiModule.h"
#include "platform/ipc/VxIpcEndpoint.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Message boxes would block a test, so prompts are recorded instead. The script is cleared at both
// ends to keep texts from passing between tests, and the former mode comes back with the
// destructor.
struct ScriptedPrompts {
  ScriptedPrompts() {
    previous = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  ~ScriptedPrompts() {
    VxPrompts::ClearScript();
    VxPrompts::SetMode(previous);
  }
  VxPrompts::Mode previous;
};

// Every test gets its own endpoint folder.
class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vxlink-test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* old = ::getenv("VEXA_IPC_DIR");
    // The value is copied before setenv, which may invalidate the pointer from getenv. An unset
    // variable and an empty one are stored alike, and TearDown unsets the variable in both cases.
    previous_ = old ? old : "";
    ::setenv("VEXA_IPC_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (previous_.empty())
      ::unsetenv("VEXA_IPC_DIR");
    else
      ::setenv("VEXA_IPC_DIR", previous_.c_str(), 1);
    // With an error code remove_all reports a failure instead of throwing, so a leftover folder
    // does not fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Runs the event loop (and the DDE instances) until done or a second passed.
  static bool PumpUntil(const std::function<bool()>& done) {
    // The condition is tested before the time, so one that already holds returns true without
    // pumping. On a timeout the result is false and the caller decides what that means.
    const auto end = Clock::now() + milliseconds(1000);
    while (!done()) {
      if (Clock::now() > end) return false;
      // Service and client each have their own DDE instance, and both ends live in this thread, so
      // both queues must be served for an exchange to get through.
      DdeProcessPending(DdeService::Instance());
      DdeProcessPending(DdeConversation::Instance());
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
  }
  // Built on PumpUntil and therefore bound by its limit: a time above one second is cut to about
  // one second.
  static void Pump(milliseconds time) {
    const auto end = Clock::now() + time;
    PumpUntil([&] { return Clock::now() > end; });
  }
  // As a member this is set up before SetUp and restored after TearDown, so prompts are recorded
  // for the whole life of a test.
  ScriptedPrompts prompts;
  std::string folder_;
  std::string previous_;
};

// Records what a link's hooks see.
struct HookRecorder : LinkHdl {
  std::vector<std::string> calls;
  std::vector<VxPoint> points;
  std::size_t listBytes = 0;
  // Optional extra step, run after the point is recorded; calling an empty std::function would
  // throw, hence the test before the call.
  std::function<void()> onPoint;
  // The sender arrives as void* and is cast without a check, so this hook may only be bound to a
  // VexaIpcComm. The call is recorded even when no point could be read.
  int LnkHdlPoint(void* link) {
    VxPoint p;
    if (static_cast<VexaIpcComm*>(link)->GetReceivedPoint(&p)) points.push_back(p);
    calls.push_back("point");
    if (onPoint) onPoint();
    return 1;
  }
  int LnkHdlList(void* link) {
    auto* comm = static_cast<VexaIpcComm*>(link);
    listBytes = comm->GetLastSize();
    const auto* bytes = static_cast<const unsigned char*>(comm->GetLastData());
    // Only whole records are read: two and a half records give two points, and the rest is left
    // alone. listBytes still holds the full size for the test to compare.
    for (std::size_t at = 0; at + kVxIpcPointRecordSize <= listBytes; at += kVxIpcPointRecordSize) {
      VxPoint p;
      VxReadPointRecord(bytes + at, p);
      points.push_back(p);
    }
    calls.push_back("list");
    return 1;
  }
};

// Checks the byte layout and not just the round trip, since a writer and a reader with the same
// mistake would still agree. The id is at 0, the name at 4, the flag at 44, the control flags at
// 48 and X at 56.
TEST(PointRecord, GoldenBytesAndRoundTrip) {
  VxPoint point(0x01020304u, 1.5, -2.0, 3.25);
  point.SetName(String("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"));  // 40 characters
  point.SetFlag(0x0A0B0C0D);
  point.SetControlFlags(5);
  point.Dx = 0.125;
  unsigned char record[kVxIpcPointRecordSize];
  // The fill makes a byte the writer skips show up as 0xEE instead of a zero that might happen to
  // be right.
  std::memset(record, 0xEE, sizeof record);
  VxWritePointRecord(point, record);
  const unsigned char id[] = {0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(record, id, 4), 0);
  EXPECT_EQ(std::memcmp(record + 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", 40), 0);  // no terminator
  // Four bytes of flag, lowest byte first, then the control flags 5 in two bytes.
  const unsigned char flags[] = {0x0D, 0x0C, 0x0B, 0x0A, 0x05, 0x00};
  EXPECT_EQ(std::memcmp(record + 44, flags, 6), 0);
  const unsigned char x[] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5 little-endian
  EXPECT_EQ(std::memcmp(record + 56, x, 8), 0);

  // The start values differ from those in the record, so each matching field must have been read
  // from it.
  VxPoint back(99, 9, 9, 9);
  back.SetPhotoId(12);  // not part of the record: stays
  VxReadPointRecord(record, back);
  EXPECT_EQ(back.GetId(), 0x01020304u);
  // The name fills its 40 bytes with no zero behind it, so the reader has to end the string itself
  // and not run on into the flags.
  EXPECT_STREQ(back.GetName().chars(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  EXPECT_EQ(back.GetFlag(), 0x0A0B0C0D);
  EXPECT_EQ(back.GetControlFlags(), 5);
  EXPECT_EQ(back.X, 1.5);
  EXPECT_EQ(back.Y, -2.0);
  EXPECT_EQ(back.Z, 3.25);
  EXPECT_EQ(back.Dx, 0.125);
  EXPECT_EQ(back.GetPhotoId(), 12u);
}

TEST_F(Links, KindsBetweenServerAndClient) {
  // The server has to exist first, because the client looks for its peer while it is being
  // constructed.
  VexaIpcComm server(4);
  VexaIpcComm client(2);  // finds the server: starts no program
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());

  VxPointList objectPoints;
  int started = 0;
  VxProgramLinkHandlers handlers;
  std::vector<unsigned int> received;
  handlers.pointReceived = [&](const VxPoint& p) { received.push_back(p.GetId()); };
  // The list is copied at the time of the request, so points added to objectPoints later appear in
  // the next answer.
  handlers.coordListRequested = [&](VxPointList& answer) { answer = objectPoints; };
  handlers.startPointMeasure = [&] { ++started; };
  // With 0 as second argument the object opens no link of its own and does not compete with the
  // server for the endpoint.
  VxMeasureGUI measure(nullptr, 0);
  // The binder works on the measuring object's link; here on the server.
  HookRecorder atClient;
  client.m_PointListReceived = Link(&atClient, &HookRecorder::LnkHdlList);

  // Turns the link's hooks into calls of the plain handlers: it fetches the point or fills the
  // list, and so keeps the handlers free of the link type.
  struct Bound : LinkHdl {
    VxProgramLinkHandlers* handlers;
    int LnkHdlPoint(void* link) {
      VxPoint p;
      static_cast<VexaIpcComm*>(link)->GetReceivedPoint(&p);
      handlers->pointReceived(p);
      return 1;
    }
    int LnkHdlList(void* link) {
      VxPointList answer;
      handlers->coordListRequested(answer);
      // The list goes out while the client is still waiting for the reply to its request, so the
      // client must be able to receive during its own send.
      return static_cast<VexaIpcComm*>(link)->SendPointList(&answer);
    }
    int LnkHdlStart(void*) {
      handlers->startPointMeasure();
      return 1;
    }
  } bound;
  bound.handlers = &handlers;
  server.m_PointReceived = Link(&bound, &Bound::LnkHdlPoint);
  server.m_CoordListRequested = Link(&bound, &Bound::LnkHdlList);
  EXPECT_EQ(server.AddLinkHandler(101, Link(&bound, &Bound::LnkHdlStart)), 1);

  // Kind 2: one point.
  EXPECT_TRUE(client.SendPoint(VxPoint(17, 1, 2, 3)));
  // Checked without pumping: the send returns only after the server's hook has run.
  EXPECT_EQ(received, (std::vector<unsigned int>{17}));
  EXPECT_EQ(server.GetLastSender(), "VEXAPLUGIN");

  // Kind 4 with an empty list: answered, nothing comes back.
  EXPECT_TRUE(client.SendToPeer(4, nullptr, 0));
  EXPECT_TRUE(atClient.calls.empty());
  // Kind 4 with two points: the list arrives from inside the handler, in order.
  objectPoints.Add(new VxPoint(5, 1, 1, 1));
  objectPoints.Add(new VxPoint(6, 2, 2, 2));
  EXPECT_TRUE(client.SendToPeer(4, nullptr, 0));
  // The client's hook has already run when its request returns, and two points arrive as one list
  // call, not as two.
  ASSERT_EQ(atClient.calls, (std::vector<std::string>{"list"}));
  EXPECT_EQ(atClient.listBytes, 2 * kVxIpcPointRecordSize);
  ASSERT_EQ(atClient.points.size(), 2u);
  EXPECT_EQ(atClient.points[0].GetId(), 5u);
  EXPECT_EQ(atClient.points[1].GetId(), 6u);

  // A registered number, and a kind nobody handles (still answered TRUE).
  EXPECT_TRUE(client.SendToPeer(101, nullptr, 0));
  EXPECT_EQ(started, 1);
  // The reply tells that the message was delivered, not that somebody acted on it; the counter
  // stays at 1.
  EXPECT_TRUE(client.SendToPeer(7, "x", 1));
  EXPECT_EQ(started, 1);

  // Records that do not fit their kind are ignored, and still answered TRUE.
  const std::vector<unsigned char> shortRecord(50, 0), oddList(150, 0);
  // 50 bytes end before X, which begins at 56, so no point can be read from them.
  EXPECT_TRUE(client.SendToPeer(2, shortRecord.data(), 50));
  EXPECT_TRUE(client.SendToPeer(3, oddList.data(), 150));
  // Still only point 17 from the first send.
  EXPECT_EQ(received.size(), 1u);
}

// Sends the same kinds 2, 4 and 101 as the test above, but through the link that the measuring
// object opens itself and the handlers that VxBindProgramLink attaches to it.
TEST_F(Links, TheMeasuringObjectsLinkIsBoundByTheModule) {
  VxMeasureGUI measure(nullptr, 1);
  ASSERT_NE(measure.GetVexaIpcComm(), nullptr);
  int started = 0;
  std::vector<unsigned int> received;
  VxProgramLinkHandlers handlers;
  handlers.pointReceived = [&](const VxPoint& p) { received.push_back(p.GetId()); };
  // The answer list is filled anew for each request; its single point 3 must be what the client
  // gets back.
  handlers.coordListRequested = [](VxPointList& answer) { answer.Add(new VxPoint(3, 0, 0, 0)); };
  handlers.startPointMeasure = [&] { ++started; };
  VxBindProgramLink(&measure, handlers);
  VexaIpcComm client(2);
  HookRecorder atClient;
  client.m_PointListReceived = Link(&atClient, &HookRecorder::LnkHdlList);
  EXPECT_TRUE(client.SendPoint(VxPoint(8, 0, 0, 0)));
  EXPECT_TRUE(client.SendToPeer(4, nullptr, 0));
  EXPECT_TRUE(client.SendToPeer(101, nullptr, 0));
  EXPECT_EQ(received, (std::vector<unsigned int>{8}));
  ASSERT_EQ(atClient.points.size(), 1u);
  EXPECT_EQ(atClient.points[0].GetId(), 3u);
  EXPECT_EQ(started, 1);
}

TEST_F(Links, AbsentAndSilentPeers) {
  VexaIpcComm server(4);
  auto start = Clock::now();
  // With nobody owning the peer's name the send must fail at once and not sit out the answer
  // timeout, hence the limit of 200 ms.
  EXPECT_FALSE(server.SendPoint(VxPoint(1)));
  EXPECT_LT(Clock::now() - start, milliseconds(200));

  // A peer that owns its name but never answers.
  std::atomic<bool> listening{false}, stop{false};
  // The endpoint lives in its own thread, which sleeps until told to stop and so never handles a
  // request. The flag lets the test wait until the name is really taken.
  std::thread silent([&] {
    VxIpcEndpoint peer("VEXAPLUGIN");
    listening = peer.Listen();
    while (!stop) std::this_thread::sleep_for(milliseconds(5));
  });
  while (!listening) std::this_thread::sleep_for(milliseconds(1));
  start = Clock::now();
  EXPECT_FALSE(server.SendPoint(VxPoint(1)));
  const auto waited = Clock::now() - start;
  // The lower bound shows that the send did wait for an answer, the upper one that it gave up by
  // itself.
  EXPECT_GE(waited, milliseconds(400));
  EXPECT_LT(waited, milliseconds(2000));
  stop = true;
  // The thread uses the two local flags, and destroying a thread that can still be joined ends the
  // program. The checks before it are EXPECTs, so a failure still gets here.
  silent.join();
}

TEST_F(Links, ClientRoleStartsItsPeerProgramInItsFolder) {
  QTemporaryDir install;
  ASSERT_TRUE(install.isValid());
  // The stub prints its folder with pwd, so links in the temporary path are resolved first to make
  // the two comparable.
  const QString folder = QDir(install.path()).canonicalPath() + "/";
  const QString program = folder + "Vx10";
  {
    QFile stub(program);
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // The output file has a relative name, so it lands in the install folder only if the program
    // was started there. The inner block closes the script before it is run.
    stub.write("#!/bin/sh\npwd > started.txt\n");
  }
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Kept to show that the start sets the working folder for the child alone and leaves this
  // process where it was.
  const QString before = QDir::currentPath();

  // Without an install folder: the message, and no start.
  VxSettingsKey(kVexaInstallKey).Write("VexaPath", String(""));
  VxSettingsKey(kVexaInstallKey).Write("VxTheoPath", String("/nonexistent/"));
  { VexaIpcComm client(2); }
  // The path is set but its folder does not exist, and that counts as no installation.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{"Kein Registry????????"});

  VxSettingsKey(kVexaInstallKey).Write("VxTheoPath", String(folder.toUtf8().constData()));
  { VexaIpcComm client(2); }
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
  // The start does not wait for the program. The size is tested and not the existence, because the
  // shell creates the file before pwd has written to it.
  EXPECT_TRUE(PumpUntil([&] { return QFile(folder + "started.txt").size() > 0; }));
  QFile started(folder + "started.txt");
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed() + "/", folder);
  EXPECT_EQ(QDir::currentPath(), before);
  // Cleared so that no later client finds the temporary folder, which goes with this test.
  VxSettingsKey(kVexaInstallKey).Write("VxTheoPath", String(""));
}

TEST_F(Links, TrafficSiteGetsTheTextWithItsZero) {
  EXPECT_EQ(VxTechnoboxComm::PointText(VxPoint(1, 1.5, 2.25, 0)), "setpoint(1.500000;2.250000)");
  EXPECT_FALSE(VxTechnoboxComm().SendPoint(VxPoint(1, 1.5, 2.25, 0)));  // nobody listens
  VxIpcEndpoint outside("TrafficSite");
  ASSERT_TRUE(outside.Listen());
  std::vector<std::string> fields;
  // The fields are copied out for the checks below, and the reply "1" is what makes SendPoint
  // report success.
  outside.SetRequestHandler([&](const VxIpcReceived& r) {
    fields = r.message.fields;
    return VxIpcMessage{"COPYDATA_RESULT", {"1"}};
  });
  EXPECT_TRUE(VxTechnoboxComm().SendPoint(VxPoint(1, 1.5, 2.25, 0)));
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1], "4711");
  EXPECT_EQ(fields[2].size(), 28u);
  // The text has 27 characters, and the count of 28 takes the terminating zero into the expected
  // string as well. Z is not part of the text.
  EXPECT_EQ(fields[2], std::string("setpoint(1.500000;2.250000)", 28));
}

// ---------------------------------------------------------------------------
// DDE

// A synchronous request of one item, recording the answer.
struct Request : DdeTransaction {
  Request(DdeConversation* c, const char* item) : DdeTransaction(c, item, 2000) { SetType(XTYP_REQUEST); }
  // Answers are appended, so one request can be executed repeatedly and the newest answer is the
  // last. No answer leaves the list empty, which differs from an empty text.
  int OnData(DdeData* data) override {
    answers.push_back(data->Text().chars());
    return 1;
  }
  std::vector<std::string> answers;
};

// The number always takes four digits: 7 is padded to 0007, while 12345 keeps its first four and
// becomes 1234. Clients can thus rely on the width but not on large numbers.
TEST(DdeServer, AnswerLines) {
  struct Row {
    unsigned int id;
    double x, y, z;
    const char* text;
  } rows[] = {
      {0, 0, 0, 0, "X0000 0.000000e+00 0.000000e+00 0.000000e+00\r\n"},
      {7, 1.5, -2, 1e10, "X0007 1.500000e+00 -2.000000e+00 1.000000e+10\r\n"},
      {12345, 0.25, 0, 0, "X1234 2.500000e-01 0.000000e+00 0.000000e+00\r\n"},
  };
  for (const Row& row : rows)
    EXPECT_STREQ(VexaDdeServer::AnswerText(VxPoint(row.id, row.x, row.y, row.z)).chars(), row.text);
}

// The id is read from the third character of the first token: XY0017 gives 0017, but X1017 gives
// 017, also 17. Blanks and semicolons both separate, and a run of them counts as one.
TEST(DdeClientParse, Table) {
  struct Row {
    const char* text;
    unsigned int id;
    double x, y, z;
  } rows[] = {
      {"XY0017;1.5;2.5;3.5", 17, 1.5, 2.5, 3.5},
      {"X1017 1.5 2.5 3.5", 17, 1.5, 2.5, 3.5},  // one-letter prefix: the first digit is lost
      {"XX0042  ;; 4 ;5;   6\r\n", 42, 4, 5, 6},
      {"AB 1 2 3", 0, 1, 2, 3},  // a token of two characters gives id 0
      {"A;1;2;3", 0, 1, 2, 3},
      {"", 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const VxPoint p = VexaDdeClient::ParseCoord(row.text);
    EXPECT_EQ(p.GetId(), row.id);
    EXPECT_EQ(p.X, row.x);
    EXPECT_EQ(p.Y, row.y);
    EXPECT_EQ(p.Z, row.z);
  }
}

TEST_F(Links, DdeRequestsAndTheSystemTopic) {
  // Declared before the conversations, so it is destroyed after them.
  VexaDdeServer server("VXTEST");
  ASSERT_TRUE(server.IsOffered());
  DdeConversation coord("vxtest", "coord");  // names compare without case
  ASSERT_TRUE(coord.IsConnected());
  auto* request = new Request(&coord, "3D");
  request->Execute();
  ASSERT_EQ(request->answers.size(), 1u);
  // Before any point has been sent the service answers with number 0 at the origin.
  EXPECT_EQ(request->answers[0], "X0000 0.000000e+00 0.000000e+00 0.000000e+00\r\n");
  // Nobody is advised here, yet the point is kept, and the next request returns it.
  server.SendDDE(VxPoint(12345, 1, 2, 3));
  request->Execute();
  EXPECT_EQ(request->answers.back(), "X1234 1.000000e+00 2.000000e+00 3.000000e+00\r\n");

  // An advise in a format other than text is refused.
  auto* advise = new DdeHotLink(&coord, "3D", 2000);
  advise->SetData(DdeData(nullptr, 0, CF_BITMAP));
  advise->Execute();
  EXPECT_NE(coord.GetLastError(), 0u);

  DdeConversation system("VXTEST", "System");
  ASSERT_TRUE(system.IsConnected());
  struct Case {
    const char* item;
    std::vector<std::string> answers;
  } cases[] = {
      {"Status", {"Ready\r\n"}},
      {"Help", {}},
      {"Topics", {"COORD\tSystem\r\n"}},
      {"Formats", {"TEXT\r\n"}},
      {"SysItems", {"SysItems\tStatus\tFormats\tHelp\tTopics\r\n"}},  // the list keeps its insertion order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    auto* item = new Request(&system, c.item);
    item->Execute();
    // "Help" must give no answer at all, which is why the expected texts are lists and not single
    // strings.
    EXPECT_EQ(item->answers, c.answers);
  }
}

// A hot link that records advised data; never started, it shows data that
// arrive without an advise.
struct RecordingLink : DdeHotLink {
  RecordingLink(DdeConversation* c) : DdeHotLink(c, "3D", 2000) {}
  int OnData(DdeData* data) override {
    texts.push_back(data->Text().chars());
    return 1;
  }
  std::vector<std::string> texts;
};

// The link is attached but not started, so it would record a point posted without an advise. That
// makes the first half a real check and not just silence.
TEST_F(Links, SendWithoutAdvisedClientPostsNothing) {
  VexaDdeServer server("VXQUIET");
  DdeConversation coord("VXQUIET", "COORD");
  ASSERT_TRUE(coord.IsConnected());
  auto* link = new RecordingLink(&coord);
  server.SendDDE(VxPoint(5, 1, 1, 1));
  // Delivery runs through the queues, so the test gives a wrong post time to arrive before it
  // looks.
  Pump(milliseconds(100));
  EXPECT_TRUE(link->texts.empty());
  link->Execute();  // now advised
  server.SendDDE(VxPoint(6, 1, 1, 1));
  ASSERT_TRUE(PumpUntil([&] { return !link->texts.empty(); }));
  // The first text is point 6, so point 5 was not merely late.
  EXPECT_EQ(link->texts[0].substr(0, 6), "X0006 ");
}

// The instance is created with the first service, shared by the second and released with the last:
// the end of the inner scope leaves the id as it was, the end of the outer one sets it to 0.
TEST_F(Links, DdeServicesShareOneInstance) {
  DWORD id = 0;
  {
    auto first = std::make_unique<DdeService>("VXONE");
    id = DdeService::Instance();
    EXPECT_NE(id, 0u);
    {
      DdeService second("VXTWO");
      EXPECT_EQ(DdeService::Instance(), id);
      EXPECT_EQ(second.SetupError(), 0u);
    }
    EXPECT_EQ(DdeService::Instance(), id);
  }
  EXPECT_EQ(DdeService::Instance(), 0u);
}

TEST_F(Links, HotLinkClientGetsEveryMeasuredPoint) {
  VxMeasureGUI measure(nullptr, 1);
  ASSERT_NE(measure.GetDdeServer(), nullptr);
  ASSERT_TRUE(measure.GetDdeServer()->IsOffered());
  // Declared before the client that calls it, so it is still there when the client is destroyed.
  struct Sink : LinkHdl {
    std::vector<VxPoint> points;
    int LnkHdlPoint(void* client) {
      points.push_back(static_cast<VexaDdeClient*>(client)->GetReceivedCoord());
      return 1;
    }
  } sink;
  VexaDdeClient client("VEXAMETRIC10");
  ASSERT_TRUE(client.IsConnected());
  client.SetNotifyLink(Link(&sink, &Sink::LnkHdlPoint));
  Pump(milliseconds(50));  // the advise starts asynchronously
  // Starting the advise brings no point by itself; only a point measured afterwards does.
  EXPECT_TRUE(sink.points.empty());
  measure.SendToOtherPrograms(VxPoint(7, 1.5, 2.5, 3.5));
  ASSERT_TRUE(PumpUntil([&] { return !sink.points.empty(); }));
  EXPECT_EQ(sink.points[0].GetId(), 7u);
  EXPECT_EQ(sink.points[0].X, 1.5);
  EXPECT_EQ(sink.points[0].Z, 3.5);
}

TEST_F(Links, SecondServerAndMissingService) {
  // Another program offers the service already.
  VxIpcEndpoint other("DDE.VXTAKEN");
  ASSERT_TRUE(other.Listen());
  VexaDdeServer second("VXTAKEN");
  EXPECT_FALSE(second.IsOffered());
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());  // logged, no box
  // No check follows: sending from a server that is not offered just has to return.
  second.SendDDE(VxPoint(1));

  VexaDdeClient client("NOBODY");
  EXPECT_FALSE(client.IsConnected());
  // A client that finds no service tells the user, unlike the server above, which only logs.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{QString::fromUtf8("Can´t connect to DDE Server NOBODY")});
}

// The order is noted where each channel is served, all of it before SendToOtherPrograms returns.
// Delivery to the DDE client comes later through the event loop and is therefore collected in a
// separate list.
TEST_F(Links, MeasuredPointTakesTheThreeChannelsInOrder) {
  VxMeasureGUI measure(nullptr, 1);
  std::vector<std::string> seen;
  struct Sink : LinkHdl {
    std::vector<std::string>* seen;
    int LnkHdlPoint(void*) {
      seen->push_back("dde");
      return 1;
    }
  } sink;
  std::vector<std::string> received;
  // The sink writes to the list of deliveries, not to the test's own seen, which holds the order.
  sink.seen = &received;
  VexaDdeClient client("VEXAMETRIC10");
  client.SetNotifyLink(Link(&sink, &Sink::LnkHdlPoint));
  // The advise must be in place before the point is sent; without an advised client the service
  // posts nothing and "dde" would not be noted.
  Pump(milliseconds(50));
  VexaIpcComm peer(2);
  HookRecorder atPeer;
  atPeer.onPoint = [&] { seen.push_back("link"); };
  // The service answers its advised client from the topic's request link.
  DdeTopic* coord = measure.GetDdeServer()->Service().FindTopic(DdeCreateStringHandle(0, "COORD", CP_WINANSI));
  ASSERT_NE(coord, nullptr);
  // Setting an empty link hands back the current one. The wrapper below notes the call and passes
  // it on, so the client still gets the real answer.
  DdeTopic::RequestLink answer = coord->SetRequestLink(nullptr);
  coord->SetRequestLink([&](unsigned int format) {
    seen.push_back("dde");
    return answer(format);
  });
  peer.m_PointReceived = Link(&atPeer, &HookRecorder::LnkHdlPoint);
  VxIpcEndpoint outside("TrafficSite");
  ASSERT_TRUE(outside.Listen());
  outside.SetRequestHandler([&](const VxIpcReceived&) {
    seen.push_back("trafficsite");
    return VxIpcMessage{"COPYDATA_RESULT", {"1"}};
  });
  measure.SendToOtherPrograms(VxPoint(9, 1, 2, 3));
  EXPECT_EQ(seen, (std::vector<std::string>{"dde", "link", "trafficsite"}));
  // Here the DDE delivery is awaited, and one measured point must arrive as one.
  EXPECT_TRUE(PumpUntil([&] { return received.size() == 1; }));

  // Measuring objects other than the application's open no endpoint.
  VxMeasureGUI plain(nullptr, 0);
  EXPECT_EQ(plain.GetVexaIpcComm(), nullptr);
  EXPECT_EQ(plain.GetDdeServer(), nullptr);
}

}  // namespace
