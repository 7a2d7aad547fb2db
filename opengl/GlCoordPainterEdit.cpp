// The interactive side of the coordinate painter: colour modes and false
// colours, what a pick selects, selecting, deleting and restoring points,
// and the painter's keys.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/geometry/VxPlane.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointCloud.h"
#include "opengl/CGlKeyParam.h"
#include "opengl/GlCoordPainter.h"
#include "opengl/GlFalseColors.h"

namespace {

// The bit a pick sets or flips on points and photos, and the one the drawing passes read for the
// selection colour.
constexpr int kSelectedFlag = 0x1;
// Bits 0 to 2: what select all, deselect, invert and delete work on.
constexpr int kSelectionMask = 0x7;
// Windows virtual-key codes. Character keys are compared as plain characters in GlDoUserKey.
constexpr unsigned int kVkControl = 0x11;
constexpr unsigned int kVkDelete = 0x2E;

// Visits every active cloud of container.
template <class Visit>
void ForActiveClouds(VxPointCloudContainer* container, Visit visit) {
  if (!container) return;
  // Next() is read after the visit, so a visitor may change what is in a cloud but must not unlink
  // or free the cloud itself.
  for (VxPointCloud* cloud = container->GetList().First(); cloud; cloud = static_cast<VxPointCloud*>(cloud->Next()))
    if (cloud->IsActive()) visit(*cloud);
}

}  // namespace

// ---------------------------------------------------------------- colours

void GlCoordPainter::ToggleCooTrueColor() { SetColorMode(ColorMode() == 1 ? 0 : 1); }

// Switching off needs no input and falls back to mode 0. Switching on goes through the dialog,
// because a ramp and a quantity have to be chosen first.
void GlCoordPainter::ToggleCooFalseColor() {
  if (ColorMode() == 2)
    SetColorMode(0);
  else
    DlgSelectFalseColorMode();
}

// Stores each point's ramp colour in its CameraId, which RenderCoo and RenderGlPoints read back
// while ColorMode() is 2; what CameraId held before is lost. value and range must be in the same
// unit, squared lengths with a squared maximum for instance. The colour mode itself is not touched
// here.
template <class Value>
void GlCoordPainter::ApplyFalseColors(unsigned long from, unsigned long to, double range, Value value) {
  const GlFalseColorRamp ramp(from, to);
  for (VxPoint* p = FirstCoo(); p; p = NextCoo(p))
    p->CameraId = static_cast<unsigned int>(ramp.ColorOf(value(*p), range));
}

namespace {

// The largest of the values (ignoring those that are not numbers); 1 when
// it is not above 0.
template <class Points, class Value>
double LargestOr1(Points points, Value value) {
  double largest = 0.0;
  points([&](const VxPoint& p) {
    const double v = value(p);
    // A value that is not a number fails this comparison and drops out, and starting at 0 drops
    // negative ones. So -2, NaN and 3 give 3, while -2 and NaN alone give 1, which keeps the
    // ramp's range above 0.
    if (v > largest) largest = v;
  });
  return largest > 0.0 ? largest : 1.0;
}

}  // namespace

// Colours by the squared length of (Dx, Dy, Dz), saving the root. The ramp therefore runs with the
// square: against a longest vector of length 10 (100), one of length 5 gives 25, a quarter of the
// range and not half.
void GlCoordPainter::CalcFalseColorVector(unsigned long from, unsigned long to) {
  if (!m_pCooList) return;
  auto value = [](const VxPoint& p) { return p.Dx * p.Dx + p.Dy * p.Dy + p.Dz * p.Dz; };
  auto points = [this](auto visit) {
    for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) visit(*p);
  };
  ApplyFalseColors(from, to, LargestOr1(points, value), value);
}

void GlCoordPainter::CalcFalseColorNbrImo(unsigned long from, unsigned long to) {
  if (!m_pCooList) return;
  short largest = 0;
  for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) largest = std::max(largest, p->NImo);
  // No point, or none measured: the colours stay.
  if (largest <= 0) return;
  // The largest count is the range, so with a maximum of 8 a point with 4 images stands at 4 of 8.
  ApplyFalseColors(from, to, largest, [](const VxPoint& p) { return double(p.NImo); });
}

void GlCoordPainter::CalcFalseColorDistPoint(unsigned int id, unsigned long from, unsigned long to) {
  if (!m_pCooList) return;
  const VxPoint* reference = m_pCooList->Find(id);
  // An id that is not in the list leaves the colours as they are.
  if (!reference) return;
  auto value = [reference](const VxPoint& p) { return p.DistanceSq(reference); };
  auto points = [this](auto visit) {
    for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) visit(*p);
  };
  ApplyFalseColors(from, to, LargestOr1(points, value), value);
}

void GlCoordPainter::CalcFalseColorDistPlane(unsigned int id, unsigned long from, unsigned long to) {
  if (!m_pCooList || !m_pSipList) return;
  const VxPlane* plane = m_pSipList->Find(id);
  // The range is the largest distance in front of the plane: -2, 3 and 6 give a range of 6. With
  // no point in front it is 1.
  if (!plane) return;
  // Points behind the plane get the first entry.
  auto value = [plane](const VxPoint& p) { return plane->Dist(p); };
  auto points = [this](auto visit) {
    for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) visit(*p);
  };
  ApplyFalseColors(from, to, LargestOr1(points, value), value);
}

void GlCoordPainter::CalcFalseColorDistXYZ(int axis, unsigned long from, unsigned long to) {
  if (!m_pCooList) return;
  auto coordinate = [axis](const VxPoint& p) { return axis == 1 ? p.X : axis == 2 ? p.Y : p.Z; };
  // Axis 1, 2 and 3 stand for X, Y and Z. Other numbers give the whole list the value 0 and so one
  // single colour.
  if (axis < 1 || axis > 3) {
    ApplyFalseColors(from, to, 1.0, [](const VxPoint&) { return 0.0; });
    return;
  }
  double low = DBL_MAX;
  double high = -DBL_MAX;
  for (const VxPoint* p = FirstCoo(); p; p = NextCoo(p)) {
    const double v = coordinate(*p);
    if (v < low) low = v;
    if (v > high) high = v;
  }
  // Values are counted from the lowest coordinate: with heights from 100 to 110 the range is 10
  // and a point at 104 passes 4.
  double range = high - low;
  // Catches a list whose points share one coordinate (range 0) and an empty list, where low and
  // high still hold their start values and the difference is negative.
  if (!(range > 0.0)) range = 1.0;
  ApplyFalseColors(from, to, range, [&](const VxPoint& p) { return coordinate(p) - low; });
}

// ---------------------------------------------------------------- picks

int GlCoordPainter::GlOnSelect() {
  const bool rectangle = m_RectSelect != 0;
  const bool ctrl = GlIsKeyHeld(kVkControl);
  // The names are those the pick passes loaded with glLoadName. The number tells which list an
  // object belongs to, and the matching Get...Id call turns it back into the id to look up. Ids
  // that are no longer found are passed over.
  for (const unsigned int n : m_SelectedIds) {
    if (m_pCooList && IsCoordListName(n)) {
      VxPoint* p = m_pCooList->Find(GetCoordListId(n));
      if (!p || !IsDrawable(*p)) continue;
      if (rectangle) {
        // A rectangle only selects.
        if (p->IsFlagSet(kSelectedFlag)) continue;
        // Reached just by points that were not selected yet, so a rectangle neither drops a
        // selection nor calls OnCooClicked again for points that had one.
        p->SetFlag(kSelectedFlag);
      } else {
        p->ToggleFlag(kSelectedFlag);
      }
      if (OnCooClicked(p)) m_pCooList->NotifyChanged(p, &GetObserver(ObserveCoo));
      // Ctrl with a single click also makes the point the new centre. A rectangle may hold many
      // points, so it leaves the centre alone.
      if (ctrl && !rectangle) m_CenterPoint.Reset(p->X, p->Y, p->Z);
    } else if (m_pCooList2 && IsCoordList2Name(n)) {
      if (VxPoint* p = m_pCooList2->Find(GetCoordList2Id(n))) p->ToggleFlag(kSelectedFlag);
    } else if (m_pAorList && IsPhotoName(n)) {
      VxPhoto* photo = m_pAorList->Find(GetPhotoId(n));
      if (!photo) continue;
      photo->ToggleFlag(kSelectedFlag);
      if (OnPhotoClicked(photo)) m_pAorList->NotifyChanged(photo, &GetObserver(ObservePhotos));
      if (ctrl && IsDrawable(*photo)) {
        double x = 0.0, y = 0.0, z = 0.0;
        photo->GetPosAOR(&x, &y, &z);
        m_CenterPoint.Reset(x, y, z);
      }
    }
  }
  GlRedraw();
  return 1;
}

int GlCoordPainter::GlDeselect() {
  DeselectCooListCoords();
  if (m_pPointCloud && m_pPointCloud->Size() > 0)
    ForActiveClouds(m_pPointCloud, [this](VxPointCloud& cloud) {
      cloud.Deselect();
      // A cloud shows its selection through the colours in its buffers, so they are marked here
      // for the next Update in RenderPointClouds.
      m_CloudBuffers.MarkColours(&cloud);
    });
  DeselectMeshes();
  return 1;
}

// ---------------------------------------------------------------- editing

void GlCoordPainter::SelectAllCooListCoords() {
  // Counts the points so that the list is told once after the loop and not per point. The count
  // also guards the pointer: it is above 0 only if there was a point to visit.
  int visited = 0;
  for (VxPoint* p = FirstCoo(); p; p = NextCoo(p), ++visited) p->SetFlag(kSelectionMask);
  if (visited > 0) m_pCooList->NotifyChanged(nullptr, nullptr);
}

void GlCoordPainter::DeselectCooListCoords() {
  int visited = 0;
  for (VxPoint* p = FirstCoo(); p; p = NextCoo(p), ++visited) p->ClearFlag(kSelectionMask);
  if (visited > 0) m_pCooList->NotifyChanged(nullptr, nullptr);
}

void GlCoordPainter::InvertCooListSelection() {
  int visited = 0;
  // The three bits flip together: 000 becomes 111 and 111 becomes 000, so inverting after select
  // all leaves nothing marked.
  for (VxPoint* p = FirstCoo(); p; p = NextCoo(p), ++visited) p->ToggleFlag(kSelectionMask);
  if (visited > 0) m_pCooList->NotifyChanged(nullptr, nullptr);
}

void GlCoordPainter::DeleteSelectPoint() {
  if (!m_pCooList) return;
  int deleted = 0;
  // Silences the list while points leave it one by one. The single NotifyChanged at the end stands
  // for all of them, so notification has to be on again by then.
  m_pCooList->SetNotify(false);
  for (VxPoint* p = m_pCooList->First(); p;) {
    // Fetched before Subtract, which takes p out of the list the loop is walking.
    VxPoint* next = p->Next();
    if (p->IsFlagSet(kSelectionMask) || m_SelectVolume.IsInSelectRange(p->X, p->Y, p->Z)) {
      m_pCooList->Subtract(p);
      // The point is kept for UndeleteSelectedPoints. It has to leave the first list before it
      // joins this one, since the link to the next point is read from the point itself.
      m_UndoList.Add(p);
      ++deleted;
    }
    p = next;
  }
  m_pCooList->SetNotify(true);
  ForActiveClouds(m_pPointCloud, [this](VxPointCloud& cloud) {
    if (cloud.DeleteSelected() > 0) {
      m_pPointCloud->SetDirty();
      // Deleting changes the cloud's points and not just their colours, hence MarkCloud where a
      // selection uses MarkColours. Clouds that lost nothing keep their buffers.
      m_CloudBuffers.MarkCloud(&cloud);
    }
  });
  DeleteSelectedMeshes();
  // The next frame recomputes box, centre and sizes.
  GlInitCenterBound();
  // Sent last, when clouds, meshes and bounds are done too, so that observers do not react to a
  // half-finished delete.
  if (deleted > 0) m_pCooList->NotifyChanged(nullptr, nullptr);
}

void GlCoordPainter::UndeleteSelectedPoints() {
  // Points of several deletes collect in m_UndoList and go back in one move.
  if (m_pCooList) m_UndoList.MoveTo(m_pCooList);
  ForActiveClouds(m_pPointCloud, [this](VxPointCloud& cloud) {
    if (cloud.UndoDelete()) {
      m_pPointCloud->SetDirty();
      m_CloudBuffers.MarkCloud(&cloud);
    }
  });
  UndeleteMeshes();
}

int GlCoordPainter::HasUndoData() {
  bool clouds = false;
  // Asks active clouds only, the same ones UndeleteSelectedPoints restores. Once one has data the
  // others are no longer asked.
  ForActiveClouds(m_pPointCloud, [&](VxPointCloud& cloud) { clouds = clouds || cloud.HasUndoData(); });
  return !m_UndoList.IsEmpty() || clouds || HasDeletedMeshes() ? 1 : 0;
}

// ---------------------------------------------------------------- keys

int GlCoordPainter::GlDoUserKey(CGlKeyParam* param) {
  if (!param) return 0;
  const unsigned int key = param->m_nChar;
  // Tested before the switch, so Delete or 6 to 8 with Ctrl held does not edit or resize. A result
  // of 1 means the key was used, 0 leaves it to the caller.
  if (GlIsKeyHeld(kVkControl)) {
    if (key == 'Z' || key == 'z') UndeleteSelectedPoints();
    // Ctrl with any other key is swallowed too.
    return 1;
  }
  switch (key) {
    case kVkDelete: DeleteSelectPoint(); return 1;
    case '6': IncreaseObjectSizes(); return 1;
    case '7': DecreaseObjectSizes(); return 1;
    case '8': CalcBoundingBoxCenterAndObjectSizes(); return 1;
    default: return 0;
  }
}
