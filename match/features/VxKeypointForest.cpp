#include "match/features/VxKeypointForest.h"

#include "match/features/VxKeyPointTree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <queue>
#include <tuple>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define VX_FOREST_SSE2 1
#endif

namespace {

constexpr std::size_t kElements = sizeof(VxTreeKeypoint::descriptor);
// The split element is drawn among this many of largest variance.
constexpr int kSplitCandidates = 5;
// The variances are estimated on at most this many records of a node.
constexpr std::size_t kVarianceSample = 128;

// splitmix64: the trees' draws from the forest's seed.
std::uint64_t Mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A branch left behind: its lower bound of the squared distance, the tree
// and the node. Ordered so that the nearest is opened first, ties in a fixed
// order.
struct Branch {
  float bound;
  std::uint32_t tree;
  std::uint32_t node;
  bool operator>(const Branch& o) const { return std::tie(bound, tree, node) > std::tie(o.bound, o.tree, o.node); }
};

// The sum of squared differences of two rows of kElements bytes, exact in
// 32 bits (at most 128 x 255^2).
std::int32_t SquaredBytes(const std::uint8_t* a, const std::uint8_t* b) {
#ifdef VX_FOREST_SSE2
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = _mm_setzero_si128();
  for (std::size_t i = 0; i < kElements; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i low = _mm_sub_epi16(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
    const __m128i high = _mm_sub_epi16(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
    sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high)));
  }
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
  return _mm_cvtsi128_si32(sum);
#else
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < kElements; ++i) {
    const std::int32_t e = static_cast<std::int32_t>(a[i]) - b[i];
    sum += e * e;
  }
  return sum;
#endif
}

}  // namespace

std::int32_t VxKeypointForest::SquaredDistance(const VxTreeKeypoint& a, const VxTreeKeypoint& b) {
  if (!a.hasDescriptor || !b.hasDescriptor) return 0;
  return SquaredBytes(a.descriptor, b.descriptor);
}

void VxKeypointForest::Clear() {
  m_pRecords = nullptr;
  m_Trees.clear();
  m_Bare.clear();
}

bool VxKeypointForest::Build(const std::vector<VxTreeKeypoint>& records, const Options& options) {
  Clear();
  m_Options = options;
  m_Options.trees = std::max(options.trees, 1);
  m_Options.leafSize = std::max(options.leafSize, 1);
  m_Options.leavesVisited = std::max(options.leavesVisited, 1);
  try {
    m_Trees.resize(static_cast<std::size_t>(m_Options.trees));
    m_pRecords = &records;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (!records[i].hasDescriptor) m_Bare.push_back(static_cast<std::uint32_t>(i));
    std::uint64_t state = m_Options.seed;
    for (Tree& tree : m_Trees) BuildTree(tree, Mix(state));
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}

void VxKeypointForest::BuildTree(Tree& tree, std::uint64_t seed) const {
  const std::vector<VxTreeKeypoint>& records = *m_pRecords;
  // Records without descriptor stay out of the trees (m_Bare).
  tree.order.clear();
  tree.order.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].hasDescriptor) tree.order.push_back(static_cast<std::uint32_t>(i));
  tree.nodes.clear();
  tree.nodes.emplace_back();
  tree.nodes[0].begin = 0;
  tree.nodes[0].end = static_cast<std::uint32_t>(tree.order.size());
  std::uint64_t state = seed;
  const std::size_t leaf = static_cast<std::size_t>(m_Options.leafSize);
  // Nodes are split in the order they were made (breadth first).
  for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
    const std::uint32_t begin = tree.nodes[n].begin, end = tree.nodes[n].end;
    if (end - begin <= leaf) continue;
    // Mean and variance of every element over an even sample of the node.
    const std::size_t count = end - begin;
    const std::size_t step = std::max<std::size_t>(1, count / kVarianceSample);
    std::array<double, kElements> sum{}, squares{};
    std::size_t sampled = 0;
    for (std::size_t i = begin; i < end; i += step, ++sampled) {
      const std::uint8_t* d = records[tree.order[i]].descriptor;
      for (std::size_t e = 0; e < kElements; ++e) {
        sum[e] += d[e];
        squares[e] += static_cast<double>(d[e]) * d[e];
      }
    }
    std::array<std::pair<double, int>, kElements> variance;
    for (std::size_t e = 0; e < kElements; ++e) {
      const double mean = sum[e] / static_cast<double>(sampled);
      variance[e] = {squares[e] / static_cast<double>(sampled) - mean * mean, static_cast<int>(e)};
    }
    std::partial_sort(
        variance.begin(), variance.begin() + kSplitCandidates, variance.end(),
        [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    const int dim = variance[Mix(state) % kSplitCandidates].second;
    if (!(variance[0].first > 0.0)) continue;  // all sampled records alike: a leaf
    float split = static_cast<float>(sum[static_cast<std::size_t>(dim)] / static_cast<double>(sampled));
    auto below = [&](std::uint32_t r) { return static_cast<float>(records[r].descriptor[dim]) < split; };
    auto middle = std::partition(tree.order.begin() + begin, tree.order.begin() + end, below);
    if (middle == tree.order.begin() + begin || middle == tree.order.begin() + end) {
      // The mean left one side empty: split at the median value instead.
      auto mid = tree.order.begin() + begin + static_cast<std::ptrdiff_t>(count / 2);
      std::nth_element(
          tree.order.begin() + begin, mid, tree.order.begin() + end,
          [&](std::uint32_t a, std::uint32_t b) { return records[a].descriptor[dim] < records[b].descriptor[dim]; });
      split = static_cast<float>(records[*mid].descriptor[dim]);
      middle = std::partition(tree.order.begin() + begin, tree.order.begin() + end, below);
      if (middle == tree.order.begin() + begin || middle == tree.order.begin() + end) continue;
    }
    const auto cut = static_cast<std::uint32_t>(middle - tree.order.begin());
    Node low, high;
    low.begin = begin;
    low.end = cut;
    high.begin = cut;
    high.end = end;
    tree.nodes[n].dim = dim;
    tree.nodes[n].split = split;
    tree.nodes[n].first = static_cast<std::uint32_t>(tree.nodes.size());
    tree.nodes[n].second = tree.nodes[n].first + 1;
    tree.nodes.push_back(low);
    tree.nodes.push_back(high);
  }
  // std::partition leaves equal inputs in an order of its own: each leaf's
  // records ascend, so visits do not depend on the library.
  for (const Node& node : tree.nodes)
    if (node.dim < 0) std::sort(tree.order.begin() + node.begin, tree.order.begin() + node.end);
  tree.descriptors.resize(tree.order.size() * kElements);
  for (std::size_t i = 0; i < tree.order.size(); ++i)
    std::memcpy(tree.descriptors.data() + i * kElements, records[tree.order[i]].descriptor, kElements);
}

void VxKeypointForest::Nearest(const VxTreeKeypoint& query, int k, Scratch& scratch, std::vector<Found>& out) const {
  out.clear();
  if (!m_pRecords || m_pRecords->empty()) return;
  const std::vector<VxTreeKeypoint>& records = *m_pRecords;
  const std::size_t want = static_cast<std::size_t>(std::max(k, 1));
  if (scratch.m_Seen.size() != records.size() || scratch.m_Stamp == UINT32_MAX) {
    scratch.m_Seen.assign(records.size(), 0);
    scratch.m_Stamp = 0;
  }
  const std::uint32_t stamp = ++scratch.m_Stamp;

  // The best `want` found so far, ascending; a candidate enters when it is
  // better than the last.
  auto take = [&](const Found& f) {
    if (out.size() == want && !(f < out.back())) return;
    out.insert(std::upper_bound(out.begin(), out.end(), f), f);
    if (out.size() > want) out.pop_back();
  };
  // A query without descriptor is at distance 0 from every record: the
  // first ones are its nearest.
  if (!query.hasDescriptor) {
    for (std::uint32_t i = 0; i < records.size() && out.size() < want; ++i) out.push_back({0, i});
    return;
  }
  // A leaf's record i of a tree, from the tree's contiguous copy.
  auto offerFromTree = [&](const Tree& tree, std::uint32_t i) {
    const std::uint32_t index = tree.order[i];
    if (scratch.m_Seen[index] == stamp) return;
    scratch.m_Seen[index] = stamp;
    take({SquaredBytes(query.descriptor, tree.descriptors.data() + std::size_t{i} * kElements), index});
  };
  for (std::uint32_t bare : m_Bare) {
    scratch.m_Seen[bare] = stamp;
    take({0, bare});
  }
  std::priority_queue<Branch, std::vector<Branch>, std::greater<>> branches;
  int visited = 0;
  // Down one tree from a node to its leaf, leaving the far sides behind.
  auto descend = [&](std::uint32_t t, std::uint32_t n) {
    const Tree& tree = m_Trees[t];
    while (tree.nodes[n].dim >= 0) {
      const Node& node = tree.nodes[n];
      const float diff = static_cast<float>(query.descriptor[node.dim]) - node.split;
      const std::uint32_t nearSide = diff < 0 ? node.first : node.second;
      const std::uint32_t farSide = diff < 0 ? node.second : node.first;
      branches.push({diff * diff, t, farSide});
      n = nearSide;
    }
    const Node& leaf = tree.nodes[n];
    for (std::uint32_t i = leaf.begin; i < leaf.end; ++i) offerFromTree(tree, i);
    ++visited;
  };
  for (std::uint32_t t = 0; t < m_Trees.size(); ++t) descend(t, 0);
  while (visited < m_Options.leavesVisited && !branches.empty()) {
    const Branch b = branches.top();
    branches.pop();
    // A branch farther than the worst kept neighbour holds nothing better.
    if (out.size() == want && b.bound > static_cast<float>(out.back().d2)) break;
    descend(b.tree, b.node);
  }
}
