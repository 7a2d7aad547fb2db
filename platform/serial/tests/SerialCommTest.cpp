// Serial ports: code texts, settings, the ring buffer, and a port over a
// pseudo-terminal whose master plays the device.

#include "platform/serial/SerialComm.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

TEST(SerialCodes, TextsToCodes) {
  struct Row {
    // The parser is a column of the table, so one loop covers parity, stop bits and handshake.
    int (*fn)(const wchar_t*);
    const wchar_t* text;
    int code;
  } rows[] = {
      {GetParityCode, L"  EVEN  ", 2}, {GetParityCode, L"Odd x", 1},   {GetParityCode, L"mark", 0},
      {GetParityCode, L"", 0},         {GetStopBitCode, L"1.5", 1},    {GetStopBitCode, L"2 Bits", 2},
      {GetHandShakeCode, L"x", 3},     {GetHandShakeCode, L"Soft", 3}, {GetHandShakeCode, L"hard", 2},
      {GetHandShakeCode, L"", 1},      {GetHandShakeCode, L"None", 1},
  };
  // The first character is shown as a number on failure; an empty text shows 0.
  for (const Row& r : rows) EXPECT_EQ(r.fn(r.text), r.code) << static_cast<int>(r.text[0]);
  // A code outside the known ones gives the text for no parity.
  EXPECT_STREQ(GetParityString(7), L"none");
  EXPECT_STREQ(GetHandShakeString(3), L"XOn XOff");
}

TEST(SerialCodes, ConfigSetters) {
  SerialConfig c;
  EXPECT_EQ(c.GetBaud(), 9600);
  // A refused rate returns 0 and leaves the old one in place, so 9600 is still read back.
  EXPECT_EQ(c.SetBaud(57600), 0);
  EXPECT_EQ(c.GetBaud(), 9600);
  EXPECT_EQ(c.SetBaud(56000), 1);
  EXPECT_STREQ(c.GetBaudString(), "56000");
  c.SetData(9);
  EXPECT_EQ(c.GetData(), 8);
  c.SetData(7);
  EXPECT_EQ(c.GetData(), 7);
  EXPECT_EQ(c.SetParity(L"Even"), 0);  // exact texts only
  EXPECT_STREQ(c.GetParityString(), L"none");
  EXPECT_EQ(c.SetParity(L"even"), 1);
  EXPECT_EQ(c.SetStop(2), 1);
  EXPECT_STREQ(c.GetStopBitString(), L"2");
  EXPECT_STREQ(c.GetHandshakeString(), L"None");
  c.SetHandshake(L"hardware");
  EXPECT_STREQ(c.GetHandshakeString(), L"Hardware");
  c.SetHandshake(3);
  EXPECT_STREQ(c.GetHandshakeString(), L"XOn XOff");
  // An unknown code leaves the handshake chosen before it.
  c.SetHandshake(9);
  EXPECT_STREQ(c.GetHandshakeString(), L"XOn XOff");
}

TEST(SerialRingBuffer, Table) {
  // A size of 8 holds seven bytes, so of the ten characters only "abcdefg" get in.
  Circularbuffer b(8);
  EXPECT_EQ(b.AddCBuffCharSeq("abcdefghij"), 0);
  EXPECT_EQ(b.GetCBuffCount(), 7);
  EXPECT_EQ(b.AddCBuffChar('x'), 0);  // full: refused, nothing overwritten
  EXPECT_EQ(b.GetCBuffChar(), 'a');
  b.PurgeCBuff();
  EXPECT_EQ(b.GetCBuffCount(), 0);
  EXPECT_EQ(b.GetCBuffChar(), -1);

  b.SetCBuffTriggChar('\r');
  EXPECT_EQ(b.AddCBuffCharSeq("12345,\r"), 0);  // seven bytes fill it
  // The trigger count goes to 1 with the stored '\r' and back to 0 once that byte has been read
  // out.
  EXPECT_EQ(b.GetCBuffTriggCharCount(), 1);
  char text[32];
  // The result is one less than the number of characters copied: seven arrive, the '\r' among them
  // at text[6], and 6 is returned.
  EXPECT_EQ(b.GetCBuffString(text, sizeof text, '\r'), 6);
  EXPECT_STREQ(text, "12345,\r");
  EXPECT_EQ(b.GetCBuffTriggCharCount(), 0);

  // The byte 0xFF must come back as 255; as a signed char it would be -1, the answer for an empty
  // buffer.
  b.AddCBuffChar(0xFF);
  EXPECT_EQ(b.PeekCBuffChar(), 255);
  EXPECT_EQ(b.GetCBuffChar(), 255);
  b.AddCBuffCharSeq("xy;12");
  // Skipping drops "xy" and stops in front of the ';', which is therefore the next character read.
  b.SkipCBuffUntilChar(";");
  EXPECT_EQ(b.GetCBuffChar(), ';');
  // One byte of room leaves no place for a character beside the terminator, so nothing is
  // delivered.
  EXPECT_EQ(b.GetCBuffString(text, 1, 0), 0);
  b.PurgeCBuff();
  EXPECT_EQ(b.GetCBuffTriggCharCount(), 0);
}

TEST(SerialPortNames, DevicePaths) {
  // Port numbers start at 1 and device numbers at 0, so COM12 becomes ttyS11. Case, a trailing
  // colon and the "\\.\" prefix make no difference, a path under /dev passes unchanged, and COM0
  // or another kind of name gives an empty path.
  EXPECT_EQ(SerialCommPort::DevicePath(L"COM1"), "/dev/ttyS0");
  EXPECT_EQ(SerialCommPort::DevicePath(L"com3:"), "/dev/ttyS2");
  EXPECT_EQ(SerialCommPort::DevicePath(L"\\\\.\\COM12"), "/dev/ttyS11");
  EXPECT_EQ(SerialCommPort::DevicePath(L"/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(SerialCommPort::DevicePath(L"COM0"), "");
  EXPECT_EQ(SerialCommPort::DevicePath(L"LPT1"), "");
}

// A port whose hooks record what arrives.
struct TestPort : SerialComm {
  TestPort() : SerialComm(64) {}
  int chars = 0, triggers = 0, writesDone = 0;
  int CommCharReceived() override {
    ++chars;
    return 1;
  }
  int CommTriggerReceived() override {
    ++triggers;
    return 1;
  }
  int CommWriteDone() override {
    ++writesDone;
    return 1;
  }
};

struct Pty : ::testing::Test {
  void SetUp() override {
    char name[128];
    // openpty also writes the slave's path into name; the port under test opens the slave by that
    // path while the test keeps the master.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    path_w.assign(path.begin(), path.end());
  }
  void TearDown() override {
    // A descriptor of -1 is not open, either because openpty failed or because the test closed it
    // itself.
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  std::string ReadMaster(std::size_t n) {
    std::string got;
    // The deadline turns missing output into a short string and a failed comparison instead of a
    // test that hangs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[64];
      // One read may deliver only part of the text, so pieces are gathered until n bytes are
      // there; the result can be longer than n.
      const ssize_t k = ::read(master, buf, sizeof buf);
      if (k > 0) got.append(buf, static_cast<std::size_t>(k));
    }
    return got;
  }
  int master = -1, slave = -1;
  std::string path;
  std::wstring path_w;
};

TEST_F(Pty, BytesFromTheDeviceAndTextsToIt) {
  TestPort port;
  ASSERT_EQ(port.OpenComm(path_w.c_str()), 1);
  EXPECT_EQ(port.Port().m_nState, SerialCommPort::kOpen);
  port.Config().SetBaud(19200);
  port.Config().SetStop(L"2");
  EXPECT_TRUE(port.SetCommState());
  // Init comes between writing and reading back, so that 19200 and "2" have to come from the
  // terminal and not from values left in the configuration.
  port.Config().Init();
  EXPECT_TRUE(port.GetCommState());
  EXPECT_EQ(port.Config().GetBaud(), 19200);
  EXPECT_STREQ(port.Config().GetStopBitString(), L"2");
  // A pseudo-terminal keeps neither parity nor 7 data bits: refusals are reported.
  port.Config().SetParity(L"even");
  EXPECT_FALSE(port.SetCommState());
  port.Config().SetParity(L"none");
  port.Config().SetData(7);
  EXPECT_FALSE(port.SetCommState());
  // The refused setting stays in the configuration, so it is put back before the next call can
  // succeed.
  port.Config().SetData(8);
  EXPECT_TRUE(port.SetCommState());
  port.Config().SetBaud(56000);  // through the arbitrary-rate interface
  EXPECT_TRUE(port.SetCommState());
  // Ten is more than the seven bytes sent below, so the test leans on the '\r' trigger and not on
  // the received count.
  port.SetMinRecCount(10);
  port.Buffer().SetCBuffTriggChar('\r');
  port.StartRead();
  ASSERT_EQ(::write(master, "12345,\r", 7), 7);
  while (port.Buffer().GetCBuffTriggCharCount() == 0) ASSERT_EQ(port.WaitForComm(), CEvents::kHandled);
  char text[32];
  EXPECT_EQ(port.ReadComm(text, sizeof text, '\r'), 6);
  EXPECT_STREQ(text, "12345,\r");
  EXPECT_GE(port.triggers, 1);

  // The write queue goes out in order; its end reaches the hook once.
  port.WriteComm("AB");
  port.WriteComm('C');
  // A zero character is not queued, which is why the master sees "ABC" and nothing more.
  EXPECT_EQ(port.WriteComm('\0'), 0);
  while (port.writesDone == 0) ASSERT_NE(port.WaitForComm(), CEvents::kFailed);
  EXPECT_EQ(ReadMaster(3), "ABC");
  EXPECT_EQ(port.CloseComm(), 1);
  EXPECT_EQ(port.Port().m_nState, SerialCommPort::kClosed);
}

// A port whose waits end at their time-out.
struct PatientPort : TestPort {
  int timeouts = 0;
  int EventTimeout() override {
    ++timeouts;
    // Ends the wait at its first time-out, so that WaitForComm returns kTimeout instead of waiting
    // again.
    return 1;
  }
};

TEST_F(Pty, AVanishedDeviceIsNoLongerWatched) {
  PatientPort port;
  ASSERT_EQ(port.OpenComm(path_w.c_str()), 1);
  port.SetCommTimeout(50);
  port.StartRead();
  ::close(master);  // the device goes away
  // Keeps TearDown from closing the same number twice, when it might already belong to another
  // file.
  master = -1;
  EXPECT_EQ(port.WaitForComm(), CEvents::kHandled);  // the hang-up, once
  // From now on the wait runs out instead of waking at once for ever.
  EXPECT_EQ(port.WaitForComm(), CEvents::kTimeout);
  // Exactly one: the first wait was ended by the hang-up and did not run into its 50 ms limit.
  EXPECT_EQ(port.timeouts, 1);
}

TEST_F(Pty, ExclusiveAndUnopenable) {
  TestPort first;
  // The first port stays open to the end of the test; that alone makes the second opening fail.
  ASSERT_EQ(first.OpenComm(path_w.c_str()), 1);
  TestPort second;
  EXPECT_EQ(second.OpenComm(path_w.c_str()), 0);  // exclusive
  EXPECT_EQ(second.Port().m_nState, SerialCommPort::kOpenFailed);
  EXPECT_FALSE(second.Port().LastError().empty());
  TestPort missing;
  EXPECT_EQ(missing.OpenComm(L"/nonexistent/ttyS9"), 0);
  // The stored text is the system's own for the failed open, here that of a path that does not
  // exist.
  EXPECT_EQ(missing.Port().LastError(), std::strerror(ENOENT));
  // Writing to a port that is not open drops the queue.
  missing.WriteComm("lost");
  EXPECT_FALSE(missing.IsWritePending());
}

TEST(SerialEnumerate, OnlyTerminalsByName) {
  SerialEnumerator none(false);
  EXPECT_TRUE(none.Names().empty());
  SerialEnumerator all;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
  // machine without ports gives an empty list and passes.
  for (const std::string& name : all.Names()) EXPECT_EQ(name.rfind("/dev/tty", 0), 0u) << name;
}

}  // namespace
