#pragma once
// GlCoordPainterSettings: what a window keeps to give a coordinate painter
// its look back: the six display blocks, whether photo thumbnails were
// shown, and the view. A painter takes them over at its first frame.

#include "opengl/COpenGlViewing.h"
#include "opengl/VxItemDisplay.h"

class GlCoordPainterSettings {
 public:
  // The display blocks in the painter's order.
  enum eBlock { Coord = 0, Coord2, Vector, Aor, Sip, Spheron, BlockCount };

  GlCoordPainterSettings() = default;
  GlCoordPainterSettings(const GlCoordPainterSettings& other);
  GlCoordPainterSettings& operator=(const GlCoordPainterSettings& other);
  virtual ~GlCoordPainterSettings();

  bool IsValid() const { return m_Valid; }

  bool m_Valid = false;
  bool m_ThumbnailTextures = false;
  VxItemDisplay m_Display[BlockCount];
  COpenGlViewing m_View;
};
