/*
 * Gives the manager interface's virtual destructor its one out-of-line definition.
 */
#include "gui/measure/VxTabletManagerBase.h"

VxTabletManagerBase::~VxTabletManagerBase() = default;
