#pragma once
// The fixed text of a 3D transformation status, for log lines.

#include "core/geometry/VxTrafo3d.h"

// "Trafo3D Ok", "ErrorLessThanMinTrafo3DPoint", ... ; "Unknown eTrafo3DError"
// for a value outside the enumeration.
const char* GetTrafo3DStatusName(eTrafo3DStatus status);
