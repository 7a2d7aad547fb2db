// The value buffer: what each way of filling it stores, and which stored
// types each output accepts.

#include "platform/registry/CRegVal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Null raw data counts as no bytes. The size is compared separately in the test, so a null buffer
// with a nonzero size would still show up.
Bytes Raw(const CRegVal& v) {
  const std::uint8_t* p = v.GetRawData();
  return p == nullptr ? Bytes() : Bytes(p, p + v.GetSize());
}

// One way of filling a value, with the type and the exact bytes it must leave behind; what labels
// a failing row.
struct FillCase {
  const char* what;
  std::function<void(CRegVal&)> fill;
  std::uint32_t type;
  Bytes bytes;
};

// Runs every row on a fresh CRegVal. The constructor rows assign a temporary, so they exercise
// assignment between values as well. Text is expected as UTF-16LE with a closing zero unit,
// numbers as four bytes with the lowest first: 0x01020304 becomes 4, 3, 2, 1.
TEST(CRegVal, ConstructorsAndSetValueStoreTheWindowsEncodings) {
  // Some rows capture these arrays by reference, so they must outlive the table. One row passes a
  // length of 2 for the three bytes and expects just the first two.
  const std::uint8_t block[] = {1, 0, 255};
  const char* const two[] = {"a", "\xC3\xA4"};  // "a", "ä"
  const wchar_t* const wide[] = {L"x"};
  // A list is each string with its zero unit plus one more zero unit at the end: "a" and "bc" take
  // 2 + 3 + 1 units, 12 bytes. The empty list is expected as two zero units, not one. In the code
  // page 1252 row, byte 0x80 is the euro sign U+20AC, stored as 0xAC, 0x20.
  const std::vector<FillCase> cases = {
      {"empty", [](CRegVal&) {}, REG_NONE, {}},
      {"number ctor", [](CRegVal& v) { v = CRegVal(0x01020304u); }, REG_DWORD, {4, 3, 2, 1}},
      {"text ctor", [](CRegVal& v) { v = CRegVal("Ab"); }, REG_SZ, {'A', 0, 'b', 0, 0, 0}},
      {"wide ctor", [](CRegVal& v) { v = CRegVal(L"\u00e4"); }, REG_SZ, {0xE4, 0, 0, 0}},
      {"bytes ctor", [&](CRegVal& v) { v = CRegVal(block, 3); }, REG_BINARY, {1, 0, 255}},
      {"array ctor",
       [](CRegVal& v) {
         v = CRegVal(std::vector<std::string>{"a", "bc"});
       },
       REG_MULTI_SZ,
       {'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}},
      {"empty array", [](CRegVal& v) { v = CRegVal(std::vector<std::string>{}); }, REG_MULTI_SZ, {0, 0, 0, 0}},
      {"assign number", [](CRegVal& v) { v = 7u; }, REG_DWORD, {7, 0, 0, 0}},
      {"assign text", [](CRegVal& v) { v = std::string("z"); }, REG_SZ, {'z', 0, 0, 0}},
      {"assign array", [](CRegVal& v) { v = std::vector<std::string>{"q"}; }, REG_MULTI_SZ, {'q', 0, 0, 0, 0, 0}},
      {"SetValue bytes", [&](CRegVal& v) { v.SetValue(block, 2); }, REG_BINARY, {1, 0}},
      {"SetValue no bytes", [](CRegVal& v) { v.SetValue(static_cast<const void*>(nullptr), 0); }, REG_BINARY, {}},
      {"SetValue array", [&](CRegVal& v) { v.SetValue(two, 2); }, REG_MULTI_SZ, {'a', 0, 0, 0, 0xE4, 0, 0, 0, 0, 0}},
      {"SetValue wide array", [&](CRegVal& v) { v.SetValue(wide, 1); }, REG_MULTI_SZ, {'x', 0, 0, 0, 0, 0}},
      {"SetValue text", [](CRegVal& v) { v.SetValue("%P%", 0); }, REG_SZ, {'%', 0, 'P', 0, '%', 0, 0, 0}},
      {"SetValue expand", [](CRegVal& v) { v.SetValue("%P%", 1); }, REG_EXPAND_SZ, {'%', 0, 'P', 0, '%', 0, 0, 0}},
      {"SetValue null text", [](CRegVal& v) { v.SetValue(static_cast<const char*>(nullptr)); }, REG_SZ, {0, 0}},
      {"SetValue number", [](CRegVal& v) { v.SetValue(0xFFFFFFFFu); }, REG_DWORD, {255, 255, 255, 255}},
      // Outside the BMP: a surrogate pair; CP1252 input ("\xFC" is "ü").
      {"surrogates", [](CRegVal& v) { v.SetValue("\xF0\x9F\x98\x80"); }, REG_SZ, {0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
      {"cp1252", [](CRegVal& v) { v.SetValue("\xFC\x80"); }, REG_SZ, {0xFC, 0, 0xAC, 0x20, 0, 0}},
      {"replaces type",
       [](CRegVal& v) {
         // Leaves 20 bytes (nine characters and the zero unit), so the following number must
         // shrink the size to 4 as well as change the type.
         v.SetValue("long text");
         v.SetValue(1u);
       },
       REG_DWORD,
       {1, 0, 0, 0}},
  };
  for (const FillCase& c : cases) {
    CRegVal v;
    c.fill(v);
    EXPECT_EQ(v.GetType(), c.type) << c.what;
    EXPECT_EQ(v.GetSize(), c.bytes.size()) << c.what;
    EXPECT_EQ(Raw(v), c.bytes) << c.what;
  }
}

// One row per stored value; the columns tell whether each output accepts it.
TEST(CRegVal, EachOutputAcceptsOnlyItsTypesAndLeavesTheOutputOnFailure) {
  // The flags name the outputs: text for std::string, pointer for const char16_t*, number for a
  // 32-bit integer, block4 for a raw block of exactly four bytes, strings for a list.
  struct Row {
    const char* what;
    std::uint32_t type;
    Bytes data;
    bool text, pointer, number, block4, strings;
  };
  // "hi" in UTF-16LE with its zero unit, shared by the three single-string types.
  const Bytes sz = {'h', 0, 'i', 0, 0, 0};
  const Bytes four = {1, 2, 3, 4};
  const std::vector<Row> rows = {
      {"REG_SZ", REG_SZ, sz, true, true, false, false, false},
      {"REG_EXPAND_SZ", REG_EXPAND_SZ, sz, true, true, false, false, false},
      {"REG_LINK", REG_LINK, sz, true, true, false, false, false},
      {"REG_MULTI_SZ", REG_MULTI_SZ, {'h', 0, 0, 0, 0, 0}, false, true, false, false, true},
      {"REG_DWORD", REG_DWORD, four, false, false, true, false, false},
      {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, four, false, false, true, false, false},
      {"REG_BINARY", REG_BINARY, four, false, false, false, true, false},
      {"REG_RESOURCE_LIST", REG_RESOURCE_LIST, four, false, false, false, true, false},
      {"REG_FULL_RESOURCE_DESCRIPTOR", REG_FULL_RESOURCE_DESCRIPTOR, four, false, false, false, true, false},
      {"REG_BINARY of 3", REG_BINARY, {1, 2, 3}, false, false, false, false, false},
      {"REG_RESOURCE_REQUIREMENTS_LIST", REG_RESOURCE_REQUIREMENTS_LIST, four, false, false, false, false, false},
      {"REG_QWORD", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, false, false, false, false, false},
      {"REG_NONE", REG_NONE, four, false, false, false, false, false},
      {"short REG_DWORD", REG_DWORD, {1, 2}, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    CRegVal v;
    // Assign stores type and bytes as given, which lets the rows hold data that does not fit the
    // type, such as a REG_DWORD of two bytes.
    v.Assign(r.type, r.data.data(), static_cast<std::uint32_t>(r.data.size()));
    // Every output starts with a value that no row stores, so a refused call that still wrote
    // something would be noticed.
    std::string text = "untouched";
    const char16_t* pointer = nullptr;
    std::uint32_t number = 99;
    std::uint8_t block[4] = {9, 9, 9, 9};
    std::vector<std::string> strings = {"old"};
    EXPECT_EQ(v.GetValue(text), r.text ? 1 : 0) << r.what;
    EXPECT_EQ(v.GetValue(pointer), r.pointer ? 1 : 0) << r.what;
    EXPECT_EQ(v.GetValue(number), r.number ? 1 : 0) << r.what;
    EXPECT_EQ(v.GetValue(block, 4), r.block4 ? 1 : 0) << r.what;
    EXPECT_EQ(v.GetValue(strings), r.strings ? 1 : 0) << r.what;
    EXPECT_EQ(text, r.text ? "hi" : "untouched") << r.what;
    EXPECT_EQ(pointer == nullptr, !r.pointer) << r.what;
    // The bytes 1, 2, 3, 4 read as 0x04030201 for REG_DWORD_BIG_ENDIAN too: the type does not
    // cause a swap.
    EXPECT_EQ(number, r.number ? 0x04030201u : 99u) << r.what;  // the stored bytes as they stand
    EXPECT_EQ(block[0], r.block4 ? 1 : 9) << r.what;
    EXPECT_EQ(strings, r.strings ? std::vector<std::string>{"h"} : std::vector<std::string>{"old"}) << r.what;
  }
}

TEST(CRegVal, TextAndListsEndWhereTheDataEnds) {
  CRegVal v;
  // No closing zero: the text ends with the data; the pointer form still
  // finds a terminator.
  const Bytes open = {'a', 0, 'b', 0};
  // The length counts bytes, not characters: 4 covers "ab" without a terminator.
  v.Assign(REG_SZ, open.data(), 4);
  std::string text;
  const char16_t* pointer = nullptr;
  ASSERT_TRUE(v.GetValue(text));
  EXPECT_EQ(text, "ab");
  ASSERT_TRUE(v.GetValue(pointer));
  // Building the string reads up to a zero unit, which the four assigned bytes do not contain; it
  // must come from the buffer behind them.
  EXPECT_EQ(std::u16string(pointer), u"ab");

  // A list stops at its first empty string and at the end of the data.
  const Bytes list = {'a', 0, 0, 0, 0, 0, 'b', 0, 0, 0, 0, 0};
  v.Assign(REG_MULTI_SZ, list.data(), static_cast<std::uint32_t>(list.size()));
  // Filled beforehand to show that a successful read replaces the list instead of appending to it.
  std::vector<std::string> strings = {"x", "y"};
  ASSERT_TRUE(v.GetValue(strings));
  EXPECT_EQ(strings, std::vector<std::string>{"a"});
  // The last string has neither its own terminator nor the one of the list, yet "b" must still be
  // returned.
  const Bytes cut = {'a', 0, 0, 0, 'b', 0};
  v.Assign(REG_MULTI_SZ, cut.data(), static_cast<std::uint32_t>(cut.size()));
  ASSERT_TRUE(v.GetValue(strings));
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "b"}));

  // An empty list reads back empty; an odd-sized text drops its last byte.
  v.SetValue(std::vector<std::string>{});
  // strings still holds "a" and "b" from the read before, so the empty result shows that it was
  // cleared.
  ASSERT_TRUE(v.GetValue(strings));
  EXPECT_TRUE(strings.empty());
  // Three bytes hold one whole unit, "a", and half of the next.
  const Bytes odd = {'a', 0, 'b'};
  v.Assign(REG_SZ, odd.data(), 3);
  ASSERT_TRUE(v.GetValue(text));
  EXPECT_EQ(text, "a");
}

TEST(CRegVal, MovesItsBufferAndSetsTypesByHand) {
  CRegVal a("moved");
  // Taken before the move: finding the same address in b shows that the buffer changed owner and
  // was not copied.
  const std::uint8_t* buffer = a.GetRawData();
  CRegVal b(std::move(a));
  EXPECT_EQ(b.GetRawData(), buffer);
  EXPECT_EQ(a.GetType(), REG_NONE);
  EXPECT_EQ(a.GetRawData(), nullptr);
  // Changes the type alone; the bytes must still read as the same text.
  b.SetType(REG_EXPAND_SZ);
  std::string text;
  ASSERT_TRUE(b.GetValue(text));
  EXPECT_EQ(text, "moved");
  // The raw pointer gives write access to the stored data: byte 0 is the low byte of the first
  // unit, so "moved" becomes "Moved".
  b.GetRawData()[0] = 'M';
  ASSERT_TRUE(b.GetValue(text));
  EXPECT_EQ(text, "Moved");
}

}  // namespace
