// Broken and random registry files: no crash, no hang, no leak (run under
// the sanitizer build), and whatever is read is written back in a form that
// reads again to the same keys.

#include "platform/registry/VxRegFileFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Starting points that already reach deep into the parser: CR LF with a continued hex line and
// deletions, single-byte text under the REGEDIT4 header, and a UTF-8 byte-order mark with empty
// data, an unterminated string and a doubled closing bracket.
const char* const kSamples[] = {
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings]\r\n"
    "\"NbrCPU\"=\"4\"\r\n@=\"x\"\r\n\"Count\"=dword:0000002a\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,\\\r\n  63,00,00,00,00,00\r\n"
    "\"Pfad\"=\"C:\\\\Temp\\\\\\\"a\\\"\"\r\n\"gone\"=-\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norbel AG Kalderoptik]\r\n\"Bin\"=hex:01,02,ff\r\n",

    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Gr\xFCn]\n\"N\"=\"\xE4\"\n\"E\"=hex(2):25,fc,00\n"
    "; comment\n[HKEY_CLASSES_ROOT\\.pro]\n@=\"Vexa.Project\"\n",

    "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_CURRENT_USER]\n\"q\"=hex(b):01,02,03,04,05,06,07,08\n"
    "\"e\"=hex:\n\"w\"=hex(1):61,00\n[HKEY_CURRENT_USER\\a]]\n",
};

// Mostly characters with a meaning in the format, so random text often forms half-valid lines; the
// last four bytes bring in UTF-8 and invalid sequences.
const char kAlphabet[] = "[]\\\"@=-:,;() \r\n\txhexdword0123456789abcdefHKEY_CURRENT_USER\xC3\xA4\xFF\xFE";

std::string Mutate(std::string text, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits; ++e) {
    // One past the end is allowed, so that an insertion can append; erasing and overwriting
    // therefore check the position first.
    const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
    const char c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
    switch (rng() % 4) {
      case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
      case 1:
        if (at < text.size()) text.erase(at, 1 + rng() % 16);
        break;
      case 2:
        if (at < text.size()) text[at] = c;
        break;
      // Cuts the text off, as in a half-written file; at position 0 nothing is left, which the
      // later edits must cope with.
      default: text = text.substr(0, at); break;
    }
  }
  return text;
}

std::string Random(std::mt19937& rng) {
  std::string text = rng() % 2 ? "Windows Registry Editor Version 5.00\n" : "";
  const std::size_t n = rng() % 300;
  for (std::size_t i = 0; i < n; ++i)
    text += rng() % 4 ? kAlphabet[rng() % (sizeof kAlphabet - 1)] : static_cast<char>(rng() & 0xFF);
  return text;
}

std::string ReadAndWrite(const std::string& bytes, HKEY root, int* badLines = nullptr) {
  const VxRegDocument doc = VxRegParse(bytes);
  if (badLines != nullptr) *badLines = doc.badLines;
  VxRegKey keys;
  // A tree holds the keys of one root only, so operations for the other roots are left out here.
  for (const VxRegOperation& op : doc.operations)
    if (op.root == root) VxRegApply(keys, op);
  return VxRegFormat(keys, VxRegRootName(root));
}

TEST(VxRegRobustness, MutatedAndRandomFilesReadAndWriteBackStably) {
  // The fixed seed gives the same inputs on each run, so a reported case number can be reproduced.
  std::mt19937 rng(20240611u);
  int withBadLines = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string input =
        i % 3 == 2 ? Random(rng) : Mutate(kSamples[static_cast<std::size_t>(i) % std::size(kSamples)], rng);
    // The root alternates by 2 and the kind of input by 3, so both roots meet mutated as well as
    // random input.
    const HKEY root = i % 2 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    int bad = 0;
    const std::string written = ReadAndWrite(input, root, &bad);
    withBadLines += bad > 0 ? 1 : 0;
    int badAgain = 0;
    const std::string again = ReadAndWrite(written, root, &badAgain);
    ASSERT_EQ(badAgain, 0) << "case " << i;
    // The first output is compared with the second, not with the input, because writing normalizes
    // encoding, line ends and skipped lines. Once normalized, the text must no longer change.
    ASSERT_EQ(again, written) << "case " << i;
  }
  EXPECT_GT(withBadLines, 10000);  // the inputs did reach the error paths
}

}  // namespace
