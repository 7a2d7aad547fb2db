/*
 * Finds missing distances by exact comparison with 0.0, so -0.0 counts as missing too.
 */
#include "compute/rectify/VxVxspDist.h"

int VxVxspDist::Missing() const {
  for (int i = 0; i < Count; ++i)
    if (m_d[i] == 0.0) return i + 1;
  return 0;
}

bool VxVxspDist::IsValid() const {
  int missing = 0;
  for (double d : m_d)
    if (d == 0.0) ++missing;
  return missing == 1;
}
