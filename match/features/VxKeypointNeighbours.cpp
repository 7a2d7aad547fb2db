#include "match/features/VxKeypointNeighbours.h"

#include "core/base/VxParallelFor.h"
#include "match/features/VxKeypointForest.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_NEIGHBOURS_X86 1
#endif

namespace {

// The squared distance of two descriptors is |x|^2 + |y|^2 - 2 x.y, all in
// 32-bit integers (at most 128 x 255^2), so every path gives the same
// values as VxTreeKeypointDistance squared.
constexpr std::size_t kElements = sizeof(VxTreeKeypoint::descriptor);
constexpr std::size_t kQueryTile = 2;          // query rows of one step of the SSE2 and AVX2 kernels
constexpr std::size_t kSearchTile = 4;         // searched rows of one step of the SSE2 and AVX2 kernels
constexpr std::size_t kQuads = kElements / 4;  // element quadruples of a row (a 32-bit column entry)
constexpr std::size_t kLanes = 16;             // searched rows of one AVX-512 column block
// Rows are padded to whole tiles of every kernel.
constexpr std::size_t kQueryPad = 4;
constexpr std::size_t kSearchPad = 2 * kLanes;
// Searched rows summed against all queries of a worker before the next
// block: 64 KB of 16-bit rows, which stay in the level-2 cache.
constexpr std::size_t kSearchBlock = 256;
// Queries a worker takes at a time (a multiple of kQueryPad).
constexpr std::size_t kQueryGroup = 64;
// The norm of padding rows: beyond every bound.
constexpr std::int32_t kFar = 1 << 30;
constexpr std::int32_t kOpen = std::numeric_limits<std::int32_t>::max();

// A zero-filled array on a 64-byte boundary (whole cache lines for the
// vector loads).
template <class T>
class Aligned {
 public:
  explicit Aligned(std::size_t count)
      : m_Data(static_cast<T*>(::operator new (count * sizeof(T) + 64, std::align_val_t{64}))) {
    std::memset(m_Data.get(), 0, count * sizeof(T));
  }
  T* Data() { return m_Data.get(); }
  const T* Data() const { return m_Data.get(); }

 private:
  struct Free {
    void operator()(T* p) const { ::operator delete (p, std::align_val_t{64}); }
  };
  std::unique_ptr<T, Free> m_Data;
};

struct Candidate {
  std::int32_t d2;
  std::uint32_t index;  // in the searched set
  bool operator<(const Candidate& o) const { return d2 != o.d2 ? d2 < o.d2 : index < o.index; }
};

// The neighbours of one query found so far: every candidate within the
// k-th smallest squared distance (the bound; open while fewer than k).
struct Best {
  std::int32_t bound = kOpen;
  std::vector<Candidate> list;
};

// Keeps the list in ascending order.
void Offer(Best& best, std::int32_t d2, std::uint32_t index, std::size_t k) {
  if (d2 > best.bound) return;
  const Candidate c{d2, index};
  best.list.insert(std::upper_bound(best.list.begin(), best.list.end(), c), c);
  if (best.list.size() < k) return;
  best.bound = best.list[k - 1].d2;
  while (best.list.back().d2 > best.bound) best.list.pop_back();
}

// What the kernels read and write. Query rows are padded to whole tiles
// (padding rows have a bound no distance meets), searched rows to whole
// tiles (padding rows have the norm kFar and are never offered).
struct Work {
  const std::int16_t* queries;
  const std::int32_t* queryNorms;
  const std::int16_t* searched;
  // For the AVX-512 kernel: the searched rows in blocks of kLanes, four
  // elements at a time: entry (quadruple p, lane l) of block b holds
  // elements 4p .. 4p + 3 of row kLanes b + l, each minus 128 as a signed
  // byte; the query rows as bytes, and per query |x|^2 - 256 sum(x), so
  // that |x|^2 + |y|^2 - 2 x.y = that + |y|^2 - 2 x.(y - 128).
  const std::int32_t* columns;
  const std::uint8_t* queryBytes;
  const std::int32_t* queryTerms;
  const std::int32_t* searchedNorms;
  const std::uint32_t* searchedIndex;  // row -> place in the searched set
  std::size_t searchedCount;           // rows that are not padding
  std::size_t k;
  Best* best;  // per query row
};

// Offers the tile's squared distances (query row q + i / kSearchTile,
// searched row r + i % kSearchTile) that do not exceed the bounds.
void OfferTile(const Work& w, std::size_t q, std::size_t r, const std::int32_t* d2, unsigned mask) {
  for (unsigned i = 0; i < kQueryTile * kSearchTile; ++i)
    if ((mask & (1u << i)) && r + i % kSearchTile < w.searchedCount)
      Offer(w.best[q + i / kSearchTile], d2[i], w.searchedIndex[r + i % kSearchTile], w.k);
}

#if !defined(VX_NEIGHBOURS_X86)

// Rows q0 .. q1 - 1 against rows r0 .. r1 - 1 (whole tiles), plain code.
void BlockPlain(const Work& w, std::size_t q0, std::size_t q1, std::size_t r0, std::size_t r1) {
  for (std::size_t q = q0; q < q1; q += kQueryTile)
    for (std::size_t r = r0; r < r1; r += kSearchTile) {
      std::int32_t d2[kQueryTile * kSearchTile];
      unsigned mask = 0;
      for (unsigned i = 0; i < kQueryTile * kSearchTile; ++i) {
        const std::int16_t* x = w.queries + (q + i / kSearchTile) * kElements;
        const std::int16_t* y = w.searched + (r + i % kSearchTile) * kElements;
        std::int32_t dot = 0;
        for (std::size_t e = 0; e < kElements; ++e) dot += x[e] * y[e];
        d2[i] = w.queryNorms[q + i / kSearchTile] + w.searchedNorms[r + i % kSearchTile] - 2 * dot;
        if (d2[i] <= w.best[q + i / kSearchTile].bound) mask |= 1u << i;
      }
      if (mask) OfferTile(w, q, r, d2, mask);
    }
}

#else

// SSE2: eight 16-bit elements per step; two queries against four searched
// rows in eight accumulators.
[[gnu::target("sse2")]] inline __m128i SumsOfFour(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
  const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
  return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

[[gnu::target("sse2")]] void BlockSse2(const Work& w, std::size_t q0, std::size_t q1, std::size_t r0, std::size_t r1) {
  constexpr std::size_t kSteps = kElements / 8;
  for (std::size_t q = q0; q < q1; q += kQueryTile) {
    const __m128i* x0 = reinterpret_cast<const __m128i*>(w.queries + q * kElements);
    const __m128i* x1 = x0 + kSteps;
    const __m128i norm0 = _mm_set1_epi32(w.queryNorms[q]), norm1 = _mm_set1_epi32(w.queryNorms[q + 1]);
    __m128i bound0 = _mm_set1_epi32(w.best[q].bound), bound1 = _mm_set1_epi32(w.best[q + 1].bound);
    for (std::size_t r = r0; r < r1; r += kSearchTile) {
      const __m128i* y = reinterpret_cast<const __m128i*>(w.searched + r * kElements);
      __m128i s00 = _mm_setzero_si128(), s01 = s00, s02 = s00, s03 = s00, s10 = s00, s11 = s00, s12 = s00, s13 = s00;
      for (std::size_t e = 0; e < kSteps; ++e) {
        const __m128i a = _mm_load_si128(x0 + e), b = _mm_load_si128(x1 + e);
        const __m128i y0 = _mm_load_si128(y + e), y1 = _mm_load_si128(y + kSteps + e);
        const __m128i y2 = _mm_load_si128(y + 2 * kSteps + e), y3 = _mm_load_si128(y + 3 * kSteps + e);
        s00 = _mm_add_epi32(s00, _mm_madd_epi16(a, y0));
        s01 = _mm_add_epi32(s01, _mm_madd_epi16(a, y1));
        s02 = _mm_add_epi32(s02, _mm_madd_epi16(a, y2));
        s03 = _mm_add_epi32(s03, _mm_madd_epi16(a, y3));
        s10 = _mm_add_epi32(s10, _mm_madd_epi16(b, y0));
        s11 = _mm_add_epi32(s11, _mm_madd_epi16(b, y1));
        s12 = _mm_add_epi32(s12, _mm_madd_epi16(b, y2));
        s13 = _mm_add_epi32(s13, _mm_madd_epi16(b, y3));
      }
      const __m128i norms = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.searchedNorms + r));
      const __m128i d0 = _mm_sub_epi32(_mm_add_epi32(norm0, norms), _mm_slli_epi32(SumsOfFour(s00, s01, s02, s03), 1));
      const __m128i d1 = _mm_sub_epi32(_mm_add_epi32(norm1, norms), _mm_slli_epi32(SumsOfFour(s10, s11, s12, s13), 1));
      const unsigned over = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d0, bound0)))) |
                            static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d1, bound1)))) << 4;
      if (over == 0xffu) continue;
      alignas(16) std::int32_t d2[kQueryTile * kSearchTile];
      _mm_store_si128(reinterpret_cast<__m128i*>(d2), d0);
      _mm_store_si128(reinterpret_cast<__m128i*>(d2 + 4), d1);
      OfferTile(w, q, r, d2, ~over & 0xffu);
      bound0 = _mm_set1_epi32(w.best[q].bound);
      bound1 = _mm_set1_epi32(w.best[q + 1].bound);
    }
  }
}

// AVX2: sixteen elements per step, the same tile.
[[gnu::target("avx2")]] inline __m256i PairOfFours(std::int32_t a, std::int32_t b) {
  return _mm256_setr_epi32(a, a, a, a, b, b, b, b);
}

[[gnu::target("avx2")]] void BlockAvx2(const Work& w, std::size_t q0, std::size_t q1, std::size_t r0, std::size_t r1) {
  constexpr std::size_t kSteps = kElements / 16;
  for (std::size_t q = q0; q < q1; q += kQueryTile) {
    const __m256i* x0 = reinterpret_cast<const __m256i*>(w.queries + q * kElements);
    const __m256i* x1 = x0 + kSteps;
    const __m256i norm = PairOfFours(w.queryNorms[q], w.queryNorms[q + 1]);
    __m256i bound = PairOfFours(w.best[q].bound, w.best[q + 1].bound);
    for (std::size_t r = r0; r < r1; r += kSearchTile) {
      const __m256i* y = reinterpret_cast<const __m256i*>(w.searched + r * kElements);
      __m256i s00 = _mm256_setzero_si256(), s01 = s00, s02 = s00, s03 = s00, s10 = s00, s11 = s00, s12 = s00, s13 = s00;
      for (std::size_t e = 0; e < kSteps; ++e) {
        const __m256i a = _mm256_load_si256(x0 + e), b = _mm256_load_si256(x1 + e);
        const __m256i y0 = _mm256_load_si256(y + e), y1 = _mm256_load_si256(y + kSteps + e);
        const __m256i y2 = _mm256_load_si256(y + 2 * kSteps + e), y3 = _mm256_load_si256(y + 3 * kSteps + e);
        s00 = _mm256_add_epi32(s00, _mm256_madd_epi16(a, y0));
        s01 = _mm256_add_epi32(s01, _mm256_madd_epi16(a, y1));
        s02 = _mm256_add_epi32(s02, _mm256_madd_epi16(a, y2));
        s03 = _mm256_add_epi32(s03, _mm256_madd_epi16(a, y3));
        s10 = _mm256_add_epi32(s10, _mm256_madd_epi16(b, y0));
        s11 = _mm256_add_epi32(s11, _mm256_madd_epi16(b, y1));
        s12 = _mm256_add_epi32(s12, _mm256_madd_epi16(b, y2));
        s13 = _mm256_add_epi32(s13, _mm256_madd_epi16(b, y3));
      }
      // Per 128-bit half: the four sums of each query's row, then both
      // halves added: (s00 s01 s02 s03 s10 s11 s12 s13).
      const __m256i h0 = _mm256_hadd_epi32(_mm256_hadd_epi32(s00, s01), _mm256_hadd_epi32(s02, s03));
      const __m256i h1 = _mm256_hadd_epi32(_mm256_hadd_epi32(s10, s11), _mm256_hadd_epi32(s12, s13));
      const __m256i dots =
          _mm256_add_epi32(_mm256_permute2x128_si256(h0, h1, 0x20), _mm256_permute2x128_si256(h0, h1, 0x31));
      const __m256i norms =
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w.searchedNorms + r)));
      const __m256i d2 = _mm256_sub_epi32(_mm256_add_epi32(norm, norms), _mm256_slli_epi32(dots, 1));
      const unsigned over =
          static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(d2, bound))));
      if (over == 0xffu) continue;
      alignas(32) std::int32_t values[kQueryTile * kSearchTile];
      _mm256_store_si256(reinterpret_cast<__m256i*>(values), d2);
      OfferTile(w, q, r, values, ~over & 0xffu);
      bound = PairOfFours(w.best[q].bound, w.best[q + 1].bound);
    }
  }
}

// AVX-512 with VNNI: four bytes of a query, broadcast against the column
// entries of 16 searched rows, add four products to each of 16 dot
// products in one instruction, with no sums across lanes; four queries
// against two column blocks per step.
[[gnu::target("avx512f,avx512bw,avx512vnni")]] void OfferLanes(const Work& w, std::size_t q, std::size_t r,
                                                               __m512i d2) {
  const __mmask16 within = _mm512_cmple_epi32_mask(d2, _mm512_set1_epi32(w.best[q].bound));
  if (!within) return;
  alignas(64) std::int32_t values[kLanes];
  _mm512_store_si512(values, d2);
  for (unsigned lane = 0; lane < kLanes; ++lane)
    if ((within >> lane & 1u) && r + lane < w.searchedCount)
      Offer(w.best[q], values[lane], w.searchedIndex[r + lane], w.k);
}

[[gnu::target("avx512f,avx512bw,avx512vnni")]] inline __m512i Quad(const std::uint8_t* x) {
  return _mm512_set1_epi32(_mm_cvtsi128_si32(_mm_loadu_si32(x)));
}

[[gnu::target("avx512f,avx512bw,avx512vnni")]] void BlockVnni(const Work& w, std::size_t q0, std::size_t q1,
                                                              std::size_t r0, std::size_t r1) {
  for (std::size_t q = q0; q < q1; q += kQueryPad) {
    const std::uint8_t* x = w.queryBytes + q * kElements;
    for (std::size_t r = r0; r < r1; r += 2 * kLanes) {
      const __m512i* c0 = reinterpret_cast<const __m512i*>(w.columns + r * kQuads);
      const __m512i* c1 = c0 + kQuads;
      __m512i s00 = _mm512_setzero_si512(), s01 = s00, s10 = s00, s11 = s00, s20 = s00, s21 = s00, s30 = s00, s31 = s00;
      for (std::size_t p = 0; p < kQuads; ++p) {
        const __m512i y0 = _mm512_load_si512(c0 + p), y1 = _mm512_load_si512(c1 + p);
        const __m512i a = Quad(x + 4 * p), b = Quad(x + kElements + 4 * p);
        const __m512i c = Quad(x + 2 * kElements + 4 * p), d = Quad(x + 3 * kElements + 4 * p);
        s00 = _mm512_dpbusd_epi32(s00, a, y0);
        s01 = _mm512_dpbusd_epi32(s01, a, y1);
        s10 = _mm512_dpbusd_epi32(s10, b, y0);
        s11 = _mm512_dpbusd_epi32(s11, b, y1);
        s20 = _mm512_dpbusd_epi32(s20, c, y0);
        s21 = _mm512_dpbusd_epi32(s21, c, y1);
        s30 = _mm512_dpbusd_epi32(s30, d, y0);
        s31 = _mm512_dpbusd_epi32(s31, d, y1);
      }
      const __m512i n0 = _mm512_loadu_si512(w.searchedNorms + r);
      const __m512i n1 = _mm512_loadu_si512(w.searchedNorms + r + kLanes);
      const __m512i* sums[4][2] = {{&s00, &s01}, {&s10, &s11}, {&s20, &s21}, {&s30, &s31}};
      for (std::size_t j = 0; j < kQueryPad; ++j) {
        const __m512i term = _mm512_set1_epi32(w.queryTerms[q + j]);
        OfferLanes(w, q + j, r,
                   _mm512_sub_epi32(_mm512_add_epi32(term, n0), _mm512_add_epi32(*sums[j][0], *sums[j][0])));
        OfferLanes(w, q + j, r + kLanes,
                   _mm512_sub_epi32(_mm512_add_epi32(term, n1), _mm512_add_epi32(*sums[j][1], *sums[j][1])));
      }
    }
  }
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

bool HasAvx512Vnni() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vnni");
  }();
  return has;
}

#endif

using BlockFn = void (*)(const Work&, std::size_t, std::size_t, std::size_t, std::size_t);

BlockFn ChooseBlock(VxKeypointNeighbours::Kernel kernel) {
#if defined(VX_NEIGHBOURS_X86)
  using Kernel = VxKeypointNeighbours::Kernel;
  if (kernel == Kernel::Best && HasAvx512Vnni()) return BlockVnni;
  if (kernel != Kernel::Baseline && HasAvx2()) return BlockAvx2;
  return BlockSse2;
#else
  (void)kernel;
  return BlockPlain;
#endif
}

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

std::int32_t Norm(const std::uint8_t* x) {
  std::int32_t sum = 0;
  for (std::size_t e = 0; e < kElements; ++e) sum += x[e] * x[e];
  return sum;
}

// The rows of one search: the keypoints with descriptors (a keypoint
// without one is at distance 0 from every keypoint), padded to whole tiles,
// with their norms and what the chosen kernel reads.
class Prepared {
 public:
  Prepared(const std::vector<VxTreeKeypoint>& queries, const std::vector<VxTreeKeypoint>& searched, BlockFn block)
      : m_Words(0), m_SearchedWords(0), m_Bytes(0), m_Columns(0) {
    for (std::size_t i = 0; i < queries.size(); ++i)
      if (queries[i].hasDescriptor) m_QueryOf.push_back(static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < searched.size(); ++i)
      (searched[i].hasDescriptor ? m_SearchedOf : m_Bare).push_back(static_cast<std::uint32_t>(i));
    m_SearchedCount = m_SearchedOf.size();
    m_QueryRows = RoundUp(m_QueryOf.size(), kQueryPad);
    m_SearchedRows = RoundUp(m_SearchedCount, kSearchPad);
    m_SearchedOf.resize(m_SearchedRows, 0);
    m_QueryNorms.assign(m_QueryRows, 0);
    m_SearchedNorms.assign(m_SearchedRows, kFar);
    for (std::size_t row = 0; row < m_QueryOf.size(); ++row) m_QueryNorms[row] = Norm(Query(queries, row));
    for (std::size_t row = 0; row < m_SearchedCount; ++row) m_SearchedNorms[row] = Norm(Searched(searched, row));
#if defined(VX_NEIGHBOURS_X86)
    if (block == BlockVnni) {
      MakeBytes(queries);
      MakeColumns(searched);
      return;
    }
#endif
    (void)block;
    MakeWords(queries, searched);
  }

  Work MakeWork(std::size_t k, Best* best) const {
    Work w{};
    w.queries = m_Words.Data();
    w.queryNorms = m_QueryNorms.data();
    w.searched = m_SearchedWords.Data();
    w.columns = m_Columns.Data();
    w.queryBytes = m_Bytes.Data();
    w.queryTerms = m_Terms.data();
    w.searchedNorms = m_SearchedNorms.data();
    w.searchedIndex = m_SearchedOf.data();
    w.searchedCount = m_SearchedCount;
    w.k = k;
    w.best = best;
    return w;
  }

  std::size_t QueryRows() const { return m_QueryRows; }
  std::size_t SearchedRows() const { return m_SearchedRows; }
  const std::vector<std::uint32_t>& QueryOf() const { return m_QueryOf; }
  const std::vector<std::uint32_t>& Bare() const { return m_Bare; }

 private:
  const std::uint8_t* Query(const std::vector<VxTreeKeypoint>& queries, std::size_t row) const {
    return queries[m_QueryOf[row]].descriptor;
  }
  const std::uint8_t* Searched(const std::vector<VxTreeKeypoint>& searched, std::size_t row) const {
    return searched[m_SearchedOf[row]].descriptor;
  }

  // 16-bit rows for the SSE2, AVX2 and plain kernels.
  void MakeWords(const std::vector<VxTreeKeypoint>& queries, const std::vector<VxTreeKeypoint>& searched) {
    m_Words = Aligned<std::int16_t>(m_QueryRows * kElements);
    m_SearchedWords = Aligned<std::int16_t>(m_SearchedRows * kElements);
    for (std::size_t row = 0; row < m_QueryOf.size(); ++row)
      std::copy_n(Query(queries, row), kElements, m_Words.Data() + row * kElements);
    for (std::size_t row = 0; row < m_SearchedCount; ++row)
      std::copy_n(Searched(searched, row), kElements, m_SearchedWords.Data() + row * kElements);
  }

  // The query bytes with their terms and the column blocks (see Work).
  void MakeBytes(const std::vector<VxTreeKeypoint>& queries) {
    m_Bytes = Aligned<std::uint8_t>(m_QueryRows * kElements);
    m_Terms.assign(m_QueryRows, 0);
    for (std::size_t row = 0; row < m_QueryOf.size(); ++row) {
      const std::uint8_t* x = Query(queries, row);
      std::copy_n(x, kElements, m_Bytes.Data() + row * kElements);
      std::int32_t sum = 0;
      for (std::size_t e = 0; e < kElements; ++e) sum += x[e];
      m_Terms[row] = m_QueryNorms[row] - 256 * sum;
    }
  }
  void MakeColumns(const std::vector<VxTreeKeypoint>& searched) {
    m_Columns = Aligned<std::int32_t>(m_SearchedRows * kQuads);
    for (std::size_t row = 0; row < m_SearchedRows; ++row) {
      // Padding rows: bytes 0, stored as -128.
      const std::uint8_t* y = row < m_SearchedCount ? Searched(searched, row) : nullptr;
      std::int32_t* block = m_Columns.Data() + row / kLanes * kLanes * kQuads + row % kLanes;
      for (std::size_t p = 0; p < kQuads; ++p) {
        std::uint32_t entry = 0;
        for (std::size_t b = 0; b < 4; ++b)
          entry |= static_cast<std::uint32_t>(static_cast<std::uint8_t>((y ? y[4 * p + b] : 0) - 128)) << (8 * b);
        block[p * kLanes] = static_cast<std::int32_t>(entry);
      }
    }
  }

  std::vector<std::uint32_t> m_QueryOf;     // query row -> query
  std::vector<std::uint32_t> m_SearchedOf;  // searched row -> searched keypoint (padding: 0)
  std::vector<std::uint32_t> m_Bare;        // searched keypoints without descriptor
  std::size_t m_SearchedCount = 0, m_QueryRows = 0, m_SearchedRows = 0;
  std::vector<std::int32_t> m_QueryNorms, m_SearchedNorms;
  Aligned<std::int16_t> m_Words, m_SearchedWords;
  Aligned<std::uint8_t> m_Bytes;
  std::vector<std::int32_t> m_Terms;
  Aligned<std::int32_t> m_Columns;
};

// The lists in query order: offsets, neighbours and their squared distances.
void Collect(const std::vector<VxTreeKeypoint>& queries, const std::vector<VxTreeKeypoint>& searched,
             const std::vector<std::uint32_t>& queryOf, const std::vector<Best>& best,
             std::vector<std::size_t>& offsets, std::vector<const VxTreeKeypoint*>& neighbours,
             std::vector<std::int32_t>& squared) {
  std::vector<const Best*> ofQuery(queries.size(), nullptr);
  for (std::size_t row = 0; row < queryOf.size(); ++row) ofQuery[queryOf[row]] = &best[row];
  offsets.reserve(queries.size() + 1);
  offsets.push_back(0);
  for (std::size_t q = 0; q < queries.size(); ++q) {
    if (const Best* b = ofQuery[q]) {
      for (const Candidate& c : b->list) {
        neighbours.push_back(&searched[c.index]);
        squared.push_back(c.d2);
      }
    } else {
      for (const VxTreeKeypoint& r : searched) {  // all at distance 0
        neighbours.push_back(&r);
        squared.push_back(0);
      }
    }
    offsets.push_back(neighbours.size());
  }
}

}  // namespace

void VxKeypointNeighbours::Clear() {
  m_Offsets.clear();
  m_Neighbours.clear();
  m_SquaredDistances.clear();
}

bool VxKeypointNeighbours::Search(const std::vector<VxTreeKeypoint>& queries,
                                  const std::vector<VxTreeKeypoint>& searched, int k, int threads, Kernel kernel) {
  Clear();
  const std::size_t want = static_cast<std::size_t>(std::max(k, 1));
  try {
    const BlockFn block = ChooseBlock(kernel);
    const Prepared rows(queries, searched, block);
    std::vector<Best> best(rows.QueryRows());
    for (std::size_t row = 0; row < best.size(); ++row) {
      if (row >= rows.QueryOf().size())
        best[row].bound = -1;  // padding
      else
        for (std::uint32_t bare : rows.Bare()) Offer(best[row], 0, bare, want);
    }
    const Work work = rows.MakeWork(want, best.data());
    // Each worker takes the next group of queries until none is left, so
    // that a worker the machine slows down holds up one group only.
    const std::size_t groups = (rows.QueryRows() + kQueryGroup - 1) / kQueryGroup;
    std::atomic<std::size_t> next{0};
    VxParallelFor(std::max(threads, 1), static_cast<std::ptrdiff_t>(groups), [&](std::ptrdiff_t, std::ptrdiff_t) {
      for (std::size_t g = next++; g < groups; g = next++) {
        const std::size_t q0 = g * kQueryGroup, q1 = std::min(q0 + kQueryGroup, rows.QueryRows());
        for (std::size_t r0 = 0; r0 < rows.SearchedRows(); r0 += kSearchBlock)
          block(work, q0, q1, r0, std::min(r0 + kSearchBlock, rows.SearchedRows()));
      }
    });
    Collect(queries, searched, rows.QueryOf(), best, m_Offsets, m_Neighbours, m_SquaredDistances);
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}

bool VxKeypointNeighbours::Search(const std::vector<VxTreeKeypoint>& queries, const VxKeypointForest& forest, int k,
                                  int threads) {
  Clear();
  if (!forest.IsBuilt()) return false;
  const std::vector<VxTreeKeypoint>& searched = forest.Records();
  try {
    std::vector<std::vector<VxKeypointForest::Found>> found(queries.size());
    const std::size_t groups = (queries.size() + kQueryGroup - 1) / kQueryGroup;
    std::atomic<std::size_t> next{0};
    VxParallelFor(std::max(threads, 1), static_cast<std::ptrdiff_t>(groups), [&](std::ptrdiff_t, std::ptrdiff_t) {
      VxKeypointForest::Scratch scratch;
      for (std::size_t g = next++; g < groups; g = next++)
        for (std::size_t q = g * kQueryGroup; q < std::min((g + 1) * kQueryGroup, queries.size()); ++q)
          forest.Nearest(queries[q], k, scratch, found[q]);
    });
    m_Offsets.reserve(queries.size() + 1);
    m_Offsets.push_back(0);
    for (const std::vector<VxKeypointForest::Found>& list : found) {
      for (const VxKeypointForest::Found& f : list) {
        m_Neighbours.push_back(&searched[f.index]);
        m_SquaredDistances.push_back(f.d2);
      }
      m_Offsets.push_back(m_Neighbours.size());
    }
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}
