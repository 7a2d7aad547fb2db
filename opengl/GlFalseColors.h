#pragma once
// False colours of object points: a scalar per point mapped onto a ramp of
// 255 colours between two end colours (0x00BBGGRR). Entry i has each
// channel trunc(from + (to - from) * i / 255) in single precision, so the
// last entry lies 254/255 of the way to the second colour.

#include <array>
#include <cstddef>

class GlFalseColorRamp {
 public:
  static constexpr int kEntries = 255;

  GlFalseColorRamp(unsigned long from, unsigned long to);

  int Entry(int i) const { return m_Entries[static_cast<std::size_t>(i)]; }
  // The colour of value v on a scale of range (v / range * 255, clamped to
  // the ramp before the integer conversion); a value or quotient that is
  // not a number gets entry 0.
  int ColorOf(double v, double range) const { return Entry(Index(v, range)); }
  static int Index(double v, double range);

 private:
  std::array<int, kEntries> m_Entries{};
};
