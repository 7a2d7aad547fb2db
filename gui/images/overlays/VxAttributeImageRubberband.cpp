/*
 * Tracks a rubber band over a photo and records which pixels need repainting when it changes. The
 * setters draw nothing; they add the area of the figure on screen and of the new figure to
 * m_Dirty, which a window takes and converts to device units. Paint draws up to the current end
 * and stores it as the drawn end, so that the next change knows what to wipe. A visible band
 * marked by SetRemove becomes removable once Paint has cleared its visible flag.
 */
#include "gui/images/overlays/VxAttributeImageRubberband.h"

#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "imaging/attributes/VxAttributeKind.h"

#include <algorithm>
#include <cmath>

VxPixelRect VxPixelRect::United(const VxPixelRect& o) const {
  return {std::min(x1, o.x1), std::min(y1, o.y1), std::max(x2, o.x2), std::max(y2, o.y2)};
}

namespace {
VxPixelRect RectOf(const VxPoint& a, const VxPoint& b) {
  // Sorts the corners, because United expects x1 <= x2 and y1 <= y2: start (7, 3) and end (2, 9)
  // give (2, 3, 7, 9).
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}
}  // namespace

VxAttributeImageRubberband::VxAttributeImageRubberband() : VxAttribute(kName) {}

// A pending dirty rectangle is not taken over; the copy starts with none.
VxAttributeImageRubberband::VxAttributeImageRubberband(const VxAttributeImageRubberband& o)
    : VxAttribute(o),
      m_Start(o.m_Start),
      m_DrawnEnd(o.m_DrawnEnd),
      m_End(o.m_End),
      m_bVisible(o.m_bVisible),
      m_bRemove(o.m_bRemove),
      m_bFence(o.m_bFence) {}

VxAttribute& VxAttributeImageRubberband::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  if (const auto* o = dynamic_cast<const VxAttributeImageRubberband*>(&other); o != nullptr && o != this) {
    m_Start = o->m_Start;
    m_DrawnEnd = o->m_DrawnEnd;
    m_End = o->m_End;
    m_bVisible = o->m_bVisible;
    m_bRemove = o->m_bRemove;
    m_bFence = o->m_bFence;
  }
  return *this;
}

VxAttributeImageRubberband::~VxAttributeImageRubberband() = default;

VxAttributeImageRubberband* VxAttributeImageRubberband::Find(const VxPhoto* photo) {
  return VxAttributeKind<VxAttributeImageRubberband>::Find(photo, kName);
}

VxPhoto* VxAttributeImageRubberband::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }

void VxAttributeImageRubberband::MarkDirty(const VxPoint& end) {
  const VxPixelRect r = RectOf(m_Start, end);
  m_Dirty = m_Dirty ? m_Dirty->United(r) : r;
}

void VxAttributeImageRubberband::SetStart(const VxPoint& imagePoint) {
  // Must run before m_Start is overwritten, because MarkDirty measures from m_Start; otherwise the
  // old figure would stay on the screen.
  if (m_bVisible) MarkDirty(m_DrawnEnd);
  VxPoint start(imagePoint);
  // Without a parent photo the point stays unconverted, so the band has to be added to its photo
  // before this call.
  if (const VxPhoto* photo = GetPhoto()) photo->ConvertBiko(&start, BikoToPixel);
  m_Start = start;
  m_DrawnEnd = start;
  m_End = start;
  MarkDirty(m_End);
}

void VxAttributeImageRubberband::SetStart(const VxPoint* imagePoint) {
  if (imagePoint == nullptr)
    SetRemove();
  else
    SetStart(*imagePoint);
}

void VxAttributeImageRubberband::SetEnd(const VxPoint& pixelPoint) {
  // The drawn end is marked, not m_End, since several ends may arrive between two paints: after
  // painting (5, 5) and setting (9, 9) then (7, 7), the screen still shows (5, 5).
  if (m_bVisible) MarkDirty(m_DrawnEnd);
  m_End = pixelPoint;
  MarkDirty(m_End);
}

void VxAttributeImageRubberband::SetEnd(const VxPoint* pixelPoint) {
  if (pixelPoint != nullptr) SetEnd(*pixelPoint);
}

void VxAttributeImageRubberband::SetModeFence(bool fence) {
  if (fence == m_bFence) return;
  m_bFence = fence;
  // Line and fence span the same rectangle, so the old figure can be marked after the flag has
  // changed.
  if (m_bVisible) MarkDirty(m_DrawnEnd);
  MarkDirty(m_End);
}

void VxAttributeImageRubberband::SetRemove() {
  m_bRemove = true;
  if (m_bVisible) MarkDirty(m_DrawnEnd);
}

std::optional<VxPixelRect> VxAttributeImageRubberband::TakeDirtyPixelRect() {
  std::optional<VxPixelRect> dirty = m_Dirty;
  m_Dirty.reset();
  return dirty;
}

void VxAttributeImageRubberband::DrawFigure(VxOverlayPainter& painter, const VxMatrix& m, const VxPoint& end) const {
  const VxDevicePoint a = VxOverlayDevice(m, m_Start.X, m_Start.Y);
  const VxDevicePoint b = VxOverlayDevice(m, end.X, end.Y);
  std::vector<VxDevicePoint> figure;
  // The fence repeats its first corner to close: a = (10, 40) and b = (30, 20) give (10, 40), (30,
  // 40), (30, 20), (10, 20), (10, 40).
  if (m_bFence)
    figure = {a, {b.x, a.y}, b, {a.x, b.y}, a};
  else
    figure = {a, b};
  // The wide light line goes first; in the other order it would cover the thin dark one.
  painter.SetPen(kOutlineColour, kOutlineWidth);
  painter.Polyline(figure);
  painter.SetPen(kColour, 1);
  painter.Polyline(figure);
}

void VxAttributeImageRubberband::Paint(VxOverlayPainter& painter, const VxMatrix& m) {
  if (m_bRemove) {
    // Leaving the figure out of this paint is what takes it off the screen, and CanRemove is true
    // from here on.
    m_bVisible = false;
    return;
  }
  DrawFigure(painter, m, m_End);
  m_DrawnEnd = m_End;
  m_bVisible = true;
}

void VxAttributeImageRubberband::Draw(VxOverlayPainter& painter, const VxMatrix& m) const {
  DrawFigure(painter, m, m_End);
}

VxDeviceRect VxRubberbandDeviceRect(const VxPixelRect& rect, const VxMatrix& m) {
  const VxDevicePoint a = VxOverlayDevice(m, rect.x1, rect.y1);
  const VxDevicePoint b = VxOverlayDevice(m, rect.x2, rect.y2);
  const int margin = VxAttributeImageRubberband::kOutlineWidth;
  // The corners are sorted again because the matrix may flip an axis, and the margin covers the
  // pen's width: (10, 50) and (40, 20) give left 7, top 17, right 43, bottom 53.
  return {std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::max(a.x, b.x) + margin,
          std::max(a.y, b.y) + margin};
}
