/*
 * Turns an image into an edge map of 0 and 255, and draws the intermediate buffers back into
 * images for inspection. The detector hands a fresh map from stage to stage: smoothing, gradient
 * with a suppression direction per cell, scaling in place, thinning, and edge following. Scaling
 * has to come before edge following, because both thresholds are measured on the 0 to 255 scale it
 * produces. The row loops may run on several threads, so their bodies write to their own row and
 * read from maps finished earlier.
 */
#include "match/targets/hough/HoughTransformBase.h"

#include "core/base/VxParallelFor.h"
#include "match/maps/VxImageAdjust.h"
#include "match/maps/VxYUpPixels.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Rows of a map run in parallel from this many cells on (a clip is done
// faster on one thread than threads are started).
template <class Fn>
void ForEachRow(int rows, std::size_t cells, Fn&& fn) {
  const int threads = cells >= VX_PARALLEL_MAP_CELLS ? VxGetParallelCount() : 1;
  VxParallelFor(threads, rows, [&fn](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t r = begin; r < end; ++r) fn(static_cast<int>(r));
  });
}

// A position outside 0 ... n - 1 mirrored back into it (e < 0 becomes
// -e - 1, e > n - 1 becomes 2n - e - 1), as often as a buffer smaller than
// the kernel needs.
int Mirror(int e, int n) {
  while (e < 0 || e > n - 1) e = e < 0 ? -e - 1 : 2 * n - e - 1;
  return e;
}

// Kernel of length trunc(8 sqrt(2) sigma), made odd; the weights are the
// Gaussian density, not renormalised over the kernel.
std::vector<float> GaussianKernel(float sigma) {
  // Sigma 2 gives 22.6, cut to 22 and raised to 23, so c = 11 and the kernel reaches 5.5 sigma to
  // both sides. The odd length gives it a middle cell, which keeps the smoothed map from shifting.
  int n = static_cast<int>(sigma * 11.313708498984761);
  if (n % 2 == 0) ++n;
  const int c = (n - 1) / 2;
  std::vector<float> kernel(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    kernel[static_cast<std::size_t>(k)] = static_cast<float>(
        std::exp(-static_cast<double>((k - c) * (k - c)) / (2.0 * sigma * sigma)) / (sigma * 2.5066282746310007));
  return kernel;
}

// Mirrored source positions of the output positions -c ... n - 1 + c.
std::vector<int> MirrorTable(int n, int c) {
  // Entry x + k holds the source of output x under kernel cell k, which spares the inner loops a
  // border test. For n = 5 and c = 2 the table is 1 0 0 1 2 3 4 4 3.
  std::vector<int> table(static_cast<std::size_t>(n + 2 * c));
  for (int i = 0; i < n + 2 * c; ++i) table[static_cast<std::size_t>(i)] = Mirror(i - c, n);
  return table;
}

constexpr float kPi = std::numbers::pi_v<float>;

// Steps of the suppression neighbour for a gradient angle in -pi/2 ... pi/2.
void SetSteps(HoughEdge& e) {
  // The angle is measured against the two diagonals that img_roberts differences, not the axes, so
  // 0 means a change along the (1, -1) diagonal and plus or minus pi/2 one along (1, 1). A ramp
  // rising by 10 per column gives a = b = -10, the angle pi/4 and the step (0, -1), along the row.
  // The sign of a step does not matter, as suppression looks both ways.
  if (e.angle < -3.0f * kPi / 8.0f || e.angle >= 3.0f * kPi / 8.0f) {
    e.rowStep = 1;
    e.colStep = 1;
  } else if (e.angle < -kPi / 8.0f) {
    e.rowStep = 1;
    e.colStep = 0;
  } else if (e.angle < kPi / 8.0f) {
    e.rowStep = 1;
    e.colStep = -1;
  } else {
    e.rowStep = 0;
    e.colStep = -1;
  }
}

VxBgra Colour24(std::uint32_t v) {
  return VxBgra{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                static_cast<std::uint8_t>((v >> 16) & 0xFF), 0};
}

// Writes value(column, row) of every buffer cell that the image holds.
template <class Value>
void WriteRows(int width, int height, ImageMap<VxBgra>& image, Value value) {
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      if (VxIsInsideYUp(image, c, r)) {
        const VxBgra v = value(c, r);
        VxBgra& p = VxAtYUp(image, c, r);
        p.b = v.b;
        p.g = v.g;
        p.r = v.r;
      }
}

// (v - min) * scale / (max - min), the range taken as 1 when it is 0.
template <class T>
void MinMax(const ImageMap<T>& buffer, double& min, double& max) {
  min = std::numeric_limits<double>::max();
  max = std::numeric_limits<double>::lowest();
  for (std::size_t i = 0; i < buffer.CellCount(); ++i) {
    min = std::min(min, static_cast<double>(buffer[i]));
    max = std::max(max, static_cast<double>(buffer[i]));
  }
  if (buffer.CellCount() == 0) min = max = 0.0;
}

std::uint32_t Normalised(double v, double min, double max, double top) {
  const double range = max - min == 0.0 ? 1.0 : max - min;
  return static_cast<std::uint32_t>((v - min) * top / range);
}

}  // namespace

HoughTransformBase::~HoughTransformBase() = default;

void HoughTransformBase::SetDefaultThresholds() {
  m_HighThreshold = 100.0f;
  m_LowThreshold = 40.0f;
  m_Sigma = 2.0f;
}

void HoughTransformBase::GetGrayvalueImage(ImageMap<VxBgra>& image, ImageMap<unsigned char>& grey) {
  VxConvertToGrey(image);
  m_Height = image.GetHeight();
  m_Width = image.GetWidth();
  grey.Create(m_Width, m_Height, false);
  grey.Fill(255);
  for (int row = 2; row <= m_Height - 3; ++row)
    for (int col = 2; col <= m_Width - 3; ++col) grey.At(col, row) = VxAtYUp(image, col, row).b;
}

void HoughTransformBase::img_canny_edge_detect(const ImageMap<unsigned char>& grey, ImageMap<float>& edges) const {
  ImageMap<float> smoothed;
  img_gaussian_filtering(grey, smoothed);
  ImageMap<HoughEdge> gradient;
  img_roberts(smoothed, gradient);
  hough_scale(gradient);
  ImageMap<float> suppressed;
  hough_suppress_nonmaxima(gradient, suppressed);
  img_follow_edge(suppressed, edges);
}

void HoughTransformBase::img_gaussian_filtering(const ImageMap<unsigned char>& grey, ImageMap<float>& smoothed) const {
  const int w = grey.GetWidth(), h = grey.GetHeight();
  smoothed.Create(w, h, false);
  if (grey.IsEmpty()) return;
  // Splitting the smoothing into a row and a column pass costs 2n products per cell instead of n
  // squared, 46 instead of 529 for sigma 2.
  const std::vector<float> kernel = GaussianKernel(m_Sigma);
  const int n = static_cast<int>(kernel.size()), c = (n - 1) / 2;
  // Rows first, into a float buffer.
  ImageMap<float> across(w, h, false);
  const std::vector<int> columns = MirrorTable(w, c);
  ForEachRow(h, grey.CellCount(), [&](int y) {
    const unsigned char* in = grey.Row(y);
    float* out = across.Row(y);
    for (int x = 0; x < w; ++x) {
      const int* at = columns.data() + x;
      float sum = 0.0f;
      for (int k = 0; k < n; ++k) sum += kernel[static_cast<std::size_t>(k)] * static_cast<float>(in[at[k]]);
      out[x] = sum;
    }
  });
  // Then the columns, a whole row of sums at a time.
  const std::vector<int> rows = MirrorTable(h, c);
  ForEachRow(h, grey.CellCount(), [&](int y) {
    float* out = smoothed.Row(y);
    std::fill_n(out, w, 0.0f);
    for (int k = 0; k < n; ++k) {
      const float weight = kernel[static_cast<std::size_t>(k)];
      const float* in = across.Row(rows[static_cast<std::size_t>(y + k)]);
      for (int x = 0; x < w; ++x) out[x] += weight * in[x];
    }
  });
}

void HoughTransformBase::img_roberts(const ImageMap<float>& smoothed, ImageMap<HoughEdge>& gradient) {
  const int w = smoothed.GetWidth(), h = smoothed.GetHeight();
  gradient.Create(w, h, false);
  ForEachRow(h, smoothed.CellCount(), [&](int r) {
    const float* row0 = smoothed.Row(r);
    const float* row1 = smoothed.Row(std::min(r + 1, h - 1));
    HoughEdge* out = gradient.Row(r);
    for (int c = 0; c < w; ++c) {
      const int c1 = std::min(c + 1, w - 1);
      const float a = row0[c] - row1[c1];
      const float b = row1[c] - row0[c1];
      HoughEdge& e = out[c];
      e.magnitude = std::sqrt(a * a + b * b);
      // b = 0 would divide by zero, and pi/2 is the limit there. On flat ground, where a is 0 too,
      // the choice has no effect because magnitude 0 is suppressed anyway.
      e.angle = b == 0.0f ? kPi / 2.0f : std::atan(a / b);
      SetSteps(e);
    }
  });
}

void HoughTransformBase::hough_scale(ImageMap<HoughEdge>& gradient) {
  float largest = 0.0f;
  // The thresholds thus act relative to the strongest gradient of the map: if that is 51, the
  // factor is 5 and a magnitude of 20 becomes 100, just reaching the default high threshold.
  for (std::size_t i = 0; i < gradient.CellCount(); ++i) largest = std::max(largest, gradient[i].magnitude);
  if (!(largest > 0.0f)) return;
  const float factor = 255.0f / largest;
  for (std::size_t i = 0; i < gradient.CellCount(); ++i) gradient[i].magnitude *= factor;
}

void HoughTransformBase::hough_suppress_nonmaxima(const ImageMap<HoughEdge>& gradient, ImageMap<float>& suppressed) {
  const int w = gradient.GetWidth(), h = gradient.GetHeight();
  suppressed.Create(w, h, false);
  ForEachRow(h, gradient.CellCount(), [&](int r) {
    float* out = suppressed.Row(r);
    for (int c = 0; c < w; ++c) {
      const HoughEdge& e = gradient.At(c, r);
      const HoughEdge& ahead = gradient.At(std::clamp(c + e.colStep, 0, w - 1), std::clamp(r + e.rowStep, 0, h - 1));
      const HoughEdge& behind = gradient.At(std::clamp(c - e.colStep, 0, w - 1), std::clamp(r - e.rowStep, 0, h - 1));
      // A cell must exceed both neighbours, so two equal ones side by side along the gradient both
      // go. At the border a clamped neighbour can be the cell itself, and the cell is then
      // cleared.
      out[c] = e.magnitude <= ahead.magnitude || e.magnitude <= behind.magnitude ? 0.0f : e.magnitude;
    }
  });
}

void HoughTransformBase::img_follow_edge(const ImageMap<float>& suppressed, ImageMap<float>& edges) const {
  const int w = suppressed.GetWidth(), h = suppressed.GetHeight();
  edges.Create(w, h, true);
  std::vector<std::size_t> work;
  for (std::size_t start = 0; start < suppressed.CellCount(); ++start) {
    // A cell at the high threshold starts an edge; from there, cells at the low one join. With 100
    // and 40, a chain 120, 50, 45 is kept whole, while a chain of 90s with no such start is
    // dropped.
    if (suppressed[start] < m_HighThreshold || edges[start] == 255.0f) continue;
    edges[start] = 255.0f;
    work.push_back(start);
    while (!work.empty()) {
      const std::size_t at = work.back();
      work.pop_back();
      const int c = static_cast<int>(at % static_cast<std::size_t>(w)),
                r = static_cast<int>(at / static_cast<std::size_t>(w));
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int nr = r + dr, nc = c + dc;
          if ((dr == 0 && dc == 0) || nr < 0 || nr >= h || nc < 0 || nc >= w) continue;
          float& edge = edges.At(nc, nr);
          // Marking before pushing puts a cell on the stack at most once. The low threshold has to
          // be above 0, or the cells that suppression set to 0 would join as well.
          if (edge != 255.0f && suppressed.At(nc, nr) >= m_LowThreshold) {
            edge = 255.0f;
            work.push_back(static_cast<std::size_t>(nr) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nc));
          }
        }
    }
  }
}

void HoughTransformBase::CopyToImage(const ImageMap<unsigned char>& buffer, ImageMap<VxBgra>& image) const {
  VxConvertToGrey(image);
  WriteRows(buffer.GetWidth(), buffer.GetHeight(), image, [&](int c, int r) {
    const std::uint8_t v = buffer.At(c, r);
    return VxBgra{v, v, v, 0};
  });
}

void HoughTransformBase::CopyToImage(const ImageMap<float>& buffer, ImageMap<VxBgra>& image) const {
  double min = 0.0, max = 0.0;
  MinMax(buffer, min, max);
  // Where the values vary, the smallest becomes black and the largest white; halfway gives
  // 0x7FFFFF, with blue and green full and red at 127.
  WriteRows(buffer.GetWidth(), buffer.GetHeight(), image,
            [&](int c, int r) { return Colour24(Normalised(buffer.At(c, r), min, max, 0xFFFFFF)); });
}

int HoughTransformBase::CopyToImage(const ImageMap<std::uint16_t>& buffer, ImageMap<VxBgra>& image,
                                    bool normalise) const {
  double min = 0.0, max = 0.0;
  if (normalise) MinMax(buffer, min, max);
  WriteRows(buffer.GetWidth(), buffer.GetHeight(), image, [&](int c, int r) {
    const std::uint16_t v = buffer.At(c, r);
    // A raw count fills blue with its low byte and green with its high one: 300 gives blue 44 and
    // green 1, and red stays 0.
    return Colour24(normalise ? Normalised(v, min, max, 0xFFFFFF) : (v & 0xFFFFFFu));
  });
  return normalise ? static_cast<int>(max) : 0;
}

void HoughTransformBase::CopyToImage(const ImageMap<HoughEdge>& buffer, ImageMap<VxBgra>& image, bool angle) const {
  ImageMap<float> values(buffer.GetWidth(), buffer.GetHeight(), false);
  for (std::size_t i = 0; i < buffer.CellCount(); ++i) values[i] = angle ? buffer[i].angle : buffer[i].magnitude;
  double min = 0.0, max = 0.0;
  MinMax(values, min, max);
  WriteRows(values.GetWidth(), values.GetHeight(), image, [&](int c, int r) {
    // The shift by the minimum makes negative angles displayable: over -pi/2 to pi/2, angle 0
    // becomes 127.
    return VxBgra{static_cast<std::uint8_t>(Normalised(values.At(c, r), min, max, 255)), 0, 0, 0};
  });
}
