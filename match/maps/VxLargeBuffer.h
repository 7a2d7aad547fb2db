#pragma once
// Large blocks taken straight from the operating system's virtual memory
// (anonymous mappings) for the scale spaces of the feature detector and the
// cells of large pixel maps.
//
// A process-wide, mutex-guarded registry keeps every block with its size and
// the committed total. An allocation that would raise the total past the
// commit limit is refused (no block), so that a trial allocation means
// something even though Linux overcommits memory: by default the limit is
// 0.8 x (MemTotal + SwapTotal) of /proc/meminfo. Freeing looks the block up;
// an address that is not in the registry is left alone.

#include <cstddef>

// A block of at least bytes, page-aligned and zero-filled, or null when the
// commit limit or the system refuses it (also for 0 bytes).
void* VxAllocLargeBlock(std::size_t bytes);
// Releases a block of VxAllocLargeBlock; null and unknown addresses do nothing.
void VxFreeLargeBlock(void* block);

// The float forms used by the scale space.
float* AllocLargeFloatBuffer(std::size_t bytes);
void FreeLargeFloatBuffer(float* block);

// Bytes held by live blocks.
std::size_t VxLargeBufferCommitted();
// The commit limit in bytes.
std::size_t VxGetLargeBufferCommitLimit();
// Sets the commit limit (tests, programs with their own budget); 0 returns
// to the limit computed from /proc/meminfo.
void VxSetLargeBufferCommitLimit(std::size_t bytes);

// Cells of pixel maps: blocks of at least VX_LARGE_MAP_BLOCK bytes come from
// the large-block allocator, smaller ones from the heap. Both throw
// std::bad_alloc when the memory is refused. Free with the same byte count.
constexpr std::size_t VX_LARGE_MAP_BLOCK = std::size_t{64} << 20;
void* VxAllocMapCells(std::size_t bytes);
void VxFreeMapCells(void* cells, std::size_t bytes);
