#pragma once
// The texts of the bundle adjustment GUI: the driver's status events, the
// error box of the engine run and the iteration dialog.

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

// Numbers of the status texts (the status event that shows each).
enum : unsigned {
  kTextLoadImos = 3084,          // 3
  kTextLokalSystemDone = 3085,   // 8
  kTextVwsDone = 3086,           // 6: %1 valid, %2 rejected
  kTextRunEnd = 3087,            // 15
  kTextEngineError = 3088,       // 16, 17: followed by the error's text
  kTextTooFewControl = 3089,     // 11
  kTextAobIncorrect = 3090,      // 9
  kTextPhotoTooFewImos = 3091,   // 2: %1 the photo
  kTextLokalSystemStart = 3093,  // 7
  kTextVwsStart = 3094,          // 4
  kTextRunStart = 3095,          // 12
  kTextTooLittleInfo = 3097,     // 10
  // Of this module's own numbers: the engine ended by a signal (%1).
  kTextEngineSignal = 3914,
};

// The message when the engine cannot be started (kept in English, as the
// user has always seen it).
inline constexpr const char* kCantStartKavrin = "Can´t Start Kavrin!";

std::vector<VxResourceString> VxBundleStrings();
