// The registry classes over both backends: the in-memory one and the file
// store in the test's own folder.

#include "platform/registry/CRegistry.h"
#include "platform/registry/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs each test once per backend; the bool parameter is true for the in-memory one and false for
// the store that the base fixture provides.
class CRegistryTest : public RegistryStoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The base set-up has to come first, so that the memory backend is the last one installed.
    RegistryStoreTest::SetUp();
    if (GetParam()) VxSetRegistryBackend(std::make_shared<VxRegMemoryBackend>());
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, CRegistryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Files"; });

const char* const kKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo";

// Runs a table of calls in order on one registry; later rows depend on what earlier ones saved or
// deleted, so rows cannot be moved freely.
TEST_P(CRegistryTest, StoresLoadsAndDeletesAsTheWindowsRegistryDoes) {
  CRegistry reg;
  struct Step {
    const char* what;
    std::function<int()> run;
    int expected;
  };
  // Starting values that show whether a refused load touched its output.
  std::string text = "kept";
  std::uint32_t number = 5;
  std::uint8_t block[3] = {7, 7, 7};
  std::vector<std::string> strings = {"old"};
  int subKeys = -1, values = -1;
  // The lambdas capture by reference and run in the loop below, so they see the state left by the
  // rows before them.
  const std::vector<Step> steps = {
      {"load from a missing key", [&] { return reg.LoadKey("Software\\Missing", "x", text); }, 0},
      {"save creates the path", [&] { return reg.SaveKey("Software\\A\\B\\C", "v", "deep"); }, 1},
      {"load it back", [&] { return reg.LoadKey("Software\\A\\B\\C", "v", text); }, 1},
      {"empty array saved", [&] { return reg.SaveKey("Software\\A", "list", std::vector<std::string>{}); }, 1},
      {"empty array loads", [&] { return reg.LoadKey("Software\\A", "list", strings); }, 1},
      {"block saved", [&] { return reg.SaveKey("Software\\A", "bin", "\x01\x02\x03\x04", 4u); }, 1},
      {"block of another size", [&] { return reg.LoadKey("Software\\A", "bin", block, 3); }, 0},
      {"text into a number", [&] { return reg.LoadKey("Software\\A\\B\\C", "v", number); }, 0},
      {"number saved", [&] { return reg.SaveKey("Software\\A\\B", "n", 42u); }, 1},
      {"number into text", [&] { return reg.LoadKey("Software\\A\\B", "n", text); }, 0},
      {"delete one value", [&] { return reg.DeleteKey("Software\\A", "bin"); }, 1},
      {"the key stays", [&] { return reg.HasEntries("Software\\A", &subKeys, &values); }, 1},
      {"delete a missing value", [&] { return reg.DeleteKey("Software\\A", "bin"); }, 0},
      {"empty key",
       [&] { return reg.SaveKey("Software\\Empty\\Leaf", "x", 1u) && reg.DeleteKey("Software\\Empty\\Leaf", "x"); }, 1},
      {"empty key has no entries", [&] { return reg.HasEntries("Software\\Empty\\Leaf", &subKeys, &values); }, 0},
      {"missing key has no entries", [&] { return reg.HasEntries("Software\\Nowhere", &subKeys, &values); }, 0},
      {"delete a nested tree", [&] { return reg.DeleteKey("Software\\A"); }, 1},
      {"tree is gone", [&] { return reg.HasEntries("Software\\A\\B"); }, 0},
      {"delete a missing key", [&] { return reg.DeleteKey("Software\\A"); }, 0},
      {"the root cannot be deleted", [&] { return reg.DeleteKey(""); }, 0},
  };
  for (const Step& s : steps) EXPECT_EQ(s.run(), s.expected) << s.what;
  // Set by "load it back"; the later attempt to read a number as text must not change it.
  EXPECT_EQ(text, "deep");
  EXPECT_EQ(number, 5u);
  // Loading the stored empty list succeeds and has to remove "old".
  EXPECT_TRUE(strings.empty());
  // Four bytes are stored and three were asked for, so the load is refused and the block stays as
  // it was.
  EXPECT_EQ(block[0], 7);
  // "the key stays" found one sub-key (B) and one value (list). Zeros here show that HasEntries
  // also writes its counts when it returns 0.
  EXPECT_EQ(subKeys, 0);
  EXPECT_EQ(values, 0);
  // The deleted value's key still holds the list; the tree below A is gone.
  EXPECT_EQ(reg.HasEntries("Software", &subKeys, &values), 1);
  // The failed load from "Software\Missing" must not have created that key.
  EXPECT_EQ(subKeys, 1);  // Empty
}

// Uses names with characters that delimit entries in registry text files: the equals sign, quotes,
// backslashes and the closing bracket. They must survive storing in both backends.
TEST_P(CRegistryTest, DefaultValueAndNamesOfEveryKind) {
  CRegistry reg;
  const std::vector<std::string> names = {"\xC3\xA4rger", "a=b", "say \"hi\"", "back\\slash", "a/b", ""};
  // All names are saved before the first one is loaded, and each text contains its own name, so
  // two names sharing one entry would be noticed.
  for (const std::string& name : names) ASSERT_EQ(reg.SaveKey(kKey, name, "value of " + name), 1) << name;
  ASSERT_EQ(reg.SaveKey("Software\\Key=with \"quotes\"/and ] and \xC3\xA4", "x", 1u), 1);

  std::string text;
  for (const std::string& name : names) {
    ASSERT_EQ(reg.LoadKey(kKey, name, text), 1) << name;
    EXPECT_EQ(text, "value of " + name);
  }
  // The default value: a null name and "" are the same.
  ASSERT_EQ(reg.LoadKey(kKey, nullptr, text), 1);
  EXPECT_EQ(text, "value of ");
  std::uint32_t one = 0;
  // Key and value names are given in the other letter case, including "Ä" for "ä", which needs
  // more than ASCII folding.
  EXPECT_EQ(reg.LoadKey("SOFTWARE\\KEY=WITH \"QUOTES\"/AND ] AND \xC3\x84", "X", one), 1);
  EXPECT_EQ(one, 1u);
  // "/" is part of a name, not a separator.
  EXPECT_EQ(reg.HasEntries("Software\\Key=with \"quotes\""), 0);

  // A name with a line break could not be stored in the file.
  EXPECT_EQ(reg.SaveKey(kKey, "two\nlines", "x"), 0);
  // The same rule for a key name; the memory backend must refuse it as well, although it writes no
  // file.
  EXPECT_EQ(reg.SaveKey("Software\\two\nlines", "x", "x"), 0);
}

TEST_P(CRegistryTest, LookupsIgnoreLetterCaseAndKeepTheFirstCase) {
  CRegistry reg;
  // The literal is split before "e" because e is a hex digit and would otherwise be read as part
  // of the \x9F escape.
  ASSERT_EQ(reg.SaveKey("Software\\\xC3\x84pfel",
                        "Gr\xC3\xB6\xC3\x9F"
                        "e",
                        "1"),
            1);
  // Another case of key and value: the same entries, the first names kept.
  ASSERT_EQ(reg.SaveKey("SOFTWARE\\\xC3\xA4PFEL",
                        "GR\xC3\x96\xC3\x9F"
                        "E",
                        "2"),
            1);
  std::string text;
  ASSERT_EQ(reg.LoadKey("software\\\xC3\xA4pfel",
                        "gr\xC3\xB6\xC3\x9F"
                        "e",
                        text),
            1);
  EXPECT_EQ(text, "2");
  int subKeys = 0, values = 0;
  ASSERT_EQ(reg.HasEntries("Software\\\xC3\x84pfel", &subKeys, &values), 1);
  // Two saves under different spellings leave one value, so the second save overwrote the first.
  EXPECT_EQ(values, 1);
  EXPECT_EQ(reg.GetSubKeys("SOFTWARE", 0), "\xC3\x84pfel;");

  // Collects the path and name of each value to check the stored spelling; returning 1 lets the
  // walk go on.
  struct Names : CRegistry {
    std::string seen;
    int OnValueHit(const char* path, const char* name, CRegVal&, std::uint16_t) override {
      seen += std::string(path) + "|" + name;
      return 1;
    }
  } walker;
  // The second argument selects what is reported: 1 for values, 2 for keys, 3 for both. OnValueHit
  // is therefore the only callback needed here.
  ASSERT_EQ(walker.RegistryTreeWalk("Software", 1), 1);
  EXPECT_EQ(walker.seen,
            "Software\\\xC3\x84pfel|Gr\xC3\xB6\xC3\x9F"
            "e");
}

// B is saved before A but listed after it, since sub-keys come in name order. With depth 1 the
// children follow directly after their parent: "A;C;B;".
TEST_P(CRegistryTest, GetSubKeysListsByDepthAndWithinTheBuffer) {
  CRegistry reg;
  ASSERT_EQ(reg.SaveKey("T\\B", "x", 1u), 1);
  ASSERT_EQ(reg.SaveKey("T\\A\\C", "x", 1u), 1);
  EXPECT_EQ(reg.GetSubKeys("T", 0), "A;B;");
  EXPECT_EQ(reg.GetSubKeys("T", 1), "A;C;B;");
  EXPECT_EQ(reg.GetSubKeys("Missing", 1), "");
  char buffer[6];
  // Filled with x so that the terminator checked below must have been written by the call.
  std::memset(buffer, 'x', sizeof buffer);
  // "A;C;" and the zero take 5 of the 6 bytes; adding "B;" would need 7. Names are dropped whole
  // and the call still returns 1.
  EXPECT_EQ(reg.GetSubKeys("T", buffer, sizeof buffer, 1), 1);
  EXPECT_STREQ(buffer, "A;C;");  // "B;" and the zero would not fit
  // Even "A;" needs 3 bytes with its zero, so the result is an empty string.
  EXPECT_EQ(reg.GetSubKeys("T", buffer, 2, 1), 1);
  EXPECT_STREQ(buffer, "");
  // Outside GetSubKeys the default callbacks stop a walk at once.
  EXPECT_EQ(reg.RegistryTreeWalk("T", 2), 0);
  // With neither keys nor values selected no callback is asked, so nothing can stop the walk.
  EXPECT_EQ(reg.RegistryTreeWalk("T", 0), 1);
}

// Expects the values of a key before its sub-keys, and each sub-key followed by its whole tree
// before the next one.
TEST_P(CRegistryTest, WalkReportsPathsAndStopsWhenTheCallbackSaysSo) {
  CRegistry reg;
  ASSERT_EQ(reg.SaveKey("W", "top", 1u), 1);
  ASSERT_EQ(reg.SaveKey("W\\A", "a1", "x"), 1);
  ASSERT_EQ(reg.SaveKey("W\\A", "a2", "y"), 1);
  ASSERT_EQ(reg.SaveKey("W\\A\\Deep", "d", 2u), 1);
  ASSERT_EQ(reg.SaveKey("W\\B", "b", 3u), 1);

  // Writes down each hit with its depth and stops at the name in stopAt. The event is recorded
  // before the decision, so the stopping hit is part of the list.
  struct Recorder : CRegistry {
    std::vector<std::string> events;
    std::string stopAt;
    int OnKeyHit(const char* name, std::uint16_t depth) override {
      events.push_back("key " + std::string(name) + " " + std::to_string(depth));
      return stopAt != name;
    }
    int OnValueHit(const char* path, const char* name, CRegVal& value, std::uint16_t depth) override {
      events.push_back("value " + std::string(path) + "|" + name + " " + std::to_string(depth) + " type " +
                       std::to_string(value.GetType()));
      // Checked before the deletion below, which runs on every other value hit and uses the
      // registry while the walk is still going on.
      if (stopAt == name) return 0;
      // The walk works on what it saw at its start.
      CRegistry().DeleteKey("W\\B");
      return 1;
    }
  };
  Recorder all;
  ASSERT_EQ(all.RegistryTreeWalk("W", 3), 1);
  // A key hit carries the depth of its parent, a value that of its own key: "key A 0", but "value
  // W\A|a1 1". B is still reported although the first value hit deleted it.
  EXPECT_EQ(all.events, (std::vector<std::string>{"value W|top 0 type 4", "key A 0", "value W\\A|a1 1 type 1",
                                                  "value W\\A|a2 1 type 1", "key Deep 1", "value W\\A\\Deep|d 2 type 4",
                                                  "key B 0", "value W\\B|b 1 type 4"}));
  EXPECT_EQ(reg.HasEntries("W\\B"), 0);

  Recorder stopped;
  stopped.stopAt = "a1";
  EXPECT_EQ(stopped.RegistryTreeWalk("W", 1), 0);
  // The two hits are "top" and "a1"; keys are not reported with 1.
  EXPECT_EQ(stopped.events.size(), 2u);
  Recorder keysOnly;
  keysOnly.stopAt = "Deep";
  EXPECT_EQ(keysOnly.RegistryTreeWalk("W", 2), 0);
  EXPECT_EQ(keysOnly.events, (std::vector<std::string>{"key A 0", "key Deep 1"}));
  EXPECT_EQ(keysOnly.RegistryTreeWalk("W\\Missing", 3), 0);

  // From the root itself the paths start with the first key's name.
  Recorder fromRoot;
  ASSERT_EQ(fromRoot.RegistryTreeWalk(nullptr, 1), 1);
  // The root has depth 0 here, so the value in W is at depth 1.
  EXPECT_EQ(fromRoot.events.front(), "value W|top 1 type 4");
}

TEST_P(CRegistryTest, RootsAndTheirObjects) {
  CRegistry user;
  CRegistry machine(HKEY_LOCAL_MACHINE);
  ASSERT_EQ(machine.SaveKey("Software\\Norbel AG Kalderoptik", "VexaPath", "/opt/vexametric"), 1);
  std::string text;
  EXPECT_EQ(user.LoadKey("Software\\Norbel AG Kalderoptik", "VexaPath", text), 0);
  // Called without an object, with the root as an argument. Dereferencing the unique_ptr gives a
  // modifiable CRegVal that lives until the end of the statement.
  EXPECT_EQ(CRegistry::LoadKey("Software\\Norbel AG Kalderoptik", "VexaPath", *std::make_unique<CRegVal>(),
                               HKEY_LOCAL_MACHINE),
            1);
  // Other roots keep nothing.
  CRegistry classes(HKEY_CLASSES_ROOT);
  EXPECT_EQ(classes.SaveKey(".pro", nullptr, "Vexa.Project"), 0);
  EXPECT_EQ(classes.LoadKey(".pro", nullptr, text), 0);
  EXPECT_EQ(classes.HasEntries(nullptr), 0);

  // SetKey returns the previous root, here the default HKEY_CURRENT_USER; the same object then
  // finds the machine's value.
  EXPECT_EQ(user.SetKey(HKEY_LOCAL_MACHINE), HKEY_CURRENT_USER);
  EXPECT_EQ(user.LoadKey("Software\\Norbel AG Kalderoptik", "VexaPath", text), 1);
  EXPECT_EQ(text, "/opt/vexametric");
  // Connecting to another computer is refused and leaves the current root in place.
  EXPECT_EQ(user.Connect("\\\\other", HKEY_CURRENT_USER), 0);
  EXPECT_EQ(user.GetKey(), HKEY_LOCAL_MACHINE);
  CRegistry copy(user);
  EXPECT_EQ(copy.GetKey(), HKEY_LOCAL_MACHINE);
  // Wide names reach the same entries.
  EXPECT_EQ(copy.LoadKey(L"Software\\Norbel AG Kalderoptik", L"VexaPath", text), 1);

  // A failed load leaves the value empty.
  CRegVal value(5u);
  // Unlike the typed outputs, which keep their content on failure, a CRegVal is reset: the 5 must
  // be gone.
  EXPECT_EQ(CRegistry::LoadKey("Nowhere", "x", value, HKEY_CURRENT_USER), 0);
  EXPECT_EQ(value.GetType(), REG_NONE);
  EXPECT_EQ(value.GetSize(), 0u);
}

}  // namespace
