#pragma once
// The engine's progress record as the bundle driver reads it from
// "KAVRIN.MSG" (VXBundleAdjust::ReadKavrinMessageFile): 14 text fields of
// 576 bytes in all, each holding a NUL-terminated text. Fields 1 and 2 are
// the title lines, 3 the image observations, 4 the standard deviation of
// unit weight from the misclosures, 5 the unknowns, 6 the redundancy, 7 the
// iteration, 8 the standard deviation of unit weight of the solution, 9-11
// the root-mean-square corrections X, Y, Z of the new points and 12-14 those
// of the control points.

#include <cstddef>

struct KavrinMsgTag {
  static constexpr int kFields = 14;

  char Title[128];
  char Version[128];
  char ImageObservations[16];
  char SigmaMisclosures[32];
  char Unknowns[16];
  char Redundancy[16];
  char Iteration[16];
  char Sigma0[32];
  char RmsNewPoints[3][32];
  char RmsControlPoints[3][32];

  // Field 1 ... 14 and its width; null (width 0) for other numbers.
  char* Field(int number, int* width);
  const char* Field(int number) const;
};

static_assert(sizeof(KavrinMsgTag) == 576, "the record is 576 bytes");
