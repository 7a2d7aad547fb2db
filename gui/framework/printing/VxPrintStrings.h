#pragma once
// The texts of printing by number, in the module "VexaGUI" (German unless
// its language pack has them).

#include "mfcutil/resources/VxResourceModule.h"

#include <string>
#include <vector>

inline constexpr unsigned kPrintHeaderString = 874;    // "Kopfzeile"
inline constexpr unsigned kPrintCaptionString = 877;   // "Bildbeschriftung"
inline constexpr unsigned kPrintFooterString = 878;    // "Fußzeile"
inline constexpr unsigned kPrintProgressString = 879;  // "Drucke %1"
// The mask editor's list texts of the 20 tokens, in token order.
inline constexpr unsigned kPrintTokenListFirstString = 880;

std::vector<VxResourceString> VxPrintStrings();
// A text of the module as UTF-8.
std::string VxPrintText(unsigned id);
