/*
 * Steps a 32-bit state per thread, wrapping on overflow; seed 1 first gives 41.
 */
#include "core/base/VxRand.h"

#include <cstdint>

namespace {
thread_local std::uint32_t t_state = 1;
}

int VxRand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

void VxSrand(unsigned int seed) { t_state = seed; }

unsigned int VxRandState() { return t_state; }
