#pragma once
// The fixed table of the 40 target diameters of the circle transform, the
// vote thresholds per detection mode, and selections of table entries.
//
// Diameters step by 1 from 3 to 20, then by 2 up to 68 (36 and 52 are not
// in the table). Mode 0 is the strictest, mode 4 the most sensitive; a
// centre must have more votes than the threshold.
//
// A selection is one flag per table index. The settings keep it as the text
// "HoughCircleChecker": one character per index, "1" or "0"; reading a text
// switches every index on and then off each index whose character is "0",
// so a short text leaves the remaining indices on.

#include <bitset>
#include <string>
#include <string_view>

constexpr int VX_HOUGH_DIAMETER_COUNT = 40;
constexpr int VX_HOUGH_MAX_DETECT_MODE = 4;

using VxCircleDiameterSelection = std::bitset<VX_HOUGH_DIAMETER_COUNT>;

// The table diameter of the index, 0 for an index outside 0 ... 39.
int VxHoughCircleDiameter(int index);

// The vote threshold of the index in the mode; a mode outside 1 ... 4 uses
// mode 0, an index beyond 39 (or below 0) gives 90.
int VxHoughCircleThreshold(int index, int mode);

// Switches the first index whose diameter is at least the given one; false
// (nothing changed) for a diameter below 3 or above 68.
bool VxSelectCircleDiameter(VxCircleDiameterSelection& selection, int diameter, bool on);

// The diameter of the highest selected index, 0 when none is selected.
int VxMaxSelectedCircleDiameter(const VxCircleDiameterSelection& selection);

std::string VxCircleSelectionToText(const VxCircleDiameterSelection& selection);
VxCircleDiameterSelection VxCircleSelectionFromText(std::string_view text);
