/*
 * Keeps drawable items for a photo's rectification planes and paints them while the attribute is
 * shown. Once added to a photo it observes the plane list, and Notify turns each plane event into
 * the same create and delete calls that the project-wide functions at the end use. The shown flag
 * controls painting and the repaints after edits, not the existence of items, so they can be built
 * while hidden.
 */
#include "gui/images/overlays/VxAttributeDrawVxspItem.h"

#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "imaging/attributes/VxAttributeKind.h"

using VxspKind = VxAttributeKind<VxAttributeDrawVxspItem>;

VxAttributeDrawVxspItem::VxAttributeDrawVxspItem() : VxAttribute(kName) {}

VxAttributeDrawVxspItem::~VxAttributeDrawVxspItem() {
  // The items stop observing their planes before the planes may go.
  m_Items.Destroy();
}

VxAttributeDrawVxspItem* VxAttributeDrawVxspItem::Find(const VxPhoto* photo) { return VxspKind::Find(photo, kName); }

VxAttributeDrawVxspItem* VxAttributeDrawVxspItem::FindOrCreate(VxPhoto* photo) {
  return VxspKind::FindOrAdd(photo, kName);
}

VxPhoto* VxAttributeDrawVxspItem::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }

int VxAttributeDrawVxspItem::OnAdd() {
  if (VxPhoto* photo = GetPhoto()) ChangeNotifyParent(photo->GetVxspList());
  return 1;
}

void VxAttributeDrawVxspItem::RedrawIfShown(bool redraw) {
  // Show and Hide do not use this helper: Hide has already cleared the flag, so the repaint that
  // wipes the outlines would be skipped here.
  if (redraw && IsShown()) RedrawPhotoImageView(GetPhoto());
}

int VxAttributeDrawVxspItem::CreateItems(bool redraw) {
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr) return 0;
  int built = 0;
  if (auto* ortho = dynamic_cast<VxOrthoPhoto*>(photo)) {
    // The loop below does not look for existing items, so without this a second call would list
    // every plane twice.
    m_Items.Destroy();
    for (VxVxspPlaneInfo* info = ortho->VxspPlaneList()->First(); info != nullptr; info = info->Next()) {
      m_Items.Add(new VxDrawItemVxsp(photo, info));
      ++built;
    }
  } else {
    for (VxVxspTrafo* plane = photo->FirstVxspTrafo(); plane != nullptr; plane = plane->Next()) {
      // Existing items are kept and not counted: with planes 1, 2, 3 and items for 1 and 2, only
      // plane 3 is built and 1 is returned.
      if (m_Items.Find(plane->GetId()) != nullptr) continue;
      m_Items.Add(new VxDrawItemVxsp(photo, plane));
      ++built;
    }
  }
  RedrawIfShown(redraw);
  return built;
}

int VxAttributeDrawVxspItem::DeleteAll(bool redraw) {
  m_Items.Destroy();
  RedrawIfShown(redraw);
  return 1;
}

void VxAttributeDrawVxspItem::Delete(unsigned int planeId, bool redraw) {
  // Subtract only unlinks the item, so it is deleted here.
  delete m_Items.Subtract(m_Items.Find(planeId));
  RedrawIfShown(redraw);
}

void VxAttributeDrawVxspItem::Show(bool redraw) {
  m_nShown = 1;
  m_Items.SetActiveOnly(true);
  if (redraw) RedrawPhotoImageView(GetPhoto());
}

void VxAttributeDrawVxspItem::Hide(bool redraw) {
  m_nShown = 0;
  if (redraw) RedrawPhotoImageView(GetPhoto());
}

void VxAttributeDrawVxspItem::Notify(VxNotifyEvent* event) {
  switch (event->GetKind()) {
    case eVxNotifyChanged:
      // CreateItems skips planes that already have an item, so a changed plane would keep its old
      // one unless the list is emptied first. Passing false leaves a single repaint to the next
      // call.
      DeleteAll(false);
      CreateItems(true);
      break;
    case eVxNotifyAdded: CreateItems(true); break;
    case eVxNotifySubtracted:
      // The cast relies on OnAdd having registered with the list of VxVxspTrafo planes. An event
      // without an object does not tell which plane went, so all items go.
      if (const auto* plane = static_cast<const VxVxspTrafo*>(event->GetObject()))
        Delete(plane->GetId(), true);
      else
        DeleteAll(true);
      break;
    case eVxNotifyDestroyed: DeleteAll(false); break;
    default: break;
  }
}

void VxAttributeDrawVxspItem::Draw(VxOverlayPainter& painter, const VxMatrix& m) {
  if (IsShown()) m_Items.Draw(painter, m);
}

void ShowVxspPlanes(VxProject* project) {
  if (project == nullptr) return;
  auto show = [](VxPhoto* photo) {
    VxAttributeDrawVxspItem* items = VxAttributeDrawVxspItem::FindOrCreate(photo);
    // No repaint here, since Show repaints once for both steps.
    items->CreateItems(false);
    items->Show(true);
  };
  for (VxPhoto* p = project->GetPhotoList()->First(); p != nullptr; p = p->Next()) show(p);
  // An orthophoto is passed on as a VxPhoto; the dynamic_cast in CreateItems then selects the
  // branch for its plane infos.
  for (VxOrthoPhoto* p = project->GetOrthoPhotoList()->First(); p != nullptr; p = p->Next()) show(p);
}

void HideVxspPlanes(VxProject* project) {
  if (project == nullptr) return;
  auto hide = [](VxPhoto* photo) {
    // Find instead of FindOrCreate, so hiding does not attach an attribute to photos that have
    // none.
    if (VxAttributeDrawVxspItem* items = VxAttributeDrawVxspItem::Find(photo)) items->DeleteAll(true);
  };
  for (VxPhoto* p = project->GetPhotoList()->First(); p != nullptr; p = p->Next()) hide(p);
  for (VxOrthoPhoto* p = project->GetOrthoPhotoList()->First(); p != nullptr; p = p->Next()) hide(p);
}
