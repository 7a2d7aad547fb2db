#pragma once
// The registry keys of the user's settings and the transfer of single values
// with the settings' string convention: every value is a string (REG_SZ);
// integers are decimal text, real numbers C-locale text, texts as they are.
// A value that is missing or not a string leaves the field unchanged; a text
// that is not a number reads as 0 (the leading number of the text counts).
// Write failures are ignored.

#include "core/base/String.h"

#include <string>

// The product's install key (VexaPath) and the user's settings keys.
inline constexpr const char* kVexaInstallKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";
inline constexpr const char* kVexaUserKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo";
inline constexpr const char* kVexaSettingsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";

// The leading decimal integer of the text (blanks and a sign allowed), 0
// when there is none; saturates at the int range.
int VxParseSettingInt(const std::string& text);
// The leading real number of the text in the C locale, 0 when there is none.
double VxParseSettingReal(const std::string& text);
// "%g" when that text reads back as the same number, else "%.17g"; always
// with a point.
std::string VxFormatSettingReal(double value);

class VxSettingsKey {
 public:
  explicit VxSettingsKey(const char* path = kVexaSettingsKey) : m_pPath(path) {}

  // The value's text when it exists as a string.
  bool ReadText(const char* name, std::string& text) const;
  void Read(const char* name, int& value) const;
  void Read(const char* name, unsigned int& value) const;
  void Read(const char* name, double& value) const;
  void Read(const char* name, String& value) const;

  void Write(const char* name, int value) const;
  void Write(const char* name, unsigned int value) const;
  void Write(const char* name, double value) const;
  void Write(const char* name, const String& value) const;

 private:
  const char* m_pPath;
};
