// The coordinate painter's model: lists and their observers, filters,
// display blocks and settings, the size rule and the frame cycle.
#include "opengl/GlCoordPainter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/base/VxFilter.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxSpheron.h"
#include "opengl/COpenGlGlyphs.h"

namespace {

// The colour is built from an array of four floats, so this helper lets the static colours and the
// constructor's initialisers give it in one expression.
COpenGlColor Rgba(float r, float g, float b, float a) {
  const float values[4] = {r, g, b, a};
  return COpenGlColor(values);
}

// The first element of list from start (null: the head) on that passes
// filter.
template <class T, class List>
T* FirstPassing(const List* list, const T* start, const VxFilter* filter) {
  // A null list ends the search at once, even when start is given. With a start, testing begins at
  // the element after it, so start itself is never returned; with a null filter the first element
  // reached is the result.
  if (!list) return nullptr;
  T* element = start ? static_cast<T*>(start->Next()) : list->First();
  while (element && filter && !filter->Test(element)) element = static_cast<T*>(element->Next());
  return element;
}

}  // namespace

// Both clear colours are static, so a change shows in every painter, while the other colours
// belong to one painter. SetClearColour chooses between the two.
COpenGlColor GlCoordPainter::m_ColorBackGround = Rgba(1.0f, 1.0f, 1.0f, 1.0f);
COpenGlColor GlCoordPainter::m_ColorBackGroundTrueColor = Rgba(0.0f, 0.0f, 0.0f, 1.0f);

GlCoordPainter::GlCoordPainter()
    : m_ColorLabel(Rgba(0.0f, 0.0f, 0.0f, 1.0f)),
      m_ColorPoint(Rgba(0.0f, 1.0f, 0.0f, 1.0f)),
      m_ColorSelected(Rgba(1.0f, 0.0f, 1.0f, 1.0f)),
      m_ColorPoint2(Rgba(0.0f, 0.0f, 1.0f, 1.0f)),
      m_ColorVector(Rgba(0.5f, 0.5f, 1.0f, 1.0f)),
      m_ColorCamera(Rgba(1.0f, 0.0f, 0.0f, 1.0f)),
      m_ColorPlane(Rgba(0.5f, 0.0f, 0.0f, 1.0f)),
      m_ColorSpare(Rgba(1.0f, 0.0f, 0.0f, 1.0f)),
      m_ColorBox(Rgba(0.0f, 0.5f, 0.0f, 1.0f)),
      m_ColorBoxLabel(Rgba(0.0f, 0.5f, 0.0f, 1.0f)) {
  // Vectors start hidden, every other kind shown.
  GetVectorDisplay().m_Show = 0;
  // The lambda captures this, so the returned id is kept for the destructor, which must remove the
  // hook before the painter is gone.
  m_CloudReleaseHook = GlAddReleaseHook([this](bool contextCurrent) { ReleaseClouds(contextCurrent); });
}

GlCoordPainter::~GlCoordPainter() {
  // After this no release can call into the half-destroyed painter. The observers are then
  // detached, because the lists belong to the project and may outlive the painter.
  GlRemoveReleaseHook(m_CloudReleaseHook);
  for (int i = 0; i < ObserverCount; ++i) GetObserver(static_cast<eObserver>(i)).ChangeNotifyParent(nullptr);
}

void GlCoordPainter::ReleaseClouds(bool contextCurrent) { m_CloudBuffers.Release(contextCurrent); }

// One NaN or infinite coordinate is enough to reject the point; it would otherwise spoil the box,
// the centre and the marker sizes.
bool GlCoordPainter::IsDrawable(const VxPoint& point) {
  return std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
}

bool GlCoordPainter::IsDrawable(const VxPhoto& photo) {
  double x = 0.0, y = 0.0, z = 0.0;
  photo.GetPosAOR(&x, &y, &z);
  // The position is read before HasAOR is asked, but it counts only when the photo is oriented:
  // the zeros set above are finite and would pass on their own.
  return photo.HasAOR() && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// ---------------------------------------------------------------- hooks

int GlCoordPainter::NotifyObserverHdl(void* /*event*/) {
  GlRedraw();
  return 1;
}

// The order matters: first the cloud buffers are marked, then a destroyed list is forgotten, and
// only then is the redraw requested, so that no frame walks a list that is gone. An event without
// an object, or no event, marks every cloud.
int GlCoordPainter::OnObserverEvent(eObserver which, VxNotifyEvent* event) {
  if (which == ObserveClouds) {
    // A changed cloud, or the whole list: its buffers are made again.
    if (event && event->GetObject())
      m_CloudBuffers.MarkCloud(event->GetObject());
    else
      m_CloudBuffers.MarkAll();
  }
  if (event && event->GetKind() == eVxNotifyDestroyed) ForgetList(which);
  return NotifyObserverHdl(event);
}

// Clears the list pointer and detaches its observer together, so neither refers to the dying list.
// A kind not named here returns before its observer is touched.
void GlCoordPainter::ForgetList(eObserver which) {
  switch (which) {
    case ObserveCoo: m_pCooList = nullptr; break;
    case ObserveCoo2: m_pCooList2 = nullptr; break;
    case ObservePhotos: m_pAorList = nullptr; break;
    case ObserveSpheron: m_pSpheronList = nullptr; break;
    case ObservePlanes: m_pSipList = nullptr; break;
    case ObserveClouds: m_pPointCloud = nullptr; break;
    default: return;
  }
  GetObserver(which).ChangeNotifyParent(nullptr);
}

int GlCoordPainter::AddAdditionalRenderBoundingBox() { return 0; }
int GlCoordPainter::RenderMeshes(int /*mode*/) { return 0; }
int GlCoordPainter::CanRenderMeshes() { return 0; }
int GlCoordPainter::DeleteSelectedMeshes() { return 0; }
int GlCoordPainter::HasDeletedMeshes() { return 0; }
void GlCoordPainter::UndeleteMeshes() {}
void GlCoordPainter::DeselectMeshes() {}
int GlCoordPainter::RenderCAD(int /*mode*/) { return 0; }
// The result of the owner's link is passed on unchanged, so the link decides whether the list's
// other observers hear of the click.
int GlCoordPainter::OnCooClicked(VxPoint* point) { return m_LnkCooClicked.Call(point); }
int GlCoordPainter::OnSipClicked(VxPlane* plane) { return m_LnkSipClicked.Call(plane); }
int GlCoordPainter::OnPhotoClicked(VxPhoto* photo) { return m_LnkPhotoClicked.Call(photo); }
void GlCoordPainter::LoadTextures() {}
bool GlCoordPainter::DlgSelectFalseColorMode() { return false; }

// ---------------------------------------------------------------- lists

void GlCoordPainter::SetCooList(VxPointList* list) {
  // Null is allowed and ends both the display and the observing. The scene box and marker sizes
  // are not recomputed here; they stay as they were until CalcBoundingBoxCenterAndObjectSizes runs
  // again. The other list setters work alike.
  m_pCooList = list;
  GetObserver(ObserveCoo).ChangeNotifyParent(list);
}

void GlCoordPainter::SetCooList2(VxPointList* list) {
  m_pCooList2 = list;
  GetObserver(ObserveCoo2).ChangeNotifyParent(list);
}

void GlCoordPainter::SetSipList(VxPlaneList* list) {
  m_pSipList = list;
  GetObserver(ObservePlanes).ChangeNotifyParent(list);
}

void GlCoordPainter::SetAorList(VxPhotoList* list) {
  m_pAorList = list;
  GetObserver(ObservePhotos).ChangeNotifyParent(list);
}

void GlCoordPainter::SetSpheronList(VxSpheronList* list) {
  m_pSpheronList = list;
  GetObserver(ObserveSpheron).ChangeNotifyParent(list);
}

void GlCoordPainter::SetPointCloud(VxPointCloudContainer* container) {
  m_pPointCloud = container;
  // The container's inner list is observed, not the container itself.
  GetObserver(ObserveClouds).ChangeNotifyParent(container ? &container->GetList() : nullptr);
  // Buffers are found by cloud address alone, so after a change of container none of them is taken
  // as current.
  m_CloudBuffers.MarkAll();
}

void GlCoordPainter::SetCooFilter(VxFilter* filter) {
  // The previous filter is deleted at once, so callers must not go on using a pointer to it.
  m_pCooFilter.reset(filter);
  GlRedraw();
}

void GlCoordPainter::SetCoo2Filter(VxFilter* filter) {
  m_pCoo2Filter.reset(filter);
  GlRedraw();
}

void GlCoordPainter::SetAorFilter(VxFilter* filter) {
  m_pAorFilter.reset(filter);
  GlRedraw();
}

void GlCoordPainter::SetSipFilter(VxFilter* filter) {
  m_pSipFilter.reset(filter);
  GlRedraw();
}

VxPoint* GlCoordPainter::FirstCoo() const { return FirstPassing<VxPoint>(m_pCooList, nullptr, m_pCooFilter.get()); }

VxPoint* GlCoordPainter::NextCoo(const VxPoint* point) const {
  // The null test is needed because FirstPassing reads a null start as the head of the list;
  // without it a loop that stepped past the end would begin again.
  return point ? FirstPassing<VxPoint>(m_pCooList, point, m_pCooFilter.get()) : nullptr;
}

VxPoint* GlCoordPainter::FirstCoo2() const { return FirstPassing<VxPoint>(m_pCooList2, nullptr, m_pCoo2Filter.get()); }

VxPoint* GlCoordPainter::NextCoo2(const VxPoint* point) const {
  return point ? FirstPassing<VxPoint>(m_pCooList2, point, m_pCoo2Filter.get()) : nullptr;
}

VxPlane* GlCoordPainter::FirstSip() const { return FirstPassing<VxPlane>(m_pSipList, nullptr, m_pSipFilter.get()); }

VxPlane* GlCoordPainter::NextSip(const VxPlane* plane) const {
  return plane ? FirstPassing<VxPlane>(m_pSipList, plane, m_pSipFilter.get()) : nullptr;
}

VxPhoto* GlCoordPainter::FirstPhoto() const { return FirstPassing<VxPhoto>(m_pAorList, nullptr, m_pAorFilter.get()); }

VxPhoto* GlCoordPainter::NextPhoto(const VxPhoto* photo) const {
  return photo ? FirstPassing<VxPhoto>(m_pAorList, photo, m_pAorFilter.get()) : nullptr;
}

VxSpheron* GlCoordPainter::FirstSpheron() const {
  return FirstPassing<VxSpheron>(m_pSpheronList, nullptr, m_pSpheronFilter.get());
}

VxSpheron* GlCoordPainter::NextSpheron(const VxSpheron* spheron) const {
  return spheron ? FirstPassing<VxSpheron>(m_pSpheronList, spheron, m_pSpheronFilter.get()) : nullptr;
}

// ---------------------------------------------------------------- settings

void GlCoordPainter::GetDisplaySettings(GlCoordPainterSettings* settings) {
  if (!settings) return;
  for (int i = 0; i < GlCoordPainterSettings::BlockCount; ++i) settings->m_Display[i] = m_Display[i];
  settings->m_View = AktView();
  // Without a photo list the caller's thumbnail flag keeps the value it had.
  if (m_pAorList) settings->m_ThumbnailTextures = GetTextureManager().NbrTextures() != 0;
  settings->m_Valid = true;
}

void GlCoordPainter::SetDisplaySettings(const GlCoordPainterSettings& settings) { m_Settings = settings; }

void GlCoordPainter::ApplyStoredSettings() {
  if (!m_Settings.IsValid()) return;
  // This replaces whole blocks, including the marker sizes just computed, and the next line
  // replaces the view. It therefore has to run after the sizing and zooming of the first frame.
  for (int i = 0; i < GlCoordPainterSettings::BlockCount; ++i) m_Display[i] = m_Settings.m_Display[i];
  AktView() = m_Settings.m_View;
  // The hook may show or hide thumbnails, so it is called only for a look that was stored with
  // them.
  if (m_Settings.m_ThumbnailTextures) LoadTextures();
}

// Values out of range are moved to the nearest limit: 2 becomes 3 and 100 becomes 24.
void GlCoordPainter::SetEllipseSegments(int segments) { m_EllipseSegments = std::clamp(segments, 3, 24); }

// ---------------------------------------------------------------- sizes

void GlCoordPainter::CalcBoundingBoxCenterAndObjectSizes() {
  GlInitCenterBound();
  if (m_pPointCloud && m_pPointCloud->Size() > 0) {
    // The container's own box, or, when it was never brought up to date,
    // the boxes of its clouds.
    VxBoundingBox3d box = m_pPointCloud->GetBoundingBox();
    VxCenterPoint3d centre = m_pPointCloud->GetCenter();
    if (!box.IsValid()) {
      // The centre is started afresh so that the container's own value does not mix with those of
      // the clouds. Clouds without a valid box add nothing.
      centre = VxCenterPoint3d();
      for (const VxPointCloud* cloud = m_pPointCloud->GetList().First(); cloud;
           cloud = static_cast<const VxPointCloud*>(cloud->Next()))
        if (cloud->GetBoundingBox().IsValid()) {
          box.Union(cloud->GetBoundingBox());
          centre.Add(cloud->GetCenter());
        }
    }
    if (box.IsValid()) {
      const VxPoint3d c = centre.Point();
      // Three positions stand for all clouds, however many points they hold: the centre and two
      // opposite corners, which span the box.
      GlAddCenterBound(c.x, c.y, c.z);
      GlAddCenterBound(box.Xmin(), box.Ymin(), box.Zmin());
      GlAddCenterBound(box.Xmax(), box.Ymax(), box.Zmax());
      m_BoundingBox.DbgPrintf("GlCoordPainter::BoundingBox0");
    }
  }
  double distanceSq = DBL_MAX;
  int points = 0;
  const VxPoint* previous = nullptr;
  for (const VxPoint* p = m_pCooList ? m_pCooList->First() : nullptr; p; p = p->Next()) {
    if (!IsDrawable(*p)) continue;
    GlAddCenterBound(p->X, p->Y, p->Z);
    // Only neighbours in list order are compared, which keeps this to one walk. The walk ignores
    // the filter, and a point that cannot be drawn is skipped without breaking the chain: its
    // neighbours are compared with each other.
    if (previous) distanceSq = std::min(distanceSq, p->DistanceSq(previous));
    previous = p;
    ++points;
  }
  // The copy is taken here on purpose of order: it holds clouds and points, but not the camera
  // stations or a subclass's objects added below.
  m_PointsBox = m_BoundingBox;
  m_BoundingBox.DbgPrintf("GlCoordPainter::BoundingBox1");
  int oriented = 0;
  for (const VxPhoto* photo = m_pAorList ? m_pAorList->First() : nullptr; photo; photo = photo->Next()) {
    if (!IsDrawable(*photo)) continue;
    double x = 0.0, y = 0.0, z = 0.0;
    photo->GetPosAOR(&x, &y, &z);
    GlAddCenterBound(x, y, z);
    ++oriented;
  }
  m_BoundingBox.DbgPrintf("GlCoordPainter::BoundingBox2");
  // Fewer than two points: a length, not a squared distance.
  double d = distanceSq;
  if (points < 2) d = m_BoundingBox.IsValid() ? m_BoundingBox.GetMax() : 5.0;
  const double n = std::max(points + 1, oriented + 1);
  const double e = n * n;
  // The length d has already been taken, so objects added by a subclass enlarge the scene box but
  // do not change the marker sizes.
  AddAdditionalRenderBoundingBox();
  m_BoundingBox.DbgPrintf("GlCoordPainter::BoundingBox3");
  // A third of the closest spacing, reduced when there are few objects. Ten points at least 2
  // apart give d = 4, n = 11, e = 121 and f = 2 / 3 * (1 - 1 / 121), about 0.66. The floor of 0.06
  // keeps coinciding points visible, at up to about 0.08. With neither points nor oriented photos
  // n is 1, so the size is 0.
  const double f = std::sqrt(std::max(std::fabs(d), 0.06)) / 3.0 * (1.0 - 1.0 / e);
  GetCoordDisplay().m_Size = f;
  GetAorDisplay().m_Size = f;
  GetSpheronDisplay().m_Size = f;
  GetCoordDisplay2().m_Size = f / 2.0;
  SetSelectBuffSize(20);
}

void GlCoordPainter::IncreaseObjectSizes() {
  for (VxItemDisplay* block : {&GetCoordDisplay(), &GetCoordDisplay2(), &GetAorDisplay(), &GetSpheronDisplay()}) {
    block->m_Size *= 1.05;
    // The width stops at 4 while the size goes on growing. An increase at width 4 followed by a
    // decrease thus restores the size but leaves the width at 3.
    block->m_Width = std::min(block->m_Width + 1.0, 4.0);
  }
}

void GlCoordPainter::DecreaseObjectSizes() {
  for (VxItemDisplay* block : {&GetCoordDisplay(), &GetCoordDisplay2(), &GetAorDisplay(), &GetSpheronDisplay()}) {
    block->m_Size /= 1.05;
    block->m_Width = std::max(block->m_Width - 1.0, 1.0);
  }
}

// ---------------------------------------------------------------- frame

void GlCoordPainter::GlPrepareFullRender() { m_CloudDecimation = 0; }

void GlCoordPainter::SetClearColour() {
  // Without a current context nothing happens; GlPreRender sets the colour again before each
  // frame, so a changed colour mode needs no call of its own.
  if (GlIsCurrent()) (ColorMode() != 0 ? m_ColorBackGroundTrueColor : m_ColorBackGround).GlClearColor();
}

int GlCoordPainter::GlPreRender(int mode) {
  // The field is 0 until the first frame has been prepared. This work waits for that frame because
  // the font and clear colour need the context. The box must exist before the zoom, and the stored
  // look comes last so that it overrides the default view and sizes.
  if (!m_FirstFrame) {
    CalcBoundingBoxCenterAndObjectSizes();
    AktView().GlIsoView();
    GlZoomAll();
    SetClearColour();
    if (!GlExistFont(1)) {
      const QFont font = GlCreatePointFont(120, "Arial");
      GlCreateBitmapFont(1, &font);
    }
    ApplyStoredSettings();
    m_FirstFrame = 1;
  } else {
    SetClearColour();
  }
  // Catches a box that was reset since the last frame, as after deleting points.
  if (!m_BoundingBox.IsValid()) CalcBoundingBoxCenterAndObjectSizes();
  return COpenGl::GlPreRender(mode);
}

int GlCoordPainter::GlRender(int mode) {
  // Pick names start anew in each pass, so a name is meaningful only until the next GlRender and
  // must be resolved before it.
  m_PickNames.Reset();
  // Points are tested against a pick volume in the centred coordinates in
  // which they are drawn.
  m_SelectVolume.eye = Centre();
  RenderCoo(mode);
  RenderCoo2(mode);
  RenderBoundingBox(mode);
  RenderVector(mode);
  RenderAor(mode);
  RenderSip(mode);
  RenderPointClouds(mode);
  RenderMeshes(mode);
  RenderCAD(mode);
  // The axis symbol is left out of selection passes, so it cannot be picked. It comes last because
  // it changes the viewport and loads its own matrix.
  if (mode != 0) return 1;
  RenderAxisSymbol();
  return 1;
}

void GlCoordPainter::RenderAxisSymbol() {
  if (!GlIsCurrent()) return;
  GlSubViewport(0, 0, 20);
  // The view's rotation without pan and scale, loaded also for an empty
  // scene; the view keeps the scene's matrix for picks and projections.
  glLoadMatrixd((GetEyeMatrix() * AktView().ViewMatrix(0, 1)).Data());
  AuxAxis(1, Rgba(1.0f, 0.0f, 0.0f, 1.0f), Rgba(0.5f, 0.5f, 1.0f, 1.0f));
  // Only the viewport is put back to the whole window; drawing added after this must load the
  // scene's matrix itself.
  glViewport(0, 0, GetWidth(), GetHeight());
}

void GlCoordPainter::PlaceCentred(double x, double y, double z) {
  const VxPoint3d c = Centre();
  // The difference is formed in double before OpenGL sees it. With a centre at 4500000, x =
  // 4500000.25 gives 0.25, whereas floats of that size are 0.5 apart and would lose it.
  GlPosition(x - c.x, y - c.y, z - c.z);
}
