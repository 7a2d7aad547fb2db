#pragma once
// The numbered texts of the photo property sheet and the image processing
// dialog (module VexaGUI).

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxPhotoDialogStrings();
