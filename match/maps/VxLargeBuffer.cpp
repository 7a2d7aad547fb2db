/*
 * Hands out memory mappings under a byte budget for the whole process. The free functions forward
 * to a single registry, whose mutex guards the block table, the committed total and the limits.
 * Map cells pick heap or registry by size alone, on allocation and again on release.
 */
#include "match/maps/VxLargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace {

// 0.8 x (MemTotal + SwapTotal); the physical memory alone when
// /proc/meminfo cannot be read.
std::size_t SystemCommitLimit() {
  unsigned long long memKb = 0, swapKb = 0;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long kb = 0;
      if (std::sscanf(line, "MemTotal: %llu kB", &kb) == 1) memKb = kb;
      if (std::sscanf(line, "SwapTotal: %llu kB", &kb) == 1) swapKb = kb;
    }
    std::fclose(f);
  }
  if (memKb == 0) {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
      memKb = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / 1024;
  }
  // The limit for 16 GiB of memory and 4 GiB of swap is 0.8 x 20 = 16 GiB.
  return static_cast<std::size_t>(static_cast<long double>(memKb + swapKb) * 1024.0L * 0.8L);
}

class LargeBlockRegistry {
 public:
  static LargeBlockRegistry& Get() {
    // Left alive on purpose, so that blocks released by static destructors at exit still find a
    // working mutex and table.
    static LargeBlockRegistry* registry = new LargeBlockRegistry;  // never destroyed
    return *registry;
  }

  void* Alloc(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::size_t limit = Limit();
    // Subtracting from the limit avoids a sum that could wrap, and the first test keeps the
    // subtraction from going below 0. With limit 100 and 70 committed, 30 more bytes pass and 31
    // are refused.
    if (bytes > limit || m_Committed > limit - bytes) return nullptr;
    // The registry is the budget: the system is not asked to reserve swap.
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Whole photos: fewer page faults with large pages where the system has them.
    if (bytes >= (std::size_t{2} << 20)) madvise(block, bytes, MADV_HUGEPAGE);
    m_Blocks.emplace(block, bytes);
    // Counts the bytes asked for, not whole pages; Free subtracts the same stored number.
    m_Committed += bytes;
    return block;
  }

  void Free(void* block) {
    if (!block) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Blocks.find(block);
    if (it == m_Blocks.end()) return;
    // munmap needs the length, which comes from the table, so the entry may be erased only
    // afterwards.
    munmap(block, it->second);
    m_Committed -= it->second;
    m_Blocks.erase(it);
  }

  std::size_t Committed() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Committed;
  }

  std::size_t GetLimit() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return Limit();
  }

  // Live blocks are not touched. If they already exceed the new limit, further allocations fail
  // until enough is freed.
  void SetLimit(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Limit = bytes;
  }

 private:
  // The caller must hold the mutex: this may write m_SystemLimit, and locking here again would
  // deadlock. In both limits 0 means not set.
  std::size_t Limit() {
    if (m_Limit != 0) return m_Limit;
    if (m_SystemLimit == 0) m_SystemLimit = SystemCommitLimit();
    return m_SystemLimit;
  }

  std::mutex m_Mutex;
  std::map<void*, std::size_t> m_Blocks;
  std::size_t m_Committed = 0;
  std::size_t m_Limit = 0;        // set by VxSetLargeBufferCommitLimit
  std::size_t m_SystemLimit = 0;  // read once
};

}  // namespace

void* VxAllocLargeBlock(std::size_t bytes) { return LargeBlockRegistry::Get().Alloc(bytes); }

void VxFreeLargeBlock(void* block) { LargeBlockRegistry::Get().Free(block); }

float* AllocLargeFloatBuffer(std::size_t bytes) { return static_cast<float*>(VxAllocLargeBlock(bytes)); }

void FreeLargeFloatBuffer(float* block) { VxFreeLargeBlock(block); }

std::size_t VxLargeBufferCommitted() { return LargeBlockRegistry::Get().Committed(); }

std::size_t VxGetLargeBufferCommitLimit() { return LargeBlockRegistry::Get().GetLimit(); }

void VxSetLargeBufferCommitLimit(std::size_t bytes) { LargeBlockRegistry::Get().SetLimit(bytes); }

void* VxAllocMapCells(std::size_t bytes) {
  // operator new reports failure by throwing, so only the mapped branch has to turn null into an
  // exception.
  if (bytes < VX_LARGE_MAP_BLOCK) return ::operator new(bytes == 0 ? 1 : bytes);
  void* block = VxAllocLargeBlock(bytes);
  if (!block) throw std::bad_alloc();
  return block;
}

// The byte count must be the one given to VxAllocMapCells, since it alone tells which allocator
// owns the cells; exactly VX_LARGE_MAP_BLOCK bytes counts as mapped.
void VxFreeMapCells(void* cells, std::size_t bytes) {
  if (!cells) return;
  if (bytes < VX_LARGE_MAP_BLOCK)
    ::operator delete(cells);
  else
    VxFreeLargeBlock(cells);
}
