#pragma once
// The tool commands' settings in the user's registry store. Every value is a
// string: integers "%d", doubles "%g", both in the C locale. A value that is
// missing or does not read as its type leaves the variable as it was.

#include <string>

namespace vexatools {

bool LoadToolSetting(const char* name, std::string& text);
void LoadToolSetting(const char* name, int& value);
// Only finite numbers are taken.
void LoadToolSetting(const char* name, double& value);
void SaveToolSetting(const char* name, const std::string& text);

}  // namespace vexatools
