// Records the largest single allocation of the test program, so that tests
// of broken files can show that no count from a file reserved memory.

#include <atomic>
#include <cstdlib>
#include <new>

#include "compute/mesh/tests/MeshTestSupport.h"

namespace {

std::atomic<size_t> gLargest{0};

void* Allocate(size_t size) {
  size_t largest = gLargest.load(std::memory_order_relaxed);
  while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {}
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

size_t meshtest::LargestAllocation() { return gLargest.load(); }
void meshtest::ResetLargestAllocation() { gLargest.store(0); }

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
