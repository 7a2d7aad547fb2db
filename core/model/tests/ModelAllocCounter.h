#pragma once
// Counts the global operator new calls of the data-model test binary (the
// library's allocations included), so tests can check that a hot path never
// touches the heap.

long VxModelTestAllocCount();
