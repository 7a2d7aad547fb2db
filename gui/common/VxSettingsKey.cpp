// Settings values as registry strings, without the process locale.

#include "gui/common/VxSettingsKey.h"

#include "platform/registry/CRegistry.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace {

// The text after leading blanks.
const char* SkipBlanks(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  return p;
}

}  // namespace

int VxParseSettingInt(const std::string& text) {
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

double VxParseSettingReal(const std::string& text) {
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  double value = 0.0;
  const char* end = text.c_str() + text.size();
  const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return 0.0;
  return negative ? -value : value;
}

std::string VxFormatSettingReal(double value) {
  char buffer[64];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  std::string text(buffer, r.ptr);
  if (VxParseSettingReal(text) == value) return text;
  r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return std::string(buffer, r.ptr);
}

bool VxSettingsKey::ReadText(const char* name, std::string& text) const {
  return CRegistry(HKEY_CURRENT_USER).LoadKey(m_pPath, name, text) != 0;
}

void VxSettingsKey::Read(const char* name, int& value) const {
  std::string text;
  if (ReadText(name, text)) value = VxParseSettingInt(text);
}

void VxSettingsKey::Read(const char* name, unsigned int& value) const {
  std::string text;
  if (ReadText(name, text)) value = static_cast<unsigned int>(VxParseSettingInt(text));
}

void VxSettingsKey::Read(const char* name, double& value) const {
  std::string text;
  if (ReadText(name, text)) value = VxParseSettingReal(text);
}

void VxSettingsKey::Read(const char* name, String& value) const {
  std::string text;
  if (ReadText(name, text)) value = String(text.c_str());
}

void VxSettingsKey::Write(const char* name, int value) const {
  CRegistry(HKEY_CURRENT_USER).SaveKey(m_pPath, name, std::to_string(value));
}

void VxSettingsKey::Write(const char* name, unsigned int value) const { Write(name, static_cast<int>(value)); }

void VxSettingsKey::Write(const char* name, double value) const {
  CRegistry(HKEY_CURRENT_USER).SaveKey(m_pPath, name, VxFormatSettingReal(value));
}

void VxSettingsKey::Write(const char* name, const String& value) const {
  CRegistry(HKEY_CURRENT_USER).SaveKey(m_pPath, name, value.chars());
}
