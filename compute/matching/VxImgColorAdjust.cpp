/*
 * Adds up, tests and applies a colour correction of one gamma and one offset per channel. The
 * pixel form changes the image in place, gamma first and offset second, which is the order in
 * which VxMatchImageApperance::Compute fits the values; swapping the steps would give other
 * colours for the same numbers. The pointer form only adds a null test.
 */
#include "compute/matching/VxImgColorAdjust.h"

#include "core/base/VxCLocale.h"
#include "core/base/VxDebugOutput.h"
#include "match/maps/VxImageAdjust.h"

#include <cmath>
#include <cstdlib>

VxImgColorAdjust& VxImgColorAdjust::operator+=(const VxImgColorAdjust& other) {
  m_RedGamma += other.m_RedGamma;
  m_GreenGamma += other.m_GreenGamma;
  m_BlueGamma += other.m_BlueGamma;
  m_RedOffset += other.m_RedOffset;
  m_GreenOffset += other.m_GreenOffset;
  m_BlueOffset += other.m_BlueOffset;
  return *this;
}

bool VxImgColorAdjust::IsIdentity(double gammaTolerance, double offsetTolerance) const {
  auto near1 = [&](double g) { return std::abs(g - 1.0) <= gammaTolerance; };
  // Widened to double before abs, because the size of the smallest int does not fit an int.
  auto small = [&](int o) { return std::abs(double(o)) <= offsetTolerance; };
  return near1(m_RedGamma) && near1(m_GreenGamma) && near1(m_BlueGamma) && small(m_RedOffset) && small(m_GreenOffset) &&
         small(m_BlueOffset);
}

bool VxImgColorAdjust::Adjust(ImageMap<VxBgra>& image) const {
  VxContrastGamma(image, m_RedGamma, m_GreenGamma, m_BlueGamma);
  VxModifyPixelValue(image, m_RedOffset, m_GreenOffset, m_BlueOffset, 0);
  return true;
}

bool VxImgColorAdjust::Adjust(ImageMap<VxBgra>* image) const { return image && Adjust(*image); }

void VxImgColorAdjust::DbgPrintf(const char* prefix) const {
  // Has to live until the text is formatted, since the numeric locale decides the decimal sign of
  // %7.4f.
  VxCLocale numbers(LC_NUMERIC);
  if (prefix)
    dbgprintf("%s Gamma %7.4f %7.4f %7.4f   RGB %03d %03d %03d", prefix, m_RedGamma, m_GreenGamma, m_BlueGamma,
              m_RedOffset, m_GreenOffset, m_BlueOffset);
  else
    dbgprintf("Gamma %7.4f %7.4f %7.4f   RGB %03d %03d %03d", m_RedGamma, m_GreenGamma, m_BlueGamma, m_RedOffset,
              m_GreenOffset, m_BlueOffset);
}
