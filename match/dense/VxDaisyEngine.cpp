#include "match/dense/VxDaisyEngine.h"

#include "match/dense/VxDaisyFilters.h"
#include "match/features/VxScaleSpaceFilters.h"
#include "match/maps/VxLargeBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The image is assumed blurred by 0.5; the base smoothing brings it to 1.6.
constexpr double kImageBlur = 0.5;
constexpr double kBaseBlur = 1.6;
// The smoothing of the gradient step has five taps (its outer taps weigh 3e-4).
constexpr int kImageSmoothingTaps = 5;
constexpr std::size_t kMapFloatsPerPixel = VxDaisyEngine::kRings * VxDaisyEngine::kBins;
constexpr std::size_t kWorkFloatsPerPixel = 2;

// a * b, or the largest size when that overflows.
std::size_t SaturatedProduct(std::size_t a, std::size_t b) {
  if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) return std::numeric_limits<std::size_t>::max();
  return a * b;
}

// A grid coordinate that is an integer up to rounding becomes that integer,
// so that the axis points of turned grids sample whole pixels.
double Snapped(double v) {
  const double r = std::round(v);
  return std::fabs(v - r) < 1e-9 ? r : v;
}

}  // namespace

VxDaisyEngine::Budget VxDaisyEngine::BudgetFor(int width, int height, bool denseField) {
  const std::size_t pixels =
      SaturatedProduct(static_cast<std::size_t>(std::max(width, 0)), static_cast<std::size_t>(std::max(height, 0)));
  Budget budget;
  budget.maps = SaturatedProduct(pixels, kMapFloatsPerPixel * sizeof(float));
  budget.work = SaturatedProduct(pixels, kWorkFloatsPerPixel * sizeof(float));
  if (denseField) budget.dense = SaturatedProduct(pixels, kDescriptorSize * sizeof(float));
  // A total that does not fit is refused as a whole.
  if (budget.maps == std::numeric_limits<std::size_t>::max() ||
      budget.dense == std::numeric_limits<std::size_t>::max() ||
      budget.maps > std::numeric_limits<std::size_t>::max() - budget.work - budget.dense)
    budget.maps = std::numeric_limits<std::size_t>::max() - budget.work - budget.dense;
  return budget;
}

std::shared_ptr<const VxDaisyEngine> VxDaisyEngine::Build(const ImageMap<unsigned char>& image, bool denseField,
                                                          std::size_t& bytesNeeded) {
  bytesNeeded = BudgetFor(image.GetWidth(), image.GetHeight(), denseField).Total();
  if (image.IsEmpty()) return nullptr;
  std::shared_ptr<VxDaisyEngine> engine;
  try {
    engine.reset(new VxDaisyEngine);
    engine->m_Width = image.GetWidth();
    engine->m_Height = image.GetHeight();
    if (!engine->Allocate(denseField)) return nullptr;
    engine->ComputeMaps(image);
    engine->ComputeGrid();
    if (denseField) engine->ComputeDenseField();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Working buffers go before the engine is handed out.
  VxFreeLargeBlock(engine->m_Work);
  engine->m_Work = nullptr;
  return engine;
}

VxDaisyEngine::~VxDaisyEngine() {
  VxFreeLargeBlock(m_Maps);
  VxFreeLargeBlock(m_Work);
  VxFreeLargeBlock(m_Dense);
}

bool VxDaisyEngine::Allocate(bool denseField) {
  const Budget budget = BudgetFor(m_Width, m_Height, denseField);
  // The largest block first: a refused dense field costs no work.
  if (denseField && !(m_Dense = static_cast<float*>(VxAllocLargeBlock(budget.dense)))) return false;
  if (!(m_Maps = static_cast<float*>(VxAllocLargeBlock(budget.maps)))) return false;
  return (m_Work = static_cast<float*>(VxAllocLargeBlock(budget.work))) != nullptr;
}

void VxDaisyEngine::ComputeMaps(const ImageMap<unsigned char>& image) {
  const int w = m_Width, h = m_Height;
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  float* grey = m_Work;
  float* smoothed = m_Work + pixels;
  const unsigned char* bytes = image.GetData();
  VxForEachRow(h, pixels, [&](int y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) grey[row + x] = bytes[row + x] / 255.0f;
  });
  VxSmoothChannels(smoothed, grey, w, h, 1, VxDaisyKernel(kImageBlur, kImageSmoothingTaps));

  // Ring r's map holds the layers smoothed to the ring's sigma R (r + 1) / 2Q;
  // each level is smoothed on from the one before. The raw layers and the
  // base smoothing pass through the maps that are written later.
  float* ring[kRings];
  for (int r = 0; r < kRings; ++r) ring[r] = m_Maps + static_cast<std::size_t>(r) * pixels * kBins;
  VxGradientLayers(ring[2], smoothed, w, h);
  VxSmoothChannels(ring[1], ring[2], w, h, kBins,
                   VxDaisyKernel(std::sqrt(kBaseBlur * kBaseBlur - kImageBlur * kImageBlur)));
  float* from = ring[1];
  double sigmaBefore = 0.0;
  for (int r = 0; r < kRings; ++r) {
    const double sigma = static_cast<double>(kRadius) * (r + 1) / (2.0 * kRings);
    VxSmoothChannels(ring[r], from, w, h, kBins, VxDaisyKernel(std::sqrt(sigma * sigma - sigmaBefore * sigmaBefore)));
    from = ring[r];
    sigmaBefore = sigma;
  }
}

void VxDaisyEngine::ComputeGrid() {
  m_Grid.assign(static_cast<std::size_t>(kOrientations) * kHistograms, Offset{0.0, 0.0});
  for (int o = 0; o < kOrientations; ++o) {
    Offset* grid = &m_Grid[static_cast<std::size_t>(o) * kHistograms];
    for (int r = 0; r < kRings; ++r) {
      const double radius = static_cast<double>(kRadius) * (r + 1) / kRings;
      for (int t = 0; t < kRingPoints; ++t) {
        // Whole degrees, so that a turn by a multiple of 45 degrees moves
        // every point exactly onto another one.
        const double angle = ((t * 360 / kRingPoints + o) % 360) * kPi / 180.0;
        grid[1 + r * kRingPoints + t] = Offset{Snapped(radius * std::cos(angle)), Snapped(radius * std::sin(angle))};
      }
    }
  }
}

void VxDaisyEngine::ComputeDenseField() {
  const std::size_t pixels = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
  VxForEachRow(m_Height, pixels * kDescriptorSize, [&](int y) {
    float* out = m_Dense + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) * kDescriptorSize;
    for (int x = 0; x < m_Width; ++x, out += kDescriptorSize) Descriptor(out, x, y, 0, true);
  });
}

// Inline: called for every histogram of every descriptor.
inline const float* VxDaisyEngine::Locate(int ring, double x, double y, float& fx, float& fy) const {
  // Only points whose four neighbours lie inside, and not on the last two
  // columns and rows, are sampled.
  if (!(x >= 0.0 && y >= 0.0 && x < m_Width - 1 && y < m_Height - 1)) return nullptr;
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  if (x0 >= m_Width - 2 || y0 >= m_Height - 2) return nullptr;
  fx = static_cast<float>(x - x0);
  fy = static_cast<float>(y - y0);
  const std::size_t w = static_cast<std::size_t>(m_Width);
  return m_Maps + (static_cast<std::size_t>(ring) * static_cast<std::size_t>(m_Height) * w +
                   static_cast<std::size_t>(y0) * w + static_cast<std::size_t>(x0)) *
                      kBins;
}

inline void VxDaisyEngine::Blend(const float* p00, float fx, float fy, float* out) const {
  const float* p10 = p00 + kBins;
  const float* p01 = p00 + static_cast<std::size_t>(m_Width) * kBins;
  const float* p11 = p01 + kBins;
  const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
  for (int b = 0; b < kBins; ++b) out[b] = w00 * p00[b] + w10 * p10[b] + w01 * p01[b] + w11 * p11[b];
}

void VxDaisyEngine::Descriptor(float* out, double x, double y, int orientation, bool normalize) const {
  const int o = ((orientation % kOrientations) + kOrientations) % kOrientations;
  const Offset* grid = &m_Grid[static_cast<std::size_t>(o) * kHistograms];
  // Bin i of the turned descriptor is the direction o + 45 i degrees: the
  // bins move by s = o / 45 places, between two whole shifts by interpolation.
  const double s = o * static_cast<double>(kBins) / kOrientations;
  int shift = static_cast<int>(std::floor(s));
  float f = static_cast<float>(s - shift);
  if (f < 0.01f) {
    f = 0.0f;
  } else if (f > 0.99f) {
    f = 0.0f;
    ++shift;
  }
  // All cells are located and fetched first, so that their memory is read
  // at once rather than one cell after another.
  const float* cells[kHistograms];
  float fx[kHistograms], fy[kHistograms];
  const std::size_t rowFloats = static_cast<std::size_t>(m_Width) * kBins;
  for (int k = 0; k < kHistograms; ++k) {
    const int ring = k == 0 ? 0 : (k - 1) / kRingPoints;
    const float* cell = cells[k] = Locate(ring, x + grid[k].x, y + grid[k].y, fx[k], fy[k]);
    if (!cell) continue;
    __builtin_prefetch(cell);
    __builtin_prefetch(cell + 2 * kBins - 1);
    __builtin_prefetch(cell + rowFloats);
    __builtin_prefetch(cell + rowFloats + 2 * kBins - 1);
  }
  // Bins are read one by one: a read within one bin's store is forwarded
  // from it, a vector read across the sample's two halves would wait.
  float sample[kBins];
  const unsigned first = static_cast<unsigned>(shift), mask = kBins - 1;
  for (int k = 0; k < kHistograms; ++k) {
    if (cells[k]) {
      Blend(cells[k], fx[k], fy[k], sample);
    } else {
      std::fill_n(sample, kBins, 0.0f);
    }
    float* histogram = out + k * kBins;
    if (f == 0.0f) {
      for (unsigned i = 0; i < kBins; ++i) histogram[i] = sample[(i + first) & mask];
    } else {
      for (unsigned i = 0; i < kBins; ++i)
        histogram[i] = (1.0f - f) * sample[(i + first) & mask] + f * sample[(i + first + 1) & mask];
    }
  }
  if (!normalize) return;
  // Lengths first, then the divisions: the histograms' sums and roots
  // overlap instead of waiting for one another.
  float length[kHistograms];
  for (int k = 0; k < kHistograms; ++k) {
    float sum = 0.0f;
    for (int i = 0; i < kBins; ++i) sum += out[k * kBins + i] * out[k * kBins + i];
    length[k] = sum;
  }
  for (float& l : length) l = std::sqrt(l);
  for (int k = 0; k < kHistograms; ++k) {
    if (length[k] == 0.0f) continue;
    // Through a local copy, so that the divisions run four or eight at a time.
    float h[kBins];
    std::copy_n(out + k * kBins, kBins, h);
    for (int i = 0; i < kBins; ++i) h[i] /= length[k];
    std::copy_n(h, kBins, out + k * kBins);
  }
}
