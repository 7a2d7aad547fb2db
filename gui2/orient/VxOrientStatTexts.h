#pragma once
// The user texts of an orientation's status (eOrientStat) and of a 3D
// transformation's status (eTrafo3DStatus), from the module's texts. A
// status without a text (8, a camera constant of zero, and every value
// outside the tables) gives the empty text. The scale error's text keeps
// its placeholders %1, %2 and %3 unfilled.

#include "compute/orient/VxOrientStat.h"
#include "core/geometry/VxTrafo3d.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <vector>

QString GetOrientStatAsText(eOrientStat status);
QString GetTrafo3DErrorAsText(eTrafo3DStatus status);

// The module's texts of both tables.
std::vector<VxResourceString> VxOrientStatStrings();
