#pragma once
// The texts by number that the library's wizards write into their pages
// and logs.

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

enum : unsigned {
  kStrHdCloudCaption = 3017,  // "Hochdichte Punktwolke erzeugen"
  kStrStopRequested = 3037,   // "Automatische Orientierung wird abgebrochen..."
  kStrAnalysePhoto = 3043,    // "Analysiere Bild %s"
};

std::vector<VxResourceString> VxWizardStrings();
