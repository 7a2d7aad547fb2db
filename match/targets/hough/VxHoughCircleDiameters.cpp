/*
 * Holds the diameter and threshold tables and the functions that translate between table indices,
 * diameters, selection flags and settings text. All are stateless, and the position in the table
 * is the shared key: flag i, character i and both table rows i mean the same diameter. Reordering
 * or inserting entries would change the meaning of stored texts.
 */
#include "match/targets/hough/VxHoughCircleDiameters.h"

#include <array>

namespace {

// Must stay in ascending order: the range check uses the first and last entries, and the searches
// for the next larger and the highest selected diameter stop at their first hit.
constexpr std::array<int, VX_HOUGH_DIAMETER_COUNT> kDiameter = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                                17, 18, 19, 20, 22, 24, 26, 28, 30, 32, 34, 38, 40, 42,
                                                                44, 46, 48, 50, 54, 56, 58, 60, 62, 64, 66, 68};

// Thresholds per index for the modes 0 ... 4.
constexpr std::array<std::array<int, 5>, VX_HOUGH_DIAMETER_COUNT> kThreshold = {{
    {7, 6, 5, 4, 3},      {8, 7, 6, 5, 4},      {9, 8, 7, 6, 5},      {10, 9, 8, 7, 6},     {11, 10, 9, 8, 7},
    {12, 11, 10, 9, 8},   {13, 12, 11, 10, 9},  {14, 13, 12, 11, 10}, {15, 14, 13, 12, 11}, {16, 15, 14, 13, 12},
    {17, 16, 15, 14, 13}, {18, 17, 16, 15, 14}, {19, 18, 17, 16, 15}, {20, 19, 18, 17, 16}, {21, 20, 19, 18, 17},
    {22, 21, 20, 19, 18}, {23, 22, 21, 20, 19}, {24, 23, 22, 21, 20}, {25, 24, 23, 21, 21}, {26, 25, 24, 22, 21},
    {27, 26, 25, 23, 22}, {28, 27, 26, 24, 23}, {29, 28, 27, 25, 24}, {30, 29, 28, 26, 25}, {31, 30, 29, 27, 26},
    {32, 31, 30, 28, 27}, {33, 32, 31, 29, 28}, {34, 33, 32, 30, 29}, {35, 34, 33, 31, 30}, {35, 35, 34, 32, 31},
    {37, 35, 35, 33, 32}, {38, 37, 35, 34, 33}, {39, 38, 37, 35, 34}, {40, 39, 38, 35, 35}, {41, 40, 39, 36, 35},
    {42, 41, 40, 37, 36}, {43, 42, 41, 38, 37}, {44, 43, 42, 39, 38}, {45, 44, 43, 40, 39}, {46, 45, 44, 41, 40},
}};

}  // namespace

int VxHoughCircleDiameter(int index) {
  return index >= 0 && index < VX_HOUGH_DIAMETER_COUNT ? kDiameter[static_cast<std::size_t>(index)] : 0;
}

int VxHoughCircleThreshold(int index, int mode) {
  // 90 is above every table threshold, the highest of which is 46.
  if (index < 0 || index >= VX_HOUGH_DIAMETER_COUNT) return 90;
  if (mode < 1 || mode > VX_HOUGH_MAX_DETECT_MODE) mode = 0;
  return kThreshold[static_cast<std::size_t>(index)][static_cast<std::size_t>(mode)];
}

bool VxSelectCircleDiameter(VxCircleDiameterSelection& selection, int diameter, bool on) {
  if (diameter < kDiameter.front() || diameter > kDiameter.back()) return false;
  for (int i = 0; i < VX_HOUGH_DIAMETER_COUNT; ++i)
    if (kDiameter[static_cast<std::size_t>(i)] >= diameter) {
      selection.set(static_cast<std::size_t>(i), on);
      break;
    }
  return true;
}

int VxMaxSelectedCircleDiameter(const VxCircleDiameterSelection& selection) {
  for (int i = VX_HOUGH_DIAMETER_COUNT - 1; i >= 0; --i)
    if (selection.test(static_cast<std::size_t>(i))) return kDiameter[static_cast<std::size_t>(i)];
  return 0;
}

std::string VxCircleSelectionToText(const VxCircleDiameterSelection& selection) {
  // Index 0 is the leftmost character, the reverse of std::bitset::to_string, so that function
  // cannot replace this loop.
  std::string text(VX_HOUGH_DIAMETER_COUNT, '0');
  for (std::size_t i = 0; i < text.size(); ++i)
    if (selection.test(i)) text[i] = '1';
  return text;
}

VxCircleDiameterSelection VxCircleSelectionFromText(std::string_view text) {
  VxCircleDiameterSelection selection;
  // Starting with all flags on means that an empty text selects everything and "01" switches off
  // only index 0. Characters other than "0" leave their flag on, and those past the 40th are
  // ignored.
  selection.set();
  for (std::size_t i = 0; i < text.size() && i < selection.size(); ++i)
    if (text[i] == '0') selection.reset(i);
  return selection;
}
