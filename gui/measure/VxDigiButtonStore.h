#pragma once
// The programmed buttons of a digitizer in the user's registry: sixteen
// string values of decimal button codes (0 unbound) under
// "…\VEXAMETRIC 10 Lumo\DigitizerButtons-<digitizer id>", so that each
// digitizer, the tablets included, keeps its own bindings. Commands 0, 11,
// 18 and 19 are not stored. A missing value keeps the binding, a value that
// is not a number reads as 0; write failures are not reported.

#include "compute/rectify/VxButtonCommandInterpreter.h"

#include <string>

class VxDigitizer;

namespace VxDigiButtonStore {

struct StoredCommand {
  const char* valueName;
  eDigiButtonCommand command;
};
// The stored commands in the order they are written.
constexpr StoredCommand kStoredCommands[] = {
    {"CmdIncPointCounterby1", CmdIncPointCounterby1},
    {"CmdIncPointCounterby10", CmdIncPointCounterby10},
    {"CmdIncPointCounterby100", CmdIncPointCounterby100},
    {"CmdDecPointCounterby1", CmdDecPointCounterby1},
    {"CmdDecPointCounterby10", CmdDecPointCounterby10},
    {"CmdDecPointCounterby100", CmdDecPointCounterby100},
    {"CmdMouseModeOn", CmdMouseModeOn},
    {"CmdMouseModeOff", CmdMouseModeOff},
    {"CmdCancelOperation", CmdCancelOperation},
    {"CmdEndOperation", CmdEndOperation},
    {"CmdJumpToEstimatedBiko", CmdJumpToEstimatedBiko},
    {"CmdAutoMeasureOnOff", CmdAutoMeasureOnOff},
    {"CmdMoveMagnifierToNextVisibleCoo", CmdMoveMagnifierToNextVisibleCoo},
    {"CmdDisplayMagnifierCrossOnOff", CmdDisplayMagnifierCrossOnOff},
    {"CmdDisplayEpipolarlinesOnOff", CmdDisplayEpipolarlinesOnOff},
    {"CmdMagnifierAutoContrastOnOff", CmdMagnifierAutoContrastOnOff},
};

// The registry key of a digitizer id.
std::string KeyOf(unsigned int digitizerId);
void Save(const VxDigitizer& digitizer);
void Restore(VxDigitizer& digitizer);

}  // namespace VxDigiButtonStore
