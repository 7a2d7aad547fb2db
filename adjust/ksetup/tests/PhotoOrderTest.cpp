// The photo order against a literal implementation of the ordering rules
// (connection matrix with rows and columns exchanged, weights counted anew
// at every step), on random photo graphs and through the writer; and the
// band of shuffled strip blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "adjust/ksetup/KavrinPhotoOrder.h"
#include "adjust/ksetup/tests/KsetupTestKit.h"

namespace ksetup_test {
namespace {

using Graph = std::vector<std::vector<int32_t>>;

// The ordering rules, word for word, on a byte matrix over positions.
class LiteralOrder {
 public:
  explicit LiteralOrder(const Graph& g) : n_(static_cast<int>(g.size())), a_(n_ * n_, 0), photoAt_(n_) {
    std::iota(photoAt_.begin(), photoAt_.end(), 0);
    for (int p = 0; p < n_; ++p) {
      At(p, p) = 1;
      for (int q : g[p]) At(p, q) = 1;
    }
  }

  // Returns the arrangement (photo at each position) and the band.
  std::pair<std::vector<int32_t>, int> Run(const std::vector<int32_t>& starts) {
    if (n_ <= 3) return {photoAt_, 6 * n_};
    int best = 6 * n_, bestStart = starts.front();
    bool backward = false;
    for (int s : starts) {
      const int fw = Forward(s);
      if (fw < best) best = fw, backward = false, bestStart = s;
      const int bw = Backward();
      if (bw < best) best = bw, backward = true, bestStart = s;
    }
    int band = Forward(bestStart);
    if (backward) band = Backward();
    return {photoAt_, band};
  }

 private:
  unsigned char& At(int i, int j) { return a_[i * n_ + j]; }
  bool Connected(int i, int j) { return a_[i * n_ + j] != 0; }

  void Exchange(int x, int y) {
    for (int k = 0; k < n_; ++k) std::swap(At(x, k), At(y, k));
    for (int k = 0; k < n_; ++k) std::swap(At(k, x), At(k, y));
    std::swap(photoAt_[x], photoAt_[y]);
  }

  int Band() {
    int widest = 0;
    for (int i = 0; i < n_; ++i)
      for (int j = i + 1; j < n_; ++j)
        if (Connected(i, j)) widest = std::max(widest, j - i);
    return 6 + 6 * widest;
  }

  int Forward(int startPhoto) {
    const int s = static_cast<int>(std::find(photoAt_.begin(), photoAt_.end(), startPhoto) - photoAt_.begin());
    if (s != 0) Exchange(0, s);
    int i = 0, j = 1;
    while (j < n_ && i < n_) {
      int found = -1, lowest = INT_MAX;
      for (int k = j; k < n_; ++k) {
        if (!Connected(i, k)) continue;
        int w = 0;
        for (int m = j; m < n_; ++m)
          if (Connected(m, k)) ++w;
        if (w < lowest) lowest = w, found = k;
      }
      if (found >= 0) {
        if (found != j) Exchange(found, j);
        ++j;
      } else {
        ++i;
      }
    }
    return Band();
  }

  int Backward() {
    int i = n_ - 1, j = n_ - 2;
    while (j >= 0 && i >= 0) {
      int found = -1, lowest = INT_MAX;
      for (int k = j; k >= 0; --k) {
        if (!Connected(i, k)) continue;
        int w = 0;
        for (int m = 0; m <= j; ++m)
          if (Connected(m, k)) ++w;
        if (w < lowest) lowest = w, found = k;
      }
      if (found >= 0) {
        if (found != j) Exchange(found, j);
        --j;
      } else {
        --i;
      }
    }
    return Band();
  }

  int n_;
  std::vector<unsigned char> a_;
  std::vector<int32_t> photoAt_;
};

// Random graphs of several kinds: sparse and dense random, strips with
// random gaps, several components.
Graph RandomGraph(std::mt19937_64& rng, int n, int kind) {
  std::set<std::pair<int, int>> edges;
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double p = kind == 0 ? 0.08 : kind == 1 ? 0.4 : 0.0;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      if (kind <= 1 && u(rng) < p) edges.insert({a, b});
      if (kind == 2 && b - a <= 3 && u(rng) < 0.7) edges.insert({a, b});
      if (kind == 3 && a % 3 == b % 3 && u(rng) < 0.5) edges.insert({a, b});  // three components
    }
  // Hide the structure behind a random numbering.
  std::vector<int> label(n);
  std::iota(label.begin(), label.end(), 0);
  std::shuffle(label.begin(), label.end(), rng);
  Graph g(n);
  for (auto [a, b] : edges) g[label[a]].push_back(label[b]), g[label[b]].push_back(label[a]);
  for (auto& v : g) std::sort(v.begin(), v.end());
  return g;
}

TEST(KsetupPhotoOrder, EqualsTheLiteralRulesOnRandomGraphs) {
  std::mt19937_64 rng(2024);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 40);
    const int kind = static_cast<int>(trial % 4);
    const Graph g = RandomGraph(rng, n, kind);
    // Start lists: every photo once in a random order, sometimes with repeats.
    std::vector<int32_t> starts(n);
    std::iota(starts.begin(), starts.end(), 0);
    std::shuffle(starts.begin(), starts.end(), rng);
    if (trial % 5 == 0)
      for (int r = 0; r < 3; ++r) starts.push_back(static_cast<int32_t>(rng() % n));
    const KavrinPhotoOrderResult got = KavrinOrderPhotos(g, starts);
    LiteralOrder literal(g);
    const auto [order, band] = literal.Run(starts);
    ASSERT_EQ(got.order, order) << "trial " << trial << " n " << n << " kind " << kind;
    ASSERT_EQ(got.band, band) << "trial " << trial;
    if (n > 3) {
      ASSERT_EQ(got.band, KavrinBandWidth(g, got.order));
    }
  }
}

TEST(KsetupPhotoOrder, SmallBlocksAndNoConnections) {
  // Up to three photos nothing moves and the band is 6 per photo.
  const Graph three = {{1}, {0, 2}, {1}};
  const KavrinPhotoOrderResult r3 = KavrinOrderPhotos(three, {2, 1, 0});
  EXPECT_EQ(r3.order, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(r3.band, 18);
  EXPECT_EQ(KavrinOrderPhotos(Graph(2), {0, 1}).band, 12);
  // Photos that share no point: band 6.
  EXPECT_EQ(KavrinOrderPhotos(Graph(6), {0, 1, 2, 3, 4, 5}).band, 6);
}

// A random job through the writer: the record numbers of the photos equal
// the literal order of the photos that carry observations, tried from the
// start list in the order the photos were added (a photo added again is
// tried again; a photo without observations is not tried).
TEST(KsetupPhotoOrder, WriterNumbersThePhotosByTheLiteralOrder) {
  std::mt19937_64 rng(77);
  for (int trial = 0; trial < 25; ++trial) {
    EngineTestDir dir;
    VexaKavrinSetup w;
    w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
    w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
    const int n = 5 + static_cast<int>(rng() % 20);
    std::vector<int> numbers(n);
    for (int k = 0; k < n; ++k) numbers[k] = 1000 + 7 * k;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    const int unused = numbers[rng() % n];
    for (int number : numbers) ASSERT_TRUE(w.AddPhoto(number, 1, 0, 0, 0, 0, 0, 0));
    const int again = numbers[rng() % n];
    ASSERT_TRUE(w.AddPhoto(again, 1, 0, 0, 0, 0, 0, 0));
    // Points seen by 2 … 4 photos each.
    std::vector<std::vector<int>> seen;
    for (int p = 0; p < 3 * n; ++p) {
      std::vector<int> photos;
      const int k = 2 + static_cast<int>(rng() % 3);
      const int first = static_cast<int>(rng() % n);
      for (int m = 0; m < k; ++m) {
        const int photo = numbers[(first + static_cast<int>(rng() % 5)) % n];
        if (photo != unused) photos.push_back(photo);
      }
      seen.push_back(photos);
      w.AddPoint(p + 1, 0, 0.0, 0.0, 0.0);
    }
    for (size_t p = 0; p < seen.size(); ++p)
      for (int photo : seen[p]) ASSERT_TRUE(w.AddImo(photo, static_cast<int>(p) + 1, 0.0, 0.0));
    ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));

    // The literal order on the photos with observations, numbered in the
    // order added.
    std::set<int> observed;
    for (const auto& photos : seen) observed.insert(photos.begin(), photos.end());
    std::vector<int> used;
    for (int number : numbers)
      if (observed.count(number)) used.push_back(number);
    std::map<int, int> index;
    for (size_t k = 0; k < used.size(); ++k) index[used[k]] = static_cast<int>(k);
    Graph g(used.size());
    for (const auto& photos : seen)
      for (int a : photos)
        for (int b : photos)
          if (a != b) g[index[a]].push_back(index[b]);
    for (auto& v : g) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    std::vector<int32_t> starts;
    for (int number : numbers)
      if (observed.count(number)) starts.push_back(index[number]);
    if (observed.count(again)) starts.push_back(index[again]);
    LiteralOrder literal(g);
    const auto [order, band] = literal.Run(starts);

    const std::string orBytes = dir.Read("KAVRIN.OR");
    ASSERT_EQ(orBytes.size(), used.size() * 234) << "trial " << trial;
    for (size_t pos = 0; pos < used.size(); ++pos) {
      char name[13];
      KavrinNumberName(used[order[pos]], name);
      EXPECT_EQ(orBytes.substr(pos * 234, 12), std::string(name, 12)) << "trial " << trial << " pos " << pos;
    }
    EXPECT_EQ(w.GetBand(), band);
  }
}

// The band of an arrangement, counted in the test: 6 + 6 · the widest
// record distance of two photos that observe a common point.
int SceneBand(const kavrin_test::Scene& s, const std::vector<int>& recordOfPhoto) {
  std::vector<std::vector<int>> photosOf(s.points.size());
  for (const auto& o : s.observations) photosOf[o.point].push_back(recordOfPhoto[o.photo]);
  int widest = 0;
  for (const auto& v : photosOf)
    if (v.size() > 1)
      widest = std::max(widest, *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()));
  return 6 + 6 * widest;
}

TEST(KsetupPhotoOrder, ShuffledStripBlockReachesTheStripOrderBand) {
  kavrin_test::Noise noise(3);
  const kavrin_test::Scene block = kavrin_test::StripBlock(3, 10, 50.0, 12.0, noise);
  std::vector<int> natural(block.photos.size());
  std::iota(natural.begin(), natural.end(), 0);
  const int naturalBand = SceneBand(block, natural);
  std::mt19937_64 rng(9);
  for (int trial = 0; trial < 20; ++trial) {
    kavrin_test::Scene s = block;
    std::vector<int> perm(s.photos.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<int> where(perm.size());
    for (size_t k = 0; k < perm.size(); ++k) where[perm[k]] = static_cast<int>(k);
    std::vector<kavrin_test::Photo> photos;
    for (int k : perm) photos.push_back(block.photos[k]);
    s.photos = photos;
    for (auto& o : s.observations) o.photo = where[o.photo];
    const int inputBand = SceneBand(s, natural);

    EngineTestDir dir;
    VexaKavrinSetup w;
    FeedScene(s, w);
    ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
    EXPECT_LE(w.GetBand(), naturalBand) << "trial " << trial;
    EXPECT_LE(w.GetBand(), inputBand) << "trial " << trial;
    // The band written is that of the record numbers written.
    std::map<std::string, int> recordOfName;
    const std::string orBytes = dir.Read("KAVRIN.OR");
    for (size_t r = 0; r * 234 < orBytes.size(); ++r) recordOfName[orBytes.substr(r * 234, 12)] = static_cast<int>(r);
    std::vector<int> record(s.photos.size());
    for (size_t k = 0; k < s.photos.size(); ++k) {
      char name[13];
      KavrinNumberName(s.photos[k].number, name);
      record[k] = recordOfName.at(std::string(name, 12));
    }
    EXPECT_EQ(SceneBand(s, record), w.GetBand());
  }
}

}  // namespace
}  // namespace ksetup_test
