#pragma once
// The linear map between a pixel range and a world range of one chart axis,
// and the ticks of a ruler: one decimal exponent shared by all labels, a
// step from 0.1, 0.2, 0.5, 1, 2, 5, 10, ... of the scaled values, and the
// tick values with their pixel positions. Rulers and the plot's grid use the
// same computation, so grid lines and ticks coincide.

#include <vector>

struct GraphTicks {
  int exponent = 0;
  double step = 0.0;              // in scaled units (world value times 10^-exponent)
  std::vector<double> positions;  // pixels
  std::vector<double> values;     // world values
  int Count() const { return static_cast<int>(values.size()); }
};

class GraphAxisScale {
 public:
  GraphAxisScale() = default;
  GraphAxisScale(double s0, double s1, double w0, double w1) { Set(s0, s1, w0, w1); }

  void Set(double s0, double s1, double w0, double w1);

  double S0() const { return m_s0; }
  double S1() const { return m_s1; }
  double W0() const { return m_w0; }
  double W1() const { return m_w1; }
  double Factor() const { return m_Factor; }

  double ToWorld(double s) const { return m_w0 == m_w1 ? m_w0 : (s - m_s0) * m_Factor + m_w0; }
  double ToPixel(double w) const { return (m_s0 == m_s1 || m_w0 == m_w1) ? m_s0 : (w - m_w0) / m_Factor + m_s0; }

  // 0 for 0; for |v| >= 1 the integer part of log10 |v|; below 1 the negated
  // integer part of |log10 |v|| + 1 (so 0.1 gives -2).
  static int DecimalExponent(double value);
  // The ticks for a wanted count n. Non-finite ranges give none.
  GraphTicks CalcTicks(int n) const;
  // The first of 0.1, 0.2, 0.5, 1, 2, 5, 10, ... not below |a - b| / n;
  // 0.1 for n = 0.
  static double ChooseStep(int n, double a, double b);
  // Ticks of step (scaled units) with exponent into ticks.
  void BuildTicks(double step, int exponent, GraphTicks& ticks) const;

  // The single-precision constants of the step sequence.
  static constexpr double kTenth = static_cast<double>(0.1f);
  static constexpr double kFifth = static_cast<double>(0.2f);

 private:
  double m_s0 = 0.0, m_s1 = 0.0, m_w0 = 0.0, m_w1 = 0.0, m_Factor = 0.0;
};
