// The point passes of the coordinate painter: object points as cubes,
// crosses and GL points with their labels, and the second point list.
#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/model/VxPoint.h"
#include "opengl/GlCoordPainter.h"

namespace {

// Points made by image matching, drawn as single GL points.
constexpr int kGlPointFlag = 0x200;
constexpr int kSelectedFlag = 0x1;
constexpr int kFramedFlag = 0x4;
// More selected GL points than this get no labels.
constexpr int kMaxLabelledGlPoints = 100;

void SetMaterial(const float* rgba) { glMaterialfv(GL_FRONT, GL_DIFFUSE, rgba); }

// A colour 0x00BBGGRR, each byte divided by 256.
void ColourOf(int colorref, float rgba[4]) {
  // Red is the lowest byte: 0x004080FF gives red 255/256 = 0.996, green 0.5 and blue 0.25.
  rgba[0] = static_cast<float>(colorref & 0xFF) / 256.0f;
  rgba[1] = static_cast<float>((colorref >> 8) & 0xFF) / 256.0f;
  rgba[2] = static_cast<float>((colorref >> 16) & 0xFF) / 256.0f;
  rgba[3] = 1.0f;
}

// The name goes out through Glputs and not as a format string, so a percent sign in it is printed
// as it is.
void PrintLabel(COpenGlFont& font, const VxPoint& p) {
  if (p.GetName().length() > 0)
    font.Glputs(p.GetName().chars());
  else
    font.Glprintf("%u", p.GetId());
}

}  // namespace

int GlCoordPainter::RenderCoo(int mode) {
  if (!m_pCooList || !GetCoordDisplay().m_Show) return 1;
  const VxItemDisplay& block = GetCoordDisplay();
  if (mode != 0) {
    // In a rubber-band pick the points are tested against the volume and flagged directly. Nothing
    // is drawn, so this comes before the check for a current context.
    if (m_SelectVolume.IsModePyramid()) {
      for (VxPoint* p = FirstCoo(); p; p = NextCoo(p))
        if (IsDrawable(*p) && m_SelectVolume.IsInSelectRange(p->X, p->Y, p->Z)) p->SetFlag(kSelectedFlag);
      return 1;
    }
    if (!GlIsCurrent()) return 1;
    for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
      // Single GL points get no pick shape, so a click does not reach them; the volume test above
      // does.
      if (!IsDrawable(*p) || p->IsFlagSet(kGlPointFlag)) continue;
      PlaceCentred(p->X, p->Y, p->Z);
      // The name must be current before the cube is drawn. GlOnSelect recovers the point id from
      // it.
      glLoadName(GetGetCoordListName(p->GetId()));
      AuxSolidCube(block.m_Size);
    }
    return 1;
  }
  if (!GlIsCurrent()) return 1;

  glEnable(GL_LIGHTING);
  SetMaterial(m_ColorPoint.RGBA());
  // Collected anew in each drawn frame for RenderPointVectors, which takes its scale from the
  // maxima and its choice of lines or ellipsoids from m_NegativeVectors.
  m_MaxDx = m_MaxDy = m_MaxDz = -DBL_MAX;
  m_NegativeVectors = false;
  const bool vectors = GetVectorDisplay().m_Show != 0;
  const bool falseColours = ColorMode() == 2;
  // Which material is set at the moment; false matches the point colour set above. The material
  // then changes only where selected and unselected points meet, not for each point.
  bool selectedMaterial = false;
  std::vector<const VxPoint*> glPoints;
  for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
    if (!IsDrawable(*p)) continue;
    PlaceCentred(p->X, p->Y, p->Z);
    if (vectors) {
      m_MaxDx = std::max(m_MaxDx, std::fabs(p->Dx));
      m_MaxDy = std::max(m_MaxDy, std::fabs(p->Dy));
      m_MaxDz = std::max(m_MaxDz, std::fabs(p->Dz));
      if (p->Dx < 0.0 || p->Dy < 0.0 || p->Dz < 0.0) m_NegativeVectors = true;
    }
    const bool selected = p->IsFlagSet(kSelectedFlag) != 0;
    if (selected != selectedMaterial) {
      SetMaterial(selected ? m_ColorSelected.RGBA() : m_ColorPoint.RGBA());
      selectedMaterial = selected;
    }
    if (falseColours) {
      // Set after the selection material and for each point, so in mode 2 the false colour is what
      // shows on cubes and crosses, selected or not.
      float rgba[4];
      ColourOf(static_cast<int>(p->CameraId), rgba);
      SetMaterial(rgba);
    }
    // Tested first, so a control point is drawn as a cross even if it also carries the GL point
    // flag. The GL points are just gathered here and drawn in one batch after the loop.
    if (p->GetControlFlags() != 0)
      AuxSolidCross3d(block.m_Size);
    else if (p->IsFlagSet(kGlPointFlag))
      glPoints.push_back(p);
    else
      AuxSolidCube(block.m_Size);
    // Larger than the cube so that it stays visible around it: size 2 gets a frame of 2.7.
    if (p->IsFlagSet(kFramedFlag)) AuxWireCube(1.35 * block.m_Size);
  }
  int selectedGlPoints = 0;
  if (!glPoints.empty()) RenderGlPoints(glPoints, selectedGlPoints);
  // 100 selected GL points still get their labels. From 101 on the labels of all GL points are
  // dropped, framed ones included, while cubes and crosses keep theirs.
  RenderCooLabels(selectedGlPoints > kMaxLabelledGlPoints);
  return 1;
}

// Adds to selected without resetting it, so the caller starts it at 0.
void GlCoordPainter::RenderGlPoints(const std::vector<const VxPoint*>& points, int& selected) {
  const VxPoint3d c = Centre();
  GlPopPush();
  glPointSize(static_cast<float>(GetCoordDisplay().m_Width));
  // Without lighting the points take their colour from glColor4fv and not from a material.
  glDisable(GL_LIGHTING);
  glBegin(GL_POINTS);
  for (const VxPoint* p : points) {
    float rgba[4];
    // Selection comes before the colour mode, so a selected GL point stands out in true and false
    // colours too.
    if (p->IsFlagSet(kSelectedFlag)) {
      ++selected;
      glColor4fv(m_ColorSelected.RGBA());
    } else if (ColorMode() == 1) {
      ColourOf(p->Color, rgba);
      glColor4fv(rgba);
    } else if (ColorMode() == 2) {
      ColourOf(static_cast<int>(p->CameraId), rgba);
      glColor4fv(rgba);
    } else {
      glColor4fv(m_ColorPoint.RGBA());
    }
    glVertex3d(p->X - c.x, p->Y - c.y, p->Z - c.z);
  }
  glEnd();
}

void GlCoordPainter::RenderCooLabels(bool skipGlPoints) {
  const VxPoint3d c = Centre();
  const bool all = GetCoordDisplay().m_Number != 0;
  GlSetFontRendermode(1);
  GlSelectFont(1);
  glColor4fv(m_ColorLabel.RGBA());
  GlPopPush();
  for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
    // With numbering off, a point needs the selected or the framed flag to get a label.
    if (!IsDrawable(*p) || !(all || p->IsFlagSet(kSelectedFlag | kFramedFlag))) continue;
    if (skipGlPoints && p->IsFlagSet(kGlPointFlag)) continue;
    glRasterPos3d(p->X - c.x, p->Y - c.y, p->Z - c.z);
    PrintLabel(*this, *p);
  }
  GlRestoreOrgRendermode();
}

int GlCoordPainter::RenderCoo2(int mode) {
  if (!m_pCooList2 || !GetCoordDisplay2().m_Show || !GlIsCurrent()) return 1;
  const VxItemDisplay& block = GetCoordDisplay2();
  const VxPoint3d c = Centre();
  // A pick pass needs no colour, just names and shapes.
  if (mode == 0) SetMaterial(m_ColorPoint2.RGBA());
  for (const VxPoint* p = FirstCoo2(); p; p = NextCoo2(p)) {
    if (!IsDrawable(*p)) continue;
    PlaceCentred(p->X, p->Y, p->Z);
    if (mode != 0) {
      // Names of the second list are made by a function of their own, so GlOnSelect can tell the
      // same id in the two lists apart.
      glLoadName(GlGetCoordList2Name(p->GetId()));
      AuxSolidCube(block.m_Size);
    } else if (p->GetControlFlags() != 0) {
      AuxSolidCross3d(block.m_Size);
    } else {
      AuxSolidCube(block.m_Size);
    }
  }
  // Labels are left out of a pick, where they would count as hits under the last name loaded.
  if (mode != 0) return 1;
  GlSetFontRendermode(1);
  GlSelectFont(1);
  glColor4fv(m_ColorLabel.RGBA());
  GlPopPush();
  for (const VxPoint* p = FirstCoo2(); p; p = NextCoo2(p)) {
    if (!IsDrawable(*p) || !(block.m_Number || p->IsFlagSet(kSelectedFlag))) continue;
    glRasterPos3d(p->X - c.x, p->Y - c.y, p->Z - c.z);
    Glprintf("%u", p->GetId());
  }
  GlRestoreOrgRendermode();
  return 1;
}
