#pragma once
// The texts of the additional bundle observations in their list as plain
// functions: the code as "X", "Y", "Z" or "XYZ" and back, the columns by
// code (header with the display unit, alignment, width sample), cell
// texts converted to the display unit, in-place edits converted back to
// the stored unit, and sorting.

#include "core/model/TVxFormatTable.h"

#include <string>

class VxBundleAOB;

enum eVxAobDispFormat : int {
  VxAobDispEnd = 0,
  VxAobDispActive = 1,
  VxAobDispCode = 2,
  VxAobDispPoint1 = 3,
  VxAobDispPoint2 = 4,
  VxAobDispValue = 5,
  VxAobDispSigma = 6,
  VxAobDispResult = 7,
};

struct VxAobColumn {
  unsigned text = 0;             // header string; 0: the code has no column
  int align = 0;                 // 0 left, 1 right
  const char* sample = nullptr;  // width sample; null: the header itself
};

// "X", "Y", "Z", "XYZ" for 1, 2, 3, 123; "" for other codes.
std::string VxAobCodeText(int code);
// "X", "Y", "Z" (any case) give 1, 2, 3; every other text 123.
int VxAobCodeFromText(const char* text);

VxAobColumn VxAobListColumn(int code);
// The header, with a blank and the unit's label ("[mm]" …, "??" for an
// unknown unit) when the column has a display unit.
std::string VxAobHeaderText(int code, eVxUnit display);
// The cell text: "@C" for the check box, values of 5 … 7 with "%.3f"
// converted from the stored to the displayed unit.
std::string VxAobCellText(const VxBundleAOB& aob, int code, const VxUnitPair& units);
// Stores an edited cell: the code from its text, point numbers as
// integers, values 5 … 7 converted back from the displayed to the stored
// unit, so that the cell then shows what was typed. False for the other
// codes.
bool VxAobApplyEdit(VxBundleAOB& aob, int code, const char* text, const VxUnitPair& units);
// Active flag, code, point numbers, values; -1, 0 or 1.
int VxAobSortCompare(int code, const VxBundleAOB& a, const VxBundleAOB& b);
