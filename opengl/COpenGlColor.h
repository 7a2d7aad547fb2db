#pragma once
// COpenGlColor: an RGBA colour as OpenGL takes it (glColor4fv,
// glMaterialfv). From a colour 0x00BBGGRR or three bytes each byte is
// divided by 256 (255 gives 0.99609375), as all colours of the scenes are.

class COpenGlColor {
 public:
  // Transparent black.
  COpenGlColor() = default;
  // From a colour 0x00BBGGRR; alpha 1.
  explicit COpenGlColor(const unsigned int& colorref);
  // From red, green and blue bytes; alpha 1.
  COpenGlColor(unsigned char red, unsigned char green, unsigned char blue);
  // From four floats red, green, blue, alpha.
  explicit COpenGlColor(const float* rgba);
  COpenGlColor(const COpenGlColor&) = default;
  COpenGlColor& operator=(const COpenGlColor&) = default;

  float& Red() { return m_Rgba[0]; }
  float& Green() { return m_Rgba[1]; }
  float& Blue() { return m_Rgba[2]; }
  float& Alpha() { return m_Rgba[3]; }
  // The four floats in order.
  float* RGBA() { return m_Rgba; }
  const float* RGBA() const { return m_Rgba; }

  // glClearColor with this colour and alpha 0 (the caller's context must
  // be current).
  void GlClearColor() const;

 private:
  float m_Rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
