#include "compute/scenekit/VxSceneSurfaces.h"

#include <algorithm>
#include <cmath>

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A lattice value in 0 ... 1 (SplitMix64 of the cell and the seed).
double Lattice(std::int64_t i, std::int64_t j, std::uint64_t seed) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + std::uint64_t(i) * 0xBF58476D1CE4E5B9ull +
                    std::uint64_t(j) * 0x94D049BB133111EBull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return double(z >> 11) / double(1ull << 53);
}

// Smooth (bilinear with a smoothstep) value noise of one octave.
double ValueNoise(double a, double b, double cell, std::uint64_t seed) {
  const double u = a / cell, v = b / cell;
  const double fu = std::floor(u), fv = std::floor(v);
  const auto i = static_cast<std::int64_t>(fu), j = static_cast<std::int64_t>(fv);
  double s = u - fu, t = v - fv;
  s = s * s * (3 - 2 * s);
  t = t * t * (3 - 2 * t);
  const double v00 = Lattice(i, j, seed), v10 = Lattice(i + 1, j, seed);
  const double v01 = Lattice(i, j + 1, seed), v11 = Lattice(i + 1, j + 1, seed);
  return (v00 * (1 - s) + v10 * s) * (1 - t) + (v01 * (1 - s) + v11 * s) * t;
}

std::uint8_t Channel(double a, double b, double cell, std::uint64_t seed) {
  const double noise = 0.5 * ValueNoise(a, b, cell, seed) + 0.3 * ValueNoise(a, b, cell * 2.3, seed + 101) +
                       0.2 * ValueNoise(a, b, cell * 5.1, seed + 202);
  return static_cast<std::uint8_t>(std::clamp(noise * 255.0, 0.0, 255.0));
}

// The colour of a face point: the texture over a patch colour.
VxBgra Mix(const VxBgra& texture, const VxBgra& patch) {
  VxBgra out;
  out.b = static_cast<std::uint8_t>((texture.b * 2 + patch.b) / 3);
  out.g = static_cast<std::uint8_t>((texture.g * 2 + patch.g) / 3);
  out.r = static_cast<std::uint8_t>((texture.r * 2 + patch.r) / 3);
  out.a = 255;
  return out;
}

}  // namespace

VxBgra VxScenePatchTexture(double a, double b, double cell, std::uint64_t seed) {
  VxBgra texture;
  texture.r = Channel(a, b, cell, seed * 3 + 1);
  texture.g = Channel(a, b, cell, seed * 3 + 2);
  texture.b = Channel(a, b, cell, seed * 3 + 3);
  const double patchCell = cell * 6;
  const auto i = static_cast<std::int64_t>(std::floor(a / patchCell));
  const auto j = static_cast<std::int64_t>(std::floor(b / patchCell));
  VxBgra patch;
  patch.r = static_cast<std::uint8_t>(Lattice(i, j, seed + 7) * 255);
  patch.g = static_cast<std::uint8_t>(Lattice(i, j, seed + 8) * 255);
  patch.b = static_cast<std::uint8_t>(Lattice(i, j, seed + 9) * 255);
  return Mix(texture, patch);
}

// --- box ----------------------------------------------------------------------

VxSceneTexturedBox::VxSceneTexturedBox(const double low[3], const double high[3], double cell, std::uint64_t seed)
    : m_Cell(cell), m_Seed(seed) {
  std::copy(low, low + 3, m_Low);
  std::copy(high, high + 3, m_High);
}

bool VxSceneTexturedBox::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  double tNear = -1e300, tFar = 1e300;
  int axis = -1;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-15) {
      if (o[k] < m_Low[k] || o[k] > m_High[k]) return false;
      continue;
    }
    double t0 = (m_Low[k] - o[k]) / d[k], t1 = (m_High[k] - o[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) {
      tNear = t0;
      axis = k;
    }
    tFar = std::min(tFar, t1);
  }
  if (axis < 0 || tNear > tFar || tNear <= 0) return false;
  t = tNear;
  const double p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
  // The face's own plane coordinates and a seed per face.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  const int face = axis * 2 + (d[axis] < 0 ? 1 : 0);
  colour = VxScenePatchTexture(p[a], p[b], m_Cell, m_Seed + static_cast<std::uint64_t>(face) * 17);
  return true;
}

// --- height field -------------------------------------------------------------

namespace {

// False-position guesses of one crossing search before it only halves.
constexpr int kCrossingGuesses = 20;

// The ray parameter where f changes sign between lo and hi (f(lo) = fLo,
// f(hi) = fHi on opposite sides of 0, "above" meaning f > 0).
template <class F>
double Crossing(const F& f, double lo, double hi, double fLo, double fHi) {
  // The side of lo: f > 0 or not. Each step keeps the crossing between lo
  // and hi; a false-position guess (Illinois: the end that stays twice has
  // its value halved) shrinks the bracket far faster than halving it, and
  // halving takes over where a guess would not land strictly inside. The
  // search ends where lo and hi are neighbouring numbers, as halving alone
  // would after some fifty steps.
  const bool loAbove = fLo > 0;
  int keptSide = 0;  // -1: lo moved last, +1: hi moved last
  for (int guesses = 0;; ++guesses) {
    const double half = lo + (hi - lo) / 2;
    if (!(half > lo && half < hi)) break;
    double next = half;
    if (guesses < kCrossingGuesses && fLo != fHi) {
      const double guess = hi - fHi * (hi - lo) / (fHi - fLo);
      if (guess > lo && guess < hi) next = guess;
    }
    const double value = f(next);
    if ((value > 0) == loAbove) {
      lo = next;
      fLo = value;
      if (keptSide == -1) fHi /= 2;
      keptSide = -1;
    } else {
      hi = next;
      fHi = value;
      if (keptSide == 1) fLo /= 2;
      keptSide = 1;
    }
  }
  return (lo + hi) / 2;
}

}  // namespace

VxSceneHeightField::VxSceneHeightField(double x0, double x1, double y0, double y1, double base, double amplitude,
                                       double wavelength, double cell, std::uint64_t seed)
    : m_X0(x0),
      m_X1(x1),
      m_Y0(y0),
      m_Y1(y1),
      m_Base(base),
      m_Amplitude(amplitude),
      m_Wavelength(wavelength),
      m_Cell(cell),
      m_Seed(seed) {}

double VxSceneHeightField::Height(double x, double y) const {
  const double k = 2 * 3.14159265358979 / m_Wavelength;
  return m_Base + m_Amplitude * std::sin(k * x) * std::cos(0.7 * k * y);
}

bool VxSceneHeightField::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  const double length = std::sqrt(Dot(d, d));
  const double step = m_Wavelength / 40 / length;
  const auto above = [&](double s) { return o[2] + s * d[2] - Height(o[0] + s * d[0], o[1] + s * d[1]); };
  const auto inside = [&](double s) {
    const double x = o[0] + s * d[0], y = o[1] + s * d[1];
    return x >= m_X0 && x <= m_X1 && y >= m_Y0 && y <= m_Y1;
  };
  // March from where the ray enters the slab of the relief.
  const double zLow = m_Base - std::fabs(m_Amplitude), zHigh = m_Base + std::fabs(m_Amplitude);
  if (std::fabs(d[2]) < 1e-15) return false;
  double s0 = (zHigh - o[2]) / d[2], s1 = (zLow - o[2]) / d[2];
  if (s0 > s1) std::swap(s0, s1);
  s0 = std::max(s0, 0.0);
  double previous = above(s0);
  for (double s = s0 + step; s <= s1 + step; s += step) {
    const double now = above(s);
    if ((previous > 0) != (now > 0)) {
      t = Crossing(above, s - step, s, previous, now);
      if (!inside(t)) return false;
      colour = VxScenePatchTexture(o[0] + t * d[0], o[1] + t * d[1], m_Cell, m_Seed);
      return true;
    }
    previous = now;
  }
  return false;
}

bool VxSceneSurfaceSet::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  bool any = false;
  for (const auto& surface : m_Surfaces) {
    double ts;
    VxBgra cs;
    if (surface->Hit(o, d, ts, cs) && (!any || ts < t)) {
      any = true;
      t = ts;
      colour = cs;
    }
  }
  return any;
}
