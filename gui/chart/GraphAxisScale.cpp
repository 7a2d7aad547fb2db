/*
 * Maps between pixels and world values and computes ruler ticks. CalcTicks picks the shared
 * exponent, ChooseStep a round step in scaled units, and BuildTicks walks that step through the
 * range, storing world values and pixel positions at equal indices.
 */
#include "gui/chart/GraphAxisScale.h"

#include <cmath>
#include <cstdlib>

namespace {

// pow rather than exp(e ln 10): it hits the powers of ten exactly, so that
// 250 scaled by 10^-2 is 2.5 and its last tick is not lost.
double PowerOfTen(int exponent) { return std::pow(10.0, exponent); }

// More ticks than any ruler can hold: a bound for ranges so wide or so fine
// that the step loop would not end in floating point.
constexpr int kMaxTicks = 100000;

}  // namespace

void GraphAxisScale::Set(double s0, double s1, double w0, double w1) {
  m_s0 = s0;
  m_s1 = s1;
  m_w0 = w0;
  m_w1 = w1;
  // World units per pixel; ToPixel checks for empty ranges before dividing by it.
  m_Factor = s0 == s1 ? 0.0 : (w1 - w0) / (s1 - s0);
}

int GraphAxisScale::DecimalExponent(double value) {
  if (value == 0.0 || !std::isfinite(value)) return 0;
  const double magnitude = std::fabs(value);
  const double logarithm = std::log10(magnitude);
  if (magnitude >= 1.0) return static_cast<int>(logarithm);
  return -static_cast<int>(std::fabs(logarithm) + 1.0);
}

GraphTicks GraphAxisScale::CalcTicks(int n) const {
  GraphTicks ticks;
  if (!std::isfinite(m_w0) || !std::isfinite(m_w1) || !std::isfinite(m_s0) || !std::isfinite(m_s1)) return ticks;
  int e = DecimalExponent(std::fabs(m_w1) > std::fabs(m_w0) ? m_w1 : m_w0);
  ticks.exponent = e;
  // An empty range gives n equal ticks at the first pixel, with step 0.
  if (m_w0 == m_w1) {
    ticks.step = 0.0;
    if (n > 0 && n <= kMaxTicks) {
      ticks.values.assign(n, m_w0);
      ticks.positions.assign(n, m_s0);
    }
    return ticks;
  }
  double a = m_w0 * PowerOfTen(-e);
  double b = m_w1 * PowerOfTen(-e);
  // Narrow ranges get a finer exponent, until the ends differ by 0.2 or one reaches 100: 5 to 5.1
  // becomes 50 to 51 with exponent -1.
  while (std::fabs(a - b) < kFifth && a < 100.0 && b < 100.0) {
    --e;
    a = m_w0 * PowerOfTen(-e);
    b = m_w1 * PowerOfTen(-e);
    if (!std::isfinite(a) || !std::isfinite(b)) return ticks;
  }
  ticks.exponent = e;
  ticks.step = ChooseStep(n, a, b);
  BuildTicks(ticks.step, e, ticks);
  return ticks;
}

double GraphAxisScale::ChooseStep(int n, double a, double b) {
  if (n == 0) return kTenth;
  // A scaled range of 2.5 with n = 14 gives 0.179, so the step is 0.2.
  const double q = std::fabs(a - b) / n;
  if (!std::isfinite(q)) return kTenth;
  const double factors[] = {kTenth, kFifth, 0.5, 1.0, 2.0, 5.0};
  double m = 1.0;
  for (int round = 0; round < 400; ++round) {
    for (double f : factors) {
      if (m * f >= q) return m * f;
    }
    m *= 10.0;
  }
  return q;
}

void GraphAxisScale::BuildTicks(double step, int exponent, GraphTicks& ticks) const {
  ticks.values.clear();
  ticks.positions.clear();
  const double a = m_w0 * PowerOfTen(-exponent);
  const double b = m_w1 * PowerOfTen(-exponent);
  const double lo = std::fmin(a, b), hi = std::fmax(a, b);
  if (!(step > 0.0) || !std::isfinite(a) || !std::isfinite(b) || std::fabs(a - b) < step) return;
  const double kd = std::trunc(a / step);
  // Beyond this bound neighbouring multiples lose precision, and the cast could overflow.
  if (!std::isfinite(kd) || std::fabs(kd) > 1e15) return;
  const long long k = static_cast<long long>(kd);
  bool found = false;
  double start = 0.0;
  // Searches around the truncated quotient for the multiple inside the range nearest to a, as
  // truncation may land outside.
  for (long long i = k - 2; i <= k + 2; ++i) {
    const double candidate = static_cast<double>(i) * step;
    if (candidate < lo || candidate > hi) continue;
    if (!found || std::fabs(candidate - a) < std::fabs(start - a)) start = candidate;
    found = true;
  }
  if (!found) return;
  const double power = PowerOfTen(exponent);
  // Ticks run from W0 towards W1, so a reversed range steps downward.
  const double direction = m_w1 > m_w0 ? step : -step;
  for (double v = start; lo <= v && v <= hi && ticks.Count() < kMaxTicks; v += direction) {
    const double value = v * power;
    ticks.values.push_back(value);
    ticks.positions.push_back(ToPixel(value));
    // Stops when the step is too small to change v.
    if (v + direction == v) break;
  }
}
