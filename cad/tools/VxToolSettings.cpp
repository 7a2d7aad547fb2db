/*
 * Keeps the tool settings as text values under a single registry key of the current user. The
 * typed loads go through the text load and assign only after a successful parse, so a default set
 * by the caller beforehand survives.
 */
#include "cad/tools/VxToolSettings.h"

#include <charconv>
#include <cmath>

#include "platform/registry/CRegistry.h"

namespace vexatools {

namespace {
constexpr const char* kSettingsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10\\Settings";
}  // namespace

bool LoadToolSetting(const char* name, std::string& text) {
  const CRegistry registry(HKEY_CURRENT_USER);
  return registry.LoadKey(kSettingsKey, name, text) != 0;
}

void LoadToolSetting(const char* name, int& value) {
  std::string text;
  if (!LoadToolSetting(name, text)) return;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A number beyond the range of int, such as 3000000000, reports an error here, so value stays
  // unchanged.
  if (error == std::errc() && end != text.data()) value = parsed;
}

void LoadToolSetting(const char* name, double& value) {
  std::string text;
  if (!LoadToolSetting(name, text)) return;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error == std::errc() && end != text.data() && std::isfinite(parsed)) value = parsed;
}

void SaveToolSetting(const char* name, const std::string& text) {
  const CRegistry registry(HKEY_CURRENT_USER);
  registry.SaveKey(kSettingsKey, name, VxRegText(text.c_str()));
}

}  // namespace vexatools
