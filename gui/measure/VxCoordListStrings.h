#pragma once
// The texts of the coordinate list (column headers, forward-intersection
// status) by number, in the module "VexaGUI".

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxCoordListStrings();

// A column of the coordinate list: its header text number, alignment
// (0 left, 1 right) and width sample (null: the header itself).
struct VxCoordListHeader {
  int code = 0;
  unsigned text = 0;  // 0: the code has no header
  int align = 0;
  const char* sample = nullptr;
};

VxCoordListHeader VxCoordListHeaderOf(int code);
// The text number of a forward-intersection status; 0 outside 1 … 5.
unsigned VxVwsStatusTextId(int status);
