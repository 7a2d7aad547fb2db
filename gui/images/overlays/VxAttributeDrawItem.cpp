/*
 * Fills and paints the overlay lists attached to a photo. The two point-bound lists are connected
 * when the attribute is added to its photo, while the Show functions go through Rebuild, which
 * empties one list, lets a small builder refill it and requests a repaint. The builders compute in
 * image coordinates and store pixels, so their items do not follow a later change of the camera or
 * region by themselves. Draw leaves the step from pixels to device positions to the items and the
 * view's matrix.
 */
#include "gui/images/overlays/VxAttributeDrawItem.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "imaging/attributes/VxAttributeKind.h"

#include <cmath>
#include <numbers>

using DrawItemKind = VxAttributeKind<VxAttributeDrawItem>;

VxAttributeDrawItem::VxAttributeDrawItem() : VxAttribute(kName) {}
VxAttributeDrawItem::~VxAttributeDrawItem() = default;

VxAttributeDrawItem* VxAttributeDrawItem::Find(const VxPhoto* photo) { return DrawItemKind::Find(photo, kName); }

VxAttributeDrawItem* VxAttributeDrawItem::FindOrCreate(VxPhoto* photo) { return DrawItemKind::FindOrAdd(photo, kName); }

// Null while the attribute has no parent or a parent that is not a photo; OnAdd then observes
// nothing.
VxPhoto* VxAttributeDrawItem::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }

int VxAttributeDrawItem::OnAdd() {
  if (VxPhoto* photo = GetPhoto()) {
    // A changed image measurement keeps its symbol; a changed measured point
    // loses it until the measurement GUI adds it again.
    m_ImageMeasurements.ObservePointList(photo->GetImoList(), photo, false);
    m_MeasuredPoints.ObservePointList(photo->GetMeasureList(), photo, true);
  }
  return 1;
}

void VxAttributeDrawItem::Draw(VxOverlayPainter& painter, const VxMatrix& m, bool withEpipolarLines,
                               unsigned int smallFromId, unsigned int noLabelFromId) {
  // The thresholds are static and read by each symbol while it draws, so they must be set before
  // the first list is painted.
  VxDrawItemThresholds::smallFromId = smallFromId;
  VxDrawItemThresholds::noLabelFromId = noLabelFromId;
  m_ImageMeasurements.Draw(painter, m);
  m_MeasuredPoints.Draw(painter, m);
  m_Suggestions.Draw(painter, m);
  if (withEpipolarLines && m_bShowEpipolarLines) m_EpipolarLines.Draw(painter, m);
  m_ImageAxes.Draw(painter, m);
  m_PrincipalPoint.Draw(painter, m);
  m_DistortionZero.Draw(painter, m);
  m_PhotoIdLabel.Draw(painter, m);
}

namespace {

VxPoint ToPixel(const VxPhoto& photo, double x, double y) {
  // ConvertBiko overwrites the point it is given, hence the local one.
  VxPoint p(0, x, y);
  photo.ConvertBiko(&p, BikoToPixel);
  return p;
}

// Empties the chosen list, builds it when shown, repaints.
template <class Build>
void Rebuild(VxPhoto* photo, bool show, VxDrawItemList& (*list)(VxAttributeDrawItem&), Build build) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (items == nullptr) return;
  VxDrawItemList& target = list(*items);
  // The unsigned suffix selects the overload by id, where 0 empties the list; a plain 0 would be
  // ambiguous with a null item pointer.
  target.Delete(0u);
  // With show false the list stays empty, and the repaint below takes the old figures off the
  // screen.
  if (show) build(*photo, target);
  RedrawPhotoImageView(photo);
}

}  // namespace

void ShowPhotoImageAxes(VxPhoto* photo, bool show) {
  Rebuild(
      photo, show, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.ImageAxes(); },
      [](VxPhoto& p, VxDrawItemList& list) {
        const VxRegion& r = p.GetBikoRegion();
        const double xcentre = r.GetCenter().X;
        // Both ends come from the left border: with Left = -18 the axis runs from x = 18 to x =
        // -18, symmetric about the image origin.
        list.Add(
            new VxDrawItemLine(1, ToPixel(p, -r.Left(), 0.0), ToPixel(p, r.Left(), 0.0), VxDrawStyles::ImageAxes()), 1);
        list.Add(new VxDrawItemLine(1, ToPixel(p, xcentre, r.Bottom()), ToPixel(p, xcentre, r.Top()),
                                    VxDrawStyles::ImageAxes()),
                 1);
      });
}

void ShowPhotoPrincipalPoint(VxPhoto* photo, bool show) {
  Rebuild(
      photo, show, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.PrincipalPoint(); },
      [](VxPhoto& p, VxDrawItemList& list) {
        const VxCamera& camera = p.GetCamera();
        const VxPoint pp = ToPixel(p, camera.xh, camera.yh);
        // Id 0 cannot be deleted alone by id, because Delete(0) empties the whole list.
        list.Add(new VxDrawItemSymbol(0, pp.X, pp.Y, VxDrawStyles::PrincipalPoint()), 1);
        if (camera.IsTs15()) {
          const VxPoint second = ToPixel(p, camera.xhZori, camera.yhZori);
          list.Add(new VxDrawItemSymbol(1, second.X, second.Y, VxDrawStyles::PrincipalPoint()), 1);
        }
      });
}

void ShowPhotoDistortionZero(VxPhoto* photo, bool show) {
  Rebuild(
      photo, show, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.DistortionZero(); },
      [](VxPhoto& p, VxDrawItemList& list) {
        const VxCamera& camera = p.GetCamera();
        VxPointList circle;
        // Step 72 is 360 degrees and repeats step 0, which closes the polyline. Step 0 lies at
        // (xh, yh + r0), step 18 (90 degrees) at (xh + r0, yh).
        for (int step = 0; step <= 72; ++step) {
          const double a = step * 5.0 * std::numbers::pi / 180.0;
          circle.Add(VxPoint(0, camera.xh + camera.r0 * std::sin(a), camera.yh + camera.r0 * std::cos(a)));
        }
        // r0 is added to image coordinates, so the conversion to pixels has to wait until the
        // circle is complete.
        p.ConvertList(&circle, BikoToPixel);
        list.Add(new VxDrawItemLine(1, circle, VxDrawStyles::DistortionZero()), 1);
      });
}

void ShowPhotoIdLabel(VxPhoto* photo, bool show) {
  Rebuild(
      photo, show, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.PhotoIdLabel(); },
      [](VxPhoto& p, VxDrawItemList& list) {
        const VxPoint origin = ToPixel(p, 0.0, 0.0);
        // A symbol's label is its own item id, so the photo's id is passed as the id of the item.
        list.Add(new VxDrawItemSymbol(p.GetId(), origin.X, origin.Y, VxDrawStyles::PhotoId()), 1);
      });
}
