/*
 * Reports presence in a CAD host by object lifetime: both constructors enter, the destructor
 * leaves, and assignment does neither because no object begins or ends.
 */
#include "gui/framework/VexaCadInterface.h"

#include "gui/common/VxCadHostPresence.h"

VexaCadInterface::VexaCadInterface() { VxEnterCadHost(); }

VexaCadInterface::VexaCadInterface(const VexaCadInterface& other)
    : CVexaAppBaseStatic(other), CVexaMFCTemplateStatic(other) {
  VxEnterCadHost();
}

VexaCadInterface& VexaCadInterface::operator=(const VexaCadInterface&) = default;

VexaCadInterface::~VexaCadInterface() { VxLeaveCadHost(); }

int VexaCadInterface::TakeVxProject(int) { return 0; }
