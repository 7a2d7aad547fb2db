/*
 * Both ways of copying run through operator=: the copy constructor starts from the default member
 * values and then assigns, so a field added later must be copied there too.
 */
#include "opengl/GlCoordPainterSettings.h"

GlCoordPainterSettings::GlCoordPainterSettings(const GlCoordPainterSettings& other) { *this = other; }

GlCoordPainterSettings& GlCoordPainterSettings::operator=(const GlCoordPainterSettings& other) {
  if (this == &other) return *this;
  m_Valid = other.m_Valid;
  m_ThumbnailTextures = other.m_ThumbnailTextures;
  for (int i = 0; i < BlockCount; ++i) m_Display[i] = other.m_Display[i];
  // Assignment of a view copies its model-view matrix too.
  m_View = other.m_View;
  return *this;
}

GlCoordPainterSettings::~GlCoordPainterSettings() = default;
