/*
 * Fills the colour table once on construction and turns values into indices for it.
 */
#include "opengl/GlFalseColors.h"

#include <algorithm>
#include <cmath>

GlFalseColorRamp::GlFalseColorRamp(unsigned long from, unsigned long to) {
  for (int i = 0; i < kEntries; ++i) {
    int colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const float a = static_cast<float>((from >> shift) & 0xFF);
      const float b = static_cast<float>((to >> shift) & 0xFF);
      const float channel = a + (b - a) * static_cast<float>(i) / 255.0f;
      colour |= static_cast<int>(channel) << shift;
    }
    m_Entries[static_cast<size_t>(i)] = colour;
  }
}

int GlFalseColorRamp::Index(double v, double range) {
  const double x = v / range * 255.0;
  // Zero divided by a zero range ends here; std::clamp would hand it on to an undefined integer
  // conversion.
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(kEntries - 1)));
}
