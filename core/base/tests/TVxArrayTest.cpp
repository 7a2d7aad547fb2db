/*
 * Tests the array template TVxArray for growth, editing, searching, copying and sorting, with
 * std::vector and std::sort as the reference. Make fills an array from a vector and Contents reads
 * it back, so most checks compare two vectors. Ownership is checked with an element type that
 * counts its live objects, and the order of equal elements through a subclass that opens the
 * protected sorting steps. The larger sort and search cases use fixed seeds, so their input is the
 * same in each run.
 */
#include "core/base/TVxArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

// Exposes the capacity-related protected members for checks.
template <class T>
class ProbeArray : public TVxArray<T> {
 public:
  using TVxArray<T>::TVxArray;
  using TVxArray<T>::InsertSort;
  using TVxArray<T>::QuickSort;
};

std::vector<unsigned> Contents(const TVxArray<unsigned>& a) {
  std::vector<unsigned> v;
  for (int i = 0; i < a.Size(); ++i) v.push_back(a[i]);
  return v;
}

TVxArray<unsigned> Make(const std::vector<unsigned>& v) {
  TVxArray<unsigned> a;
  for (unsigned x : v) a.Add(x);
  return a;
}

// Counts live copies so that leaks and double deletes show.
struct Tracked {
  // Shared by all objects of the type, so a test has to set it to 0 before it counts.
  static int live;
  int value;
  Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  ~Tracked() { --live; }
  bool operator==(const Tracked& o) const { return value == o.value; }
  bool operator<(const Tracked& o) const { return value < o.value; }
};
int Tracked::live = 0;

TEST(TVxArray, GrowthAndClear) {
  TVxArray<unsigned> a;
  EXPECT_EQ(a.Capacity(), 256);
  EXPECT_TRUE(a.IsEmpty());
  for (unsigned i = 0; i < 256; ++i) a.Add(i);
  EXPECT_EQ(a.Capacity(), 256);
  a.Add(256);  // the 257th doubles
  EXPECT_EQ(a.Capacity(), 512);
  for (unsigned i = 257; i < 600; ++i) a.Add(i);
  EXPECT_EQ(a.Capacity(), 1024);
  EXPECT_EQ(a.Size(), 600);
  // Clear drops the enlarged block too: the capacity returns from 1024 to the default 256.
  a.Clear();
  EXPECT_EQ(a.Capacity(), 256);
  EXPECT_EQ(a.Size(), 0);

  // An array made with capacity 0 grows to 1, then by doubling.
  TVxArray<unsigned> z(0);
  EXPECT_EQ(z.Capacity(), 0);
  z.Add(7);
  EXPECT_EQ(z.Capacity(), 1);
  // The block is full with one element, so this insertion has to grow it to 2 and also move the 7
  // behind the 5.
  z.Insert(5, 0);
  EXPECT_EQ(z.Capacity(), 2);
  z.Add(9);
  EXPECT_EQ(z.Capacity(), 4);
  EXPECT_EQ(Contents(z), (std::vector<unsigned>{5, 7, 9}));
}

TEST(TVxArray, InsertRemoveSearchAndCompare) {
  TVxArray<unsigned> a = Make({10, 20, 30});
  a.Insert(5, 0);
  a.Insert(25, 3);
  // An index equal to the size is allowed and appends.
  a.Insert(35, 5);
  EXPECT_EQ(Contents(a), (std::vector<unsigned>{5, 10, 20, 25, 30, 35}));
  a.Remove(0);
  // Indexes refer to the array as already shortened: 4 is now the last element, 35, and the 1
  // below then removes 20.
  a.Remove(4);
  a.Remove(1);
  EXPECT_EQ(Contents(a), (std::vector<unsigned>{10, 25, 30}));
  a[1] = 26;
  EXPECT_EQ(a[1], 26u);

  TVxArray<unsigned> s = Make({4, 8, 4, 2});
  const struct {
    unsigned value;
    // An end of -1 means up to the last element; other values are exclusive.
    int start, end, expected;
  } searches[] = {
      {4, 0, -1, 0},  {4, 1, -1, 2}, {4, 3, -1, -1}, {2, 0, -1, 3}, {2, 0, 3, -1},  // end excludes index 3
      {8, 2, 2, -1},                                                                // start equal to end
      {9, 0, -1, -1},
  };
  for (const auto& c : searches) {
    EXPECT_EQ(s.Search(c.value, c.start, c.end), c.expected) << c.value << " " << c.start << " " << c.end;
  }

  TVxArray<unsigned> t = Make({4, 8, 4, 2});
  EXPECT_TRUE(s == t);
  t[3] = 3;
  EXPECT_TRUE(s != t);
  t.Remove(3);
  EXPECT_TRUE(s != t);
}

TEST(TVxArray, CopyAndAssignmentAreDeep) {
  Tracked::live = 0;
  {
    TVxArray<Tracked> a(4);
    for (int i = 0; i < 6; ++i) a.Add(Tracked(i));
    // The temporaries and the copies left behind when the capacity of 4 was outgrown must be gone,
    // leaving one object per element.
    EXPECT_EQ(Tracked::live, 6);
    TVxArray<Tracked> b(a);
    EXPECT_EQ(b.Capacity(), a.Capacity());
    EXPECT_EQ(Tracked::live, 12);
    b[0].value = 99;
    EXPECT_EQ(a[0].value, 0);

    TVxArray<Tracked> c;  // other capacity
    c.Add(Tracked(1));
    // Has to destroy the element c already holds and take over a's capacity in place of the
    // default 256.
    c = a;
    EXPECT_EQ(c.Capacity(), a.Capacity());
    EXPECT_TRUE(c == a);
    c = c;  // self-assignment leaves it unchanged
    EXPECT_TRUE(c == a);
    // Three arrays with 6 elements. Remove takes it to 17 and Clear to 12, the contents of a and
    // b.
    EXPECT_EQ(Tracked::live, 18);
    c.Remove(2);
    c.Clear();
    EXPECT_EQ(Tracked::live, 12);
  }
  // Checked outside the block, after the destructors of the arrays have run.
  EXPECT_EQ(Tracked::live, 0);
}

TEST(TVxArray, SortSmallAndPartitioned) {
  const std::vector<std::vector<unsigned>> cases = {
      {},
      {1},
      {2, 1},
      {3, 1, 2, 1, 3, 1, 2, 1},                          // 8: selection sort only
      {9, 8, 7, 6, 5, 4, 3, 2, 1},                       // 9: partitioning
      {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},                 // all equal
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},           // sorted
      {4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1},  // two values
  };
  for (const auto& input : cases) {
    TVxArray<unsigned> a = Make(input);
    a.Sort();
    std::vector<unsigned> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Contents(a), expected);
  }
}

TEST(TVxArray, SortMatchesStdSortOnLargeInput) {
  std::mt19937 rng(12345);
  struct Shape {
    const char* name;
    int n;
    unsigned distinct;  // 0: full range
    int order;          // 0 random, 1 sorted, -1 reversed
  };
  const Shape shapes[] = {
      {"heavy duplicates", 1000000, 10, 0},
      {"random", 250000, 0, 0},
      {"sorted", 250000, 0, 1},
      {"reversed", 250000, 0, -1},
      {"sorted duplicates", 300000, 7, 1},
      {"small random", 1000, 50, 0},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::vector<unsigned> v(shape.n);
    for (auto& x : v) x = shape.distinct ? rng() % shape.distinct : rng();
    if (shape.order == 1) std::sort(v.begin(), v.end());
    // Ascending order through reverse iterators leaves the vector descending.
    if (shape.order == -1) std::sort(v.rbegin(), v.rend());
    // Created with the final size as capacity, so filling it needs no growth.
    TVxArray<unsigned> a(shape.n);
    for (unsigned x : v) a.Add(x);
    a.Sort();
    std::sort(v.begin(), v.end());
    ASSERT_EQ(Contents(a), v);
  }
}

TEST(TVxArray, BinarySearchAgreesWithLinearSearch) {
  std::mt19937 rng(7);
  EXPECT_EQ(TVxArray<unsigned>().BinSearchUp(3), -1);
  EXPECT_EQ(TVxArray<unsigned>().BinSearchDown(3), -1);
  for (int round = 0; round < 200; ++round) {
    int n = static_cast<int>(rng() % 40);
    std::vector<unsigned> v(n);
    for (auto& x : v) x = rng() % 30;
    std::sort(v.begin(), v.end());
    TVxArray<unsigned> up = Make(v);
    // BinSearchDown needs descending order, so it gets the same values reversed.
    std::vector<unsigned> rv(v.rbegin(), v.rend());
    TVxArray<unsigned> down = Make(rv);
    // Values stop at 29, so 30 and 31 are certain misses above the range.
    for (unsigned probe = 0; probe < 32; ++probe) {
      bool present = up.Search(probe, 0) >= 0;
      int iu = up.BinSearchUp(probe);
      int id = down.BinSearchDown(probe);
      if (present) {
        ASSERT_GE(iu, 0);
        // With duplicates either search may land on a different copy than Search does, so the
        // value found is checked, not its index.
        ASSERT_EQ(up[iu], probe);
        ASSERT_GE(id, 0);
        ASSERT_EQ(down[id], probe);
      } else {
        ASSERT_EQ(iu, -1);
        ASSERT_EQ(id, -1);
      }
    }
  }
}

TEST(TVxArray, SelectionSortTakesTheLastOfEqualLargest) {
  // Pairs ordered by key only: the tag shows which copy went where.
  struct Keyed {
    int key, tag;
    bool operator==(const Keyed& o) const { return key == o.key && tag == o.tag; }
    bool operator<(const Keyed& o) const { return key < o.key; }
  };
  ProbeArray<Keyed> a;
  for (auto k : {Keyed{2, 0}, Keyed{1, 1}, Keyed{2, 2}}) a.Add(k);
  // Both bounds are inclusive. If the first of equal keys were taken instead, tag 0 would move to
  // index 2 and the tags would read 1, 2, 0.
  a.InsertSort(0, 2);
  // Step k=2: largest among 0..2 is the last 2 (index 2), stays. Step k=1:
  // largest of 0..1 is {2,0} and goes to index 1.
  EXPECT_EQ(a[0].tag, 1);
  EXPECT_EQ(a[1].tag, 0);
  EXPECT_EQ(a[2].tag, 2);
}

}  // namespace
