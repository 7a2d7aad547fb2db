/*
 * Saves and restores a digitizer's button bindings by walking kStoredCommands in both directions,
 * under a registry key built from the digitizer's id.
 */
#include "gui/measure/VxDigiButtonStore.h"

#include "compute/rectify/VxDigitizer.h"
#include "gui/common/VxSettingsKey.h"

namespace VxDigiButtonStore {

std::string KeyOf(unsigned int digitizerId) {
  return std::string(kVexaUserKey) + "\\DigitizerButtons-" + std::to_string(digitizerId);
}

void Save(const VxDigitizer& digitizer) {
  const std::string path = KeyOf(digitizer.GetId());
  const VxSettingsKey key(path.c_str());
  for (const StoredCommand& stored : kStoredCommands)
    key.Write(stored.valueName, digitizer.GetButtonCode(stored.command));
}

void Restore(VxDigitizer& digitizer) {
  const std::string path = KeyOf(digitizer.GetId());
  const VxSettingsKey key(path.c_str());
  for (const StoredCommand& stored : kStoredCommands) {
    // Starts from the current binding because Read leaves code alone when the value is missing;
    // the write-back then changes nothing.
    int code = digitizer.GetButtonCode(stored.command);
    key.Read(stored.valueName, code);
    digitizer.SetButtonCommand(stored.command, code);
  }
}

}  // namespace VxDigiButtonStore
