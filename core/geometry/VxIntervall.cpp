/*
 * Ranks the four ends of both intervals; the middle two bound the intersection unless one interval
 * closes before the other opens.
 */
#include "core/geometry/VxIntervall.h"

#include <utility>

void VxIntervall(double& low, double& high, double a1, double a2, double b1, double b2) {
  if (a1 > a2) std::swap(a1, a2);
  if (b1 > b2) std::swap(b1, b2);

  struct End {
    double value;
    bool upper;
  };
  End ends[4] = {{a1, false}, {a2, true}, {b1, false}, {b2, true}};
  // Stable exchange sort: equal values keep their order.
  for (int pass = 0; pass < 3; ++pass)
    for (int k = 0; k + 1 < 4 - pass; ++k)
      if (ends[k].value > ends[k + 1].value) std::swap(ends[k], ends[k + 1]);

  // [1, 2] and [4, 6] rank as 1, 2, 4, 6: upper before lower means a gap.
  if (ends[1].upper && !ends[2].upper) {
    low = high = 0.0;
  } else {
    low = ends[1].value;
    high = ends[2].value;
  }
}
