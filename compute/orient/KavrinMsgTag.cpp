// The engine's progress record (KavrinMsgTag.h).

#include "compute/orient/KavrinMsgTag.h"

char* KavrinMsgTag::Field(int number, int* width) {
  struct Slot {
    char* text;
    int width;
  };
  // The rows follow the field numbers, and each width repeats the array size in the header,
  // closing NUL included. A changed array needs its row changed too.
  const Slot slots[kFields] = {
      {Title, 128},
      {Version, 128},
      {ImageObservations, 16},
      {SigmaMisclosures, 32},
      {Unknowns, 16},
      {Redundancy, 16},
      {Iteration, 16},
      {Sigma0, 32},
      {RmsNewPoints[0], 32},
      {RmsNewPoints[1], 32},
      {RmsNewPoints[2], 32},
      {RmsControlPoints[0], 32},
      {RmsControlPoints[1], 32},
      {RmsControlPoints[2], 32},
  };
  const bool valid = number >= 1 && number <= kFields;
  if (width) *width = valid ? slots[number - 1].width : 0;
  return valid ? slots[number - 1].text : nullptr;
}

// Dropping const is harmless here because the other overload only takes addresses and writes
// nothing to the record.
const char* KavrinMsgTag::Field(int number) const { return const_cast<KavrinMsgTag*>(this)->Field(number, nullptr); }
