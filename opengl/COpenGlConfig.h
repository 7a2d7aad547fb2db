#pragma once
// OpenGlEnable: six switches that gate the navigation operations of a scene
// (which operation each gates is said where the operations are declared).
// COpenGlConfig: a scene's background colour and its switches.

class OpenGlEnable {
 public:
  OpenGlEnable() { SetAll(1); }
  void SetAll(int on);

  int m_Enable1 = 1;  // not consulted
  int m_EnableMouse = 1;
  int m_Enable3 = 1;  // not consulted
  int m_EnableViewStack = 1;
  int m_EnableZoomRotate = 1;
  int m_EnableViews = 1;
};

class COpenGlConfig {
 public:
  OpenGlEnable& IsEnabled() { return m_Enable; }
  const OpenGlEnable& IsEnabled() const { return m_Enable; }
  // From a colour 0x00BBGGRR; each byte is divided by 256 (255 gives
  // 0.99609375), alpha 1. Issues no OpenGL call.
  void GlSetBackgroundColor(unsigned int colorref);

  float m_BackgroundColor[4] = {0.078f, 0.195f, 0.117f, 1.0f};
  OpenGlEnable m_Enable;
};
