#pragma once
// The one parallel-loop helper of the codebase.
//
//   VxParallelFor(VxGetParallelCount(), n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
//     for (std::ptrdiff_t i = begin; i < end; ++i) out[i] = f(in[i]);
//   });
//
// The index range 0 ... count-1 is cut into contiguous chunks of nearly
// equal size, one per thread (static partition: the first count % threads
// chunks are one index longer). The first chunk runs on the calling thread,
// every further one on a std::thread of its own; the call returns when all
// chunks are done. A loop body writes only what belongs to its own indices,
// so the result never depends on the thread count. A thread that cannot be
// started runs its chunk on the calling thread. When bodies throw, the
// exception of the lowest chunk is rethrown on the calling thread after every
// chunk has ended.
//
// The parallel count is a per-thread setting: a computation sets it once on
// its thread (from the user's processor setting) and the parallel loops it
// calls read it. A thread that never set it uses the number of processors.
// While a chunk runs, its thread's parallel count is 1, so a parallel loop
// nested inside a loop body runs on that body's thread.

#include <cstddef>
#include <type_traits>

// Sets the calling thread's parallel count; below 1 is taken as 1.
void VxSetParallelCount(int threads);
// The calling thread's parallel count, at least 1.
int VxGetParallelCount();

// Sets the calling thread's parallel count while it lives and gives the
// thread its previous count back after.
class VxParallelCountScope {
 public:
  explicit VxParallelCountScope(int threads) : m_nPrevious(VxGetParallelCount()) { VxSetParallelCount(threads); }
  ~VxParallelCountScope() { VxSetParallelCount(m_nPrevious); }
  VxParallelCountScope(const VxParallelCountScope&) = delete;
  VxParallelCountScope& operator=(const VxParallelCountScope&) = delete;

 private:
  int m_nPrevious;
};

// The loop body in untyped form: body(context, begin, end).
using VxParallelBody = void (*)(void* context, std::ptrdiff_t begin, std::ptrdiff_t end);
// VxParallelFor without the template; threads below 1 are taken as 1, and
// never more threads than indices are used. Nothing runs for count <= 0.
void VxParallelForChunks(int threads, std::ptrdiff_t count, VxParallelBody body, void* context);

// Calls fn(begin, end) once for each chunk of 0 ... count-1.
template <class Fn>
void VxParallelFor(int threads, std::ptrdiff_t count, Fn&& fn) {
  using Body = std::remove_reference_t<Fn>;
  VxParallelForChunks(
      threads, count,
      [](void* context, std::ptrdiff_t begin, std::ptrdiff_t end) { (*static_cast<Body*>(context))(begin, end); },
      const_cast<void*>(static_cast<const void*>(&fn)));
}
