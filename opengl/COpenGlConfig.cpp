/*
 * Sets plain member values: one call turns a non-zero argument into 1 for all six switches, the
 * other unpacks a colour with red in its lowest byte.
 */
#include "opengl/COpenGlConfig.h"

void OpenGlEnable::SetAll(int on) {
  const int v = on ? 1 : 0;
  m_Enable1 = m_EnableMouse = m_Enable3 = m_EnableViewStack = m_EnableZoomRotate = m_EnableViews = v;
}

void COpenGlConfig::GlSetBackgroundColor(unsigned int colorref) {
  // For 0x00FF8000 the result is red 0, green 128 / 256 = 0.5 and blue 0.99609375.
  m_BackgroundColor[0] = static_cast<float>((colorref & 0xFF) / 256.0);
  m_BackgroundColor[1] = static_cast<float>(((colorref >> 8) & 0xFF) / 256.0);
  m_BackgroundColor[2] = static_cast<float>(((colorref >> 16) & 0xFF) / 256.0);
  m_BackgroundColor[3] = 1.0f;
}
