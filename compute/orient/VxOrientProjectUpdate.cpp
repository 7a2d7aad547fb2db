/*
 * Passes the project on to the VxVirtualProject base, adding no state.
 */
#include "compute/orient/VxOrientProjectUpdate.h"

VxOrientProjectUpdate::VxOrientProjectUpdate(VxProject* project) : VxVirtualProject(project) {}

VxOrientProjectUpdate::~VxOrientProjectUpdate() = default;
