#pragma once
// Maximally stable extremal regions of a photo: the dark regions of its
// grey image (8-connected, "MSR8") and its bright regions, found as the
// dark regions of the inverted grey image (4-connected, "MSR4"; their level
// is the level in the inverted image). Delta 2, areas from 0.0001 to 0.5 of
// the image, maximum variation 0.5, minimum diversity 0.33. The two
// extractions run on two threads when the calling thread's parallel count
// allows; the regions are the same either way.

#include "match/dense/VxMserDescriptor.h"
#include "match/maps/VxBgraView.h"

#include <vector>

class VxMser {
 public:
  VxMser() = default;
  VxMser(const VxBgraView& image, std::vector<VxMserDescriptor>& msr4, std::vector<VxMserDescriptor>& msr8) {
    Calc(image, msr4, msr8);
  }

  // Appends the bright regions to msr4 and the dark ones to msr8, each in
  // extraction order. False, and both lists unchanged, for an empty image
  // or when the memory runs out (logged at level 2).
  bool Calc(const VxBgraView& image, std::vector<VxMserDescriptor>& msr4, std::vector<VxMserDescriptor>& msr8);
};
