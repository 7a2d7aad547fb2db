// The DAISY descriptor field: modes, layout, zero histograms, orientations,
// sharing of the engine, distances, threads and the memory limit.
#include "match/dense/VexaDaisyDescriptor.h"

#include "VxDenseTestImages.h"
#include "core/base/VxParallelFor.h"
#include "match/dense/VxDaisyGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace vxdense;

namespace {

// 25 histograms of kBins floats each: the centre point first, then three rings of eight points, (1
// + 3 * 8) * 8 = 200.
constexpr int kSize = 200;
constexpr int kBins = 8;

// An on-demand descriptor in a vector (empty when the getter gives null).
std::vector<float> Fetch(const VexaDaisyDescriptor& field, double x, double y, int o, bool normalize = true) {
  // The returned buffer belongs to the caller. Its floats are copied out and it goes back through
  // freeDescriptor, the counterpart of a getter called with alignment 16; a buffer fetched with
  // alignment 0 is released with delete[] instead.
  float* d = normalize ? field.getDescriptor(x, y, o, 16) : field.getUnnormalizedDescriptor(x, y, o, 16);
  if (!d) return {};
  std::vector<float> v(d, d + kSize);
  VexaDaisyDescriptor::freeDescriptor(d);
  return v;
}

float HistogramLength(const float* h) {
  float s = 0.0f;
  for (int i = 0; i < kBins; ++i) s += h[i] * h[i];
  return std::sqrt(s);
}

// Checks the half-open range from..to, so (0, 8) is the centre histogram alone. The vector must
// hold at least that many elements. A NaN counts as non-zero, because it compares unequal to 0.
bool AllZero(const std::vector<float>& v, int from = 0, int to = kSize) {
  for (int i = from; i < to; ++i)
    if (v[static_cast<std::size_t>(i)] != 0.0f) return false;
  return true;
}

}  // namespace

TEST(VexaDaisyDescriptor, BehaviourOfModesGettersAndGroups) {
  const ImageMap<unsigned char> texture = Texture(64, 48, 3, 60);
  const ImageMap<unsigned char> other = Texture(40, 30, 4, 30);
  const ImageMap<unsigned char> empty;
  const VexaDaisyDescriptor dense(texture, VexaDaisyDescriptor::eDenseField);
  const VexaDaisyDescriptor onDemand(texture, VexaDaisyDescriptor::eOnDemand);
  const int w = texture.GetWidth(), h = texture.GetHeight();

  struct Case {
    const char* what;
    std::function<bool()> holds;
  };
  // The lambdas capture the locals above by reference, which is sound because the loop at the end
  // of this same function runs them. dense and onDemand are const and shared by the cases; a case
  // that needs to change a field builds its own.
  const Case cases[] = {
      {"an empty image gives no engine, size 0 and null descriptors",
       [&] {
         VexaDaisyDescriptor d(empty, VexaDaisyDescriptor::eOnDemand);
         return !d.IsValid() && d.getDescriptorSize() == 0 && !d.getDescriptor(10.0, 10.0, 0, 16);
       }},
      {"a second Compute changes nothing; after Release it computes the new image",
       [&] {
         VexaDaisyDescriptor d(texture, VexaDaisyDescriptor::eOnDemand);
         d.Compute(other, VexaDaisyDescriptor::eDenseField);
         const bool unchanged = d.GetXWidth() == 64 && d.GetMode() == VexaDaisyDescriptor::eOnDemand;
         d.Release();
         // Release drops the engine but keeps the reported size, so only IsValid tells whether
         // descriptors can be fetched.
         const bool released = !d.IsValid() && d.GetXWidth() == 64;
         d.Compute(other, VexaDaisyDescriptor::eDenseField);
         return unchanged && released && d.IsValid() && d.GetXWidth() == 40 && d.GetYHeight() == 30 &&
                d.getDescriptor(5, 5) != nullptr;
       }},
      {"eDenseField: an on-demand request gives null", [&] { return !dense.getDescriptor(0.0, 0.0, 0, 16); }},
      {"eDenseField: the centre pixel's 25 histograms have length 1 or 0",
       [&] {
         const float* d = dense.getDescriptor(w / 2, h / 2);
         for (int k = 0; k < 25; ++k) {
           // A histogram that is all zero has no direction to scale and stays at length 0, so both
           // lengths are accepted. The final check on the centre histogram keeps a completely
           // blank descriptor from passing.
           const float l = HistogramLength(d + 8 * k);
           if (l != 0.0f && std::fabs(l - 1.0f) > 1e-5f) return false;
         }
         return HistogramLength(d) != 0.0f;
       }},
      {"eDenseField: pixel (x, y) lies 200 (y w + x) floats after pixel (0, 0)",
       [&] { return dense.getDescriptor(7, 5) - dense.getDescriptor(0, 0) == 200 * (5 * w + 7); }},
      {"eOnDemand: a request by integer pixel gives null", [&] { return !onDemand.getDescriptor(3, 4); }},
      {"eOnDemand: at the last column the centre histogram is zero",
       [&] {
         // The last condition matters: other histograms of the same descriptor are non-zero, so
         // the zero centre comes from the position and not from an empty result.
         const std::vector<float> d = Fetch(onDemand, w - 1, h / 2, 0);
         return !d.empty() && AllZero(d, 0, 8) && !AllZero(d);
       }},
      {"orientation 30 mixes the shifts 0 and 1 with weight 2/3 on shift 1",
       [&] {
         // 30 / 45 = 2/3 of a bin, so bin 0 becomes d0[0] / 3 + 2 * d0[1] / 3, and bin 7 wraps
         // round to bin 0. Only the centre histogram is compared, since the ring points move with
         // the orientation. The unnormalized getter is used because scaling each histogram by its
         // own length would break this linear mix.
         const std::vector<float> d0 = Fetch(onDemand, 30.0, 20.0, 0, false);
         const std::vector<float> d30 = Fetch(onDemand, 30.0, 20.0, 30, false);
         for (int i = 0; i < kBins; ++i)
           if (std::fabs(d30[i] - (d0[i] / 3.0f + 2.0f * d0[(i + 1) % kBins] / 3.0f)) > 1e-6f) return false;
         return true;
       }},
      {"getDescriptorSave refuses (-0.5, 3) and (width, 0)",
       [&] {
         // -0.5 would truncate to 0 in an int cast, so the refusal has to be decided on the
         // double. The on-demand field is asked with doubles, the dense one with integer pixels.
         return !onDemand.getDescriptorSave(-0.5, 3.0, 0, 16) && !onDemand.getDescriptorSave(double(w), 0.0, 0, 16) &&
                !dense.getDescriptorSave(w, 0) && !dense.getDescriptorSave(-1, 0);
       }},
      {"IsInside(width - 0.5, 0) holds", [&] { return onDemand.IsInside(w - 0.5, 0.0) && !onDemand.IsInside(w, 0.0); }},
      {"a descriptor is at distance 0 from itself",
       [&] {
         const float* d = dense.getDescriptor(20, 20);
         return VexaDaisyDescriptor::DistanceSq(d, d, kSize) == 0.0f && dense.DistanceSq(d, d) == 0.0f;
       }},
      {"alignment 0 gives a plain array, an alignment above 64 nothing",
       [&] {
         // Alignment 0 yields memory that delete[] must release, not freeDescriptor. If the getter
         // gave null, delete[] would do nothing.
         float* plain = onDemand.getDescriptor(20.0, 20.0, 0, 0);
         const bool ok = plain && !onDemand.getDescriptor(20.0, 20.0, 0, 128);
         delete[] plain;
         return ok;
       }},
      {"aligned buffers are 16-byte aligned",
       [&] {
         float* d = onDemand.getDescriptor(20.5, 20.25, 10, 16);
         const bool aligned = reinterpret_cast<std::uintptr_t>(d) % 16 == 0;
         VexaDaisyDescriptor::freeDescriptor(d);
         return aligned;
       }},
      {"a group at pixel (0, 0) has null slots where x - 1 or y - 1; distance 320 + 20 per null slot",
       [&] {
         // Slot s holds the neighbour at dx = s / 3 - 1, dy = s % 3 - 1. At the corner, slots 0,
         // 1, 2, 3 and 6 fall outside, so nulls is 5 and the distance 320 + 100 = 420, although
         // both groups are equal.
         const VxDaisyGroup a(onDemand, 0.0, 0.0, 0), b(onDemand, 0.0, 0.0, 0);
         int nulls = 0;
         for (int s = 0; s < 9; ++s) {
           const int dx = s / 3 - 1, dy = s % 3 - 1;
           if ((a.GetSlot(s) == nullptr) != (dx < 0 || dy < 0)) return false;
           nulls += a.GetSlot(s) == nullptr;
         }
         // Slots from 9 upward stay null for this constructor and are not counted in nulls; the 20
         // per null slot applies to the first nine only.
         for (int s = 9; s < VxDaisyGroup::kGroupSize; ++s)
           if (a.GetSlot(s)) return false;
         return nulls == 5 && a.GetDistanceSq(b) == 320.0f + 20.0f * nulls;
       }},
      {"a copied group owns equal buffers of its own",
       [&] {
         const VxDaisyGroup a(onDemand, 10.0, 10.0, 45);
         // b starts at the corner with null slots, so the assignment has to fill those as well as
         // replace the others. A distance of exactly 320 shows that no slot was left null or
         // different, and the unequal pointers of centre slot 4 show that the buffer was
         // duplicated.
         VxDaisyGroup b(onDemand, 0.0, 0.0, 0);
         b = a;
         const VxDaisyGroup c(b);
         return c.GetSlot(4) != a.GetSlot(4) && c.GetDistanceSq(a) == 320.0f && b.GetDistanceSq(a) == 320.0f;
       }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.what;
}

TEST(VexaDaisyDescriptor, UniformImageGivesZeroDescriptors) {
  // Without any grey change each histogram is zero, and normalising must leave it so: a division
  // by the zero length would give NaN, which AllZero rejects.
  const ImageMap<unsigned char> grey = Uniform(50, 40, 128);
  const VexaDaisyDescriptor dense(grey, VexaDaisyDescriptor::eDenseField);
  const VexaDaisyDescriptor onDemand(grey, VexaDaisyDescriptor::eOnDemand);
  // Fatal on failure, because the loops below read straight through the returned pointers.
  ASSERT_TRUE(dense.IsValid());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x)
      ASSERT_TRUE(AllZero(std::vector<float>(dense.getDescriptor(x, y), dense.getDescriptor(x, y) + kSize)));
  // 30, 200 and 359 are no multiples of 45, so mixing between bins is covered too, at a position
  // between pixels.
  for (int o : {0, 30, 45, 200, 359}) EXPECT_TRUE(AllZero(Fetch(onDemand, 24.3, 17.8, o))) << o;
}

TEST(VexaDaisyDescriptor, DenseFieldEqualsOnDemandAtPixels) {
  const ImageMap<unsigned char> grey = Texture(57, 43, 11, 80);
  const VexaDaisyDescriptor dense(grey, VexaDaisyDescriptor::eDenseField);
  const VexaDaisyDescriptor onDemand(grey, VexaDaisyDescriptor::eOnDemand);
  std::vector<float> d(kSize);
  for (int y = 0; y < 43; ++y)
    for (int x = 0; x < 57; ++x) {
      // Orientation 0 at whole pixels is where the two modes must agree bit for bit; the
      // comparison below has no tolerance.
      ASSERT_TRUE(onDemand.getDescriptorInto(d.data(), x, y, 0));
      ASSERT_EQ(std::vector<float>(dense.getDescriptor(x, y), dense.getDescriptor(x, y) + kSize), d) << x << " " << y;
    }
  EXPECT_FALSE(dense.getDescriptorInto(d.data(), 3.0, 3.0, 0));
}

TEST(VexaDaisyDescriptor, Orientation45TurnsTheGridAndShiftsOneBin) {
  const ImageMap<unsigned char> grey = Texture(80, 70, 5, 120);
  const VexaDaisyDescriptor field(grey, VexaDaisyDescriptor::eOnDemand);
  for (bool normalize : {false, true}) {
    const std::vector<float> d0 = Fetch(field, 40.25, 33.5, 0, normalize);
    const std::vector<float> d45 = Fetch(field, 40.25, 33.5, 45, normalize);
    // Turned by 45 degrees, point t of a ring lies where point t + 1 lay,
    // and bin i measures the direction of bin i + 1.
    for (int k = 0; k < 25; ++k) {
      // Moves one point on within the same ring and wraps at its end: k = 1 gives 2, k = 8 gives
      // 1, k = 9 gives 10 and k = 24 gives 17. The centre, k = 0, stays in place.
      const int turned = k == 0 ? 0 : 1 + (k - 1) / 8 * 8 + ((k - 1) % 8 + 1) % 8;
      // Exact before the normalisation, whose sums run in another order.
      for (int i = 0; i < kBins; ++i)
        ASSERT_NEAR(d45[8 * k + i], d0[8 * turned + (i + 1) % kBins], normalize ? 1e-6f : 0.0f) << k << " " << i;
    }
    // Two blank descriptors would pass the comparison above, so a non-zero one is required.
    EXPECT_FALSE(AllZero(d45));
  }
}

TEST(VexaDaisyDescriptor, Orientation90MatchesTheImageTurnedAQuarter) {
  // Orientation 90 turns the grid from the x axis towards y (down): the
  // direction that was "down" becomes "right". That is the image I' turned
  // a quarter counter-clockwise as seen on screen: I'(x', y') = I(w - 1 - y', x'),
  // pixel (x, y) of I lies at (y, w - 1 - x) of I'.
  const int w = 70, h = 60;
  const ImageMap<unsigned char> grey = Texture(w, h, 9, 100);
  ImageMap<unsigned char> turned(h, w, false);
  // Width and height swap, so turned is 60 x 70. Its pixel (25, 39) takes grey's (69 - 39, 25) =
  // (30, 25), the first point compared below.
  for (int yp = 0; yp < w; ++yp)
    for (int xp = 0; xp < h; ++xp) turned.At(xp, yp) = grey.At(w - 1 - yp, xp);
  const VexaDaisyDescriptor field(grey, VexaDaisyDescriptor::eOnDemand);
  const VexaDaisyDescriptor turnedField(turned, VexaDaisyDescriptor::eOnDemand);
  // Each point lies at least 20 pixels from the edges. Borders are not symmetric under the turn:
  // the last column, where the centre histogram is zero, becomes row 0 of the turned image.
  for (auto [x, y] : {std::pair{30, 25}, {20, 20}, {45, 36}, {35, 30}}) {
    const std::vector<float> d90 = Fetch(field, x, y, 90);
    const std::vector<float> d0 = Fetch(turnedField, y, w - 1 - x, 0);
    ASSERT_FALSE(AllZero(d90));
    for (int i = 0; i < kSize; ++i) ASSERT_NEAR(d90[i], d0[i], 1e-5f) << x << " " << y << " element " << i;
  }
}

TEST(VexaDaisyDescriptor, SseDistanceEqualsScalar) {
  VxSrand(17);
  // The alignment applies to both arrays. 208 floats cover the longest length tested.
  alignas(16) float a[208], b[208];
  for (int i = 0; i < 208; ++i) {
    a[i] = VxRand() / float(VX_RAND_MAX);
    b[i] = VxRand() / float(VX_RAND_MAX);
  }
  // 7 and 1 are no multiples of the four floats in an SSE register, so the remainder counts too.
  // The tolerance is relative to the result, as summing in another order rounds differently.
  for (int n : {200, 4, 8, 7, 1, 208}) {
    const float scalar = VexaDaisyDescriptor::DistanceSq(a, b, n);
    EXPECT_NEAR(VexaDaisyDescriptor::DistanceSqSSE(a, b, n), scalar, 1e-5f * scalar) << n;
  }
  EXPECT_EQ(VexaDaisyDescriptor::DistanceSqSSE(a, b, 0), 0.0f);
  EXPECT_EQ(VexaDaisyDescriptor::DistanceSqSSE(a, b, -4), 0.0f);
}

TEST(VexaDaisyDescriptor, CopiesShareTheEngineAndReleaseOnTheirOwn) {
  const ImageMap<unsigned char> grey = Texture(48, 48, 21, 40);
  // Taken from a separate field, so the expected values do not depend on the engine whose sharing
  // is tested.
  const std::vector<float> expected = Fetch(VexaDaisyDescriptor(grey, VexaDaisyDescriptor::eOnDemand), 24.5, 23.0, 12);
  auto source = std::make_unique<VexaDaisyDescriptor>(grey, VexaDaisyDescriptor::eOnDemand);
  VexaDaisyDescriptor copy(*source);
  VexaDaisyDescriptor assigned;
  assigned = *source;
  // The owners go one at a time: source releases and is destroyed, then copy releases, and
  // assigned must still deliver the same floats as the last holder.
  source->Release();
  EXPECT_FALSE(source->IsValid());
  EXPECT_TRUE(copy.IsValid());
  source.reset();
  EXPECT_EQ(Fetch(copy, 24.5, 23.0, 12), expected);
  copy.Release();
  EXPECT_EQ(Fetch(assigned, 24.5, 23.0, 12), expected);
  // A copy with an engine ignores Compute like its source.
  assigned.Compute(Texture(30, 30, 2, 10), VexaDaisyDescriptor::eDenseField);
  EXPECT_EQ(assigned.GetXWidth(), 48);
}

TEST(VexaDaisyDescriptor, ThreadsFetchAtOnceWithTheSameResults) {
  const ImageMap<unsigned char> grey = Texture(96, 80, 31, 150);
  // The count is put back after both fields are built, so that later tests run with the setting
  // they expect. Building one field with 4 and the other with 1 also checks that the count does
  // not alter the result.
  const int parallelCount = VxGetParallelCount();
  VxSetParallelCount(4);
  const VexaDaisyDescriptor field(grey, VexaDaisyDescriptor::eOnDemand);
  VxSetParallelCount(1);
  const VexaDaisyDescriptor single(grey, VexaDaisyDescriptor::eOnDemand);
  VxSetParallelCount(parallelCount);
  auto position = [](int t, int i) {
    // Stays inside the 96 x 80 image for all t and i used: x is at most 10 + 69 + 1.75 = 80.75 and
    // y at most 8 + 59 + 0.5 = 67.5.
    return std::pair{10.0 + (t * 37 + i * 11) % 70 + 0.25 * t, 8.0 + (i * 13) % 60 + 0.5};
  };
  // One row per thread, allocated before the threads start, so they write without a lock and no
  // row moves.
  std::vector<std::vector<float>> sums(8, std::vector<float>(kSize, 0.0f));
  std::vector<std::thread> threads;
  // t is captured by value because the loop variable changes while the threads run.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::vector<float> d(kSize);
      for (int i = 0; i < 200; ++i) {
        const auto [x, y] = position(t, i);
        field.getDescriptorInto(d.data(), x, y, (t * 45 + i) % 360);
        for (int j = 0; j < kSize; ++j) sums[t][j] += d[j];
      }
    });
  // The sums may be read only after the joins.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    std::vector<float> expected(kSize, 0.0f), d(kSize);
    for (int i = 0; i < 200; ++i) {
      const auto [x, y] = position(t, i);
      single.getDescriptorInto(d.data(), x, y, (t * 45 + i) % 360);
      for (int j = 0; j < kSize; ++j) expected[j] += d[j];
    }
    // Exact equality is fair because both sides add the same descriptors in the same order, from i
    // = 0 to 199.
    EXPECT_EQ(sums[t], expected) << "thread " << t;
  }
}

TEST(VexaDaisyDescriptor, RefusedMemoryLeavesNoEngineAndLogsTheBytes) {
  const ImageMap<unsigned char> grey = Texture(100, 80, 8, 30);
  LogCapture log;
  const std::size_t before = VxLargeBufferCommitted();
  {
    // Room for the histogram maps but not for the dense field.
    CommitLimit limit(before + 100 * 80 * 400);
    // The limit leaves 100 * 80 * 400 = 3,200,000 bytes, while the field's 200 floats per pixel
    // alone take 100 * 80 * 800 = 6,400,000.
    VexaDaisyDescriptor dense(grey, VexaDaisyDescriptor::eDenseField);
    EXPECT_FALSE(dense.IsValid());
    EXPECT_EQ(dense.getDescriptor(5, 5), nullptr);
    // A failed Compute must give back whatever it had already committed, or the on-demand field
    // below would start with less room.
    EXPECT_EQ(VxLargeBufferCommitted(), before);
    VexaDaisyDescriptor onDemand(grey, VexaDaisyDescriptor::eOnDemand);
    EXPECT_TRUE(onDemand.IsValid());
  }
  // Exactly one line: the on-demand field succeeded and logged nothing. Fatal on failure, since
  // lines[0] is read next.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("100 x 80"), std::string::npos) << log.lines[0];
  // The message names the total for the whole request, 8000 * 904 = 7,232,000 bytes, not just the
  // part that was refused.
  EXPECT_NE(log.lines[0].find(std::to_string(100 * 80 * (96 + 8 + 800))), std::string::npos) << log.lines[0];
}
