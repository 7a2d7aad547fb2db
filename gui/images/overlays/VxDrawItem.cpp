/*
 * Paints small figures held in pixel coordinates and manages the lists that own them. A list
 * passes painter and matrix on to its items; each symbol or line maps its points to device units,
 * sets its pen and draws, offering positions to the snap on the way. Symbols also depend on the
 * static id thresholds, which must be set before drawing. A list connected through
 * ObservePointList deletes symbols by the ids of the points it is notified about and then has the
 * photo repainted.
 */
#include "gui/images/overlays/VxDrawItem.h"

#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxSnapSink.h"

#include <algorithm>
#include <cmath>
#include <string>

unsigned int VxDrawItemThresholds::smallFromId = 0;
unsigned int VxDrawItemThresholds::noLabelFromId = 0;

VxDeviceRect VxDeviceRect::United(const VxDeviceRect& o) const {
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

VxDrawItem::~VxDrawItem() = default;

void VxDrawItem::Draw(VxOverlayPainter&, const VxMatrix&) {}

std::optional<VxDeviceRect> VxDrawItem::GetDrawRect(const VxOverlayPainter&, const VxMatrix&) const {
  // Symbols and lines keep this default, so a list made up only of them reports no rectangle
  // either.
  return std::nullopt;
}

// --- symbols

VxDrawItemSymbol::VxDrawItemSymbol(unsigned int id, double px, double py, const VxDrawSymbolStyle* s)
    : VxDrawItem(id), x(px), y(py), style(s), vectorStyle(s) {}

VxDrawItemSymbol::VxDrawItemSymbol(unsigned int id, double px, double py, double px2, double py2,
                                   const VxDrawSymbolStyle* s, const VxDrawSymbolStyle* vs)
    : VxDrawItem(id), x(px), y(py), x2(px2), y2(py2), style(s), vectorStyle(vs) {}

namespace {

struct SymbolSize {
  int pen;
  int size;
};

// Pen width and half-width of a symbol: grown with the zoom, halved for ids
// from the thresholds on, taken from the printer's font when printing.
SymbolSize SizeOf(const VxDrawSymbolStyle& style, unsigned int id, double z, const VxOverlayPainter& painter) {
  SymbolSize s{1, style.size};
  // Zooming out does not shrink a symbol. The casts cut off fractions: size 5 at zoom 2.5 gives
  // pen 2 and size 12.
  if (z > 1.0) {
    s.pen = static_cast<int>(z);
    s.size = static_cast<int>(s.size * z);
  }
  const unsigned int noLabel = VxDrawItemThresholds::noLabelFromId;
  const unsigned int small = VxDrawItemThresholds::smallFromId;
  // The two halvings are independent, so an id past both thresholds is halved twice, 12 to 6 to 3.
  // A size of 1 is left alone so that it cannot become 0.
  if (noLabel != 0 && id >= noLabel && s.size > 1) s.size /= 2;
  if (small != 0 && id >= small && s.size > 1) s.size /= 2;
  // Printing replaces the zoomed and halved values altogether: a text height of 60 gives size 12
  // and pen 3. A height of 15 gives size 3, where max keeps the pen at 1 instead of 0.
  if (painter.IsPrinting()) {
    s.size = painter.TextHeight("1234") / 5;
    s.pen = std::max(1, s.size / 4);
  }
  return s;
}

void DrawShape(VxOverlayPainter& painter, const VxDrawSymbolStyle& style, VxDevicePoint c, int size) {
  if (style.IsCross()) {
    painter.Line({c.x - size, c.y}, {c.x + size + 1, c.y});
    painter.Line({c.x, c.y - size}, {c.x, c.y + size + 1});
  } else if (style.IsSquare()) {
    painter.Rectangle(c.x - size, c.y - size, c.x + size, c.y + size);
  } else if (style.IsCircle()) {
    painter.Ellipse(c.x - size, c.y - size, c.x + size, c.y + size);
    // Type 3 gets a second, concentric circle of half the radius, and Draw does not offer it to
    // the snap.
    if (style.type == 3) {
      const int half = size / 2;
      painter.Ellipse(c.x - half, c.y - half, c.x + half, c.y + half);
    }
  }
}

}  // namespace

void VxDrawItemSymbol::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  // A symbol without a style is neither drawn nor offered to the snap.
  if (style == nullptr) return;
  const unsigned int id = GetId();
  if (style->type != 3) VxGetSnapSink().Offer(id, x, y);
  const SymbolSize s = SizeOf(*style, id, VxOverlayScale(m), painter);
  const VxDevicePoint c = VxOverlayCentre(m, x, y);
  painter.SetPen(style->colour, s.pen);
  DrawShape(painter, *style, c, s.size);
  // One non-zero coordinate is enough for a vector, so (0, 12) draws one.
  if (x2 != 0.0 || y2 != 0.0) {
    painter.SetPen(vectorStyle != nullptr ? vectorStyle->colour : style->colour, s.pen);
    painter.Line(c, VxOverlayCentre(m, x2, y2));
  }
  const unsigned int noLabel = VxDrawItemThresholds::noLabelFromId;
  const unsigned int small = VxDrawItemThresholds::smallFromId;
  // With smallFromId 1000 and noLabelFromId 5000, id 999 has a normal label, 1000 a small one and
  // 5000 none. Ids from 0x80000000 on are drawn without a label whatever the thresholds are.
  if (style->HasLabel() && (noLabel == 0 || id < noLabel) && id < 0x80000000u) {
    // The offset grows with the symbol so that the text stays clear of it: centre (100, 100) and
    // size 4 put the text at (105, 95).
    painter.Text({c.x + s.size + 1, c.y - s.size - 1}, std::to_string(id), style->textColour,
                 small != 0 && id >= small);
  }
}

// --- lines

VxDrawItemLine::VxDrawItemLine(unsigned int id, const VxPointList& list, const VxDrawLineStyle& s)
    : VxDrawItem(id), style(s) {
  // The item draws from its own list, so the caller may pass a local one, as
  // ShowPhotoDistortionZero does.
  list.CopyTo(&points);
}

VxDrawItemLine::VxDrawItemLine(unsigned int id, const VxPoint& a, const VxPoint& b, const VxDrawLineStyle& s)
    : VxDrawItem(id), style(s) {
  points.Add(a);
  points.Add(b);
}

void VxDrawItemLine::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  if (points.IsEmpty()) return;
  std::vector<VxDevicePoint> device;
  device.reserve(static_cast<std::size_t>(points.Count()));
  for (const VxPoint* p = points.First(); p != nullptr; p = p->Next()) {
    // Vertices are offered under id 0, whereas a symbol offers its own id.
    VxGetSnapSink().Offer(0, p->X, p->Y);
    device.push_back(VxOverlayCentre(m, p->X, p->Y));
  }
  painter.SetPen(style.colour, painter.IsPrinting() ? 2 * style.width : style.width);
  painter.Polyline(device);
}

// --- lists

VxDrawItemList::VxDrawItemList() = default;
VxDrawItemList::~VxDrawItemList() = default;

void VxDrawItemList::Add(VxDrawItem* item, int visible) {
  if (item == nullptr) return;
  m_Items.Add(item);
  item->SetOwner(this);
  // The flag belongs to the whole list and the last call decides: adding one item with 0 also
  // hides the items added before.
  m_Visible = visible != 0 ? 1 : 0;
}

VxDrawItem* VxDrawItemList::Remove(VxDrawItem* item) {
  // An item that is not in this list is left untouched, which also makes Delete do nothing for it,
  // as deleting null has no effect.
  if (item == nullptr || !m_Items.Exist(item)) return nullptr;
  m_Items.Subtract(item);
  item->SetOwner(nullptr);
  return item;
}

void VxDrawItemList::Replace(VxDrawItem* item) {
  if (item == nullptr) return;
  // The pointer overload removes just the one match, even for id 0. The new item must not be the
  // one already listed, since that one is deleted here before Add.
  Delete(m_Items.Find(item->GetId()));
  Add(item, 1);
}

void VxDrawItemList::Delete(unsigned int id) {
  if (id == 0) {
    m_Items.Destroy();
    return;
  }
  Delete(m_Items.Find(id));
}

void VxDrawItemList::Delete(VxDrawItem* item) { delete Remove(item); }

VxDrawItemSymbol* VxDrawItemList::FindNearest(double x, double y, double* distance) const {
  VxDrawItemSymbol* best = nullptr;
  double bestSq = 0.0;
  for (VxDrawItem* item = m_Items.First(); item != nullptr; item = item->Next()) {
    auto* symbol = dynamic_cast<VxDrawItemSymbol*>(item);
    if (symbol == nullptr) continue;
    const double dx = symbol->x - x, dy = symbol->y - y;
    const double sq = dx * dx + dy * dy;
    // Squares are enough for comparing, so the root is taken once at the end: offsets 3 and 4 give
    // 25 here and a distance of 5.
    if (best == nullptr || sq < bestSq) {
      best = symbol;
      bestSq = sq;
    }
  }
  if (best != nullptr && distance != nullptr) *distance = std::sqrt(bestSq);
  return best;
}

void VxDrawItemList::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  // A hidden list also offers nothing to the snap, since that happens in the items' Draw.
  if (!IsVisible()) return;
  for (VxDrawItem* item = m_Items.First(); item != nullptr; item = item->Next()) item->Draw(painter, m);
}

std::optional<VxDeviceRect> VxDrawItemList::GetDrawRect(const VxOverlayPainter& painter, const VxMatrix& m) const {
  std::optional<VxDeviceRect> all;
  for (VxDrawItem* item = m_Items.First(); item != nullptr; item = item->Next()) {
    if (auto r = item->GetDrawRect(painter, m)) all = all ? all->United(*r) : *r;
  }
  return all;
}

void VxDrawItemList::ObservePointList(VxPointList* points, VxPhoto* photo, bool changedDeletes) {
  // Photo and flag are set before the connection is made, because Notify uses both.
  m_pPhoto = photo;
  m_bChangedDeletes = changedDeletes;
  ChangeNotifyParent(points);
}

void VxDrawItemList::Notify(VxNotifyEvent* event) {
  const int kind = event->GetKind();
  // Added points are ignored here; new symbols come in through Add.
  if (kind != eVxNotifyChanged && kind != eVxNotifySubtracted && kind != eVxNotifyDestroyed) return;
  bool redraw = false;
  if (const auto* point = static_cast<const VxPoint*>(event->GetObject())) {
    // A changed point without m_bChangedDeletes keeps its symbol, but the view is still repainted.
    if (kind != eVxNotifyChanged || m_bChangedDeletes) Delete(m_Items.Find(point->GetId()));
    redraw = true;
  }
  // A destroyed list is empty by the time it says so.
  auto* source = static_cast<VxPointList*>(event->GetSource());
  // The destroyed case is tested first, so a list that is going away is not asked for its
  // contents. Emptying also removes symbols whose ids matched no point.
  if (kind == eVxNotifyDestroyed || source->IsEmpty()) {
    m_Items.Destroy();
    redraw = true;
  }
  if (redraw) RedrawPhotoImageView(m_pPhoto);
}
