/*
 * Keeps two replaceable callbacks and finds a photo for the réseau dialog. Each callback lives in
 * a function-local static, created at first use, so it can be set even during static start-up. The
 * getters return references, so a later set shows through them. Test a slot before calling it,
 * because an empty std::function throws.
 */
#include "gui/framework/views/VxLoaderDoneSlots.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"

#include <utility>

namespace {

VxDigicamReseauSlot& DigicamSlot() {
  static VxDigicamReseauSlot slot;
  return slot;
}

VxBuildPanoramasSlot& PanoramaSlot() {
  static VxBuildPanoramasSlot slot;
  return slot;
}

}  // namespace

void VxSetDigicamReseauSlot(VxDigicamReseauSlot slot) { DigicamSlot() = std::move(slot); }
void VxSetBuildPanoramasSlot(VxBuildPanoramasSlot slot) { PanoramaSlot() = std::move(slot); }
const VxDigicamReseauSlot& VxDigicamReseau() { return DigicamSlot(); }
const VxBuildPanoramasSlot& VxBuildPanoramas() { return PanoramaSlot(); }

VxPhoto* VxFirstInactiveDigitalPhoto(VxProject* project) {
  if (project == nullptr) return nullptr;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo != nullptr; photo = photo->Next())
    if (photo->GetPhototype() == Digital && !photo->IsActive() && photo->ExistFile()) return photo;
  return nullptr;
}
