#pragma once
// The keep-focus flag moved to the utility library, where the CAD host
// reads it too.
#include "mfcutil/window/VxAcadKeepFocus.h"
