// The photo painter: the photo plane, réseau crosses and vectors,
// measurements with vectors and scale bars, rectifications, numbers, the
// view of the photo and what a pick changes.
#include "opengl/GlPhotoPainter.h"

#include <GL/gl.h>

#include <QString>

#include <algorithm>
#include <cmath>

#include "core/geometry/VxRegion.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "core/model/VxVxspTrafo.h"
#include "opengl/COpenGlGlyphs.h"

namespace {

// One bit serves crosses and measurements alike: PickSelect changes it, RenderReseauCrosses
// colours by it and Number filters by it.
constexpr int kSelectedFlag = 0x1;
constexpr double kCrossLift = 0.2;

COpenGlColor Rgba(float r, float g, float b, float a = 1.0f) {
  const float values[4] = {r, g, b, a};
  return COpenGlColor(values);
}

// Sets the material as well as the current colour, because some items are drawn lit and others
// with lighting off. Lit shapes take the material, unlit lines the current colour.
void Colour(const COpenGlColor& colour) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour.RGBA());
  glColor4fv(colour.RGBA());
}

void Line(double x0, double y0, double x1, double y1) {
  glBegin(GL_LINES);
  glVertex3d(x0, y0, 0.0);
  glVertex3d(x1, y1, 0.0);
  glEnd();
}

// The filled axis-parallel rectangle spanned by two points (the pick form
// of a vector).
void SpannedRectangle(double x0, double y0, double x1, double y1) {
  glBegin(GL_QUADS);
  glVertex3d(x0, y0, 0.0);
  glVertex3d(x1, y0, 0.0);
  glVertex3d(x1, y1, 0.0);
  glVertex3d(x0, y1, 0.0);
  glEnd();
}

// The same four corners give a filled plane with GL_QUADS and a closed border with GL_LINE_LOOP.
// The normal points along +z so that a lit plane is shaded evenly.
void RegionOutline(const VxRegion& r, GLenum mode) {
  glBegin(mode);
  glNormal3d(0.0, 0.0, 1.0);
  glVertex3d(r.Left(), r.Bottom(), 0.0);
  glVertex3d(r.Right(), r.Bottom(), 0.0);
  glVertex3d(r.Right(), r.Top(), 0.0);
  glVertex3d(r.Left(), r.Top(), 0.0);
  glEnd();
}

// The finite test is needed besides the comparison, since an infinite side would also pass as
// greater than zero.
bool HasRegion(const VxRegion& r) {
  return std::isfinite(r.Width()) && std::isfinite(r.Height()) && r.Width() > 0.0 && r.Height() > 0.0;
}

// Never returns zero, infinity or NaN: such lengths become 1, so FindMaxVectorSize can divide by
// the result even when the list is empty or holds only zero vectors.
double Length(double x, double y) {
  const double l = std::sqrt(x * x + y * y);
  return l > 0.0 && std::isfinite(l) ? l : 1.0;
}

}  // namespace

GlPhotoPainter::GlPhotoPainter()
    : m_ColorBackground(Rgba(0.078f, 0.195f, 0.117f)),
      m_ColorPlane(Rgba(1, 1, 1)),
      m_ColorOutline(Rgba(0, 0, 0)),
      m_ColorSelectedCross(Rgba(1, 0, 0)),
      m_ColorNeutral(Rgba(0.329f, 0.329f, 0.329f)),
      m_ColorVector(Rgba(0.5f, 0.5f, 1)),
      m_ColorActivePoints(Rgba(0, 0.5f, 0)),
      m_ColorActiveLines(Rgba(0, 0.5f, 0)),
      m_ColorActiveRegion(Rgba(0.5f, 0, 0)),
      m_ColorInactivePoints(Rgba(0.5f, 1, 0.5f)),
      m_ColorInactiveRegion(Rgba(0.85f, 0.85f, 0.85f)),
      m_ColorInactiveLines(Rgba(0.85f, 0.85f, 0.85f)),
      m_ColorFlaggedMeasure(Rgba(0, 1, 0)),
      m_ColorPlainMeasure(Rgba(0, 0, 0)),
      m_ColorMarkedMeasure(Rgba(1, 0, 0)) {
  // Photo windows do not navigate.
  IsEnabled().SetAll(0);
}

// Detaches each observer from the list it watches, as the photo and its lists are not owned here
// and may outlive the painter.
GlPhotoPainter::~GlPhotoPainter() {
  for (int i = 0; i < ObserverCount; ++i) GetObserver(static_cast<eObserver>(i)).ChangeNotifyParent(nullptr);
}

// ---------------------------------------------------------------- data

void GlPhotoPainter::SetModeVxspPlaneDef(VxVxspTrafo* trafo) {
  m_Mode = ModeVxspPlaneDef;
  m_pVxspTrafo = trafo;
  // The observer moves with the pointer: a null rectification also ends the watch on the former
  // one. The pointer is not owned, and OnObserverEvent clears it when the watched list reports its
  // destruction.
  GetObserver(ObserveVxspRegion).ChangeNotifyParent(trafo ? &trafo->GetRegion().GetPointList() : nullptr);
}

void GlPhotoPainter::WatchPhoto(VxPhoto* photo) {
  GetObserver(ObserveMeasure).ChangeNotifyParent(photo ? photo->GetMeasureList() : nullptr);
  GetObserver(ObserveImo).ChangeNotifyParent(photo ? photo->GetImoList() : nullptr);
  GetObserver(ObserveVxsp).ChangeNotifyParent(photo ? photo->GetVxspList() : nullptr);
}

int GlPhotoPainter::SetPhoto(VxPhoto* photo) {
  m_pPhoto = photo;
  m_Prepared = 0;
  // Watched even without a réseau list, so that measurements redraw.
  WatchPhoto(photo);
  return LoadReseaufile();
}

int GlPhotoPainter::LoadReseaufile() {
  // Cleared before the checks, so an early return cannot leave the réseau file of the previous
  // photo in place. SetReseauList only stores its list, which takes effect with the next call of
  // this method or of SetPhoto.
  m_pReseauFile = nullptr;
  if (!m_pReseauList || !m_pPhoto) return 0;
  WatchPhoto(m_pPhoto);
  m_pReseauFile = m_pReseauList->FindReseauFile(m_pPhoto);
  return m_pReseauFile ? 1 : 0;
}

// A destruction event from one of the three photo lists counts as the end of the whole photo. The
// pointers are cleared before the event is passed on, because that call asks for a redraw and the
// next frame must not reach a destroyed object.
int GlPhotoPainter::OnObserverEvent(eObserver which, VxNotifyEvent* event) {
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    if (which == ObserveVxspRegion) {
      // The rectification being defined is gone.
      m_pVxspTrafo = nullptr;
      GetObserver(ObserveVxspRegion).ChangeNotifyParent(nullptr);
    } else {
      // The photo is gone, and with it its réseau file's use and its
      // rectifications.
      m_pPhoto = nullptr;
      m_pReseauFile = nullptr;
      m_pVxspTrafo = nullptr;
      WatchPhoto(nullptr);
      GetObserver(ObserveVxspRegion).ChangeNotifyParent(nullptr);
    }
  }
  return NotifyObserverHdl(event);
}

int GlPhotoPainter::NotifyObserverHdl(void* /*event*/) {
  GlRedraw();
  return 1;
}

VxPoint* GlPhotoPainter::GetFirstCross() const {
  return m_pReseauFile ? m_pReseauFile->GetCrossList().First() : nullptr;
}

VxPoint* GlPhotoPainter::GetFirstMeasure() const {
  if (!m_pPhoto) return nullptr;
  if (m_Mode == ModeMeasurement) return m_pPhoto->FirstMeasure();
  if (m_Mode == ModeOrientMeasurement) return m_pPhoto->FirstImo();
  return nullptr;
}

// Chooses the list by the same modes as GetFirstMeasure, so a picked name is looked up among the
// points that were drawn.
VxPoint* GlPhotoPainter::FindMeasure(unsigned int id) const {
  if (!m_pPhoto) return nullptr;
  if (m_Mode == ModeMeasurement) return m_pPhoto->FindMeasure(id);
  if (m_Mode == ModeOrientMeasurement) return m_pPhoto->FindImo(id);
  return nullptr;
}

// ---------------------------------------------------------------- view

void GlPhotoPainter::PrepareRegion(VxRegion& region, double& crossSize) const {
  auto enlarge = [](VxRegion r) {
    // Computed once before the sides move, so all four get the same margin. A 100 x 60 region gets
    // 0.015 * 60 = 0.9 per side and becomes 101.8 x 61.8.
    const double frame = 0.015 * std::min(r.Width(), r.Height());
    r.Left() -= frame;
    r.Right() += frame;
    r.Bottom() -= frame;
    r.Top() += frame;
    return r;
  };
  if (m_pReseauFile) {
    region = enlarge(m_pReseauFile->GetPhotoRegion());
    // Taken from the enlarged region: a longer side of 101.8 gives 6.3625. The other branches
    // leave crossSize as the caller passed it.
    crossSize = std::max(region.Width(), region.Height()) / 16.0;
  } else if (!m_pPhoto || !m_pPhoto->IsActive()) {
    // A small-format frame of 38 x 26 mm.
    region = VxRegion(-19.0, -13.0, 19.0, 13.0);
  } else {
    region = enlarge(m_pPhoto->GetBikoRegion());
  }
}

int GlPhotoPainter::GlPreRender(int pick) {
  // Runs once until SetPhoto clears m_Prepared. The photo's rotation and m_ZoomFactor are read
  // only in this block, so a later change to them shows after the next preparation, not in the
  // next frame.
  if (!m_Prepared) {
    GlInitCenterBound();
    VxRegion region;
    PrepareRegion(region, m_CrossSize);
    GlAddCenterBound(region.Left(), region.Bottom(), 0.0);
    GlAddCenterBound(region.Right(), region.Top(), 0.0);
    GlSetPerspective(0, 0);
    AktView().GlXYView();
    // The rotation counts quarter turns: 3 turns the view by 270 degrees.
    if (m_pPhoto) AktView().GlRotate(0.0, 0.0, m_pPhoto->GetRotation() * 90.0);
    GlZoomAll();
    // Must follow GlZoomAll, so that the factor multiplies the scale of the newly prepared view.
    AktView().m_Scale *= m_ZoomFactor;
    if (GlIsCurrent()) m_ColorBackground.GlClearColor();
    m_Prepared = 1;
    // Depends on the cross size that PrepareRegion has just delivered: 6.3625 gives markers of
    // 1.2725.
    m_MarkerSize = m_CrossSize / 5.0;
  }
  COpenGl::GlPreRender(pick);
  // Items are placed in image coordinates; the view turns and zooms about
  // the centre of the region, so the base matrix moves it to the origin.
  if (GlIsCurrent()) {
    const VxPoint3d c = GlGetCenterPoint().Point();
    // Relies on the base call having left a pushed matrix. The pop uncovers the matrix below, the
    // translation changes that one, and the push saves it, so a later pop returns to the shifted
    // base and not to the unshifted one.
    glPopMatrix();
    glTranslated(-c.x, -c.y, -c.z);
    glPushMatrix();
  }
  return 1;
}

// ---------------------------------------------------------------- frame

int GlPhotoPainter::GlRender(int pick) {
  if (!GlIsCurrent()) return 1;
  // Planes, numbers and rectifications stay out of a selection pass: they load no name, so a hit
  // on them would be recorded under whichever name was loaded last.
  const bool drawing = pick == 0;
  switch (m_Mode) {
    case ModeSelectOneCross:
    case ModeSelectReseauCross:
      if (drawing) RenderPhotoplane();
      RenderReseauCrosses(pick);
      if (drawing) NumberCrosses();
      break;
    case ModeReseauEditor:
      if (drawing) RenderPhotoplane();
      break;
    case ModeReseauMeasurement:
      if (drawing) RenderPhotoplane();
      RenderReseauCrosses(pick);
      RenderReseauVectors(pick);
      if (drawing) NumberCrosses();
      break;
    case ModeOrientMeasurement:
    case ModeMeasurement:
      if (drawing) {
        RenderPhotoplane();
        // Crosses are mere background in these two modes. Leaving them out of the selection pass
        // keeps their ids from being looked up as measurement ids.
        RenderReseauCrosses(0);
      }
      RenderMeasure(pick);
      RenderMeasureVectors(pick);
      if (drawing) {
        RenderVxspPlanes();
        NumberImos();
      }
      break;
    case ModeVxspPlaneDef:
      if (drawing) RenderPhotoplane();
      RenderReseauCrosses(pick);
      if (drawing) {
        RenderVxspPlanes();
        // Drawn after the others and without regard to m_ShowVxspPlanes, so the rectification
        // being defined shows even when the rest are hidden.
        RenderVxspPlane(m_pVxspTrafo, 0);
      }
      break;
    default: break;
  }
  return 1;
}

// Gives the bare rectangle, without the margin that PrepareRegion adds for the view. On false the
// region is left untouched.
bool GlPhotoPainter::PlaneRegion(VxRegion& region) const {
  if (m_pReseauFile)
    region = m_pReseauFile->GetPhotoRegion();
  else if (m_pPhoto)
    region = m_pPhoto->GetBikoRegion();
  else
    return false;
  return true;
}

void GlPhotoPainter::RenderPhotoplane() {
  if (!GlIsCurrent()) return;
  VxRegion region;
  if (!PlaneRegion(region)) return;
  GlPopPush();
  Colour(m_ColorPlane);
  RegionOutline(region, GL_QUADS);
  Colour(m_ColorOutline);
  RegionOutline(region, GL_LINE_LOOP);
  // The box and the comment belong to the réseau file; without one the plane and its outline are
  // all there is to draw.
  if (!m_pReseauFile) return;
  if (m_ShowCommentBox) {
    const bool outlined = m_Mode == ModeSelectReseauCross || m_Mode == ModeReseauMeasurement;
    Colour(outlined ? m_ColorOutline : m_ColorNeutral);
    RegionOutline(m_pReseauFile->GetBoxRegion(), GL_LINE_LOOP);
  }
  if (m_ShowCommentText) RenderCommentText();
}

// Uses m_pReseauFile without a check; RenderPhotoplane calls it only after testing the pointer.
void GlPhotoPainter::RenderCommentText() {
  const VxRegion& box = m_pReseauFile->GetBoxRegion();
  const char* text = m_pReseauFile->GetComment().chars();
  if (!HasRegion(box) || !text || !*text) return;
  CreateMyFonts();
  if (!GlSelectFont(1) || !GlGetCurrentFont()) return;
  // Letters half as high as the box's smaller side, narrower when the
  // text would not fit the box's width; they zoom with the photo.
  double scale = 0.5 * std::min(box.Width(), box.Height());
  const double width = GlOutlineTextAdvance(GlGetCurrentFont()->GetFont(), QString::fromUtf8(text));
  // The advance is measured at scale 1. In a 40 x 10 box the scale starts at 5; an advance of 10
  // would then need a width of 50, so the scale drops to 40 / 10 = 4.
  if (width * scale > box.Width() && width > 0.0) scale = box.Width() / width;
  GlPopPush();
  Colour(m_ColorOutline);
  glTranslated(box.Left(), box.Bottom(), 0.0);
  glScaled(scale, scale, scale);
  Glputs(text);
}

void GlPhotoPainter::RenderReseauCross(VxPoint* cross, int pick) {
  if (!GlIsCurrent()) return;
  // Hidden crosses are skipped in a selection pass too, so they cannot be picked.
  if (!cross || !m_ShowCrosses) return;
  const double u = m_CrossSize;
  GlPosition(cross->X, cross->Y, cross->Z + kCrossLift);
  // Has to come before the shape: OpenGL records a hit under the name that is loaded while the
  // geometry is drawn.
  if (pick) glLoadName(cross->GetId());
  // Picking uses solid bodies, which offer an area to hit where the visible cross has only thin
  // lines. With a cross size of 6 the small cross measures 4, the big one 6 and the corner box 9 x
  // 9 x 4. Other control flags draw nothing.
  switch (cross->GetControlFlags()) {
    case VxReseauCrossSmall: pick ? AuxSolidCube(2.0 * u / 3.0) : AuxCross2d(2.0 * u / 3.0); break;
    case VxReseauCrossBig: pick ? AuxSolidCube(u) : AuxCross2d(u); break;
    case VxReseauCrossCorner:
      pick ? AuxSolidBox(1.5 * u, 1.5 * u, u / 1.5) : AuxWireBox(1.5 * u, 1.5 * u, u / 1.5);
      break;
    default: break;
  }
}

void GlPhotoPainter::UpdateMeasuredCrosses() {
  if (!m_pReseauFile) return;
  for (VxPoint* cross = m_pReseauFile->GetCrossList().First(); cross; cross = cross->Next()) {
    // Recomputed from the photo's measurements and not kept from earlier frames; without a photo
    // the bit is cleared on every cross.
    if (m_pPhoto && m_pPhoto->FindMeasure(cross->GetId()))
      cross->SetFlag(kSelectedFlag);
    else
      cross->ClearFlag(kSelectedFlag);
  }
}

bool GlPhotoPainter::DrawsReseauVector(const VxPoint& m) const {
  // The length is that of the unscaled residual, and the comparison is strict: with a limit of 5,
  // components 3 and 4 give exactly 5 and the vector is not drawn.
  return m_VectorLimit == 0.0 || std::sqrt(m.Dx * m.Dx + m.Dy * m.Dy) > m_VectorLimit;
}

void GlPhotoPainter::RenderReseauCrosses(int pick) {
  if (!m_pReseauFile || !GlIsCurrent()) return;
  VxPointList& crosses = m_pReseauFile->GetCrossList();
  if (m_Mode == ModeReseauMeasurement) UpdateMeasuredCrosses();
  const bool marking =
      m_Mode == ModeSelectOneCross || m_Mode == ModeSelectReseauCross || m_Mode == ModeReseauMeasurement;
  // Outside the marking modes the crosses share one neutral colour and their flags are ignored.
  if (!marking) {
    Colour(m_ColorNeutral);
    for (VxPoint* cross = crosses.First(); cross; cross = cross->Next()) RenderReseauCross(cross, pick);
    return;
  }
  Colour(m_ColorOutline);
  for (VxPoint* cross = crosses.First(); cross; cross = cross->Next())
    if (cross->GetFlag() == 0) RenderReseauCross(cross, pick);
  Colour(m_ColorSelectedCross);
  for (VxPoint* cross = crosses.First(); cross; cross = cross->Next())
    if (cross->IsFlagSet(kSelectedFlag)) RenderReseauCross(cross, pick);
}

// Called before each vector pass, as the scales depend on the list being drawn. The results stay
// in members, from which RenderMeasureVectors also feeds the scale bars.
void GlPhotoPainter::FindMaxVectorSize(const VxPoint* first) {
  m_MaxVector = VxPoint();
  m_MaxReduVector = VxPoint();
  for (const VxPoint* p = first; p; p = p->Next()) {
    m_MaxVector.X = std::max(m_MaxVector.X, p->Dx);
    m_MaxVector.Y = std::max(m_MaxVector.Y, p->Dy);
    m_MaxReduVector.X = std::max(m_MaxReduVector.X, p->Redu1);
    m_MaxReduVector.Y = std::max(m_MaxReduVector.Y, p->Redu2);
  }
  // Maxima of 0.03 and 0.04 give a length of 0.05; with a cross size of 6 the scale is 18 / 0.05 =
  // 360. The two maxima may come from different points. If both are zero, Length gives 1 and the
  // scale is 18.
  m_VectorScale = 3.0 * m_CrossSize / Length(m_MaxVector.X, m_MaxVector.Y);
  m_ReduVectorScale = 3.0 * m_CrossSize / Length(m_MaxReduVector.X, m_MaxReduVector.Y);
}

void GlPhotoPainter::RenderReseauVectors(int pick) {
  if (!m_pReseauFile || !m_pPhoto || !GlIsCurrent()) return;
  // Reads the photo's list directly, because GetFirstMeasure returns null in réseau measurement
  // mode.
  FindMaxVectorSize(m_pPhoto->FirstMeasure());
  GlPopPush();
  // Lighting is remembered and restored, so the crosses and numbers around this step keep the
  // state they expect while the vectors appear in their plain colour.
  const bool lit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  glDisable(GL_LIGHTING);
  Colour(m_ColorVector);
  const VxPointList& crosses = m_pReseauFile->GetCrossList();
  for (const VxPoint* m = m_pPhoto->FirstMeasure(); m; m = m->Next()) {
    // The vector starts at the réseau cross with the measurement's id, not at the measured
    // position. A measurement without such a cross has no vector.
    const VxPoint* cross = crosses.Find(m->GetId());
    if (!cross) continue;
    if (!DrawsReseauVector(*m)) continue;
    const double x1 = cross->X + m->Dx * m_VectorScale;
    const double y1 = cross->Y + m->Dy * m_VectorScale;
    if (pick) {
      // The vector carries the id of its cross, so picking either one yields the same name.
      glLoadName(cross->GetId());
      SpannedRectangle(cross->X, cross->Y, x1, y1);
    } else {
      Line(cross->X, cross->Y, x1, y1);
    }
  }
  if (lit) glEnable(GL_LIGHTING);
}

void GlPhotoPainter::RenderMeasure(int pick) {
  if (!GlIsCurrent()) return;
  const VxPoint* first = GetFirstMeasure();
  if (!first) return;
  const double m = m_MarkerSize * m_MarkerFactor;
  // Each pass walks the whole list with one colour and one shape. The passes can overlap: a point
  // with only 0x400 set is drawn as a sphere and again as a cube, both under its own id.
  auto pass = [&](const COpenGlColor& colour, auto select, bool sphere) {
    Colour(colour);
    for (const VxPoint* p = first; p; p = p->Next()) {
      if (!select(*p)) continue;
      GlPosition(p->X, p->Y, 0.0);
      if (pick) glLoadName(p->GetId());
      if (sphere)
        AuxSolidSphere(m, 16);
      else
        AuxSolidCube(m);
    }
  };
  pass(
      m_ColorFlaggedMeasure, [](const VxPoint& p) { return p.IsFlagSet(0x40 | 0x80 | 0x100) != 0; }, true);
  pass(
      m_ColorMarkedMeasure, [](const VxPoint& p) { return p.IsFlagSet(0x400) != 0; }, true);
  pass(
      m_ColorPlainMeasure, [](const VxPoint& p) { return p.IsFlagSet(0x40 | 0x80) == 0; }, false);
}

void GlPhotoPainter::RenderMeasureVectors(int pick) {
  if (!GlIsCurrent()) return;
  const VxPoint* first = GetFirstMeasure();
  if (!first) return;
  // Sets m_VectorScale and m_ReduVectorScale for the loop below, so it must run before the first
  // vector is drawn.
  FindMaxVectorSize(first);
  GlPopPush();
  glDisable(GL_LIGHTING);
  Colour(m_ColorVector);
  // Every vector under the first point's name.
  if (pick) glLoadName(first->GetId());
  auto vector = [&](double x0, double y0, double x1, double y1) {
    if (pick)
      SpannedRectangle(x0, y0, x1, y1);
    else
      Line(x0, y0, x1, y1);
  };
  for (const VxPoint* p = first; p; p = p->Next()) {
    if (m_ShowVectors) vector(p->X, p->Y, p->X + p->Dx * m_VectorScale, p->Y + p->Dy * m_VectorScale);
    if (m_ShowReduVectors) vector(p->X, p->Y, p->X + p->Redu1 * m_ReduVectorScale, p->Y + p->Redu2 * m_ReduVectorScale);
  }
  if (!pick) {
    if (m_ShowVectorScale && m_ShowVectors)
      RenderScaleBar(std::sqrt(m_MaxVector.X * m_MaxVector.X + m_MaxVector.Y * m_MaxVector.Y), m_VectorScale);
    if (m_ShowReduVectorScale && m_ShowReduVectors)
      RenderScaleBar(std::sqrt(m_MaxReduVector.X * m_MaxReduVector.X + m_MaxReduVector.Y * m_MaxReduVector.Y),
                     m_ReduVectorScale);
  }
  glEnable(GL_LIGHTING);
}

void GlPhotoPainter::RenderScaleBar(double length, double scale) {
  VxRegion region;
  if (!PlaneRegion(region)) return;
  if (!(length > 0.0) || !std::isfinite(length)) length = 1.0;
  // The longest vector rounded up to whole micrometres.
  const double l = std::ceil(length * 1000.0) / 1000.0;
  // For a region centred on zero the left edge lies at -0.5 of the width, so the bar stands 0.2 of
  // the width outside the plane, starting level with its lower edge.
  const double x = -0.7 * region.Width();
  const double y = -0.5 * region.Height();
  Colour(m_ColorVector);
  // Drawn with the same scale as the vectors, so both can be compared. A length of 0.0123 gives l
  // = 0.013; at a scale of 360 the bar is 4.68 long and the label reads 13.00.
  Line(x, y, x, y + l * scale);
  CreateMyFonts();
  GlSelectFont(2);
  GlSetFontRendermode(1);
  // Must precede glRasterPos3d, which fixes the colour of the bitmap text at that moment; a later
  // colour change would not reach the label.
  glColor4fv(m_ColorVector.RGBA());
  glRasterPos3d(x, y, 0.0);
  Glprintf("  %.2f \u00b5m", 1000.0 * l);
  GlRestoreOrgRendermode();
  // The caller may draw a second bar right after this one, and its line needs lighting off again
  // after the text calls.
  glDisable(GL_LIGHTING);
}

void GlPhotoPainter::RenderVxspPlanes() {
  if (!GlIsCurrent()) return;
  if (!m_pPhoto || !m_ShowVxspPlanes) return;
  // Active rectifications on top of inactive ones.
  for (const bool active : {false, true})
    for (VxVxspTrafo* t = m_pPhoto->FirstVxspTrafo(); t; t = t->Next())
      if (t->IsActive() == active) RenderVxspPlane(t, 0);
}

// Accepts null, since mode 5 may have no rectification or may have lost it. Draws the definition
// and constraint lines, the point numbers, the points as cubes, the region outline and finally the
// marked corner.
void GlPhotoPainter::RenderVxspPlane(VxVxspTrafo* trafo, int pick) {
  if (!GlIsCurrent()) return;
  if (!trafo || pick) return;
  const bool active = trafo->IsActive();
  const double m = m_MarkerSize;
  GlPopPush();
  VxVxspParallelDef& lines = trafo->GetParallelDef();
  if (lines.HasData()) {
    glDisable(GL_LIGHTING);
    Colour(active ? m_ColorActiveLines : m_ColorInactiveLines);
    glBegin(GL_LINES);
    for (const VxVxspDefLine* d = lines.GetDefLines().First(); d; d = d->Next()) {
      VxPoint a, b;
      // Both ends are sent together or not at all: GL_LINES pairs consecutive vertices, so a
      // single one would shift every line after it.
      if (lines.GetLine(a, b, d)) {
        glVertex3d(a.X, a.Y, 0.0);
        glVertex3d(b.X, b.Y, 0.0);
      }
    }
    for (const VxVxspDefLineConstraint* c = lines.GetConstraints().First(); c; c = c->Next()) {
      VxPoint a, b;
      if (lines.GetConstraintLine(a, b, c)) {
        glVertex3d(a.X, a.Y, 0.0);
        glVertex3d(b.X, b.Y, 0.0);
      }
    }
    glEnd();
    glEnable(GL_LIGHTING);
    CreateMyFonts();
    GlSelectFont(2);
    GlSetFontRendermode(1);
    // A second walk over the lines, because raster positions and text are not allowed between
    // glBegin and glEnd.
    for (const VxVxspDefLine* d = lines.GetDefLines().First(); d; d = d->Next()) {
      VxPoint a, b;
      if (!lines.GetLine(a, b, d)) continue;
      // Half a marker to the right and above, so that the number does not start in the middle of
      // the cube drawn at the point.
      glRasterPos3d(a.X + m / 2.0, a.Y + m / 2.0, 0.0);
      Glprintf("%2d", static_cast<int>(d->pointId1));
      glRasterPos3d(b.X + m / 2.0, b.Y + m / 2.0, 0.0);
      Glprintf("%2d", static_cast<int>(d->pointId2));
    }
    GlRestoreOrgRendermode();
  }
  Colour(active ? m_ColorActivePoints : m_ColorInactivePoints);
  for (const VxPoint* p = trafo->GetBikoList().First(); p; p = p->Next()) {
    GlPosition(p->X, p->Y, 0.0);
    AuxSolidCube(m);
  }
  // Returns to the base matrix, which the last GlPosition has moved away from; the region's
  // vertices are absolute image coordinates.
  GlPopPush();
  const VxPolygon& region = trafo->GetRegion();
  const VxPoint* marked = nullptr;
  glDisable(GL_LIGHTING);
  Colour(active ? m_ColorActiveRegion : m_ColorInactiveRegion);
  glBegin(GL_LINE_LOOP);
  for (const VxPoint* p = region.First(); p; p = p->Next()) {
    glVertex3d(p->X, p->Y, 0.0);
    // Only remembered here, as a cube cannot be drawn inside the line loop. If several points
    // carry the flag, the last one is marked.
    if (p->IsFlagSet(0x2)) marked = p;
  }
  glEnd();
  glEnable(GL_LIGHTING);
  if (marked) {
    GlPosition(marked->X, marked->Y, 0.0);
    AuxSolidCube(2.0 * m);
  }
}

void GlPhotoPainter::Number(const VxPoint* first, int all) {
  if (!GlIsCurrent()) return;
  CreateMyFonts();
  GlSelectFont(2);
  GlSetFontRendermode(1);
  // Numbers are drawn in black.
  glColor3f(0.0f, 0.0f, 0.0f);
  GlPopPush();
  const double offset = m_MarkerSize / 2.0;
  for (const VxPoint* p = first; p; p = p->Next()) {
    // With numbering off, selected points still get their numbers.
    if (!all && !p->IsFlagSet(kSelectedFlag)) continue;
    glRasterPos3d(p->X + offset, p->Y + offset, p->Z);
    Glprintf("%2d", static_cast<int>(p->GetId()));
  }
  GlRestoreOrgRendermode();
}

void GlPhotoPainter::NumberCrosses() { Number(GetFirstCross(), m_NumberCross); }

// The list follows the mode, so in measurement mode these are the numbers of the measurements.
void GlPhotoPainter::NumberImos() { Number(GetFirstMeasure(), m_NumberImo); }

// Runs at the first text drawn and needs a current OpenGL context. Font 2 is the bitmap font for
// numbers and scale labels, font 1 the outline font that scales with the comment box. It must be
// called before either is selected.
void GlPhotoPainter::CreateMyFonts() {
  if (m_FontsCreated) return;
  const QFont small = GlCreatePointFont(100, "ms sans serif");
  GlCreateBitmapFont(2, &small);
  QFont bold(GlFontFamily("arial"));
  bold.setBold(true);
  GlCreateFontOutline(1, &bold, 0.2f, 0.0f);
  m_FontsCreated = 1;
}

// ---------------------------------------------------------------- picks

bool GlPhotoPainter::PickSelect(unsigned int name) {
  switch (m_Mode) {
    case ModeSelectReseauCross: {
      // The last two picked crosses stay selected.
      VxPoint* first = GetFirstCross();
      VxPoint* picked = m_pReseauFile ? m_pReseauFile->GetCrossList().Find(name) : nullptr;
      VxPoint* previous = nullptr;
      // Without a remembered pick, the first selected cross other than the picked one takes the
      // place of the previous pick.
      if (m_LastPickedName == 0) {
        for (VxPoint* c = first; c && !previous; c = c->Next())
          if (c != picked && c->IsFlagSet(kSelectedFlag)) previous = c;
      } else if (m_pReseauFile) {
        previous = m_pReseauFile->GetCrossList().Find(static_cast<unsigned int>(m_LastPickedName));
      }
      // Clears only after the previous cross has been found, since that search may read the same
      // flag. Picking 5, 8 and 3 in turn leaves 8 and 3 selected; picking 3 again leaves only 3.
      for (VxPoint* c = first; c; c = c->Next()) c->ClearFlag(kSelectedFlag);
      if (picked) picked->SetFlag(kSelectedFlag);
      if (previous) previous->SetFlag(kSelectedFlag);
      return true;
    }
    case ModeReseauMeasurement: {
      VxPoint* p = m_pReseauFile ? m_pReseauFile->GetCrossList().Find(name) : nullptr;
      if (!p && m_pPhoto) p = m_pPhoto->FindMeasure(name);
      if (!p) return false;
      p->ToggleFlag(kSelectedFlag);
      return true;
    }
    case ModeOrientMeasurement:
    case ModeMeasurement: {
      VxPoint* p = FindMeasure(name);
      if (!p) return false;
      // Picking a point a second time deselects it. The bit also makes NumberImos show its number
      // while general numbering is off.
      p->ToggleFlag(kSelectedFlag);
      return true;
    }
    default: return false;
  }
}

int GlPhotoPainter::GlOnSelect() {
  const unsigned int name = GetFirstSelectedId();
  const bool changed = PickSelect(name);
  // Stored after PickSelect, which still needs the name of the pick before. In the single-cross
  // mode PickSelect changes no flag, and this name is the only trace of the pick.
  m_LastPickedName = static_cast<int>(name);
  GlRedraw();
  return changed ? 1 : 0;
}
