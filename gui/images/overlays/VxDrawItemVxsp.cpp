/*
 * Turns a plane's geometry into ready-made symbols and lines in image pixels, so that painting
 * only replays stored lists. Each constructor ends in Attach, which hooks three observers to the
 * plane's lists and builds the first set. A later change reaches PlaneObserver::Notify, which
 * rebuilds everything and repaints the photo, or drops the plane pointer when one of its lists is
 * destroyed. Items made from a plane info have no plane to observe and carry an outline alone.
 */
#include "gui/images/overlays/VxDrawItemVxsp.h"

#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspPlaneInfo.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxPhotoViewRedraw.h"

VxDrawItemVxsp::VxDrawItemVxsp(VxPhoto* photo, VxVxspTrafo* plane)
    : VxListnode(plane != nullptr ? plane->GetId() : 0), m_pPhoto(photo), m_pPlane(plane) {
  Attach();
}

VxDrawItemVxsp::VxDrawItemVxsp(VxPhoto* photo, VxVxspPlaneInfo* planeInfo)
    : VxListnode(photo != nullptr ? photo->GetId() : 0), m_pPhoto(photo), m_pPlaneInfo(planeInfo) {
  Attach();
}

// Only the pointers are copied. The draw lists are built afresh by Attach, and the observers come
// from their in-class initialisers, so they report to this item and not to the source.
VxDrawItemVxsp::VxDrawItemVxsp(const VxDrawItemVxsp& other)
    : VxListnode(other), m_pPhoto(other.m_pPhoto), m_pPlane(other.m_pPlane), m_pPlaneInfo(other.m_pPlaneInfo) {
  Attach();
}

// Must run after the pointers are set. It calls Build and not Rebuild, so constructing an item
// triggers no repaint.
void VxDrawItemVxsp::Attach() {
  if (m_pPlane != nullptr) {
    m_DefLineObserver.SetNotifyParent(&m_pPlane->GetParallelDef().GetDefLines());
    m_ConstraintObserver.SetNotifyParent(&m_pPlane->GetParallelDef().GetConstraints());
    m_BoundaryObserver.SetNotifyParent(&m_pPlane->GetRegion().GetPointList());
  }
  Build();
}

VxDrawItemVxsp::~VxDrawItemVxsp() = default;

void VxDrawItemVxsp::PlaneObserver::Notify(VxNotifyEvent* event) {
  // A list of the plane that goes away says so once; the plane is being
  // destroyed then and must not be read again.
  if (event->GetKind() == eVxNotifyDestroyed)
    m_pOwner->ForgetPlane();
  else
    m_pOwner->Rebuild();
}

void VxDrawItemVxsp::ForgetPlane() {
  m_DefLineObserver.RemoveFromNotifyParent();
  m_ConstraintObserver.RemoveFromNotifyParent();
  m_BoundaryObserver.RemoveFromNotifyParent();
  m_pPlane = nullptr;
  ClearBuiltLists();
  // ClearBuiltLists leaves the pass points alone, so they are emptied here. With both plane
  // pointers null, the item is then skipped by an active-only list.
  m_PassPoints.Delete(0u);
}

void VxDrawItemVxsp::CreatePointSymbols() {
  m_PassPoints.Delete(0u);
  if (m_pPlane == nullptr || m_pPhoto == nullptr) return;
  VxPointList points;
  // The conversion works in place, so it is done on a local copy and the plane keeps its own
  // coordinates.
  m_pPlane->GetBikoList().GetPointList().CopyTo(&points);
  m_pPhoto->ConvertList(&points, BikoToPixel);
  for (const VxPoint* p = points.First(); p != nullptr; p = p->Next()) {
    m_PassPoints.Add(new VxDrawItemSymbol(p->GetId(), p->X, p->Y, VxDrawStyles::PlanePassPoint()), 1);
  }
}

// Appends without emptying its two lists; Build clears them beforehand through ClearBuiltLists.
// Lines for which the definition yields no end points are left out.
void VxDrawItemVxsp::CreateDefinitionLines() {
  if (m_pPlane == nullptr || m_pPhoto == nullptr) return;
  const VxVxspParallelDef& def = m_pPlane->GetParallelDef();
  if (!def.HasData()) return;
  auto addLine = [this](VxDrawItemLineList& list, unsigned int id, VxPoint a, VxPoint b, const VxDrawLineStyle& style) {
    m_pPhoto->ConvertBiko(&a, BikoToPixel);
    m_pPhoto->ConvertBiko(&b, BikoToPixel);
    list.Add(new VxDrawItemLine(id, a, b, style), 1);
  };
  for (const VxVxspDefLine* line = def.GetDefLines().First(); line != nullptr; line = line->Next()) {
    VxPoint a, b;
    if (def.GetLine(a, b, line)) addLine(m_DefinitionLines, line->GetId(), a, b, VxDrawStyles::PlaneDefinitionLine());
  }
  for (const VxVxspDefLineConstraint* c = def.GetConstraints().First(); c != nullptr; c = c->Next()) {
    VxPoint a, b;
    if (def.GetConstraintLine(a, b, c))
      addLine(m_ConstraintLines, c->GetId(), a, b, VxDrawStyles::PlaneConstraintLine());
  }
}

void VxDrawItemVxsp::CreateOutline() {
  m_Outline.Delete(0u);
  m_OutlineStart.Delete(0u);
  if (m_pPhoto == nullptr) return;
  VxPointList points;
  if (m_pPlane != nullptr) {
    m_pPlane->GetRegion().GetPointList().CopyTo(&points);
    if (points.IsEmpty()) return;
    m_pPhoto->ConvertList(&points, BikoToPixel);
    for (const VxPoint* p = points.First(); p != nullptr; p = p->Next()) {
      // The first point carrying this flag marks the start; without one the outline is drawn with
      // no start symbol.
      if (p->IsFlagSet(2)) {
        m_OutlineStart.Add(new VxDrawItemSymbol(p->GetId(), p->X, p->Y, VxDrawStyles::PlaneOutlineStart()), 1);
        break;
      }
    }
    // Repeating the first point closes the outline: A, B, C becomes A, B, C, A.
    points.Add(*points.First());
    m_Outline.Add(new VxDrawItemLine(m_pPlane->GetId(), points, VxDrawStyles::PlaneOutline()), 1);
  } else if (m_pPlaneInfo != nullptr) {
    m_pPlaneInfo->GetRange().GetPointList().CopyTo(&points);
    if (points.IsEmpty()) return;
    points.Add(*points.First());
    // The range points get no BikoToPixel conversion, unlike a plane's region. The rotation is
    // applied after closing, so the repeated point turns with the others.
    if (auto* ortho = dynamic_cast<VxOrthoPhoto*>(m_pPhoto)) ortho->AdjustPixelRotation(&points);
    m_Outline.Add(new VxDrawItemLine(m_pPlaneInfo->GetId(), points, VxDrawStyles::PlaneOutline()), 1);
  }
}

void VxDrawItemVxsp::ClearBuiltLists() {
  m_Outline.Delete(0u);
  m_OutlineStart.Delete(0u);
  m_DefinitionLines.Delete(0u);
  m_ConstraintLines.Delete(0u);
}

void VxDrawItemVxsp::Build() {
  ClearBuiltLists();
  CreatePointSymbols();
  CreateOutline();
  CreateDefinitionLines();
}

void VxDrawItemVxsp::Rebuild() {
  Build();
  RedrawPhotoImageView(m_pPhoto);
}

void VxDrawItemVxsp::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  m_PassPoints.Draw(painter, m);
  m_Outline.Draw(painter, m);
  m_OutlineStart.Draw(painter, m);
  m_DefinitionLines.Draw(painter, m);
  m_ConstraintLines.Draw(painter, m);
}

void VxDrawItemVxspList::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  for (VxDrawItemVxsp* item = First(); item != nullptr; item = item->Next()) {
    if (IsActiveOnly()) {
      // A plane item follows the plane's active state, an orthophoto item needs just its plane
      // info, and an item with neither is skipped.
      const bool shown = item->GetPlane() != nullptr ? item->GetPlane()->IsActive() : item->GetPlaneInfo() != nullptr;
      if (!shown) continue;
    }
    item->Draw(painter, m);
  }
}
