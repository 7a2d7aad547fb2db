// The registries of live maps: registration, copies, and maps made and
// destroyed on several threads at once.
#include "match/maps/ValArray2D.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Checks that the per-type registries hold exactly the maps built with the registration flag,
// first on one thread, then on eight. Counts are compared with a starting value, so registered
// maps alive elsewhere do not matter.
TEST(ImageMapRegistry, RegisteredMapsAndCopies) {
  ImageMapRegistry* registry = ImageMapRegistry::For<int>();
  ASSERT_NE(registry, nullptr);
  // Not every cell type has a registry; for short the lookup gives null.
  EXPECT_EQ(ImageMapRegistry::For<short>(), nullptr);
  const std::size_t start = registry->Count();
  {
    ImageMap<int> map(3, 3, true, true);
    EXPECT_TRUE(registry->Contains(&map));
    ImageMap<int> unregistered(3, 3, true);
    EXPECT_FALSE(registry->Contains(&unregistered));
    {
      ImageMap<int> copy(map, true);
      EXPECT_TRUE(registry->Contains(&copy));
      EXPECT_EQ(registry->Count(), start + 2);
    }
    // Destroying the copy leaves the first map's entry.
    EXPECT_TRUE(registry->Contains(&map));
    EXPECT_EQ(registry->Count(), start + 1);
    // Registration is not inherited: a copy of a registered map stays out unless the flag is
    // passed.
    ImageMap<int> plainCopy(map);
    EXPECT_FALSE(registry->Contains(&plainCopy));
    ImageMap<int> empty(true);
    EXPECT_TRUE(registry->Contains(&empty));
  }
  EXPECT_EQ(registry->Count(), start);
}

TEST(ImageMapRegistry, MapsMadeOnEightThreads) {
  ImageMapRegistry* bytes = ImageMapRegistry::For<unsigned char>();
  ImageMapRegistry* floats = ImageMapRegistry::For<float>();
  const std::size_t startBytes = bytes->Count(), startFloats = floats->Count();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      // Each pass registers and removes one byte map and two float maps, so the eight threads make
      // 1600 and 3200 registrations that overlap in time.
      for (int i = 0; i < 200; ++i) {
        ImageMap<unsigned char> a(8 + t, 8, true, true);
        ImageMap<float> b(4, 4 + i % 5, false, true);
        ImageMap<float> c(b, true);
        c.Fill(1.0f);
      }
    });
  // The counts are final only once every thread has ended and its maps are destroyed.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bytes->Count(), startBytes);
  EXPECT_EQ(floats->Count(), startFloats);
}
