// The store's text file: a small tree against its expected text, read back,
// and written again byte for byte.

#include "platform/registry/CRegistry.h"
#include "platform/registry/VxRegFileFormat.h"
#include "platform/registry/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kLumo = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo";

// Each key on the path has its own block, even one without values, and the values stand in the
// order the test saves them. `"Blob"=hex:` takes 11 characters and 22 bytes with their commas take
// 66, so the break comes after the 22nd byte and its backslash is character 78. Env also has 22
// bytes but ends at character 78 without a trailing comma, so it stays on one line.
const char* const kGolden =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo]\n"
    "\"VexaLanguage\"=\"ENU\"\n"
    "@=\"Standard\"\n"
    "\"Pfad \\\"neu\\\"\"=\"C:\\\\Programme\\\\\\\"Vexa\\\" \xC3\xA4\"\n"
    "\"Count\"=dword:0000002a\n"
    "\"Blob\"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,93,\\\n"
    "  9a,a1,a8,af,b6,bd,c4,cb\n"
    "\"Env\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,62,00,69,00,6e,00,00,00\n"
    "\"List\"=hex(7):61,00,00,00,fc,00,00,00,00,00\n"
    "\"Open\"=hex(1):61,00,62,00\n"
    "\"Line\"=hex(1):6f,00,6e,00,65,00,0a,00,74,00,77,00,6f,00,00,00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Window Positions]\n"
    "\n";

class VxRegFileFormatTest : public RegistryStoreTest {};

TEST_F(VxRegFileFormatTest, SmallTreeGivesTheExpectedTextAndReadsBack) {
  CRegistry reg;
  ASSERT_TRUE(reg.SaveKey(kLumo, "VexaLanguage", "ENU"));
  ASSERT_TRUE(reg.SaveKey(kLumo, nullptr, "Standard"));
  ASSERT_TRUE(reg.SaveKey(kLumo, "Pfad \"neu\"", "C:\\Programme\\\"Vexa\" \xC3\xA4"));
  ASSERT_TRUE(reg.SaveKey(kLumo, "Count", 42u));
  std::uint8_t blob[30];
  // Thirty bytes are enough to force one line break; the last is 29 * 7 = 203, the cb that ends
  // the Blob lines.
  for (int i = 0; i < 30; ++i) blob[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(reg.SaveKey(kLumo, "Blob", blob, 30u));
  CRegVal env;
  // The second argument makes this an expandable string, which is written as hex(2) and not as
  // quoted text.
  env.SetValue("%HOME%\\bin", 1);
  ASSERT_TRUE(reg.SaveKey(kLumo, "Env", env));
  // Each string ends in a zero unit and one more closes the list: 61,00,00,00 for "a", fc,00,00,00
  // for the second, then 00,00.
  ASSERT_TRUE(reg.SaveKey(kLumo, "List", std::vector<std::string>{"a", "\xC3\xBC"}));
  // Texts the quoted form cannot hold: no closing zero, a line break.
  CRegVal open;
  const std::uint8_t ab[] = {'a', 0, 'b', 0};
  open.Assign(REG_SZ, ab, 4);
  ASSERT_TRUE(reg.SaveKey(kLumo, "Open", open));
  ASSERT_TRUE(reg.SaveKey(kLumo, "Line", "one\ntwo"));
  const std::string positions = std::string(kLumo) + "\\Window Positions";
  // Saving a value and deleting it again leaves a key without values, which must still get its own
  // block at the end of the text.
  ASSERT_TRUE(reg.SaveKey(positions, "x", 1u));
  ASSERT_TRUE(reg.DeleteKey(positions, "x"));

  const std::string text = ReadFile(StoreFile());
  EXPECT_EQ(text, kGolden);

  // Read back: every value as it was saved, written out to the same text.
  const VxRegDocument doc = VxRegParse(text);
  EXPECT_TRUE(doc.hasHeader);
  EXPECT_EQ(doc.badLines, 0);
  VxRegKey keys;
  // Replaying the operations in file order into an empty tree rebuilds the keys without going
  // through the store.
  for (const VxRegOperation& op : doc.operations) VxRegApply(keys, op);
  EXPECT_EQ(VxRegFormat(keys, "HKEY_CURRENT_USER"), text);
  const VxRegKey* lumo = VxRegFindKey(keys, kLumo);
  ASSERT_NE(lumo, nullptr);
  // The value was saved as "Open", so this lookup also shows that names match without regard to
  // case.
  const VxRegValueEntry* raw = lumo->FindValue("open");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->type, REG_SZ);
  // Still four bytes: neither saving nor parsing may add the closing zero that the value came
  // without.
  EXPECT_EQ(raw->data, (std::vector<std::uint8_t>{'a', 0, 'b', 0}));

  // A write that changes nothing leaves the same bytes.
  ASSERT_TRUE(reg.SaveKey(kLumo, "Count", 42u));
  EXPECT_EQ(ReadFile(StoreFile()), text);
}

TEST_F(VxRegFileFormatTest, LongNamesAndEmptyBlocksWrapAsTheEditorDoes) {
  VxRegValueEntry value;
  value.name = std::string(80, 'n');
  value.type = REG_BINARY;
  value.data = {1, 2};
  // The name alone passes the line's width: a break after each byte.
  EXPECT_EQ(VxRegFormatValue(value), "\"" + value.name + "\"=hex:01,\\\n  02");
  // An empty name stands for the key's default value, written as @ without quotes.
  value.name.clear();
  value.data.clear();
  EXPECT_EQ(VxRegFormatValue(value), "@=hex:");
  value.type = REG_DWORD;
  // The dword: form needs exactly four bytes; with two, the type number goes into hex(4) so that
  // neither type nor data is lost.
  value.data = {1, 2};
  EXPECT_EQ(VxRegFormatValue(value), "@=hex(4):01,02");
  value.type = REG_QWORD;
  value.data = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(VxRegFormatValue(value), "@=hex(b):01,00,00,00,00,00,00,00");
}

TEST_F(VxRegFileFormatTest, UnreadableLinesAreSkippedAndTheFileKeptOnce) {
  // Two lines cannot be read, the dword with xyz and the bare word; the values before and after
  // them must still load.
  const std::string broken =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\X]\n"
      "\"good\"=dword:00000001\n"
      "\"bad\"=dword:xyz\n"
      "garbage\n"
      "\"alsogood\"=\"yes\"\n";
  // Nothing has been saved yet, so the store folder does not exist and the file could not be
  // written without this.
  std::filesystem::create_directories(m_Store);
  WriteFile(StoreFile(), broken);
  CRegistry reg;
  std::uint32_t number = 0;
  ASSERT_TRUE(reg.LoadKey("Software\\X", "good", number));
  EXPECT_EQ(number, 1u);
  std::string text;
  ASSERT_TRUE(reg.LoadKey("Software\\X", "alsogood", text));
  EXPECT_FALSE(std::filesystem::exists(StoreFile("HKEY_CURRENT_USER.reg.bak")));
  // The first rewrite keeps the old file; later ones leave the copy alone.
  ASSERT_TRUE(reg.SaveKey("Software\\X", "new", 2u));
  EXPECT_EQ(ReadFile(StoreFile("HKEY_CURRENT_USER.reg.bak")), broken);
  ASSERT_TRUE(reg.SaveKey("Software\\X", "newer", 3u));
  EXPECT_EQ(ReadFile(StoreFile("HKEY_CURRENT_USER.reg.bak")), broken);
  // The rewrite comes from the parsed keys, so an unreadable line survives only in the .bak copy.
  EXPECT_EQ(ReadFile(StoreFile()).find("garbage"), std::string::npos);
}

}  // namespace
