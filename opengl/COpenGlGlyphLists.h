#pragma once
// The OpenGL commands of one letter (COpenGlLetters compiles them into its
// display lists; the context must be current).

#include <string>

#include "opengl/COpenGlGlyphs.h"

// glBitmap of the character with its origin and advance.
void GlEmitBitmapGlyph(const GlGlyphBitmap& glyph);
// The outline as filled polygons: the front face at z 0 (normal +z), with an
// extrusion above 0 also the back face at -extrusion (normal -z) and the
// side walls with their outward normals; then glTranslatef by the advance.
// False, with the reason in failure, when the tessellator rejects the
// outline (nothing is emitted after the error, the advance still is).
bool GlEmitOutlineGlyph(const GlGlyphOutline& glyph, float extrusion, std::string& failure);
