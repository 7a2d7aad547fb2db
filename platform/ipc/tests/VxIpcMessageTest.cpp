// Message lines: every byte string survives the trip, the loader's lines are
// messages as they stand, bad lines are refused, and the line reader never
// holds more than its cap.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/VxRand.h"
#include "platform/ipc/VxIpcLineReader.h"
#include "platform/ipc/VxIpcMessage.h"

namespace {

using namespace std::string_literals;

VxIpcMessage Decoded(const std::string& line) {
  VxIpcMessage m;
  EXPECT_TRUE(VxIpcDecodeLine(line, m)) << line;
  return m;
}

TEST(VxIpcMessage, FieldsRoundTrip) {
  const std::vector<VxIpcMessage> cases = {
      {"NAME", {}},
      {"NAME", {""}},
      {"NAME", {"", ""}},
      {"WM_COPYDATA", {"2", "a b", " "}},
      {"X", {"100%", "%20", "%"}},
      {"X", {"line\r\nnext", "\n", "\r"}},
      {"X", {"nul\0inside"s, "\0"s}},
      {"X", {"\xFF\xFE\x80\x7F", "\x01\x1F"}},
      {"X", {"Größe · Ürbild €"}},
      {"a_Z_09", {"!\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~"}},
  };
  for (const VxIpcMessage& m : cases) {
    const std::string line = VxIpcEncodeLine(m);
    SCOPED_TRACE(line);
    for (const char c : line) {
      EXPECT_TRUE(c == ' ' || (c >= 0x21 && c <= 0x7E)) << "raw byte " << int(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(Decoded(line), m);
    EXPECT_EQ(Decoded(line + "\r"), m);  // a CR before the line end is dropped
  }
  EXPECT_EQ(VxIpcEncodeLine({"N", {"", "b"}}), "N  b");
  EXPECT_EQ(VxIpcEncodeLine({"N", {"a b%"}}), "N a%20b%25");
  EXPECT_EQ(Decoded("N %c3%a4"), (VxIpcMessage{"N", {"\xC3\xA4"}}));  // lower-case escapes too
}

// A point record of the program link: 104 binary bytes in one field.
TEST(VxIpcMessage, BinaryRecord) {
  std::string record(104, '\0');
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  const double x = -1234.5678;
  std::memcpy(&record[56], &x, sizeof x);
  const VxIpcMessage m{"WM_COPYDATA", {"2", record}};
  EXPECT_EQ(Decoded(VxIpcEncodeLine(m)), m);
}

// The loader's notify lines and its summary are messages as they stand.
TEST(VxIpcMessage, LoaderLines) {
  const std::vector<std::pair<std::string, VxIpcMessage>> cases = {
      {"MSG_KAVRINDATA1", {"MSG_KAVRINDATA1", {}}},        {"MSG_KAVRINERROR 93", {"MSG_KAVRINERROR", {"93"}}},
      {"MSG_KSETUPERROR 36", {"MSG_KSETUPERROR", {"36"}}}, {"KAVRYNTHREADEND 1", {"KAVRYNTHREADEND", {"1"}}},
      {"KAVRYNTHREADEND 0\r", {"KAVRYNTHREADEND", {"0"}}}, {"passes   2", {"passes", {"", "", "2"}}},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_EQ(Decoded(line), message) << line;
    std::string withoutCr = line;
    if (withoutCr.back() == '\r') withoutCr.pop_back();
    EXPECT_EQ(VxIpcEncodeLine(message), withoutCr);
  }
}

TEST(VxIpcMessage, BadLinesRefused) {
  const std::vector<std::string> cases = {
      "",         " FIELD",    "\r",        "NA-ME x",       "NAME%41",   "NAME %",     "NAME %4",  "NAME %G0",
      "NAME %0g", "NAME a\tb", "NAME \x7F", "NAME \xC3\xA4", "NAME a\nb", "NAME a\r\r", "\xC3\xA4", "NAME a\0b"s,
  };
  for (const std::string& line : cases) {
    VxIpcMessage m{"KEPT", {"as it was"}};
    std::string error;
    EXPECT_FALSE(VxIpcDecodeLine(line, m, &error)) << line;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(m, (VxIpcMessage{"KEPT", {"as it was"}}));
  }
}

// Random changes to valid lines (fixed seed): no crash, and whatever is
// accepted encodes back to a line that decodes to the same message.
TEST(VxIpcMessage, MutatedLines) {
  VxSrand(32);
  const std::string seeds[] = {
      VxIpcEncodeLine({"WM_COPYDATA", {"2", std::string(104, '\x01'), "%", ""}}),
      "KAVRYNTHREADEND 1",
      VxIpcEncodeLine({"X", {"\r\n\xFF", "a b"}}),
  };
  const char alphabet[] =
      " %\r\n\0\xFF"
      "09afAFgG_-";
  for (int round = 0; round < 20000; ++round) {
    std::string line = seeds[round % 3];
    for (int edits = 1 + VxRand() % 4; edits > 0; --edits) {
      const std::size_t at = line.empty() ? 0 : static_cast<std::size_t>(VxRand()) % line.size();
      const char c = alphabet[VxRand() % (sizeof alphabet - 1)];
      switch (VxRand() % 3) {
        case 0:
          if (!line.empty()) line[at] = c;
          break;
        case 1: line.insert(at, 1, c); break;
        default:
          if (!line.empty()) line.erase(at, 1 + VxRand() % 3);
          break;
      }
    }
    VxIpcMessage m;
    if (!VxIpcDecodeLine(line, m)) continue;
    VxIpcMessage again;
    ASSERT_TRUE(VxIpcDecodeLine(VxIpcEncodeLine(m), again)) << line;
    EXPECT_EQ(again, m);
  }
}

// Lines come out whole whatever the pieces; an overlong line is reported
// once and skipped up to its end, and the reader holds at most the cap.
TEST(VxIpcLineReader, PiecesAndCap) {
  VxIpcLineReader reader(8);
  std::vector<std::string> lines;
  int overlong = 0;
  const auto onLine = [&](std::string_view l) { lines.emplace_back(l); };
  const auto onOverlong = [&] { ++overlong; };
  const std::string stream =
      "one\ntw"
      "o\r\n\nthis is far too long\nfour\nten chars!\n12345678\nlast";
  for (const char c : stream) {
    reader.Append(std::string_view(&c, 1), onLine, onOverlong);
    EXPECT_LE(reader.Pending(), 8u);
  }
  reader.Finish(onLine);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two\r", "", "four", "12345678", "last"}));
  EXPECT_EQ(overlong, 2);

  // The same stream in one piece gives the same lines.
  std::vector<std::string> whole;
  VxIpcLineReader once(8);
  once.Append(
      stream, [&](std::string_view l) { whole.emplace_back(l); }, [] {});
  once.Finish([&](std::string_view l) { whole.emplace_back(l); });
  EXPECT_EQ(whole, lines);
}

}  // namespace
