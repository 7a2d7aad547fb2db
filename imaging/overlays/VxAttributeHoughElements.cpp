#include "imaging/overlays/VxAttributeHoughElements.h"

#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeKind.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

using HoughKind = VxAttributeKind<VxAttributeHoughElements>;

VxAttributeHoughElements::VxAttributeHoughElements() : VxAttribute(kName) {}

VxAttributeHoughElements::VxAttributeHoughElements(const VxAttributeHoughElements& other)
    : VxAttribute(other), m_Identified(other.m_Identified), m_Unidentified(other.m_Unidentified),
      m_nFine(other.m_nFine) {}

VxAttribute& VxAttributeHoughElements::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  if (const auto* o = dynamic_cast<const VxAttributeHoughElements*>(&other); o != nullptr && o != this) {
    m_Identified = o->m_Identified;
    m_Unidentified = o->m_Unidentified;
    m_nFine = o->m_nFine;
  }
  return *this;
}

VxAttributeHoughElements::~VxAttributeHoughElements() = default;

VxAttributeHoughElements* VxAttributeHoughElements::Find(const VxPhoto* photo) {
  return HoughKind::Find(photo, kName);
}

void VxAttributeHoughElements::Delete(VxPhoto* photo) { HoughKind::Delete(photo, kName); }

VxAttributeHoughElements* VxAttributeHoughElements::FindOrCreate(VxPhoto* photo) {
  return HoughKind::FindOrAdd(photo, kName);
}

int VxAttributeHoughElements::OnAdd() { return 1; }

void VxAttributeHoughElements::Notify(VxNotifyEvent*) { VxRequestPhotoRedraw(GetPhoto()); }

VxPhoto* VxAttributeHoughElements::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }
