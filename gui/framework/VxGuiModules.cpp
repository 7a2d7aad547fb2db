// The registration calls of the main GUI library's modules. Each module that
// fills slots of VxLaunchers.h adds one line here.

#include "gui/framework/VxGuiModules.h"

void VxRegisterGuiModules() {
  // No module of this library fills a slot yet.
}
