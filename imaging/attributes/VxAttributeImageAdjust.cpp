/*
 * Forwards lookup, creation and removal to the shared template, passing the same name that the
 * constructor gives the attribute. That match lets a later Find recognise what FindOrAdd created.
 */
#include "imaging/attributes/VxAttributeImageAdjust.h"

#include "imaging/attributes/VxAttributeKind.h"

using Kind = VxAttributeKind<VxAttributeImageAdjust>;

VxAttributeImageAdjust::VxAttributeImageAdjust() : VxAttribute(kName) {}

VxAttributeImageAdjust::~VxAttributeImageAdjust() = default;

VxAttributeImageAdjust* VxAttributeImageAdjust::Find(const VxPhoto* photo) { return Kind::Find(photo, kName); }

VxAttributeImageAdjust* VxAttributeImageAdjust::FindOrAdd(VxPhoto* photo) { return Kind::FindOrAdd(photo, kName); }

void VxAttributeImageAdjust::Delete(VxPhoto* photo) { Kind::Delete(photo, kName); }

void VxAttributeImageAdjust::Delete(VxPhotoList* photos) { Kind::Delete(photos, kName); }
