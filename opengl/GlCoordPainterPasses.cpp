// The coordinate painter's passes after the points: vectors (normals, GPS
// offsets, displacement lines or accuracy ellipsoids), camera stations, the
// box of the points, and the single-image measurement planes.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/base/VxDifftime.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "opengl/COpenGlMatrixd.h"
#include "opengl/GlCoordPainter.h"
#include "opengl/GlLevelOfDetail.h"
#include "opengl/GlSipPlane.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// How far in front of an instrument camera its image is set.
constexpr double kInstrumentImageDistance = 1.2599;

bool IsFinite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Lighting off for a part; the state before comes back afterwards.
class UnlitPart {
 public:
  // Remembers whether lighting was on, so a part drawn in an unlit scene does not switch it on.
  UnlitPart() : m_Lit(glIsEnabled(GL_LIGHTING) == GL_TRUE) { glDisable(GL_LIGHTING); }
  // Runs when the enclosing scope ends, early returns included. That must be after glEnd, because
  // GL does not accept glEnable between glBegin and glEnd.
  ~UnlitPart() {
    if (m_Lit) glEnable(GL_LIGHTING);
  }
  UnlitPart(const UnlitPart&) = delete;
  UnlitPart& operator=(const UnlitPart&) = delete;

 private:
  bool m_Lit;
};

void Vertex(const VxPoint3d& p) { glVertex3d(p.x, p.y, p.z); }

}  // namespace

// ---------------------------------------------------------------- vectors

int GlCoordPainter::RenderVector(int mode) {
  if (!GlIsCurrent()) return 1;
  if (m_pCooList && m_ShowNormVectors) RenderNormals();
  if (mode != 0 || !GetVectorDisplay().m_Show) return 1;
  if (m_pAorList) RenderGpsLines();
  if (m_pCooList) RenderPointVectors();
  return 1;
}

void GlCoordPainter::RenderNormals() {
  const VxPoint3d c = Centre();
  // A unit direction is drawn three point sizes long: size 0.5 gives a line of 1.5.
  const double length = 3.0 * GetCoordDisplay().m_Size;
  glMaterialfv(GL_FRONT, GL_DIFFUSE, m_ColorVector.RGBA());
  glColor4fv(m_ColorVector.RGBA());
  UnlitPart unlit;
  GlPopPush();
  glBegin(GL_LINES);
  for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
    if (!IsDrawable(*p) || !IsFinite(p->DirX, p->DirY, p->DirZ)) continue;
    // The centre is taken off in double before GL gets the numbers. An X of 500000.25 with the
    // centre at 500000 becomes 0.25, which single precision still holds exactly.
    const VxPoint3d a(p->X - c.x, p->Y - c.y, p->Z - c.z);
    Vertex(a);
    Vertex(VxPoint3d(a.x + length * p->DirX, a.y + length * p->DirY, a.z + length * p->DirZ));
  }
  glEnd();
}

void GlCoordPainter::RenderGpsLines() {
  const VxPoint3d c = Centre();
  glColor4fv(m_ColorVector.RGBA());
  UnlitPart unlit;
  GlPopPush();
  glLineWidth(4.0f);
  glBegin(GL_LINES);
  for (const VxPhoto* photo = m_pAorList->First(); photo; photo = photo->Next()) {
    // Both ends must be usable: the photo is checked here, its GPS position once it has been
    // converted to a point.
    if (!IsDrawable(*photo) || !photo->GetGPSPosition().IsSet()) continue;
    const VxPoint gps = photo->GetGPSPosition().GetAsVxPoint();
    if (!IsDrawable(gps)) continue;
    double x = 0.0, y = 0.0, z = 0.0;
    photo->GetPosAOR(&x, &y, &z);
    glVertex3d(x - c.x, y - c.y, z - c.z);
    glVertex3d(gps.X - c.x, gps.Y - c.y, gps.Z - c.z);
  }
  glEnd();
  // Line width is global GL state, so it goes back to 1 for the lines of later passes.
  glLineWidth(1.0f);
}

void GlCoordPainter::RenderPointVectors() {
  const VxPoint3d c = Centre();
  // The maxima and m_NegativeVectors are collected by RenderCoo, which therefore has to run first
  // in the frame. They start at -DBL_MAX there and stay so when no point counts; the next line
  // then falls back to 1.
  double m = std::max({m_MaxDx, m_MaxDy, m_MaxDz});
  if (!(m > 0.0) || !std::isfinite(m)) m = 1.0;
  // Scales the largest component to ten point sizes. With size 0.2 and m = 0.004, s is 500, and a
  // Dx of 0.004 is drawn 2.0 long.
  const double s = 10.0 * GetCoordDisplay().m_Size / m;
  glColor4fv(m_ColorVector.RGBA());
  UnlitPart unlit;
  GlPopPush();
  // Accuracies cannot be negative, so a single negative component on one drawn point makes the
  // whole list count as displacements.
  if (m_NegativeVectors) {
    // Displacements: one line per point.
    glBegin(GL_LINES);
    for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
      if (!IsDrawable(*p) || !IsFinite(p->Dx, p->Dy, p->Dz)) continue;
      const VxPoint3d a(p->X - c.x, p->Y - c.y, p->Z - c.z);
      Vertex(a);
      Vertex(VxPoint3d(a.x + s * p->Dx, a.y + s * p->Dy, a.z + s * p->Dz));
    }
    glEnd();
    return;
  }
  // Accuracies: an ellipsoid glyph per point, as fine as the time allows.
  VxDifftime watch;
  watch.Start();
  // Fixed for the frame, so all glyphs are equally fine. The count worked out from the measured
  // time at the end applies from the next frame.
  const int k = m_EllipseSegments;
  for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
    if (!IsDrawable(*p) || !IsFinite(p->Dx, p->Dy, p->Dz)) continue;
    const VxPoint3d o(p->X - c.x, p->Y - c.y, p->Z - c.z);
    // A quarter of the line scale, so the largest component gives a half-axis of 2.5 point sizes.
    const double a = 0.25 * s * p->Dx;
    const double b = 0.25 * s * p->Dy;
    const double h = 0.25 * s * p->Dz;
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < k; ++i) {
      // With k = 4 the angles are 0, 90, 180 and 270 degrees, and ex runs through a, 0, -a and 0.
      const double t = kTwoPi * i / k;
      const double ex = a * std::cos(t);
      const double ey = b * std::sin(t);
      // One meridian from top to bottom in five vertices: pole, half radius at two thirds of the
      // height, equator, and the same mirrored. As it is one strip, the step to the next meridian
      // runs from the lower pole to the upper one and draws the vertical axis.
      Vertex(VxPoint3d(o.x, o.y, o.z + h));
      Vertex(VxPoint3d(o.x + 0.5 * ex, o.y + 0.5 * ey, o.z + 2.0 * h / 3.0));
      Vertex(VxPoint3d(o.x + ex, o.y + ey, o.z));
      Vertex(VxPoint3d(o.x + 0.5 * ex, o.y + 0.5 * ey, o.z - 2.0 * h / 3.0));
      Vertex(VxPoint3d(o.x, o.y, o.z - h));
    }
    glEnd();
    // The equator, closed by the loop, through the same k angles as the meridians.
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < k; ++i) {
      const double t = kTwoPi * i / k;
      Vertex(VxPoint3d(o.x + a * std::cos(t), o.y + b * std::sin(t), o.z));
    }
    glEnd();
  }
  // Timed with the drawing finished, so rasterisation counts.
  glFinish();
  m_EllipseSegments = GlNextEllipseSegments(k, watch.CurrentValue());
}

// ---------------------------------------------------------------- stations

COpenGlMatrixd GlCoordPainter::StationMatrix(const VxPhoto& photo) const {
  VxMatrix aor(4, 4);
  photo.GetAOR(&aor);
  const VxPoint3d c = Centre();
  // The shift stands on the left and so acts in scene coordinates, after the photo's own
  // orientation. A translation multiplied on the right, as for instrument images, acts along the
  // photo's own axes.
  return COpenGlMatrixd::Translation(-c.x, -c.y, -c.z) * COpenGlMatrixd(aor);
}

// Asked by both the station and the label loop, so a label does not appear without its station.
bool GlCoordPainter::ShowsStation(const VxPhoto& photo) const {
  const VxItemDisplay& block = m_Display[GlCoordPainterSettings::Aor];
  return IsDrawable(photo) && (photo.IsFlagSet(1) || !block.m_OnlySelected);
}

int GlCoordPainter::RenderAor(int mode) {
  if (!m_pAorList || !GetAorDisplay().m_Show || !GlIsCurrent()) return 1;
  const double s = GetAorDisplay().m_Size;
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_ColorCamera.RGBA());
  for (VxPhoto* photo = FirstPhoto(); photo; photo = NextPhoto(photo)) {
    if (!ShowsStation(*photo)) continue;
    COpenGlMatrixd m = StationMatrix(*photo);
    const VxRegion& region = photo->GetBikoRegion();
    const double w = region.Width();
    // Half the image width in scene units, as the quad runs from -l to l; k is the same for the
    // height. A region 2.3 wide with s = 5 gives trunc(11.5) = 11, times 5 / 25 = 2.2.
    const double l = std::trunc(5.0 * w) * s / 25.0;
    const double k = std::trunc(5.0 * region.Height()) * s / 25.0;
    const double g = 0.2 * s;
    const unsigned int texture = GetTextureManager().GetGLTextureId(photo->GetId());
    const bool instrument = texture != 0 && photo->GetCamera().IsTs15();
    // Moves the image along the camera's own negative z axis. With l = 2.2 and w = 2.3 that is
    // 1.2599 * 5.06, about 6.38.
    if (instrument) m = m * COpenGlMatrixd::Translation(0.0, 0.0, -kInstrumentImageDistance * l * w);
    GlPositionObject(m, false);
    if (mode != 0) {
      // Has to be loaded before the box is drawn, since hits are recorded under the current name.
      // GlOnSelect turns it back into the photo id.
      glLoadName(GlGetPhotoName(photo->GetId()));
      if (instrument)
        AuxSolidBox(2.0 * l, 2.0 * k, g);
      else
        AuxSolidBox(l, k, g);
      continue;
    }
    if (texture != 0) {
      glEnable(GL_TEXTURE_2D);
      // Decal mode lays the image's own colours over the material colour, so the camera colour
      // does not tint the picture.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
      // The id is called as a display list, not bound as a texture name.
      glCallList(texture);
      glBegin(GL_QUADS);
      // Texture row 0 lies on the upper edge (+k), so t runs downwards in the image.
      glTexCoord2d(0.0, 0.0);
      glVertex3d(-l, k, 0.0);
      glTexCoord2d(1.0, 0.0);
      glVertex3d(l, k, 0.0);
      glTexCoord2d(1.0, 1.0);
      glVertex3d(l, -k, 0.0);
      glTexCoord2d(0.0, 1.0);
      glVertex3d(-l, -k, 0.0);
      glEnd();
      glDisable(GL_TEXTURE_2D);
    } else {
      {
        glColor4fv(m_ColorCamera.RGBA());
        // Covers just the viewing line along negative z. The inner block ends before the box,
        // which is drawn with the former lighting again.
        UnlitPart unlit;
        glBegin(GL_LINES);
        glVertex3d(0.0, 0.0, 0.0);
        glVertex3d(0.0, 0.0, -l);
        glEnd();
      }
      AuxSolidBox(l, k, g);
    }
  }
  if (mode == 0) RenderAorLabels();
  return 1;
}

void GlCoordPainter::RenderAorLabels() {
  const double s = GetAorDisplay().m_Size;
  const bool all = GetAorDisplay().m_Number != 0;
  GlSetFontRendermode(1);
  GlSelectFont(1);
  glColor4fv(m_ColorLabel.RGBA());
  GlPopPush();
  for (const VxPhoto* photo = FirstPhoto(); photo; photo = NextPhoto(photo)) {
    // Selected photos get their number even when numbering is off.
    if (!ShowsStation(*photo) || !(photo->IsFlagSet(1) || all)) continue;
    COpenGlMatrixd m = StationMatrix(*photo);
    if (GetTextureManager().GetGLTextureId(photo->GetId()) != 0 && photo->GetCamera().IsTs15()) {
      // The label's own offset: trunc(W) s / 5, against the quad's
      // trunc(5 W) s / 25.
      const double w = photo->GetBikoRegion().Width();
      m = m * COpenGlMatrixd::Translation(0.0, 0.0, -kInstrumentImageDistance * (std::trunc(w) * s / 5.0) * w);
    }
    // Entry [3] of the matrix holds its translation, here the station's position relative to the
    // scene centre.
    glRasterPos3d(m[3][0], m[3][1], m[3][2]);
    Glprintf("%u", photo->GetId());
  }
  GlRestoreOrgRendermode();
}

// ---------------------------------------------------------------- box

int GlCoordPainter::RenderBoundingBox(int mode) {
  if (mode != 0 || !m_ShowBoundingBox || !m_PointsBox.IsValid() || !GlIsCurrent()) return 1;
  // A copy is moved to the centre. m_PointsBox stays in scene coordinates, as RenderSip and later
  // frames need it.
  VxBoundingBox3d box = m_PointsBox;
  const VxPoint3d c = Centre();
  box.Move(-c.x, -c.y, -c.z);
  const double x0 = box.Xmin(), x1 = box.Xmax();
  const double y0 = box.Ymin(), y1 = box.Ymax();
  const double z0 = box.Zmin(), z1 = box.Zmax();
  glMaterialfv(GL_FRONT, GL_DIFFUSE, m_ColorBox.RGBA());
  glColor4fv(m_ColorBox.RGBA());
  glDisable(GL_LIGHTING);
  GlPopPush();
  // Bottom and top outline; the four uprights below complete the twelve edges.
  for (const double z : {z0, z1}) {
    glBegin(GL_LINE_LOOP);
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y0, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x0, y1, z);
    glEnd();
  }
  glBegin(GL_LINES);
  for (const double x : {x0, x1})
    for (const double y : {y0, y1}) {
      glVertex3d(x, y, z0);
      glVertex3d(x, y, z1);
    }
  glEnd();
  glEnable(GL_LIGHTING);

  // The space diagonal, which keeps the labels' distance from the edges in proportion. A box of 30
  // by 40 by 0 has h = 50, so its labels stand 1 unit off.
  const double h = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
  GlSetFontRendermode(1);
  GlSelectFont(1);
  glColor4fv(m_ColorBoxLabel.RGBA());
  GlPopPush();
  glRasterPos3d((x0 + x1) / 2.0, y0 - h / 50.0, z0);
  Glprintf("%.2f", x1 - x0);
  glRasterPos3d(x1 + h / 50.0, (y0 + y1) / 2.0, z0);
  Glprintf("%.2f", y1 - y0);
  glRasterPos3d(x1 + h / 50.0, y1, (z0 + z1) / 2.0);
  Glprintf("%.2f", z1 - z0);
  GlRestoreOrgRendermode();
  return 1;
}

// ---------------------------------------------------------------- planes

int GlCoordPainter::CalcSipPlanePoints(const VxPlane* plane, VxPoint& p1, VxPoint& p2, VxPoint& p3, VxPoint& p4,
                                       const VxBoundingBox3d& box) {
  GlSipCorner corners[4];
  // The result is 1 either way. Without a plane or corners p1 to p4 keep what the caller put in,
  // so preset them if that must be noticed. The corners are in scene coordinates, not relative to
  // the centre.
  if (!plane || !GlSipPlaneCorners(*plane, box, corners)) return 1;
  VxPoint* out[4] = {&p1, &p2, &p3, &p4};
  for (int i = 0; i < 4; ++i) {
    out[i]->X = corners[i].p.x;
    out[i]->Y = corners[i].p.y;
    out[i]->Z = corners[i].p.z;
  }
  return 1;
}

int GlCoordPainter::RenderSip(int mode) {
  if (mode != 0 || !m_pSipList || !GetSipDisplay().m_Show || !m_PointsBox.IsValid() || !GlIsCurrent()) return 1;
  GlPopPush();
  // Set on each drawing pass, whatever alpha the colour had. With the blend function below, a
  // plane adds a tenth of its colour to nine tenths of what is behind it.
  m_ColorPlane.Alpha() = 0.1f;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_ColorPlane.RGBA());
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_ColorPlane.RGBA());
  VxBoundingBox3d box = m_PointsBox;
  // Swells the copy only, so the drawn box of the points does not grow with it.
  box.Swell(1.0);
  const VxPoint3d c = Centre();
  for (const VxPlane* plane = FirstSip(); plane; plane = NextSip(plane)) {
    GlSipCorner corners[4];
    // A plane that yields no corners for this box is left out; the others are still drawn.
    if (!GlSipPlaneCorners(*plane, box, corners)) continue;
    glBegin(GL_QUADS);
    for (const GlSipCorner& corner : corners) glVertex3d(corner.p.x - c.x, corner.p.y - c.y, corner.p.z - c.z);
    glEnd();
  }
  glDisable(GL_BLEND);
  // The scene's own ambient material again, so later frames' markers are
  // not tinted by the planes.
  const GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  return 1;
}
