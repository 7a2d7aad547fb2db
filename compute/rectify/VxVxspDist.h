#pragma once
// The distances between the four corners P1 ... P4 of a quadrangle in a
// plane: the sides P1-P2, P2-P3, P3-P4, P4-P1 and the diagonals P1-P3,
// P2-P4, in this order (fields 1 ... 6). 0 means "not given"; a NaN counts
// as given. Five given distances fix the quadrangle.

class VxVxspDist {
 public:
  enum : int { Count = 6 };

  VxVxspDist() = default;
  VxVxspDist(double d12, double d23, double d34, double d41, double d13, double d24)
      : m_d{d12, d23, d34, d41, d13, d24} {}

  // Field i (1 ... 6); 0 outside.
  double Get(int i) const { return i >= 1 && i <= Count ? m_d[i - 1] : 0.0; }
  void Set(int i, double value) {
    if (i >= 1 && i <= Count) m_d[i - 1] = value;
  }
  // The index (1 ... 6) of the first distance that is not given; 0 when
  // all are given.
  int Missing() const;
  // Exactly one of the six is 0.
  bool IsValid() const;

 private:
  double m_d[Count] = {};
};
