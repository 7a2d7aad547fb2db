/*
 * Looks up, attaches and removes the colour adjustment attribute of a photo. Both FindOrAdd and
 * Delete go through Find, so an attribute of the same name but of another class is neither
 * returned nor deleted.
 */
#include "compute/matching/VxAttributeImageAdjust.h"

#include "core/model/VxPhoto.h"

VxAttributeImageAdjust::VxAttributeImageAdjust() : VxAttribute(kName) {}

VxAttributeImageAdjust::~VxAttributeImageAdjust() = default;

VxAttributeImageAdjust* VxAttributeImageAdjust::Find(const VxPhoto* photo) {
  return photo ? dynamic_cast<VxAttributeImageAdjust*>(photo->FindAttribute(kName)) : nullptr;
}

VxAttributeImageAdjust* VxAttributeImageAdjust::FindOrAdd(VxPhoto* photo) {
  if (!photo) return nullptr;
  if (VxAttributeImageAdjust* found = Find(photo)) return found;
  auto* attribute = new VxAttributeImageAdjust;
  photo->AddAttribute(attribute);
  return attribute;
}

void VxAttributeImageAdjust::Delete(VxPhoto* photo) {
  if (VxAttributeImageAdjust* found = Find(photo)) {
    // Taken off the photo before the delete, so that the photo does not keep a pointer to freed
    // memory.
    photo->SubtractAttribute(found);
    delete found;
  }
}

void VxAttributeImageAdjust::Delete(VxPhotoList* photos) {
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) Delete(photo);
}
