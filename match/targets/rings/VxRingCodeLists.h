#pragma once
// The code lists of the two coded-target designs (cell 0 first, 1 dark).
//
// 16 cells: the words for the data values d = 0, 1, 2, ... in order: cells
// 0 ... 3 the trigger light, dark, dark, light; cells 4 ... 14 the 11 bits of
// d, least significant first; cell 15 makes the number of dark cells even.
// A word counts only when the trigger occurs exactly once in it, read
// around the ring. The first 801 such words are codes 0 ... 800 (code 800 is
// d = 2012).
//
// 12 cells: 49 fixed words, codes 0 ... 48; each begins with its longest
// run of dark cells.
//
// Both lists are made once, on first use, and may be read on any thread.

#include <array>
#include <cstdint>
#include <vector>

constexpr int VX_RING16_CELLS = 16;
constexpr int VX_RING16_CODES = 801;
constexpr int VX_RING12_CELLS = 12;
constexpr int VX_RING12_CODES = 49;

using VxRingWord16 = std::array<std::uint8_t, VX_RING16_CELLS>;
using VxRingWord12 = std::array<std::uint8_t, VX_RING12_CELLS>;

const std::vector<VxRingWord16>& VxRingCodeList16();
const std::vector<VxRingWord12>& VxRingCodeList12();
