/*
 * Builds the two code lists, in which the index of a word is its code, so the order of the words
 * must not change. The 16-cell list is computed from ascending data values, the 12-cell list is
 * read from fixed texts.
 */
#include "match/targets/rings/VxRingCodeLists.h"

namespace {

// How often light, dark, dark, light occurs in the word read around the ring.
int CountTriggers(const VxRingWord16& word) {
  int n = 0;
  for (int s = 0; s < VX_RING16_CELLS; ++s) {
    auto at = [&](int i) { return word[static_cast<std::size_t>((s + i) % VX_RING16_CELLS)]; };
    n += at(0) == 0 && at(1) == 1 && at(2) == 1 && at(3) == 0;
  }
  return n;
}

std::vector<VxRingWord16> MakeList16() {
  std::vector<VxRingWord16> list;
  // 2048 is the number of values 11 bits can hold; the loop normally ends earlier, once the list
  // is full.
  for (int d = 0; static_cast<int>(list.size()) < VX_RING16_CODES && d < 2048; ++d) {
    VxRingWord16 word{0, 1, 1, 0};
    // Counts the two dark trigger cells, so that the parity in cell 15 covers the whole word: d =
    // 1 gives 3 dark cells, and cell 15 becomes the fourth.
    int dark = 2;
    for (int bit = 0; bit < 11; ++bit) {
      word[static_cast<std::size_t>(4 + bit)] = static_cast<std::uint8_t>((d >> bit) & 1);
      dark += (d >> bit) & 1;
    }
    word[15] = static_cast<std::uint8_t>(dark % 2);
    // Dropped words leave no gap in the codes: d = 3 makes cells 3 to 6 a second trigger, so d = 4
    // gets code 3.
    if (CountTriggers(word) == 1) list.push_back(word);
  }
  return list;
}

std::vector<VxRingWord12> MakeList12() {
  static const char* const kWords[VX_RING12_CODES] = {
      "000000000000", "111111111111", "111010000000", "111010000100", "111010001000", "111010001100", "111010010000",
      "111010010100", "111010011000", "111010100000", "111010100100", "111010101000", "111010101100", "111010110000",
      "111010110100", "111011000000", "111011000100", "111011001000", "111011001100", "111011010000", "111011010100",
      "111011011000", "111100000000", "111101000000", "111101000100", "111101001000", "111101001100", "111101010000",
      "111101010100", "111101011000", "111101011100", "111101100000", "111101100100", "111101101000", "111101101100",
      "111101110000", "111101110100", "111110100000", "111110100100", "111110101000", "111110101100", "111110110000",
      "111110110100", "111110111000", "111110111100", "111111010000", "111111010100", "111111011000", "111111011100"};
  std::vector<VxRingWord12> list;
  for (const char* text : kWords) {
    VxRingWord12 word{};
    for (int i = 0; i < VX_RING12_CELLS; ++i)
      word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i] == '1');
    list.push_back(word);
  }
  return list;
}

}  // namespace

const std::vector<VxRingWord16>& VxRingCodeList16() {
  // The local static is filled once even when threads call together, and callers share the one
  // list by reference.
  static const std::vector<VxRingWord16> list = MakeList16();
  return list;
}

const std::vector<VxRingWord12>& VxRingCodeList12() {
  static const std::vector<VxRingWord12> list = MakeList12();
  return list;
}
