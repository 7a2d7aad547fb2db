#pragma once
// The numbered texts of the instrument job import and the panorama mosaics
// (part of the main GUI library's module, VxGUIModule).

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

enum : unsigned {
  kOverwriteJobProjectString = 673,
  kPanoramaProgressString = 945,
  kWriteProtectedString = 6085,
};

std::vector<VxResourceString> VxImportStrings();
