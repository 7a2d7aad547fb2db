#pragma once
// GlAuxParameter: the size values of a cached shape (AuxOpenGl): up to six
// values in use, kept in seven doubles. Two parameters are equal when they
// use the same number of values and each is exactly the same double (a NaN
// therefore never matches).

class GlAuxParameter {
 public:
  static constexpr int kValues = 7;

  GlAuxParameter() = default;
  explicit GlAuxParameter(double a);
  GlAuxParameter(double a, double b);
  GlAuxParameter(double a, double b, double c);
  GlAuxParameter(double a, double b, double c, double d);
  GlAuxParameter(double a, double b, double c, double d, double e);
  GlAuxParameter(double a, double b, double c, double d, double e, double f);
  GlAuxParameter(const GlAuxParameter&) = default;
  GlAuxParameter& operator=(const GlAuxParameter&) = default;

  // All values 0 and n of them in use; returns 1.
  int SetSize(int n);
  int GetCount() const { return m_Count; }
  // Value i; an index outside the values in use refers to value 0.
  double& operator[](int i);
  double operator[](int i) const;
  int operator==(const GlAuxParameter& other) const;
  // Whether every value in use is a finite number.
  bool IsFinite() const;

 private:
  double m_Value[kValues] = {};
  int m_Count = 0;
};
