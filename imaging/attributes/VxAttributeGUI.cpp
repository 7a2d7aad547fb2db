/*
 * Forwards requests about a photo's image window to the link the attribute owns. The static forms
 * first look up the attribute on the photo and then use its link. Without a link the requests do
 * nothing, or return null or false.
 */
#include "imaging/attributes/VxAttributeGUI.h"

#include "imaging/attributes/VxAttributeKind.h"

VxPhotoViewLink::~VxPhotoViewLink() = default;

VxAttributeGUI::VxAttributeGUI() : VxAttribute(kName) {}

VxAttributeGUI::VxAttributeGUI(std::unique_ptr<VxPhotoViewLink> view) : VxAttribute(kName), m_pView(std::move(view)) {}

VxAttributeGUI::~VxAttributeGUI() {
  // The window is closed while the link still exists; the member itself is destroyed after this
  // body.
  if (m_pView) m_pView->CloseView();
}

VxAttributeGUI* VxAttributeGUI::Find(const VxPhoto* photo) {
  return VxAttributeKind<VxAttributeGUI>::Find(photo, kName);
}

void VxAttributeGUI::Delete(VxPhoto* photo) { VxAttributeKind<VxAttributeGUI>::Delete(photo, kName); }

VxProject* VxAttributeGUI::GetProject() const { return m_pView ? m_pView->GetProject() : nullptr; }

void VxAttributeGUI::SetWindowPosition() {
  if (m_pView) m_pView->SetWindowPosition();
}

bool VxAttributeGUI::RegenImageView() { return m_pView && m_pView->RegenImageView(); }

void VxAttributeGUI::CloseImageView() {
  if (m_pView) m_pView->CloseView();
}

bool VxAttributeGUI::Regen(VxPhoto* photo) {
  VxAttributeGUI* gui = Find(photo);
  // False can mean no attribute, no link, or a link that reports failure.
  return gui != nullptr && gui->RegenImageView();
}

bool VxAttributeGUI::SetAsMagnifierParentView(VxPhoto* photo) {
  VxAttributeGUI* gui = Find(photo);
  return gui != nullptr && gui->m_pView && gui->m_pView->SetAsMagnifierParent(photo);
}

bool VxAttributeGUI::FlashFotoWindow(VxPhoto* photo) {
  VxAttributeGUI* gui = Find(photo);
  return gui != nullptr && gui->m_pView && gui->m_pView->FlashWindow();
}

int VxAttributeGUI::OnSubtract() {
  // Passes null when the parent is not a VxPhoto.
  if (m_pView) m_pView->PhotoWillBeDeleted(dynamic_cast<VxPhoto*>(GetParent()));
  return 1;
}
