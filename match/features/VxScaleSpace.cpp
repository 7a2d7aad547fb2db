#include "match/features/VxScaleSpace.h"

#include "core/base/VxParallelFor.h"
#include "match/features/VxFastMath.h"
#include "match/features/VxScaleSpaceFilters.h"
#include "match/maps/VxLargeBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Floats per pixel of the first octave in the work buffer.
int WorkFloatsPerPixel(int sMin, int sMax) {
  const int levels = sMax - sMin;
  return std::max(levels, 2 * levels + 8);
}

// Rows of the candidate search, and of the differences of Gaussians,
// handled as one task.
constexpr int kCandidateRows = 32;
constexpr int kDifferenceRows = 64;

// mark[x] = 1 where row[x] reaches the limit (or -limit) and is greater (or
// smaller) than both its neighbours in the row, x = 1 .. w - 2.
VX_VECTOR_CLONES void RowCandidates(const float* row, int w, float limit, unsigned char* mark) {
  for (int x = 1; x < w - 1; ++x) {
    const float v = row[x], left = row[x - 1], right = row[x + 1];
    const bool maximum = (v >= limit) & (v > left) & (v > right);
    const bool minimum = (v <= -limit) & (v < left) & (v < right);
    mark[x] = static_cast<unsigned char>(maximum | minimum);
  }
}

// From an unmarked x, the last x before the next mark (or last), eight marks
// at a time over the long runs without any.
int LastUnmarked(const unsigned char* marks, int x, int last) {
  std::uint64_t next8;
  while (x + 8 <= last && (std::memcpy(&next8, marks + x + 1, 8), next8 == 0)) x += 8;
  return x;
}

// Whether the sample at p is greater (when positive) or smaller (when
// negative) than each of its 24 neighbours at the offsets.
bool BeatsNeighbours(const float* p, const std::ptrdiff_t (&offsets)[24]) {
  const float v = *p;
  if (v > 0.0f) {
    for (std::ptrdiff_t off : offsets)
      if (!(v > p[off])) return false;
  } else {
    for (std::ptrdiff_t off : offsets)
      if (!(v < p[off])) return false;
  }
  return true;
}

}  // namespace

std::uint64_t EstimateScaleSpaceBytes(int width, int height, int O, int oMin, int sMin, int sMax) {
  const std::uint64_t w0 = oMin < 0 ? std::uint64_t(width) << -oMin : std::uint64_t(width) >> oMin;
  const std::uint64_t h0 = oMin < 0 ? std::uint64_t(height) << -oMin : std::uint64_t(height) >> oMin;
  const std::uint64_t levels = static_cast<std::uint64_t>(sMax - sMin);
  std::uint64_t bytes = w0 * h0 * static_cast<std::uint64_t>(WorkFloatsPerPixel(sMin, sMax)) * 4;
  bytes += static_cast<std::uint64_t>(O) * 8;
  for (int i = 0; i < O; ++i) bytes += ((levels + 1) * (w0 >> i) * (h0 >> i) + 1) * 4;
  return bytes;
}

VxScaleSpace::VxScaleSpace(const float* input, int width, int height, float sigmaN, float sigma0, int O, int S,
                           int oMin, int sMin, int sMax)
    : m_Width(width),
      m_Height(height),
      m_SigmaN(sigmaN),
      m_Sigma0(sigma0),
      m_O(O),
      m_S(S),
      m_OMin(oMin),
      m_SMin(sMin),
      m_SMax(sMax) {
  if (PrepareBuffers()) BuildPyramid(input);
}

VxScaleSpace::~VxScaleSpace() { FreeBuffers(); }

bool VxScaleSpace::PrepareBuffers() {
  FreeBuffers();
  if (m_Width <= 0 || m_Height <= 0 || m_O < 1 || GetOctaveWidth(m_OMin) < 1 || GetOctaveHeight(m_OMin) < 1)
    return false;
  m_WorkBytes = OctavePixels(m_OMin) * static_cast<std::size_t>(WorkFloatsPerPixel(m_SMin, m_SMax)) * sizeof(float);
  m_Work = AllocLargeFloatBuffer(m_WorkBytes);
  m_HoldsGradients = false;
  m_GradientOctave = 0;
  if (!m_Work) {
    FreeBuffers();
    return false;
  }
  const std::size_t levels = static_cast<std::size_t>(m_SMax - m_SMin + 1);
  for (int o = m_OMin; o < m_OMin + m_O; ++o) {
    float* octave = AllocLargeFloatBuffer((levels * OctavePixels(o) + 1) * sizeof(float));
    if (!octave) {
      FreeBuffers();
      return false;
    }
    m_Octaves.push_back(octave);
  }
  return true;
}

void VxScaleSpace::FreeBuffers() {
  for (float* octave : m_Octaves) FreeLargeFloatBuffer(octave);
  m_Octaves.clear();
  FreeLargeFloatBuffer(m_Work);
  m_Work = nullptr;
  m_WorkBytes = 0;
  m_HoldsGradients = false;
}

float* VxScaleSpace::Level(int o, int s) {
  return m_Octaves[static_cast<std::size_t>(o - m_OMin)] + static_cast<std::size_t>(s - m_SMin) * OctavePixels(o);
}

void VxScaleSpace::Smooth(float* dst, const float* src, int width, int height, float sigma) {
  VxSmoothImage(dst, m_Work, src, width, height, sigma, m_Kernel);
}

void VxScaleSpace::BuildPyramid(const float* input) {
  const float k = std::pow(2.0f, 1.0f / static_cast<float>(m_S));
  const float dsigma0 = m_Sigma0 * std::sqrt(1.0f - 1.0f / (k * k));

  // The base level: the input doubled per negative octave, subsampled per
  // positive one.
  float* base = Level(m_OMin, m_SMin);
  if (m_OMin < 0) {
    VxUpsampleImage(base, input, m_Width, m_Height);
    for (int o = -1; o > m_OMin; --o) {
      const std::size_t pixels = OctavePixels(o);
      std::memcpy(m_Work, base, sizeof(float) * pixels);
      VxUpsampleImage(base, m_Work, GetOctaveWidth(o), GetOctaveHeight(o));
    }
  } else if (m_OMin > 0) {
    VxSubsampleImage(base, input, m_Width, m_Height, 1 << m_OMin);
  } else {
    std::memcpy(base, input, sizeof(float) * OctavePixels(0));
  }

  // The input carries the blur sigma_n; the base level gets sigma_0 k^s_min.
  const float sa = m_Sigma0 * std::pow(k, static_cast<float>(m_SMin));
  const float sb = m_SigmaN / std::pow(2.0f, static_cast<float>(m_OMin));
  if (sa > sb) Smooth(base, base, GetOctaveWidth(m_OMin), GetOctaveHeight(m_OMin), std::sqrt(sa * sa - sb * sb));

  for (int o = m_OMin; o < m_OMin + m_O; ++o) {
    const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
    if (o > m_OMin) {
      // Level s_min + S of the octave below already has the base blur at
      // the new sampling period.
      const int from = std::min(m_SMin + m_S, m_SMax);
      VxSubsampleImage(Level(o, m_SMin), Level(o - 1, from), GetOctaveWidth(o - 1), GetOctaveHeight(o - 1), 2);
    }
    for (int s = m_SMin + 1; s <= m_SMax; ++s)
      Smooth(Level(o, s), Level(o, s - 1), w, h, dsigma0 * std::pow(k, static_cast<float>(s)));
  }
}

void VxScaleSpace::ComputeDifferences(int o) {
  const std::size_t pixels = OctavePixels(o);
  const int h = GetOctaveHeight(o), w = GetOctaveWidth(o);
  m_HoldsGradients = false;
  // One task per level and block of rows.
  const int levels = m_SMax - m_SMin, blocks = (h + kDifferenceRows - 1) / kDifferenceRows;
  VxForEachTask(levels * blocks, pixels * static_cast<std::size_t>(levels), [&](std::ptrdiff_t task) {
    const int s = m_SMin + static_cast<int>(task / blocks);
    const int y0 = static_cast<int>(task % blocks) * kDifferenceRows;
    const std::size_t from = static_cast<std::size_t>(y0) * w;
    const std::size_t to = static_cast<std::size_t>(std::min(h, y0 + kDifferenceRows)) * w;
    const float* lower = Level(o, s);
    const float* upper = Level(o, s + 1);
    float* dog = m_Work + static_cast<std::size_t>(s - m_SMin) * pixels;
    for (std::size_t i = from; i < to; ++i) dog[i] = upper[i] - lower[i];
  });
}

void VxScaleSpace::FindCandidates(int o, float threshold, float edgeThreshold,
                                  std::vector<VxScaleSpaceKeypoint>& found) const {
  const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
  if (w < 3 || h < 3) return;
  const std::ptrdiff_t pixels = static_cast<std::ptrdiff_t>(OctavePixels(o));
  // The 26 neighbours of a sample in the 3 x 3 x 3 block but its left and
  // right ones, which the row pass has compared already: the rest of its
  // own level first, where most samples fail.
  std::ptrdiff_t offsets[24];
  int n = 0;
  for (int ds : {0, -1, 1})
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (ds != 0 || dy != 0) offsets[n++] = ds * pixels + dy * w + dx;

  const float limit = 0.8f * threshold;
  const int scales = m_SMax - 2 - m_SMin;  // s_min + 1 .. s_max - 2
  const int rowBlocks = (h - 2 + kCandidateRows - 1) / kCandidateRows;
  // One list of refined, accepted keypoints per (scale, row block) task,
  // joined in that order: the order is scale, row, column whatever the
  // thread count.
  std::vector<std::vector<VxScaleSpaceKeypoint>> lists(static_cast<std::size_t>(scales * rowBlocks));
  VxForEachTask(scales * rowBlocks, static_cast<std::size_t>(pixels * scales), [&](std::ptrdiff_t task) {
    const int s = m_SMin + 1 + static_cast<int>(task / rowBlocks);
    const int y0 = 1 + static_cast<int>(task % rowBlocks) * kCandidateRows;
    const int y1 = std::min(y0 + kCandidateRows, h - 1);
    const float* dog = m_Work + static_cast<std::size_t>(s - m_SMin) * pixels;
    std::vector<VxScaleSpaceKeypoint>& list = lists[static_cast<std::size_t>(task)];
    std::vector<unsigned char> marks(static_cast<std::size_t>(w));
    for (int y = y0; y < y1; ++y) {
      const float* row = dog + static_cast<std::ptrdiff_t>(y) * w;
      // Most samples are too weak or beaten by a neighbour in the row: find
      // the others in one quick pass.
      RowCandidates(row, w, limit, marks.data());
      for (int x = 1; x < w - 1; ++x) {
        if (!marks[static_cast<std::size_t>(x)]) {
          x = LastUnmarked(marks.data(), x, w - 2);
          continue;
        }
        if (!BeatsNeighbours(row + x, offsets)) continue;
        VxScaleSpaceKeypoint k;
        k.o = static_cast<std::int16_t>(o);
        k.ix = x;
        k.iy = y;
        k.is = s;
        // Refinement reads only the differences: it runs in the same task.
        if (Refine(o, k, threshold, edgeThreshold)) list.push_back(k);
      }
    }
  });
  for (const auto& list : lists) found.insert(found.end(), list.begin(), list.end());
}

bool VxScaleSpace::Refine(int o, VxScaleSpaceKeypoint& k, float threshold, float edgeThreshold) const {
  const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
  const std::ptrdiff_t pixels = static_cast<std::ptrdiff_t>(OctavePixels(o));
  const int s = k.is;
  int x = k.ix, y = k.iy;
  const float* level = m_Work + static_cast<std::size_t>(s - m_SMin) * pixels;
  auto at = [&](int dx, int dy, int ds) {
    return level[ds * pixels + static_cast<std::ptrdiff_t>(y + dy) * w + (x + dx)];
  };

  float Dx = 0, Dy = 0, Ds = 0, Dxx = 0, Dyy = 0, Dss = 0, Dxy = 0, Dxs = 0, Dys = 0;
  double b[3] = {0, 0, 0};
  for (int iteration = 0; iteration < 5; ++iteration) {
    const float v = at(0, 0, 0);
    Dx = 0.5f * (at(1, 0, 0) - at(-1, 0, 0));
    Dy = 0.5f * (at(0, 1, 0) - at(0, -1, 0));
    Ds = 0.5f * (at(0, 0, 1) - at(0, 0, -1));
    Dxx = at(1, 0, 0) + at(-1, 0, 0) - 2.0f * v;
    Dyy = at(0, 1, 0) + at(0, -1, 0) - 2.0f * v;
    Dss = at(0, 0, 1) + at(0, 0, -1) - 2.0f * v;
    Dxy = 0.25f * (at(1, 1, 0) + at(-1, -1, 0) - at(-1, 1, 0) - at(1, -1, 0));
    Dxs = 0.25f * (at(1, 0, 1) + at(-1, 0, -1) - at(-1, 0, 1) - at(1, 0, -1));
    Dys = 0.25f * (at(0, 1, 1) + at(0, -1, -1) - at(0, -1, 1) - at(0, 1, -1));

    // H b = -g by Gauss elimination with partial pivoting.
    double A[3][4] = {{Dxx, Dxy, Dxs, -Dx}, {Dxy, Dyy, Dys, -Dy}, {Dxs, Dys, Dss, -Ds}};
    bool singular = false;
    for (int j = 0; j < 3 && !singular; ++j) {
      int pivot = j;
      for (int i = j + 1; i < 3; ++i)
        if (std::fabs(A[i][j]) > std::fabs(A[pivot][j])) pivot = i;
      if (std::fabs(A[pivot][j]) < 1e-10) {
        singular = true;
        break;
      }
      if (pivot != j)
        for (int c = 0; c < 4; ++c) std::swap(A[j][c], A[pivot][c]);
      for (int i = j + 1; i < 3; ++i) {
        const double f = A[i][j] / A[j][j];
        for (int c = j; c < 4; ++c) A[i][c] -= f * A[j][c];
      }
    }
    if (singular) {
      b[0] = b[1] = b[2] = 0.0;
    } else {
      for (int i = 2; i >= 0; --i) {
        double t = A[i][3];
        for (int c = i + 1; c < 3; ++c) t -= A[i][c] * b[c];
        b[i] = t / A[i][i];
      }
    }

    const int dx = (b[0] > 0.6 && x < w - 2) ? 1 : (b[0] < -0.6 && x > 1) ? -1 : 0;
    const int dy = (b[1] > 0.6 && y < h - 2) ? 1 : (b[1] < -0.6 && y > 1) ? -1 : 0;
    if ((dx == 0 && dy == 0) || iteration == 4) break;
    x += dx;
    y += dy;
  }

  const double value = at(0, 0, 0) + 0.5 * (Dx * b[0] + Dy * b[1] + Ds * b[2]);
  const float score = (Dxx + Dyy) * (Dxx + Dyy) / (Dxx * Dyy - Dxy * Dxy);
  const float scoreLimit = (edgeThreshold + 1.0f) * (edgeThreshold + 1.0f) / edgeThreshold;
  const double xn = x + b[0], yn = y + b[1], sn = s + b[2];
  if (!(std::fabs(value) > threshold) || !(score < scoreLimit) || !(score >= 0.0f) || !(std::fabs(b[0]) < 1.5) ||
      !(std::fabs(b[1]) < 1.5) || !(std::fabs(b[2]) < 1.5) || xn < 0.0 || xn > w - 1 || yn < 0.0 || yn > h - 1 ||
      sn < m_SMin || sn > m_SMax)
    return false;

  const float period = std::ldexp(1.0f, o);
  k.ix = x;
  k.iy = y;
  k.x = static_cast<float>(xn) * period;
  k.y = static_cast<float>(yn) * period;
  k.s = static_cast<float>(sn);
  k.sigma = m_Sigma0 * std::pow(2.0f, static_cast<float>(o) + k.s / static_cast<float>(m_S));
  return true;
}

void VxScaleSpace::DetectExtrema(float threshold, float edgeThreshold) {
  m_Keypoints.clear();
  for (int o = m_OMin; o < m_OMin + m_O; ++o) {
    ComputeDifferences(o);
    FindCandidates(o, threshold, edgeThreshold, m_Keypoints);
  }
}
