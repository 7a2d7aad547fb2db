/*
 * Measures descriptor distances and keeps the searchable index over keypoints. Build first counts
 * the keypoints to take, then copies each descriptor into one record array and hands the record
 * addresses to the cover tree; the forest is made later from the same array. Records point back at
 * the caller's keypoints, so the source lists must outlive the index and must not reallocate under
 * it. Every build releases the previous index first.
 */
#include "match/features/VxKeyPointTree.h"

#include "core/base/VxLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The early exit only stops sums that are clearly beyond the squared bound,
// so that a distance at the bound is always computed in full.
constexpr double kExitMargin = 1.0 + 1e-12;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// Compares the elements both descriptors have, so a shorter one is measured over its own length.
double VxKeypointDistance(const KeypointN* a, const KeypointN* b, double bound) {
  const std::size_t n = std::min(a->m_Descriptor.size(), b->m_Descriptor.size());
  if (n == 0) return 0.0;
  const double limit = bound * bound * kExitMargin;  // NaN or infinite: never leaves early
  const std::int16_t* x = a->m_Descriptor.data();
  const std::int16_t* y = b->m_Descriptor.data();
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Widened to 64 bits because 16-bit elements can differ by 65535, whose square already exceeds
    // a signed 32-bit integer.
    const std::int64_t e = static_cast<std::int64_t>(x[i]) - y[i];
    sum += e * e;
    // Tested after every eighth element. With bound 10 the limit is just above 100: a partial sum
    // of 101 gives up, one of 100 carries on.
    if ((i & 7) == 7 && static_cast<double>(sum) > limit) return kInfinity;
  }
  return std::sqrt(static_cast<double>(sum));
}

double VxTreeKeypointDistance(const VxTreeKeypoint* a, const VxTreeKeypoint* b, double /*bound*/) {
  // Always the whole sum: 128 bytes are eight SSE steps, and a test of the
  // bound between them costs more in mispredicted branches than the steps
  // it saves (a 2-nearest search of 20,000 detected descriptors took a
  // third to a half longer with a test after every 32 or 64 elements).
  if (!a->hasDescriptor || !b->hasDescriptor) return 0.0;
  std::int32_t sum = 0;  // at most 128 x 255^2
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i acc = zero;
  for (int i = 0; i < 128; i += 16) {
    // The aligned load relies on descriptor being the first member of a struct aligned to 16
    // bytes; moving that member could make it fault.
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(a->descriptor + i));
    const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(b->descriptor + i));
    const __m128i d = _mm_sub_epi8(_mm_max_epu8(x, y), _mm_min_epu8(x, y));  // |x - y|
    const __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
    // Each madd lane adds two squares, at most 130050, so widening the bytes to 16 bits loses
    // nothing.
    acc = _mm_add_epi32(acc, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
  }
  // Folds the four lane sums into one: the halves are added first, then the neighbouring lanes.
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
  sum = _mm_cvtsi128_si32(acc);
#else
  for (int i = 0; i < 128; ++i) {
    const int e = a->descriptor[i] - b->descriptor[i];
    sum += e * e;
  }
#endif
  return std::sqrt(static_cast<double>(sum));
}

// --- VxKeyPointTreeInterface --------------------------------------------------

VxKeyPointTreeInterface& VxKeyPointTreeInterface::operator=(const VxKeyPointTreeInterface& other) {
  // Nothing is taken over, since the other's records point at its own keypoints. The target keeps
  // its m_eIndex, and self-assignment leaves the index intact.
  if (this != &other) Release();
  return *this;
}

VxKeyPointTreeInterface::~VxKeyPointTreeInterface() = default;

void VxKeyPointTreeInterface::Release() {
  // Forest and tree both refer to m_Records, so they are emptied before the array is freed.
  m_pForest.reset();
  m_Tree.Release();
  m_Tree.ClearQueryResults();
  m_Records.clear();
  m_Records.shrink_to_fit();
}

std::vector<KeypointN*> VxKeyPointTreeInterface::GetKeypoints() const {
  std::vector<KeypointN*> keypoints;
  keypoints.reserve(m_Records.size());
  for (const VxTreeKeypoint& r : m_Records) keypoints.push_back(r.keypoint);
  return keypoints;
}

bool VxKeyPointTreeInterface::Build(std::initializer_list<Source> sources) {
  Release();
  std::size_t count = 0;
  for (const Source& s : sources)
    for (const KeypointN& k : *s.list) count += !s.linkedOnly || k.m_PowerPoint;
  if (count == 0) return false;
  try {
    m_Records.resize(count);  // the tree points into it: no reallocation afterwards
    m_Tree.Reserve(count);
    std::size_t i = 0;
    for (const Source& s : sources)
      for (KeypointN& k : *s.list) {
        // Must select exactly what the counting loop selected; taking more would write past the
        // end of m_Records.
        if (s.linkedOnly && !k.m_PowerPoint) continue;
        VxTreeKeypoint& r = m_Records[i++];
        r.keypoint = &k;
        r.hasDescriptor = !k.m_Descriptor.empty();
        // A shorter descriptor leaves the remaining bytes at zero, a longer one is cut at 128;
        // either way exact becomes false.
        const std::size_t n = std::min<std::size_t>(k.m_Descriptor.size(), sizeof r.descriptor);
        bool clamped = false;
        for (std::size_t e = 0; e < n; ++e) {
          const int value = k.m_Descriptor[e];
          clamped |= value < 0 || value > 255;
          // An element of 300 is stored as 255 and marks the record as not exact.
          r.descriptor[e] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
        r.exact = k.m_Descriptor.size() == sizeof r.descriptor && !clamped;
        m_Tree.AddPoint(&r);
      }
  } catch (const std::bad_alloc&) {
    Release();
    VxApplicationLogger::Log(2, "Keypoint tree of %zu keypoints: not enough memory", count);
    return false;
  }
  // The points are already added to m_Tree here, so BuildCoverTree can finish the work later.
  if (m_eIndex == RecordsOnly) return true;
  try {
    if (m_Tree.CreateTree()) return true;
  } catch (...) {  // a worker that could not be started
    Release();
    throw;
  }
  Release();
  return false;
}

// Unlike Build, a failure here keeps the records, so exhaustive searches over them still work.
bool VxKeyPointTreeInterface::BuildCoverTree() {
  if (m_Tree.HasTree()) return true;
  return !m_Records.empty() && m_Tree.CreateTree();
}

// An existing forest is kept whatever options are passed; Release must come first for new options
// to take effect.
bool VxKeyPointTreeInterface::BuildForest(const VxKeypointForest::Options& options) {
  if (m_pForest) return true;
  if (m_Records.empty()) return false;
  try {
    auto forest = std::make_unique<VxKeypointForest>();
    if (!forest->Build(m_Records, options)) return false;
    // Stored only after a complete build, so GetForest does not hand out a half-built forest.
    m_pForest = std::move(forest);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool VxKeyPointTreeInterface::CreateTree(std::vector<KeypointN>& list) {
  // The ids are reset before building and stay 0 even if the build fails.
  for (KeypointN& k : list) k.m_Id = 0;
  return Build({{&list, false}});
}

bool VxKeyPointTreeInterface::CreateTree(std::vector<KeypointN>& list0, std::vector<KeypointN>& list2) {
  return Build({{&list0, true}, {&list2, false}});
}

bool VxKeyPointTreeInterface::CreateTree(std::vector<KeypointN>& list0, std::vector<KeypointN>& list1,
                                         std::vector<KeypointN>& list2) {
  return Build({{&list0, true}, {&list1, true}, {&list2, false}});
}
