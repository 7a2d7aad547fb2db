/*
 * Turns one prepared character into immediate OpenGL commands. A bitmap glyph becomes a single
 * glBitmap. An outline glyph goes through the GLU tessellator, whose callbacks issue glBegin,
 * glVertex and glEnd for the front face and, with an extrusion, the back face; the side walls are
 * then emitted directly as quads. A TessState passed as polygon data carries errors and extra
 * vertices from the callbacks back to the caller.
 */
#include "opengl/COpenGlGlyphLists.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

void GlEmitBitmapGlyph(const GlGlyphBitmap& glyph) {
  // Pixel store settings are client state: they apply when glBitmap reads the bits and are not
  // compiled into a list. They are saved so that the caller's unpacking stays as it was.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // Rows are packed without padding: a glyph 10 pixels wide has 2 bytes a row, while the default
  // alignment of 4 would step 4 bytes and read past the data.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  // A space comes here with size 0 and a null image; the call still moves the raster position by
  // xmove.
  glBitmap(glyph.width, glyph.height, glyph.xorig, glyph.yorig, glyph.xmove, 0.0f,
           glyph.bits.empty() ? nullptr : glyph.bits.data());
  glPopClientAttrib();
}

namespace {

using Vertex = std::array<GLdouble, 3>;

// What the tessellator's callbacks share: vertices it made itself and the
// first error.
struct TessState {
  // A deque, because push_back leaves the existing elements where they are; the tessellator holds
  // pointers to these vertices until the polygon ends.
  std::deque<Vertex> combined;
  GLenum error = 0;
};

void GLAPIENTRY TessBegin(GLenum mode, void* /*state*/) { glBegin(mode); }

void GLAPIENTRY TessVertex(void* vertex, void* /*state*/) { glVertex3dv(static_cast<const GLdouble*>(vertex)); }

void GLAPIENTRY TessEnd(void* /*state*/) { glEnd(); }

// Called where contours cross or points coincide. The new vertex needs storage that outlives the
// callback, so it goes into the shared state.
void GLAPIENTRY TessCombine(GLdouble coords[3], void* /*data*/[4], GLfloat /*weight*/[4], void** out, void* state) {
  auto* s = static_cast<TessState*>(state);
  s->combined.push_back({coords[0], coords[1], coords[2]});
  *out = s->combined.back().data();
}

void GLAPIENTRY TessError(GLenum error, void* state) {
  auto* s = static_cast<TessState*>(state);
  if (!s->error) s->error = error;
}

using TessCallback = _GLUfuncptr;

struct TessDeleter {
  void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

// One face of the outline at height z, facing along normalZ (+1 or -1).
bool EmitFace(GLUtesselator* tess, const std::vector<std::vector<Vertex>>& contours, double normalZ, TessState& state) {
  // The normal fixes the projection plane and the orientation of the triangles: they run
  // counter-clockwise seen from the side the normal points to, so the back face is wound for a
  // viewer behind the letter.
  gluTessNormal(tess, 0.0, 0.0, normalZ);
  glNormal3d(0.0, 0.0, normalZ);
  gluTessBeginPolygon(tess, &state);
  for (const auto& contour : contours) {
    gluTessBeginContour(tess);
    // Each vertex is passed twice, as coordinates and as the pointer TessVertex gets back. GLU may
    // keep both until gluTessEndPolygon, so the contours must not be resized in between.
    for (const Vertex& v : contour)
      gluTessVertex(tess, const_cast<GLdouble*>(v.data()), const_cast<GLdouble*>(v.data()));
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  return state.error == 0;
}

// The walls between the faces. The filled area lies on the same side of
// every contour (outer contours and holes run opposite ways); the largest
// contour tells which side.
void EmitWalls(const GlGlyphOutline& glyph, float extrusion) {
  double largest = 0.0;
  for (const auto& contour : glyph.contours) {
    const double area = GlContourArea2(contour);
    if (std::abs(area) > std::abs(largest)) largest = area;
  }
  const bool filledLeft = largest >= 0.0;
  const double z1 = -static_cast<double>(extrusion);
  glBegin(GL_QUADS);
  for (const auto& contour : glyph.contours) {
    for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
      // The ends are swapped when the filled area lies on the right, so that from a to b it is on
      // the left. An edge from (0, 0) to (1, 0) with the area above it then gets the normal (0,
      // -1, 0), pointing out of the letter, and the quad's corners run counter-clockwise seen from
      // there.
      const QPointF a = filledLeft ? contour[i] : contour[(i + 1) % n];
      const QPointF b = filledLeft ? contour[(i + 1) % n] : contour[i];
      const double dx = b.x() - a.x();
      const double dy = b.y() - a.y();
      const double length = std::hypot(dx, dy);
      // Coinciding points have no direction, and dividing by their length would give an invalid
      // normal.
      if (length <= 0.0) continue;
      glNormal3d(dy / length, -dx / length, 0.0);
      glVertex3d(a.x(), a.y(), 0.0);
      glVertex3d(a.x(), a.y(), z1);
      glVertex3d(b.x(), b.y(), z1);
      glVertex3d(b.x(), b.y(), 0.0);
    }
  }
  glEnd();
}

}  // namespace

bool GlEmitOutlineGlyph(const GlGlyphOutline& glyph, float extrusion, std::string& failure) {
  bool ok = true;
  if (!glyph.contours.empty()) {
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess) {
      failure = "no GLU tessellator";
      ok = false;
    } else {
      // With the odd rule a hole stays empty whichever way its contour runs.
      gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
      gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(&TessBegin));
      gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(&TessVertex));
      gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(&TessEnd));
      gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(&TessCombine));
      gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<TessCallback>(&TessError));

      std::vector<std::vector<Vertex>> front, back;
      for (const auto& contour : glyph.contours) {
        front.emplace_back();
        back.emplace_back();
        for (const QPointF& p : contour) {
          front.back().push_back({p.x(), p.y(), 0.0});
          back.back().push_back({p.x(), p.y(), -static_cast<double>(extrusion)});
        }
      }
      // One state serves both faces; an error in the front face also skips the back face and the
      // walls.
      TessState state;
      ok = EmitFace(tess.get(), front, 1.0, state);
      if (ok && extrusion > 0.0f) {
        ok = EmitFace(tess.get(), back, -1.0, state);
        if (ok) EmitWalls(glyph, extrusion);
      }
      if (!ok) failure = reinterpret_cast<const char*>(gluErrorString(state.error));
    }
  }
  // Reached after a failure and for a glyph without contours too, so a space or a rejected letter
  // still keeps its width.
  glTranslatef(static_cast<float>(glyph.advance), 0.0f, 0.0f);
  return ok;
}
