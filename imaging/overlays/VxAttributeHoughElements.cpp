/*
 * Keeps a photo's detected targets as an attribute attached to that photo and fills it from the
 * stored detection. Lookup, creation and deletion go through VxAttributeKind with kName as the
 * key. Load attaches the attribute first and fills it afterwards, because LoadFromFile finds the
 * photo through the parent link.
 */
#include "imaging/overlays/VxAttributeHoughElements.h"

#include "compute/matching/VxDetectSignalizedTargets.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeKind.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

using HoughKind = VxAttributeKind<VxAttributeHoughElements>;

VxAttributeHoughElements::VxAttributeHoughElements() : VxAttribute(kName) {}

VxAttributeHoughElements::VxAttributeHoughElements(const VxAttributeHoughElements& other)
    : VxAttribute(other),
      m_Identified(other.m_Identified),
      m_Unidentified(other.m_Unidentified),
      m_nFine(other.m_nFine) {}

VxAttribute& VxAttributeHoughElements::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  // Another kind of attribute hands over its base part only; the pointer test keeps the lists from
  // being assigned to themselves.
  if (const auto* o = dynamic_cast<const VxAttributeHoughElements*>(&other); o != nullptr && o != this) {
    m_Identified = o->m_Identified;
    m_Unidentified = o->m_Unidentified;
    m_nFine = o->m_nFine;
  }
  return *this;
}

VxAttributeHoughElements::~VxAttributeHoughElements() = default;

VxAttributeHoughElements* VxAttributeHoughElements::Find(const VxPhoto* photo) { return HoughKind::Find(photo, kName); }

void VxAttributeHoughElements::Delete(VxPhoto* photo) { HoughKind::Delete(photo, kName); }

VxAttributeHoughElements* VxAttributeHoughElements::FindOrCreate(VxPhoto* photo) {
  return HoughKind::FindOrAdd(photo, kName);
}

VxAttributeHoughElements* VxAttributeHoughElements::Load(VxPhoto* photo) {
  if (photo == nullptr) return nullptr;
  Delete(photo);
  auto* added = new VxAttributeHoughElements();
  photo->AddAttribute(added);
  // The result is ignored on purpose of the contract: a failed read still returns the attached
  // attribute, with empty lists.
  added->LoadFromFile();
  return added;
}

VxAttributeHoughElements* VxAttributeHoughElements::FindOrLoad(VxPhoto* photo) {
  VxAttributeHoughElements* found = Find(photo);
  if (found == nullptr) found = Load(photo);
  VxRequestPhotoRedraw(photo);
  return found;
}

bool VxAttributeHoughElements::LoadFromFile() {
  // Emptied before the early returns, so a failed reload cannot leave the previous targets behind.
  m_Identified.Destroy();
  m_Unidentified.Destroy();
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr) return false;
  VxDetectSignalizedTargets targets;
  targets.m_photo = photo;
  if (!targets.RestoreTargets()) return false;
  targets.m_codedTargets.MoveTo(&m_Identified);
  targets.m_uncodedTargets.MoveTo(&m_Unidentified);
  // Runs after the move, on the attribute's own lists; a caller therefore sees pixel values only.
  photo->ConvertList(&m_Identified, BikoToPixel);
  photo->ConvertList(&m_Unidentified, BikoToPixel);
  return true;
}

int VxAttributeHoughElements::OnAdd() { return 1; }

void VxAttributeHoughElements::Notify(VxNotifyEvent*) { VxRequestPhotoRedraw(GetPhoto()); }

// Null without a parent or when the parent is no VxPhoto.
VxPhoto* VxAttributeHoughElements::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }
