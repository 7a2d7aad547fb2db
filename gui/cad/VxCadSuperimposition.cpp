/*
 * Draws the superimposed CAD elements into the photo views and lists them for the 3D view. All
 * elements sit in one process-wide list; Show attaches an attribute to the oriented photos, which
 * observes that list from OnAdd on and has its photo repainted through Notify. Draw walks the list
 * afresh on each call: a single vertex becomes a circle, several become a line or polygon that is
 * projected in two conversions with extra points inserted in between. The attribute caches nothing
 * about the elements, so the list alone decides what appears.
 */
#include "gui/cad/VxCadSuperimposition.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxCadSuperimposedItem.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/overlays/VxOverlayPainter.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxSnapSink.h"
#include "imaging/attributes/VxAttributeKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------- element

VxCadSuperimpDrawItem::VxCadSuperimpDrawItem(const VxCadSuperimpDrawItem& other)
    : VxListnode(other),
      VxFlag(other),
      m_Vertices(other.m_Vertices),
      m_bClosed(other.m_bClosed),
      m_bFilled(other.m_bFilled),
      m_pColorSource(other.m_pColorSource),
      m_pColorObjectIdSource(other.m_pColorObjectIdSource),
      m_Color(other.m_Color),
      m_ColorObjectId(other.m_ColorObjectId),
      m_nObjectId(other.m_nObjectId),
      m_bShowLabel(other.m_bShowLabel) {}

// Assigns field by field, as the copy constructor does; a field added to the class has to be added
// in both places, or copies silently lose it.
VxCadSuperimpDrawItem& VxCadSuperimpDrawItem::operator=(const VxCadSuperimpDrawItem& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  VxFlag::operator=(other);
  m_Vertices = other.m_Vertices;
  m_bClosed = other.m_bClosed;
  m_bFilled = other.m_bFilled;
  m_pColorSource = other.m_pColorSource;
  m_pColorObjectIdSource = other.m_pColorObjectIdSource;
  m_Color = other.m_Color;
  m_ColorObjectId = other.m_ColorObjectId;
  m_nObjectId = other.m_nObjectId;
  m_bShowLabel = other.m_bShowLabel;
  return *this;
}

VxCadSuperimpDrawItem::~VxCadSuperimpDrawItem() = default;

// ---------------------------------------------------------------- list

VxCadSuperimpDrawItemList* VxCadSuperimpDrawItemListSingleton::Instance() {
  // Never destroyed: photos and views may still observe it while the
  // process ends.
  static VxCadSuperimpDrawItemList* const list = new VxCadSuperimpDrawItemList;
  return list;
}

// Only the elements go; the list object stays, so attributes that observe it keep a valid pointer.
// Called before anything else has used the list, this creates it empty first.
void VxCadSuperimpDrawItemListSingleton::Destroy() { Instance()->Destroy(); }

// ---------------------------------------------------------------- attribute

using CadKind = VxAttributeKind<VxAttributeCADSuperimposition>;

VxAttributeCADSuperimposition::VxAttributeCADSuperimposition() : VxAttribute(kName) {}

VxAttributeCADSuperimposition::~VxAttributeCADSuperimposition() = default;

VxAttributeCADSuperimposition* VxAttributeCADSuperimposition::Find(VxPhoto* photo, bool create) {
  return create ? CadKind::FindOrAdd(photo, kName) : CadKind::Find(photo, kName);
}

// Can be called again after each batch of elements, because Find adds an attribute only where the
// photo has none. Photos without orientation are passed over and get nothing from this call.
void VxAttributeCADSuperimposition::Show(VxProject* project) {
  if (project == nullptr) return;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo != nullptr; photo = photo->Next())
    if (photo->HasAOR()) Find(photo, true);
}

int VxAttributeCADSuperimposition::OnAdd() {
  // Without this link a change of the list would not reach Notify, and the photo's views would go
  // on showing the old elements.
  ChangeNotifyParent(VxCadSuperimpDrawItemListSingleton::Instance());
  return 1;
}

// Null while the attribute has no parent or the parent is not a photo; Draw and Notify both test
// for that.
VxPhoto* VxAttributeCADSuperimposition::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }

void VxAttributeCADSuperimposition::Notify(VxNotifyEvent*) {
  if (VxPhoto* photo = GetPhoto()) RedrawPhotoImageView(photo);
}

namespace {

// The id under which the corners of polylines are offered to the snap.
constexpr unsigned int kPolylineSnapId = static_cast<unsigned int>(-1);

// Inserted points between two corners of one segment at most: a corner
// projected next to the vanishing line lies arbitrarily far away.
constexpr int kMaxSegmentSteps = 4096;

// Turns image pixels into whole device pixels. floor rounds negative positions in the same
// direction as positive ones: -0.5 becomes -1, where a plain cast would give 0. It keeps m by
// reference and so must not outlive the matrix passed to Draw.
struct DeviceMapping {
  const VxMatrix& m;
  double half;
  VxDevicePoint operator()(double x, double y) const {
    m.PTrans2D(&x, &y);
    return {static_cast<int>(std::floor(x + half)), static_cast<int>(std::floor(y + half))};
  }
};

// Inserts points on the straight line between consecutive points wherever
// they lie more than step apart, so that the converted line follows the
// distortion (n - 1 points for n = floor(d / step)).
void Densify(const VxPointList& in, double step, VxPointList& out) {
  for (const VxPoint* p = in.First(); p != nullptr; p = p->Next()) {
    // The last point of out is the previous corner, as each round ends by adding the corner
    // itself; distances therefore run from corner to corner, not from an inserted point.
    const VxPoint* last = out.Last();
    if (last != nullptr && step > 0.0) {
      const double dx = p->X - last->X, dy = p->Y - last->Y;
      const double d = std::hypot(dx, dy);
      if (std::isfinite(d) && d > step) {
        // With d = 2.5 steps n is 2 and one point lands in the middle; below 2 steps n is 1 and
        // none is inserted. The cap is applied before the cast, so a huge distance cannot overflow
        // int.
        const int n = static_cast<int>(std::min(d / step, double(kMaxSegmentSteps)));
        const VxPoint from = *last;
        for (int k = 1; k < n; ++k) {
          auto* inserted = new VxPoint(from);
          inserted->X = from.X + dx * k / n;
          inserted->Y = from.Y + dy * k / n;
          out.Add(inserted);
        }
      }
    }
    out.Add(new VxPoint(*p));
  }
}

// Gives "7: name" for a named element and "7" for one without a name. The 16 characters hold the
// longest 32-bit number, sign and terminator included (12).
std::string LabelOf(const VxCadSuperimpDrawItem& item) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", item.m_nObjectId);
  const String& name = item.GetName();
  if (name.empty()) return number;
  return std::string(number) + ": " + name.chars();
}

}  // namespace

void VxAttributeCADSuperimposition::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr || !photo->HasAOR()) return;
  // Sizes grow with the zoom but never shrink below those of zoom 1. At zoom 4, half is 2, the pen
  // 3 wide and the radius 12; at zoom 0.25, z stays 1, which gives half 0.5, pen 1 and radius 3.
  const double z = std::max(VxOverlayScale(m), 1.0);
  const double half = z * 0.5;
  const int penWidth = static_cast<int>(half) + 1;
  const int radius = static_cast<int>(z * 3.0);
  const VxRegion& biko = photo->GetBikoRegion();
  // A line across the full width of the region measures 15 steps and so gets about 14 inserted
  // points.
  const double step = (biko.Right() - biko.Left()) / 15.0;
  const DeviceMapping device{m, half};
  VxSnapSink& snap = VxGetSnapSink();

  for (const VxCadSuperimpDrawItem* item = VxCadSuperimpDrawItemListSingleton::Instance()->First(); item != nullptr;
       item = item->Next()) {
    if (!item->IsVisible() || item->m_Vertices.empty()) continue;
    // The colour is resolved at each drawing, so a changed shared setting shows at the next
    // repaint without touching the elements.
    painter.SetPen(item->GetColor(), penWidth);
    if (item->m_Vertices.size() == 1) {
      const VxPoint3d& v = item->m_Vertices.front();
      VxPoint p(0, v.x, v.y, v.z);
      // A point this photo cannot convert is left out entirely, with no snap offer, circle or
      // label.
      if (!photo->ConvertBiko(&p, ObjectToPixel)) continue;
      snap.Offer(static_cast<unsigned int>(item->m_nObjectId), p.X, p.Y);
      const VxDevicePoint c = device(p.X, p.Y);
      painter.Ellipse(c.x - radius, c.y - radius, c.x + radius, c.y + radius);
      if (item->m_bShowLabel) painter.Text({c.x + 1, c.y + 1}, LabelOf(*item), item->GetColorObjectId(), false);
      continue;
    }
    VxPointList corners;
    corners.SetNotify(false);
    for (const VxPoint3d& v : item->m_Vertices) corners.Add(new VxPoint(0, v.x, v.y, v.z));
    // Repeating the first corner makes the closing edge an ordinary segment, which Densify splits
    // like the others.
    if (item->m_bClosed) {
      const VxPoint3d& v = item->m_Vertices.front();
      corners.Add(new VxPoint(0, v.x, v.y, v.z));
    }
    // Points have to be inserted between the two conversions: here the edges are still straight,
    // and the second conversion bends them. Converting the corners directly to pixels would leave
    // straight chords.
    photo->ConvertList(&corners, ObjectToCorrBiko);
    VxPointList dense;
    dense.SetNotify(false);
    Densify(corners, step, dense);
    photo->ConvertList(&dense, CorrBikoToPixel);
    std::vector<VxDevicePoint> points;
    points.reserve(static_cast<size_t>(dense.Count()));
    for (const VxPoint* p = dense.First(); p != nullptr; p = p->Next()) {
      // Inserted points are offered along with the corners, all under the shared polyline id
      // instead of the element's own number.
      snap.Offer(kPolylineSnapId, p->X, p->Y);
      points.push_back(device(p->X, p->Y));
    }
    if (item->m_bFilled)
      painter.Polygon(points, item->GetColor());
    else
      painter.Polyline(points);
  }
}

// ---------------------------------------------------------------- 3D view

const std::vector<VxCadSuperimposedItem>* VxCadSuperimposedItemsForView() {
  // The result points to this static vector, which the next call clears and refills, so a caller
  // must not hold on to its entries across calls.
  static std::vector<VxCadSuperimposedItem> items;
  items.clear();
  for (const VxCadSuperimpDrawItem* item = VxCadSuperimpDrawItemListSingleton::Instance()->First(); item != nullptr;
       item = item->Next()) {
    if (!item->IsVisible() || item->m_Vertices.empty()) continue;
    items.push_back({item->m_Vertices, item->GetColor()});
  }
  return items.empty() ? nullptr : &items;
}
