// Image attribute of image matching.
#include "compute/matching/VxBgraImageAttribute.h"

#include "core/model/VxPhoto.h"

VxBgraImageAttribute::~VxBgraImageAttribute() = default;

VxBgraImageAttribute* VxBgraImageAttribute::Find(const VxPhoto* photo, const char* name) {
  // The cast turns an attribute of the same name but another class into null, like a missing one.
  return photo ? dynamic_cast<VxBgraImageAttribute*>(photo->FindAttribute(name)) : nullptr;
}
