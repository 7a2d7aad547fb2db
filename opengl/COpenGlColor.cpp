/*
 * Unpacks colour bytes into the float array that OpenGL calls read, with red in the lowest byte of
 * a packed colour.
 */
#include "opengl/COpenGlColor.h"

#include <GL/gl.h>

namespace {

// The mask drops the higher bytes left after a shift: 0x00FF8000 shifted by 8 gives green 0x80,
// which is 0.5.
float ByteValue(unsigned int byte) { return static_cast<float>(byte & 0xFFu) / 256.0f; }

}  // namespace

COpenGlColor::COpenGlColor(const unsigned int& colorref)
    : m_Rgba{ByteValue(colorref), ByteValue(colorref >> 8), ByteValue(colorref >> 16), 1.0f} {}

COpenGlColor::COpenGlColor(unsigned char red, unsigned char green, unsigned char blue)
    : m_Rgba{ByteValue(red), ByteValue(green), ByteValue(blue), 1.0f} {}

COpenGlColor::COpenGlColor(const float* rgba) {
  // A null pointer leaves transparent black.
  if (!rgba) return;
  for (int i = 0; i < 4; ++i) m_Rgba[i] = rgba[i];
}

void COpenGlColor::GlClearColor() const { glClearColor(m_Rgba[0], m_Rgba[1], m_Rgba[2], 0.0f); }
