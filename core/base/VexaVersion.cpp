/*
 * Returns pointers to string literals, which callers must not free.
 */
#include "core/base/VexaVersion.h"

const char* VxProductName() { return "VEXAMETRIC 10"; }

const char* VxCoreVersion() { return "10.0"; }
