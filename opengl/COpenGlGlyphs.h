#pragma once
// Characters of a font prepared for the letter display lists (COpenGlLetters):
// a 1-bit raster image for bitmap letters (glBitmap) and flattened outline
// polygons for outline letters. No OpenGL call here; Qt needs its
// QGuiApplication for fonts.
//
// Faces: the Windows faces "Arial" and "MS Sans Serif" resolve to Liberation
// Sans (the metric-compatible face; fontconfig maps "Arial" to it). Sizes in
// tenths of a point are taken at 96 dots per inch, so letters have the same
// pixel size on every screen.

#include <QFont>
#include <QPointF>
#include <QString>

#include <string>
#include <vector>

// The family to ask for in place of a Windows face name.
QString GlFontFamily(const char* face);
// A font of the face whose size is given in tenths of a point.
QFont GlCreatePointFont(int pointSizeTenths, const char* face);
// A bitmap font's size in pixels: a point size is taken at 96 dots per inch.
QFont GlPixelSizedFont(const QFont& font);

// One character as glBitmap draws it: rows from the bottom, each row
// (width + 7) / 8 bytes, most significant bit first. The origin (xorig,
// yorig) is the point on the baseline, counted from the lower left corner
// of the image; xmove the advance in whole pixels. A character without ink
// (a space) has width and height 0 and only its advance.
struct GlGlyphBitmap {
  int width = 0;
  int height = 0;
  float xorig = 0.0f;
  float yorig = 0.0f;
  float xmove = 0.0f;
  std::vector<unsigned char> bits;

  bool IsSet(int column, int row) const;
};

// Rasterises code with font (no anti-aliasing: a pixel is ink or not).
GlGlyphBitmap GlRasteriseGlyph(const QFont& font, char32_t code);

// One character's outline: closed contours (the last point is not repeated)
// in em units, y up, origin on the baseline; advance in em units. Contours
// are filled by the odd winding rule.
struct GlGlyphOutline {
  std::vector<std::vector<QPointF>> contours;
  double advance = 0.0;
};

// The outline of code in font. Curves are flattened so that no chord lies
// further than deviation (em units) from the curve; deviation 0 takes Qt's
// own flattening. False, with the reason in failure, when the font cannot
// be loaded.
bool GlOutlineGlyph(const QFont& font, char32_t code, double deviation, GlGlyphOutline& out, std::string& failure);

// The width of text drawn in outline letters of font, in em units (the sum
// of the letters' advances as the outline letters move on).
double GlOutlineTextAdvance(const QFont& font, const QString& text);

// Twice the signed area of a contour (positive when counter-clockwise, y up).
double GlContourArea2(const std::vector<QPointF>& contour);
