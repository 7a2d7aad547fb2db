// The registration calls of the main GUI library's modules. Each module that
// fills slots of VxLaunchers.h adds its lines here.

#include "gui/framework/VxGuiModules.h"

#include "gui/framework/VxLaunchers.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"

namespace {

// The photo overlays (gui/images/overlays).
void RegisterPhotoOverlays() { VxLaunch::ShowPhotoIdLabel.Set(&ShowPhotoIdLabel); }

}  // namespace

void VxRegisterGuiModules() { RegisterPhotoOverlays(); }
