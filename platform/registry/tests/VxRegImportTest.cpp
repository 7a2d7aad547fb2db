// Import of registry files from Windows, export of a key tree, and the
// program vexareg.

#include "platform/registry/CRegistry.h"
#include "platform/registry/VxRegImportExport.h"
#include "platform/registry/VxRegText.h"
#include "platform/registry/VxRegTool.h"
#include "platform/registry/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A text as the Windows registry editor saves it: UTF-16LE with a byte-order
// mark and CR LF line ends (the text here is UTF-8 with LF).
std::string WindowsExport(const std::string& utf8) {
  // Converts to UTF-16 first and adds the CR per unit, so the line ends are already in place when
  // the units are split into bytes.
  std::u16string units;
  for (char16_t u : VxRegUtf8ToUtf16(utf8)) {
    if (u == u'\n') units.push_back(u'\r');
    units.push_back(u);
  }
  // FF FE is the little-endian byte-order mark; the low byte of each unit therefore goes first,
  // for example U+00E4 becomes E4 00.
  std::string bytes = "\xFF\xFE";
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// The order of the sections matters: Obsolete and Old are first created and later deleted, so the
// import must apply the lines from top to bottom. The first key comes up twice, the second time
// only to delete Old. HKEY_CLASSES_ROOT is a root that the import skips, and the Multi value runs
// over a line break.
const char* const kExport =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; exported on the old workstation\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10]\n"
    "\"VexaPath\"=\"C:\\\\Programme\\\\Vexametric \xC3\xA4\"\n"
    "@=\"Standard\"\n"
    "\"Count\"=dword:00000010\n"
    "\"Env\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,\\\n"
    "  63,00,00,00,00,00\n"
    "\"Old\"=\"gone\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10\\Obsolete]\n"
    "\"x\"=\"y\"\n"
    "\n"
    "[-HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10\\Obsolete]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10]\n"
    "\"Old\"=-\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.pro]\n"
    "@=\"Vexa.Project\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norbel AG Kalderoptik]\n"
    "\"Installed\"=dword:00000001\n";

const char* const kVexa10 = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";

class VxRegImportTest : public RegistryStoreTest {
 protected:
  // Used after the first import and again after the round trip through an export. A failed ASSERT
  // here leaves only this helper; the calling test goes on.
  void ExpectImportedValues() {
    CRegistry reg;
    std::string text;
    ASSERT_TRUE(reg.LoadKey(kVexa10, "VexaPath", text));
    EXPECT_EQ(text, "C:\\Programme\\Vexametric \xC3\xA4");
    ASSERT_TRUE(reg.LoadKey(kVexa10, nullptr, text));
    EXPECT_EQ(text, "Standard");
    std::uint32_t number = 0;
    ASSERT_TRUE(reg.LoadKey(kVexa10, "Count", number));
    EXPECT_EQ(number, 16u);
    CRegVal env;
    ASSERT_TRUE(reg.LoadKey(kVexa10, "Env", env));
    // The type is checked apart from the text, since an import that turned the value into a plain
    // string would give the same characters.
    EXPECT_EQ(env.GetType(), REG_EXPAND_SZ);
    ASSERT_TRUE(env.GetValue(text));
    EXPECT_EQ(text, "%PATH%");
    std::vector<std::string> strings;
    ASSERT_TRUE(reg.LoadKey(kVexa10, "Multi", strings));
    // The bytes of "bc" are split between two lines of the file, 62,00 before the break and 63,00
    // after it.
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "bc"}));
    EXPECT_FALSE(reg.LoadKey(kVexa10, "Old", text));
    EXPECT_FALSE(reg.HasEntries(std::string(kVexa10) + "\\Obsolete"));
    // The file writes SOFTWARE and the lookup Software; key names match without regard to case.
    ASSERT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).LoadKey("Software\\Norbel AG Kalderoptik", "Installed", number));
    EXPECT_EQ(number, 1u);
  }
};

TEST_F(VxRegImportTest, WindowsExportInUtf16WithCrLf) {
  WriteFile(Path("old.reg"), WindowsExport(kExport));
  const VxRegImportResult result = VxRegImportFile(Path("old.reg"));
  ASSERT_TRUE(result.ok) << result.error;
  // Section headers are counted, not distinct keys: VEXAMETRIC 10 twice, Obsolete and the
  // HKEY_LOCAL_MACHINE key make 4. The values are six in the first section, x and Installed,
  // together 8, including those deleted later. The two deletions are the Obsolete key and Old.
  EXPECT_EQ(result.keys, 4);
  EXPECT_EQ(result.values, 8);
  EXPECT_EQ(result.deleted, 2);
  EXPECT_EQ(result.skipped, 2);  // the HKEY_CLASSES_ROOT section and its value
  ExpectImportedValues();

  // Its export, imported into an empty store, gives the same keys.
  std::string error;
  // Asked for as SOFTWARE, while the expected text has Software: the export uses the spelling in
  // the store, not the caller's.
  ASSERT_TRUE(VxRegExportKey("HKEY_CURRENT_USER\\SOFTWARE\\Norbel AG Kalderoptik", Path("out.reg"), error)) << error;
  const std::string exported = ReadFile(Path("out.reg"));
  // rfind with position 0 tests for a prefix. The export begins at the named key, without blocks
  // for the keys above it.
  EXPECT_EQ(exported.rfind(
                "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik]\n", 0),
            0u);
  ASSERT_TRUE(VxRegExportKey("HKEY_LOCAL_MACHINE\\Software", Path("machine.reg"), error)) << error;
  // A new, empty folder, so the values checked next can only come from the two exported files.
  VxSetRegistryDir(Path("second"));
  ASSERT_TRUE(VxRegImportFile(Path("out.reg")).ok);
  ASSERT_TRUE(VxRegImportFile(Path("machine.reg")).ok);
  ExpectImportedValues();
  ASSERT_TRUE(VxRegExportKey("HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik", Path("again.reg"), error));
  EXPECT_EQ(ReadFile(Path("again.reg")), exported);
}

TEST_F(VxRegImportTest, Regedit4FileInCodePage1252) {
  // In this older format names, quoted text and the hex(2) and hex(7) data are single bytes in the
  // code page: 25,fc,00 is a percent sign, U+00FC and the closing zero, not UTF-16 units.
  WriteFile(Path("old4.reg"),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Gr\xFCn]\r\n\"Name\"=\"Gr\xFCn\"\r\n"
            "\"Ex\"=hex(2):25,fc,00\r\n\"L\"=hex(7):e4,00,00\r\n");
  const VxRegImportResult result = VxRegImportFile(Path("old4.reg"));
  ASSERT_TRUE(result.ok) << result.error;
  CRegistry reg;
  std::string text;
  ASSERT_TRUE(reg.LoadKey("Software\\Gr\xC3\xBCn", "Name", text));
  EXPECT_EQ(text, "Gr\xC3\xBCn");
  // Finds the key by its name in capitals, so the case rule covers letters beyond ASCII too. The
  // result is thrown away; dereferencing the temporary pointer gives LoadKey an object it can
  // write to.
  ASSERT_TRUE(reg.LoadKey("Software\\GR\xC3\x9CN", "Ex", *std::make_unique<CRegVal>()));
  CRegVal ex;
  ASSERT_TRUE(reg.LoadKey("Software\\Gr\xC3\xBCn", "Ex", ex));
  ASSERT_TRUE(ex.GetValue(text));
  EXPECT_EQ(text, "%\xC3\xBC");
  std::vector<std::string> strings;
  ASSERT_TRUE(reg.LoadKey("Software\\Gr\xC3\xBCn", "L", strings));
  // e4,00,00 is one string with its zero, and the second zero ends the list, so no empty string
  // may follow.
  EXPECT_EQ(strings, std::vector<std::string>{"\xC3\xA4"});
}

TEST_F(VxRegImportTest, RefusesWhatIsNoRegistryFile) {
  // The section is well formed; only the header line is absent, and that alone must make the
  // import refuse the text.
  WriteFile(Path("notes.txt"), "[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=\"b\"\n");
  EXPECT_FALSE(VxRegImportFile(Path("notes.txt")).ok);
  EXPECT_FALSE(VxRegImportFile(Path("missing.reg")).ok);
  EXPECT_FALSE(CRegistry().HasEntries("Software\\X"));
  std::string error;
  // A key that is not in the store and, below, a root the store does not keep both make the export
  // return false.
  EXPECT_FALSE(VxRegExportKey("HKEY_CURRENT_USER\\Software\\X", Path("x.reg"), error));
  EXPECT_FALSE(VxRegExportKey("HKEY_CLASSES_ROOT\\.pro", Path("x.reg"), error));
  EXPECT_FALSE(error.empty());
}

// A key path of `depth` levels below HKEY_CURRENT_USER\Software, the last
// name `lastName`.
std::string DeepKey(std::size_t depth, const std::string& lastName = "k") {
  // Software counts as the first level and lastName as the last, so the loop adds depth - 2 names:
  // DeepKey(3) gives Software\k\k. The depth must be at least 2.
  std::string path = "Software";
  for (std::size_t i = 2; i < depth; ++i) path += "\\k";
  return path + "\\" + lastName;
}

TEST_F(VxRegImportTest, KeysBeyondTheRegistrysLimitsAreRefused) {
  const std::string header = "Windows Registry Editor Version 5.00\n\n";
  const struct {
    const char* what;
    std::string key;
    bool ok;
    std::string error;
  } cases[] = {
      {"512 levels", DeepKey(512), true, ""},
      {"513 levels", DeepKey(513), false, "line 6: key deeper than 512 levels"},
      {"10,000 levels", DeepKey(10000), false, "line 6: key deeper than 512 levels"},
      {"a name of 255 characters", DeepKey(3, std::string(254, 'a') + "\xC3\xA4"), true, ""},
      {"a name of 256 characters", DeepKey(3, std::string(256, 'a')), false,
       "line 6: key name longer than 255 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder per case, so that Before from an accepted case cannot be found in a refused one.
    VxSetRegistryDir(Path(c.what));
    const std::string text = header +
                             "[HKEY_CURRENT_USER\\Software\\Before]\n\"v\"=dword:00000001\n\n[HKEY_CURRENT_USER\\" +
                             c.key + "]\n\"Deep\"=\"x\"\n";
    const VxRegImportResult result = VxRegImportText(text);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.error, c.error);
    CRegistry reg;
    std::string value;
    // Refused: the whole file, nothing stored; taken: the key reads back and
    // exports (without recursion) to the same text.
    EXPECT_EQ(reg.HasEntries("Software\\Before"), c.ok ? 1 : 0);
    EXPECT_EQ(reg.LoadKey(c.key, "Deep", value) != 0, c.ok);
    // In the accepted cases this also adds the second value that the export below must contain.
    EXPECT_EQ(reg.SaveKey(c.key, "Other", "y") != 0, c.ok) << "the registry classes keep the same limits";
    if (c.ok) {
      std::string error;
      ASSERT_TRUE(VxRegExportKey("HKEY_CURRENT_USER\\" + c.key, Path("deep.reg"), error)) << error;
      EXPECT_EQ(ReadFile(Path("deep.reg")),
                header + "[HKEY_CURRENT_USER\\" + c.key + "]\n\"Deep\"=\"x\"\n\"Other\"=\"y\"\n\n");
    }
  }
}

TEST_F(VxRegImportTest, ToolImportsAndExportsAndFailsWithAStatus) {
  // The store named by the environment, as the program finds it.
  VxSetRegistryDir("");
  // SetUp named the folder directly; that setting is cleared first, so that the environment
  // variable decides. It holds the same folder, which lets StoreFile() find the result.
  ASSERT_EQ(::setenv("VEXA_REGISTRY_DIR", m_Store.c_str(), 1), 0);
  WriteFile(Path("in.reg"), kExport);
  // Runs the program in this process: args[0] becomes the program name, and argv points into args,
  // which must not change after that. Output and error text are joined for the checks.
  auto run = [](std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), "vexareg");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = VxRegToolMain(static_cast<int>(argv.size()), argv.data(), out, err);
    if (output != nullptr) *output = out.str() + err.str();
    return status;
  };
  std::string output;
  EXPECT_EQ(run({"import", Path("in.reg")}, &output), 0);
  EXPECT_NE(output.find("8 values"), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::exists(StoreFile()));
  EXPECT_EQ(run({"export", "HKEY_CURRENT_USER\\Software", Path("out.reg")}), 0);
  EXPECT_NE(ReadFile(Path("out.reg")).find("\"Count\"=dword:00000010"), std::string::npos);
  // Status 1 means that a well-formed command failed; status 2, further down, that the arguments
  // themselves were wrong.
  EXPECT_EQ(run({"import", Path("missing.reg")}), 1);
  EXPECT_EQ(run({"export", "HKEY_CURRENT_USER\\Nothing", Path("none.reg")}), 1);
  // A failed export must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(Path("none.reg")));
  EXPECT_EQ(run({"export", "HKEY_CURRENT_USER\\Software", Path("no/such/folder/x.reg")}), 1);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"import"}), 2);
  EXPECT_EQ(run({"remove", "x"}), 2);
  ::unsetenv("VEXA_REGISTRY_DIR");
}

}  // namespace
