// The large-block allocator: the registry of blocks and the commit limit.
#include "match/maps/VxLargeBuffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(VxLargeBuffer, BlocksAreCountedAndRefusedPastTheLimit) {
  // Everything is measured against this starting value, so blocks held elsewhere in the process do
  // not disturb the test.
  const std::size_t before = VxLargeBufferCommitted();
  EXPECT_GT(VxGetLargeBufferCommitLimit(), std::size_t{0});
  EXPECT_EQ(AllocLargeFloatBuffer(0), nullptr);

  float* a = AllocLargeFloatBuffer(1 << 20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[12345], 0.0f);  // zero-filled
  // Sizes are in bytes: 1 << 20 bytes hold 1 << 18 floats, so this writes the last one.
  a[(1 << 18) - 1] = 1.0f;
  EXPECT_EQ(VxLargeBufferCommitted(), before + (1 << 20));

  // The limit leaves room for 1.5 MiB above the start, and a already takes 1 MiB. Another 1 MiB
  // would make 2 and is refused; 0.5 MiB makes exactly 1.5 and is accepted, so the limit itself
  // may be reached.
  VxSetLargeBufferCommitLimit(before + (3 << 20) / 2);
  EXPECT_EQ(VxGetLargeBufferCommitLimit(), before + (3 << 20) / 2);
  EXPECT_EQ(AllocLargeFloatBuffer(1 << 20), nullptr);  // would pass the limit
  float* b = AllocLargeFloatBuffer(1 << 19);
  EXPECT_NE(b, nullptr);
  FreeLargeFloatBuffer(b);
  VxSetLargeBufferCommitLimit(0);

  float unknown = 0;
  FreeLargeFloatBuffer(&unknown);  // not a block: nothing happens
  FreeLargeFloatBuffer(nullptr);
  EXPECT_EQ(VxLargeBufferCommitted(), before + (1 << 20));
  FreeLargeFloatBuffer(a);
  FreeLargeFloatBuffer(a);  // already released
  EXPECT_EQ(VxLargeBufferCommitted(), before);

  EXPECT_THROW(VxAllocMapCells(~std::size_t{0}), std::bad_alloc);
}

TEST(VxLargeBuffer, ThreadsAllocateAndFreeAtOnce) {
  const std::size_t before = VxLargeBufferCommitted();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        // The sizes run from 4096 to 7 * 4096 bytes and are shifted by t, so the threads mix
        // different sizes.
        float* block = AllocLargeFloatBuffer(std::size_t(4096) * (1 + (i + t) % 7));
        if (block) block[0] = 1.0f;
        FreeLargeFloatBuffer(block);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(VxLargeBufferCommitted(), before);
}
