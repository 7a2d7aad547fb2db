/*
 * Builds, indexes and compares the short value lists that describe cached shapes; m_Count says how
 * many of the fixed slots are in use, and the index checks and loops also stop at kValues.
 */
#include "opengl/GlAuxParameter.h"

#include <cmath>

GlAuxParameter::GlAuxParameter(double a) : m_Value{a}, m_Count(1) {}

GlAuxParameter::GlAuxParameter(double a, double b) : m_Value{a, b}, m_Count(2) {}

GlAuxParameter::GlAuxParameter(double a, double b, double c) : m_Value{a, b, c}, m_Count(3) {}

GlAuxParameter::GlAuxParameter(double a, double b, double c, double d) : m_Value{a, b, c, d}, m_Count(4) {}

GlAuxParameter::GlAuxParameter(double a, double b, double c, double d, double e) : m_Value{a, b, c, d, e}, m_Count(5) {}

GlAuxParameter::GlAuxParameter(double a, double b, double c, double d, double e, double f)
    : m_Value{a, b, c, d, e, f}, m_Count(6) {}

// n is stored as given: after SetSize(9) the count is 9, but only indices 0 to 6 have a slot of
// their own.
int GlAuxParameter::SetSize(int n) {
  for (double& v : m_Value) v = 0.0;
  m_Count = n;
  return 1;
}

// Writing through an index out of use changes value 0: with two values in use, p[5] = 3 sets p[0].
double& GlAuxParameter::operator[](int i) { return i >= 0 && i < m_Count && i < kValues ? m_Value[i] : m_Value[0]; }

double GlAuxParameter::operator[](int i) const {
  return i >= 0 && i < m_Count && i < kValues ? m_Value[i] : m_Value[0];
}

int GlAuxParameter::operator==(const GlAuxParameter& other) const {
  if (m_Count != other.m_Count) return 0;
  for (int i = 0; i < m_Count && i < kValues; ++i)
    if (!(m_Value[i] == other.m_Value[i])) return 0;
  return 1;
}

bool GlAuxParameter::IsFinite() const {
  for (int i = 0; i < m_Count && i < kValues; ++i)
    if (!std::isfinite(m_Value[i])) return false;
  return true;
}
