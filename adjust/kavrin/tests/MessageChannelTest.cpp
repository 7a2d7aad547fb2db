/*
 * Checks the fixed-width message block and the way it reaches the host. The first tests set single
 * fields and compare the stored text and padding; the next turns a block into file text, one line
 * per field. The last two go through a RunContext: KavrinSendMessage writes that text to
 * KAVRIN.MSG and then calls the sink, KavrinCheckMessageFile takes a missing file as a stop, and
 * KavrinClose removes what is left. Both work in an EngineTestDir of their own.
 */
#include "adjust/kavrin/MessageChannel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "adjust/kavrin/tests/EngineTestDir.h"

namespace kavrin {
namespace {

using kavrin_test::EngineTestDir;

// The field's text up to its NUL, and what follows the NUL.
std::string Text(const MessageBlock& b, int field) { return std::string(b.Field(field)); }
// The field must hold a NUL within its width, or the length below would wrap around. A width of 16
// with eight characters of text leaves 16 - 8 - 1 = 7 bytes.
std::string Tail(const MessageBlock& b, int field) {
  const std::string t = Text(b, field);
  return std::string(b.Field(field) + t.size() + 1,
                     static_cast<std::size_t>(MessageBlock::FieldWidth(field)) - t.size() - 1);
}

// A fresh field is one blank, a NUL and blanks up to its width, so a width of 16 has 14 blanks
// after the NUL. The fields lie end to end: each expected offset is the sum of the widths before
// it.
TEST(MessageBlock, LayoutAndInitialState) {
  MessageBlock b;
  KavrinMessageInit(b);
  int offset = 0;
  const int widths[14] = {128, 128, 16, 32, 16, 16, 16, 32, 32, 32, 32, 32, 32, 32};
  for (int f = 1; f <= 14; ++f) {
    EXPECT_EQ(MessageBlock::FieldOffset(f), offset) << f;
    EXPECT_EQ(MessageBlock::FieldWidth(f), widths[f - 1]);
    EXPECT_EQ(Text(b, f), " ");
    EXPECT_EQ(Tail(b, f), std::string(static_cast<std::size_t>(widths[f - 1] - 2), ' '));
    offset += widths[f - 1];
  }
  EXPECT_EQ(offset, 576);
}

TEST(MessageBlock, IntegerFields) {
  // Numbers are right-aligned in eight characters, sign included: -9999999 just fits, while
  // 123456789 and -10000000 need nine and become asterisks.
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{3, "       3"},        {0, "       0"},         {-5, "      -5"},        {12345678, "12345678"},
               {-9999999, "-9999999"}, {123456789, "********"}, {-10000000, "********"}, {INT32_MIN, "********"}};
  for (const auto& c : cases) {
    MessageBlock b;
    KavrinMessageInit(b);
    KavrinSetMessageInt(b, 7, c.value);
    EXPECT_EQ(Text(b, 7), c.text) << c.value;
    EXPECT_EQ(Tail(b, 7), std::string(7, ' '));
  }
}

TEST(MessageBlock, RealFields) {
  // Ten characters with five decimals, and the fit is decided after rounding: 9999.999994 gives
  // 9999.99999, but 9999.999995 would become 10000.00000, which is eleven characters. NaN gives
  // asterisks too.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.0123456, "   0.01235"},   {0.0, "   0.00000"},         {-0.5, "  -0.50000"},
               {1234.5, "1234.50000"},      {9999.999994, "9999.99999"}, {9999.999995, "**********"},
               {-999.999994, "-999.99999"}, {-999.999995, "**********"}, {-1000.5, "**********"},
               {1e300, "**********"},       {std::nan(""), "**********"}};
  for (const auto& c : cases) {
    MessageBlock b;
    KavrinMessageInit(b);
    KavrinSetMessageReal(b, 4, c.value);
    EXPECT_EQ(Text(b, 4), c.text) << c.value;
    EXPECT_EQ(Tail(b, 4), std::string(21, ' '));
  }
}

// A setter of the wrong kind, or a field number past 14, must leave the block as it was. Comparing
// all bytes also shows a write that strays into a neighbouring field.
TEST(MessageBlock, FieldsOfTheOtherKindAreIgnored) {
  MessageBlock b;
  KavrinMessageInit(b);
  const MessageBlock before = b;
  KavrinSetMessageInt(b, 4, 1);
  KavrinSetMessageInt(b, 1, 1);
  KavrinSetMessageInt(b, 15, 1);
  KavrinSetMessageReal(b, 3, 1.0);
  KavrinSetMessageReal(b, 7, 1.0);
  KavrinSetMessageReal(b, 2, 1.0);
  KavrinSetMessageText(b, 3, "x");
  EXPECT_EQ(b.bytes, before.bytes);
}

TEST(MessageChannel, FileLines) {
  MessageBlock b;
  KavrinMessageInit(b);
  KavrinSetMessageText(b, 2, std::string(" Version 4.76 ") + '\0');
  KavrinSetMessageInt(b, 7, 3);
  KavrinSetMessageReal(b, 8, 0.0123456);
  // A field without a NUL gives a line with the blank only.
  std::memset(b.Field(9), 'x', 32);
  const std::string text = KavrinMessageFileText(b);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The NULs stay in the lines, so the text is split at LF alone.
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  EXPECT_EQ(start, text.size());  // nothing after the 14th line
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], std::string("  ") + '\0');
  EXPECT_EQ(lines[1], std::string("  Version 4.76 ") + '\0');
  EXPECT_EQ(lines[6], std::string("        3") + '\0');
  EXPECT_EQ(lines[6].size() + 1, 11u);  // the line of iteration 3: 11 bytes with its LF
  EXPECT_EQ(lines[7], std::string("    0.01235") + '\0');
  EXPECT_EQ(lines[8], " ");
  EXPECT_EQ(lines[13], std::string("  ") + '\0');
}

struct CountingSink : ProgressSink {
  std::string dir;
  int calls = 0;
  std::string fileAtCall;
  void MessageFileWritten(const MessageBlock&) override {
    ++calls;
    // Read inside the callback, so fileAtCall is what a host would find on disk at that moment.
    std::ifstream in(dir + "/KAVRIN.MSG", std::ios::binary);
    fileAtCall.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST(MessageChannel, SendWritesTheWholeFileBeforeTheSinkIsCalled) {
  EngineTestDir dir;
  CountingSink sink;
  sink.dir = dir.Path();
  RunOptions options;
  options.engineDirectory = dir.Path();
  options.progress = &sink;
  RunContext ctx(options);
  KavrinSetMessageInt(ctx.message, 7, 1);
  KavrinSendMessage(ctx);
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(sink.fileAtCall, KavrinMessageFileText(ctx.message));
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.MSG"}));
  KavrinSetMessageInt(ctx.message, 7, 2);
  KavrinSendMessage(ctx);
  EXPECT_EQ(sink.calls, 2);
  EXPECT_NE(sink.fileAtCall.find("       2"), std::string::npos);
  // The file still exists: no code.
  KavrinCheckMessageFile(ctx);
  EXPECT_EQ(ctx.resultCode, 0);
  // The host removed it: the run stops with 104 and is closed.
  ::unlink(dir.File("KAVRIN.MSG").c_str());
  KavrinCheckMessageFile(ctx);
  EXPECT_EQ(ctx.resultCode, 104);
}

TEST(MessageChannel, FileThatCannotBeWrittenIsSkippedSilently) {
  EngineTestDir dir;
  CountingSink sink;
  sink.dir = dir.Path();
  RunOptions options;
  options.engineDirectory = dir.Path();
  options.progress = &sink;
  RunContext ctx(options);
  // A directory under the temporary name keeps the engine from opening its file there, whatever
  // rights the user running the test has.
  ASSERT_EQ(::mkdir(dir.File("KAVRIN.MSG.TMP").c_str(), 0755), 0);
  KavrinSendMessage(ctx);
  EXPECT_EQ(sink.calls, 0);
  EXPECT_EQ(ctx.resultCode, 0);
  EXPECT_FALSE(dir.Exists("KAVRIN.MSG"));
  ::rmdir(dir.File("KAVRIN.MSG.TMP").c_str());
  // The close removes the file and a leftover temporary file.
  KavrinSendMessage(ctx);
  dir.Write("KAVRIN.MSG.TMP", "x");
  KavrinClose(ctx);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace kavrin
