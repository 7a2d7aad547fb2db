#pragma once
// The project's pseudo-random generator: the classic linear congruential
// sequence (x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF, range
// 0 ... 32767). Every thread has its own state, seeded with 1 until it calls
// VxSrand, so a seeded computation gives the same numbers on every run.

constexpr int VX_RAND_MAX = 0x7FFF;

// Next number of the calling thread's sequence, 0 ... VX_RAND_MAX.
int VxRand();

// Restarts the calling thread's sequence.
void VxSrand(unsigned int seed);

// The calling thread's state: VxSrand(VxRandState()) later goes on where the
// sequence stood.
unsigned int VxRandState();
