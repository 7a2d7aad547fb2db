/*
 * Keeps one unowned drawer pointer for the process and hooks it into the photo overlay options.
 */
#include "gui/images/VxCadSuperimpositionDrawer.h"

#include "gui/images/overlays/VxPhotoOverlays.h"

VxCadSuperimpositionDrawer::~VxCadSuperimpositionDrawer() = default;

namespace {
VxCadSuperimpositionDrawer* g_pDrawer = nullptr;
}  // namespace

VxCadSuperimpositionDrawer* VxGetCadSuperimpositionDrawer() { return g_pDrawer; }

VxCadSuperimpositionDrawer* VxSetCadSuperimpositionDrawer(VxCadSuperimpositionDrawer* drawer) {
  VxCadSuperimpositionDrawer* previous = g_pDrawer;
  g_pDrawer = drawer;
  return previous;
}

void VxUseRegisteredCadDrawer(VxPhotoOverlayOptions& options) {
  if (!g_pDrawer) {
    options.drawCadSuperimposition = nullptr;
    return;
  }
  // The drawer is fetched at each draw instead of captured, so one replaced or unregistered later
  // is not called through a stale pointer.
  options.drawCadSuperimposition = [](VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo) {
    if (VxCadSuperimpositionDrawer* drawer = VxGetCadSuperimpositionDrawer()) drawer->Draw(painter, m, photo);
  };
}
