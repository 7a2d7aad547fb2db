/*
 * Converts text between UTF-8, UTF-16, code page 1252 and wide strings, and folds names for
 * comparison. Text arguments and input for UTF-16 pass through VxRegUtf8 first, so later steps see
 * UTF-8; ToUtf32 then yields code points, which become UTF-16 units or are looked up in the fold
 * table. VxRegFoldName skips that first step and expects UTF-8 already.
 */
#include "platform/registry/VxRegText.h"

#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

struct FoldRun {
  char32_t first;
  char32_t last;
  std::int32_t offset;
  std::uint32_t stride;
};

constexpr FoldRun kFoldRuns[] = {
#include "platform/registry/VxCaseFoldTable.inc"
};

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    // U+1F600 leaves 0xF600 here: the upper bits 0x3D give 0xD83D, the low ten bits 0x200 give
    // 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

std::u32string ToUtf32(std::string_view utf8) {
  const std::string text(utf8);
  AnsiToUni wide(text);
  std::u32string out;
  // Relies on wchar_t holding a whole code point, and ends at the first zero character.
  for (const wchar_t* p = wide(); *p != 0; ++p) out.push_back(static_cast<char32_t>(*p));
  return out;
}

}  // namespace

VxRegText::VxRegText(const char* text) : m_bNull(text == nullptr) {
  if (text != nullptr) m_Text = VxRegUtf8(text);
}

VxRegText::VxRegText(const std::string& text) : m_Text(VxRegUtf8(text)), m_bNull(false) {}

VxRegText::VxRegText(const wchar_t* text) : m_bNull(text == nullptr) {
  if (text != nullptr) m_Text = UniToAnsi(text)();
}

VxRegText::VxRegText(const std::wstring& text) : m_Text(UniToAnsi(text)()), m_bNull(false) {}

std::string VxRegUtf8(std::string_view text) { return VxIsValidUtf8(text) ? std::string(text) : VxCp1252ToUtf8(text); }

std::u16string VxRegUtf8ToUtf16(std::string_view text) {
  std::u16string out;
  for (char32_t cp : ToUtf32(VxRegUtf8(text))) AppendUtf16(out, cp);
  return out;
}

std::string VxRegUtf16ToUtf8(const char16_t* units, std::size_t count) {
  std::wstring wide;
  for (std::size_t i = 0; i < count && units[i] != 0; ++i) wide.push_back(static_cast<wchar_t>(units[i]));
  return UniToAnsi(wide)();
}

std::u16string VxRegCp1252ToUtf16(std::string_view bytes) {
  std::u16string out;
  for (char c : bytes) {
    // One byte at a time: a single byte above 0x7F is never valid UTF-8, so
    // the conversion always takes it as code page 1252.
    for (char32_t cp : ToUtf32(VxCp1252ToUtf8(std::string_view(&c, 1)))) AppendUtf16(out, cp);
    // ToUtf32 returns nothing for a zero byte, so the zero unit is added by hand; otherwise
    // embedded terminators would vanish.
    if (c == 0) out.push_back(0);
  }
  return out;
}

char32_t VxRegFoldCase(char32_t c) {
  const FoldRun* end = std::end(kFoldRuns);
  // Finds the first run starting after c; the run before it is the only candidate, which needs a
  // table sorted by first.
  const FoldRun* run =
      std::upper_bound(std::begin(kFoldRuns), end, c, [](char32_t v, const FoldRun& r) { return v < r.first; });
  if (run == std::begin(kFoldRuns)) return c;
  --run;
  // With stride 2 only every second code point folds: in a run from 0x100 with offset 1, 0x100
  // becomes 0x101 and 0x101 stays.
  if (c > run->last || (c - run->first) % run->stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run->offset);
}

std::u32string VxRegFoldName(std::string_view name) {
  std::u32string folded = ToUtf32(name);
  for (char32_t& c : folded) c = VxRegFoldCase(c);
  return folded;
}
