#pragma once
// Counts the global operator new calls of the geometry test binary (the
// library's allocations included), so tests can check that small matrices and
// vectors never touch the heap.

long VxTestAllocCount();
