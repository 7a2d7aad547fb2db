#include "compute/matching/VxAttributeImageAdjust.h"

#include "core/model/VxPhoto.h"

namespace {

// Attributes are run-time state of a photo, not part of its stored data.
VxPhoto* Mutable(const VxPhoto* photo) { return const_cast<VxPhoto*>(photo); }

}  // namespace

VxAttributeImageAdjust* VxAttributeImageAdjust::Find(const VxPhoto* photo) {
  return photo ? dynamic_cast<VxAttributeImageAdjust*>(photo->FindAttribute(kName)) : nullptr;
}

VxAttributeImageAdjust* VxAttributeImageAdjust::FindOrAdd(const VxPhoto* photo) {
  if (!photo) return nullptr;
  if (VxAttributeImageAdjust* found = Find(photo)) return found;
  Mutable(photo)->DelAttribute(String(kName));  // another kind under the name
  auto* attribute = new VxAttributeImageAdjust;
  Mutable(photo)->AddAttribute(attribute);
  return attribute;
}

void VxAttributeImageAdjust::Delete(const VxPhoto* photo) {
  if (photo) Mutable(photo)->DelAttribute(String(kName));
}

void VxAttributeImageAdjust::Delete(VxPhotoList* photos) {
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) Delete(photo);
}
