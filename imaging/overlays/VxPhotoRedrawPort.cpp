/*
 * Forwards redraw requests to one installed function and drops them while none is set.
 */
#include "imaging/overlays/VxPhotoRedrawPort.h"

#include <atomic>

namespace {
std::atomic<void (*)(VxPhoto*)> g_redraw{nullptr};
}  // namespace

void VxRequestPhotoRedraw(VxPhoto* photo) {
  if (photo == nullptr) return;
  if (auto redraw = g_redraw.load()) redraw(photo);
}

void VxSetPhotoRedraw(void (*redraw)(VxPhoto*)) { g_redraw.store(redraw); }
