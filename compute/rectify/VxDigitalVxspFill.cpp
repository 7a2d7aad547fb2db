// The span fillers of rectified images (VxDigitalVxspFill.h).

#include "compute/rectify/VxDigitalVxspFill.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compute/rectify/VxDigitalVxsp.h"
#include "core/base/VxParallelFor.h"
#include "core/image/VxPixelImage.h"
#include "core/model/VxRectPlane.h"

namespace {

// A coordinate truncated toward zero as the pixel accessors do, limited so
// that the conversion cannot overflow (NaN gives a value outside every
// image).
int Truncate(double v) {
  if (!(v > -1e9 && v < 1e9)) return -1000000000;
  return static_cast<int>(v);
}

// How far ahead along a span the fast filler's nearest sampling asks for
// photo pixels, in target pixels.
constexpr double kAhead = 32.0;

}  // namespace

bool VxSampleVxspSource(const VxPixelImage& source, bool antialias, double u, double v, VxPixel& out) {
  if (antialias) return source.GetAntialisedPixelRKS(u, v, out);
  const int w = source.GetViewWidth(), h = source.GetViewHeight();
  // Rows run upwards: row h - int(v), which is h itself for v below 1.
  if (!(u > -1.0 && u < w && v > -1.0 && v < h + 1.0)) return false;
  const int col = static_cast<int>(u), row = h - static_cast<int>(v);
  if (col < 0 || col >= w || row < 0 || row >= h) return false;
  out = source.GetViewPixels()[col + std::ptrdiff_t(row) * w];
  return true;
}

// ---------------------------------------------------------------- VxspDigital

VxspDigital::VxspDigital(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, VxPixelImage* source)
    : VxScanLine(&plane, target.GetViewHeight(), owner.GetMosaik().GetMin().Y, owner.GetMosaik().GetMax().Y),
      m_Owner(owner),
      m_Plane(plane),
      m_Target(target),
      m_pSource(source),
      m_bAntialias(owner.Antialaising() != 0),
      m_bProgress(owner.GetShowProgress()),
      m_nProgressStep(m_iNumLines / 10),
      m_nCountdown(m_iNumLines / 10) {
  SetNormalClippingMode(owner.GetVxspClippingModeNormal());
}

VxspDigital::~VxspDigital() = default;

bool VxspDigital::Callback_Line() {
  const double width = m_dSpanRight - m_dSpanLeft;
  m_Owner.m_nCalcPixel += static_cast<int>(width == 0.0 ? 1.0 : width);
  m_Spans.push_back({m_dCurrentY, m_dSpanLeft, m_dSpanRight});
  if (m_bProgress && --m_nCountdown <= 0) {
    // Never beyond the end of this plane's share of the bar.
    m_Owner.m_nProgress = std::min(m_Owner.m_nProgress + m_nProgressStep, m_Owner.m_nPlaneProgressEnd);
    m_Reports.emplace_back(m_Spans.size(), m_Owner.m_nProgress);
    m_nCountdown = m_nProgressStep;
  }
  return true;
}

bool VxspDigital::Render() {
  m_Spans.clear();
  m_Reports.clear();
  const bool scanned = Process();
  std::size_t done = 0;
  for (const auto& [upTo, position] : m_Reports) {
    FillSpans(done, upTo);
    done = upTo;
    m_Owner.UpdateStatusBar(position);
  }
  FillSpans(done, m_Spans.size());
  return scanned;
}

void VxspDigital::FillSpans(std::size_t first, std::size_t last) {
  if (first >= last) return;
  // The spans of one target row stay together and in order.
  std::vector<std::size_t> rowStarts;
  int previous = 0;
  for (std::size_t k = first; k < last; ++k) {
    const int row = Truncate(m_Spans[k].y);
    if (k == first || row != previous) rowStarts.push_back(k);
    previous = row;
  }
  const std::ptrdiff_t rows = std::ptrdiff_t(rowStarts.size());
  VxParallelFor(VxGetParallelCount(), rows, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    const std::size_t from = rowStarts[std::size_t(begin)];
    const std::size_t to = end < rows ? rowStarts[std::size_t(end)] : last;
    for (std::size_t k = from; k < to; ++k) FillSpan(m_Spans[k].y, m_Spans[k].x0, m_Spans[k].x1);
  });
}

bool VxspDigital::FillSpan(double, double, double) const { return true; }

bool VxspDigital::SpanPixels(double y, double x0, double x1, int& first, int& last, int& row) const {
  const int yi = Truncate(y);
  const int w = m_Target.GetViewWidth(), h = m_Target.GetViewHeight();
  if (yi <= 0 || yi > h) return false;
  row = h - yi;
  first = std::max(Truncate(x0) - 1, 0);
  last = std::min(Truncate(x1) + 1, w - 1);
  return first <= last;
}

// ---------------------------------------------------------------- preview

VxspDigitalPreview::VxspDigitalPreview(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target,
                                       const VxPixel& colour)
    : VxspDigital(owner, plane, target, nullptr), m_Colour(colour) {}

bool VxspDigitalPreview::FillSpan(double y, double x0, double x1) const {
  int first = 0, last = 0, row = 0;
  if (!SpanPixels(y, x0, x1, first, last, row)) return true;
  VxPixel* out = m_Target.GetViewPixels() + std::ptrdiff_t(row) * m_Target.GetViewWidth();
  std::fill(out + first, out + last + 1, m_Colour);
  return true;
}

// ---------------------------------------------------------------- fast

VxspDigitalFast::VxspDigitalFast(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, VxPixelImage& source)
    : VxspDigital(owner, plane, target, &source) {
  const double* m = plane.GetMosaicMat().Data();
  std::copy(m, m + 9, m_M);
}

bool VxspDigitalFast::FillSpan(double y, double x0, double x1) const {
  int first = 0, last = 0, row = 0;
  if (!SpanPixels(y, x0, x1, first, last, row)) return true;
  VxPixel* out = m_Target.GetViewPixels() + std::ptrdiff_t(row) * m_Target.GetViewWidth();
  const VxPixelImage& source = *m_pSource;
  // The homogeneous position of the span's first pixel, then one step of
  // the matrix's first column per pixel.
  double u = m_M[0] * first + m_M[1] * y + m_M[2];
  double v = m_M[3] * first + m_M[4] * y + m_M[5];
  double w = m_M[6] * first + m_M[7] * y + m_M[8];
  if (m_bAntialias) {
    for (int i = first; i <= last; ++i) {
      VxPixel p = out[i];
      if (source.GetAntialisedPixelRKS(u / w, v / w, p)) out[i] = p;
      u += m_M[0];
      v += m_M[3];
      w += m_M[6];
    }
    return true;
  }
  // The nearest pixel, as VxSampleVxspSource takes it, without a call per
  // pixel; both quotients of a pixel in one division where the processor
  // has two lanes (each lane rounds as a single division does). A slanted
  // plane crosses a photo row every few dozen pixels, a pattern the cache
  // does not foresee: every eighth pixel asks for the photo pixel that lies
  // kAhead pixels further on (a hint only, the pixels taken are the same).
  const int sw = source.GetViewWidth(), sh = source.GetViewHeight();
  const VxPixel* pixels = source.GetViewPixels();
  const double uMax = sw, vMax = sh + 1.0;
  for (int i = first; i <= last; ++i) {
    if (((i - first) & 7) == 0) {
      const double wa = w + kAhead * m_M[6];
      const double pu = (u + kAhead * m_M[0]) / wa, pv = (v + kAhead * m_M[3]) / wa;
      if (pu >= 0.0 && pu < uMax && pv >= 1.0 && pv < sh + 1.0)
        __builtin_prefetch(pixels + static_cast<int>(pu) + std::ptrdiff_t(sh - static_cast<int>(pv)) * sw);
    }
#if defined(__SSE2__)
    const __m128d q = _mm_div_pd(_mm_set_pd(v, u), _mm_set1_pd(w));
    const double su = _mm_cvtsd_f64(q), sv = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
    const double su = u / w, sv = v / w;
#endif
    if (su > -1.0 && su < uMax && sv > -1.0 && sv < vMax) {
      const int col = static_cast<int>(su), row = sh - static_cast<int>(sv);
      if (col >= 0 && col < sw && row >= 0 && row < sh) out[i] = pixels[col + std::ptrdiff_t(row) * sw];
    }
    u += m_M[0];
    v += m_M[3];
    w += m_M[6];
  }
  return true;
}

// ---------------------------------------------------------------- exact

VxspDigitalExact::VxspDigitalExact(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, VxPixelImage& source)
    : VxspDigital(owner, plane, target, &source), m_Mapping(plane) {}

bool VxspDigitalExact::FillSpan(double y, double x0, double x1) const {
  int first = 0, last = 0, row = 0;
  if (!SpanPixels(y, x0, x1, first, last, row)) return true;
  VxPixel* out = m_Target.GetViewPixels() + std::ptrdiff_t(row) * m_Target.GetViewWidth();
  const VxPixelImage& source = *m_pSource;
  for (int i = first; i <= last; ++i) {
    double u = 0.0, v = 0.0;
    if (!m_Mapping.ToSource(i, y, u, v)) continue;
    VxPixel p = out[i];
    if (VxSampleVxspSource(source, m_bAntialias, u, v, p)) out[i] = p;
  }
  return true;
}
