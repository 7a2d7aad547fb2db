/*
 * Replaces global operator new and delete for the whole binary, sending allocations through one
 * counting function to malloc, so that a test can read the count before and after a piece of code
 * and compare.
 */
#include "core/model/tests/ModelAllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t n) noexcept {
  // Failed attempts count too. Relaxed order is enough because the counter guards no other data.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the callers would take for a failure, so at least one byte is
  // requested.
  return std::malloc(n ? n : 1);
}

void* AllocateOrThrow(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

long VxModelTestAllocCount() { return g_allocations.load(std::memory_order_relaxed); }

// Every form that allocates comes from malloc and every delete frees with
// free, so a sanitizer build never sees mixed allocators.
void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
