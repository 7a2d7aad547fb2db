#pragma once
// The texts of the plane rectification's statuses, shown by the
// plane-definition dialogs: German, UTF-8, by string resource id (a language
// pack can replace them by id later).

#include "compute/rectify/VxCalcVxspStatus.h"

#include <string>

// The resource id of the status's text; 0 for a status without text (0, 11
// and every value outside 1 ... 14).
int GetVxspStatusResourceId(int status);
// The text of a string resource of the table; empty for an unknown id.
std::string GetVxspStatusResourceText(int resourceId);
// The text of the status (UTF-8); empty for 0, 11 and every value above 14.
std::string GetVxspStatusMessage(eCalcVxspStatus status);
