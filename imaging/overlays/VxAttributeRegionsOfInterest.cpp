/*
 * Turns changes of a photo's region list into repaints of that photo. OnAdd subscribes to the list
 * held by the parent, and Notify passes each event on as a redraw request. The attribute stores no
 * regions, so removing it loses none.
 */
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"

#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeKind.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

using RegionsKind = VxAttributeKind<VxAttributeRegionsOfInterest>;

VxAttributeRegionsOfInterest::VxAttributeRegionsOfInterest() : VxAttribute(kName) {}

VxAttributeRegionsOfInterest::VxAttributeRegionsOfInterest(const VxAttributeRegionsOfInterest& other)
    : VxAttribute(other), VxObserver(other) {}

VxAttribute& VxAttributeRegionsOfInterest::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  // The observer part is taken over only from the same kind of attribute.
  if (const auto* o = dynamic_cast<const VxAttributeRegionsOfInterest*>(&other)) VxObserver::operator=(*o);
  return *this;
}

VxAttributeRegionsOfInterest::~VxAttributeRegionsOfInterest() = default;

VxPhoto* VxAttributeRegionsOfInterest::GetPhoto() const { return dynamic_cast<VxPhoto*>(GetParent()); }

int VxAttributeRegionsOfInterest::OnAdd() {
  // Needs the parent link; without a photo as parent nothing is observed, and the result is still
  // 1.
  if (VxPhoto* photo = GetPhoto()) ChangeNotifyParent(photo->GetRegionsOfInterest());
  return 1;
}

void VxAttributeRegionsOfInterest::Notify(VxNotifyEvent*) { VxRequestPhotoRedraw(GetPhoto()); }

VxAttributeRegionsOfInterest* FindAttributeRegionsOfInterest(const VxPhoto* photo) {
  return RegionsKind::Find(photo, VxAttributeRegionsOfInterest::kName);
}

VxAttributeRegionsOfInterest* FindOrCreateAttributeRegionsOfInterest(VxPhoto* photo) {
  return RegionsKind::FindOrAdd(photo, VxAttributeRegionsOfInterest::kName);
}

void DeleteAttributeRegionsOfInterest(VxPhoto* photo) {
  RegionsKind::Delete(photo, VxAttributeRegionsOfInterest::kName);
}

// Exact comparison with zero: Dx 12 with Dy 0 is incomplete, while negative values count as given.
bool VxIsCompleteRegion(const VxPoint& region) { return region.Dx != 0.0 && region.Dy != 0.0; }
