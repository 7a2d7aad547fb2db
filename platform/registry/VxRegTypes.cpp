/*
 * Maps the predefined root keys to their full names and back through one table, by linear search.
 */
#include "platform/registry/VxRegTypes.h"

#include <algorithm>

namespace {

struct RootName {
  HKEY root;
  std::string_view name;
};

constexpr RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

// Changes a to z only, so the comparison does not depend on the locale.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace

std::string_view VxRegRootName(HKEY root) {
  for (const RootName& r : kRoots)
    if (r.root == root) return r.name;
  // An empty view tells the caller that the number is no predefined root.
  return {};
}

bool VxRegRootFromName(std::string_view name, HKEY& root) {
  for (const RootName& r : kRoots) {
    if (EqualsAsciiNoCase(r.name, name)) {
      root = r.root;
      return true;
    }
  }
  // On failure root keeps the value the caller gave it.
  return false;
}
